#include "tui/headless.h"

#include <fstream>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/program_end.h"
#include "tui/screen.h"

namespace tui {

void Headless::feed(std::string_view script) {
    for (auto& item : parseKeyScript(script)) items_.push_back(item);
}

void Headless::feedKeys(const std::vector<int>& keys) {
    for (int k : keys) items_.push_back(ScriptItem{ScriptItem::Key, k, false});
}

size_t Headless::keysLeft() const {
    size_t n = 0;
    for (auto& i : items_) n += i.kind == ScriptItem::Key;
    return n;
}

void Headless::setScreenFile(std::string path) {
    // A screen that cannot be written would leave a run with nothing to
    // show for itself: refused before the run starts.
    if (!path.empty() && !std::ofstream(path, std::ios::trunc | std::ios::binary))
        throw rt::Error(rt::fromBackquote("nie mox`na zapisac` pliku ekranu \"") + path + "\"");
    screenFile_ = std::move(path);
}

void Headless::appendScreen(const std::string& header) {
    if (screenFile_.empty()) return;
    std::ofstream out(screenFile_, std::ios::app | std::ios::binary);
    out << "=== " << header << " ===\n";
    for (int r = 0; r < kRows; ++r) {
        std::string line = screen().rowUtf8(r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

std::optional<int> Headless::readKey(int timeoutMs) {
    if (timeoutMs >= 0) {
        // A timed wait or a look takes only a key marked POLL; the snapshots
        // before it wait for the wait that takes the next key, so they show
        // the screen the user is asked on, not one half drawn.
        auto it = items_.begin();
        while (it != items_.end() && it->kind == ScriptItem::Snap) ++it;
        if (it == items_.end() || !it->poll) return std::nullopt;
    }
    while (!items_.empty() && items_.front().kind == ScriptItem::Snap) {
        items_.pop_front();
        appendScreen("SNAP " + std::to_string(++snaps_));
    }
    if (!items_.empty()) {
        int k = items_.front().key;
        items_.pop_front();
        return k;
    }
    if (policy_ == OnExhausted::Throw) throw KeysExhausted();
    exhausted_ = true;
    // From deep inside whatever waited: the work other threads were given
    // is finished first (rt/program_end.h); the screen goes to its file on
    // the way out (tui::start's exit hook).
    rt::endProgram(kKeysExhaustedStatus);
}

void Headless::shutdown() {
    if (shut_) return;
    shut_ = true;
    appendScreen(exhausted_ ? "KEYS RAN OUT" : "EXIT");
}

}  // namespace tui
