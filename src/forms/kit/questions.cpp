/*
 * Converts questions, buttons and comments from the stored notation to display form and hands them
 * to the family's dialogs, whose answers are returned unchanged.
 */
#include "forms/kit/questions.h"

#include <vector>

#include "forms/kit/stored_texts.h"
#include "rt/text.h"
#include "tui/keyboard.h"

namespace forms {

const char* const kStopAllQuestion = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";

namespace {

// A stored comment in display lines; `list` tells a list from one text.
std::vector<std::string> commentLines(const rt::Value& comment, bool& list) {
    std::vector<std::string> shown;
    list = comment.isArray();
    if (list) {
        // An element that is not text keeps its place as an empty line. A comment that is neither
        // a list nor a text, such as the default one, gives no lines at all.
        for (const auto& e : comment.asArray()) shown.push_back(e.isText() ? display(e.asText()) : std::string());
    } else if (comment.isText()) {
        shown.push_back(display(comment.asText()));
    }
    return shown;
}

}  // namespace

bool askYesNo(bool def, const std::string& question, const rt::Value& comment) {
    bool list = false;
    std::vector<std::string> shown = commentLines(comment, list);
    return family::screen::decide(def, display(rt::trim(question)), shown, list);
}

int askChoice(const std::string& question, std::initializer_list<std::string> options, int start, bool escGivesFirst,
              const rt::Value& comment) {
    bool list = false;
    std::vector<std::string> shown = commentLines(comment, list);
    std::vector<std::string> buttons;
    // An option that trims to nothing still goes in, so the buttons keep the positions the caller
    // counts by.
    for (const auto& o : options) buttons.push_back(display(rt::trim(o)));
    return family::screen::choose(display(rt::trim(question)), buttons, start, escGivesFirst, shown, list);
}
int lastKey() { return tui::lastKey(); }

}  // namespace forms
