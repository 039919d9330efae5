#pragma once
// Message and choice boxes: the dialog core under both the family's KOM3,
// DECYZJA and _ALERT and the console library's KOM, DECYZJA and _ALERT.
// Texts reach this core already in display form; the fronts convert stored
// texts and own their argument rules.

#include <optional>
#include <string>
#include <vector>

#include "tui/ui/box_text.h"
#include "tui/ui/palette.h"
#include "tui/ui/window.h"

namespace ui {

struct MessageSpec {
    bool list = false;  // lines (a list box) or one text
    // For one text: lines[0], or the lines of a text wrapped to fit, each
    // on a row of its own from the text's column.  In a list, a line may
    // go on the line above (BoxLine::follows).  Lines wider than the box
    // (kBoxWidth) are the caller's to cut or wrap (box_text.h).
    std::vector<BoxLine> lines;
    int set = 38;
    bool wait = true;  // wait for a key and close
    std::string title = "Uwaga !";
    // Place of the window's top-left corner; nullopt centres it.
    std::optional<int> row, col;
    const FrameChars* frames = nullptr;
    // false: a box too big for its place is moved and cut to stay on the
    // screen; true: it stands where its size puts it, and the screen clips
    // what falls outside (nothing is drawn or saved off the screen).
    bool clipAtEdges = false;
};

// Shows the box; returns its window handle (already closed when it waited).
// Cursor position and shape and the colour state are put back.
std::string messageBox(const MessageSpec& spec);

// The last row of a page of a message longer than the screen holds, shown
// page by page: "(strona 1 z 2, dalej: Enter)", on the last page
// "(strona 2 z 2)".
std::string pageLine(size_t page, size_t pages);

struct ChoiceSpec {
    std::string question;              // display text; empty: "Wybierz"
    std::vector<std::string> buttons;  // display texts, trimmed
    int start = 1;
    bool escGivesFirst = false;  // Esc returns 1 instead of 0
    bool hasComment = false;
    bool commentIsList = false;
    std::vector<std::string> comment;  // display lines (cut by the caller)
    std::string title = "Wybierz";     // empty: a blank title bar
    int set = 36;
    const FrameChars* frames = nullptr;
};

// The row of buttons that fits in the box (kBoxWidth): how many are kept (0: none).
int buttonsThatFit(const std::vector<std::string>& buttons, int& rowWidth);

// Runs the choice box; returns the chosen button (1-based) or 0 after Esc
// (1 when escGivesFirst).  -1 when no button fits (nothing was shown).
int choiceBox(const ChoiceSpec& spec);

// The typed-letter search of pick lists and choice boxes.  items as shown;
// key "UP", "DOWN" or typed text in lower case; allowed: empty allows all.
// automat: a sole match puts Enter into the keyboard.
int searchItems(const std::vector<std::string>& items, int current, const std::string& key,
                const std::vector<bool>& allowed, bool automat, bool plainFromFirst);

// Saved cursor and colour state of a dialog, put back on destruction.
class DialogEnvironment {
public:
    explicit DialogEnvironment(int set);
    ~DialogEnvironment();
    DialogEnvironment(const DialogEnvironment&) = delete;
    DialogEnvironment& operator=(const DialogEnvironment&) = delete;

private:
    ColourState colour_;
    int row_, col_, shape_;
};

}  // namespace ui
