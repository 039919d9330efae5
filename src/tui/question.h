#pragma once
// What a wait without a time limit asks, as a headless run's answers
// (tui/answers.h) find it: the text of the innermost open window, or of the
// whole screen when no window is open.

#include <string>

namespace tui {

struct Question {
    // Code page 852: the window's rows inside its sides (the title bar
    // first), joined by one blank; the frames' lines, the blocks of the
    // buttons' shadows and the triangles around the chosen button read as
    // blanks, and blanks run together, so a text wrapped over two rows is
    // found whole.
    std::string text;
    bool notice = false;  // a message box that only waits to be closed
    bool window = false;  // false: no window is open, the text is the screen's
};

Question askedQuestion();

// The whole screen's text read the same way: where the context of an
// answer is looked for.
std::string screenText();

}  // namespace tui
