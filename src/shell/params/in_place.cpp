#include "shell/params/in_place.h"

#include "family/screen/option_editors.h"
#include "tui/keyboard.h"
#include "tui/ui/screen_port.h"

namespace shell::params {

const std::vector<std::string>& yesNoTexts() {
    static const std::vector<std::string> t{"Tak", "Nie"};
    return t;
}

// The chooser leaves the text chosen last on the screen, Esc too: that is
// the value taken.  No screen that chooses so undoes a choice with Esc
// (the print parameters drop every change at once when left with it).
void chooseNumber(int row, int col, int& value, const std::vector<std::string>& texts) {
    value = family::screen::chooseInPlace(row, col, texts, value);
}

void chooseNumberOrNone(int row, int col, int& value, const std::vector<std::string>& texts,
                        const std::string& noneText) {
    if (value >= 1 && static_cast<size_t>(value) <= texts.size()) return chooseNumber(row, col, value, texts);
    std::vector<std::string> withNone{noneText};
    withNone.insert(withNone.end(), texts.begin(), texts.end());
    int chosen = 1;
    chooseNumber(row, col, chosen, withNone);
    if (chosen > 1) value = chosen - 1;
}

void chooseYesNo(int row, int col, bool& value) {
    value = family::screen::chooseInPlace(row, col, yesNoTexts(), value ? 1 : 2) == 1;
}

void editText(int row, int col, rt::Value& value, const std::string& picture,
              std::function<bool(const rt::Value&)> check) {
    family::screen::editInPlace(row, col, value, picture, std::move(check));
}

void editStoredText(int row, int col, rt::Value& value, const std::string& picture) {
    family::screen::editInPlace(row, col, value, picture, {}, true);
}

bool nextOption(int& option, int count) { return family::screen::nextOption(option, count, tui::lastKey()); }

void say(int row, int col, const std::string& displayText) { ui::port::put(row, col, displayText); }

std::string fit(const std::string& s, size_t width) {
    std::string r = s.substr(0, width);
    r.resize(width, ' ');
    return r;
}

}  // namespace shell::params
