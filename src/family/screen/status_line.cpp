#include "family/screen/status_line.h"

#include <vector>

#include "rt/codepage.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace {

struct State {
    std::string shown;
    std::vector<std::string> before;
};

State& state() {
    static State s;
    return s;
}

// Deep nesting of dialogs never comes near this; it only keeps a forgotten
// restore from growing the stack without end.
constexpr size_t kMaxDepth = 64;

void draw(const std::string& text) {
    std::string line = text.substr(0, 80);
    line.resize(80, ' ');
    ui::port::put(24, 0, line, ui::pairString(34, 1));
}

}  // namespace

std::string numberedStatusText(int n) {
    switch (n) {
        case 5: return rt::fromBackquote("Enter-Wybo`r  Esc-Wyjs`cie");
        // The line of the editing screens (parameters, period dates, saving
        // an algorithm set): the user types, nothing is waited for.
        case 30: return rt::fromBackquote("Enter-Zatwierdz`  Esc-Rezygnacja");
        case 1: return rt::fromBackquote("Enter-Wybo`r  Esc-Powro`t");
        case 204: return rt::fromBackquote("Ins-Dodaj  Enter-Zmien`  Del-Usun`  Esc-Koniec");
        // The archive of algorithm sets.
        case 206: return rt::fromBackquote("Enter-Odczyt  F2-Opis  Del-Usun`  Esc-Koniec");
        default: return std::string();
    }
}

StatusOverlay::StatusOverlay(const std::string& displayText) : under_(ui::port::save(24, 0, 24, 79)) {
    draw(displayText);
}

StatusOverlay::~StatusOverlay() { ui::port::restore(24, 0, 24, 79, under_); }

void showStatus(const std::string& text) {
    State& s = state();
    s.before.push_back(s.shown);
    if (s.before.size() > kMaxDepth) s.before.erase(s.before.begin());
    s.shown = text;
    draw(text);
}

void restoreStatus() {
    State& s = state();
    if (s.before.empty()) {
        s.shown.clear();
    } else {
        s.shown = s.before.back();
        s.before.pop_back();
    }
    draw(s.shown);
}

const std::string& currentStatus() { return state().shown; }

void resetStatus() { state() = State(); }

}  // namespace family::screen
