#pragma once
// The framed windows open on the screen, innermost last, as the window core
// (tui/ui/window.h) opens and closes them: what a headless run asks is the
// text of the innermost one (tui/question.h).
//
// A window is not always closed through the core: a screen put back from
// an older save, a desktop cleared over it, a start window that is only
// painted over.  So an entry counts as open while its four corners still
// show what they showed when it was drawn, and is forgotten once they no
// longer do.

#include <optional>

namespace tui {

struct OpenWindow {
    int top = 0, left = 0, bottom = 0, right = 0;  // the window's own corners (may lie off the screen)
    bool notice = false;                           // a message that only waits to be closed
};

// After the window is drawn: `region` is what its handle saves (the window
// and its shadow, cut to the screen), by which it is closed again.
void windowOpened(const OpenWindow& window, int regionTop, int regionLeft, int regionBottom, int regionRight);
// The newest window saving that region is closed; none: nothing happens.
void windowClosed(int regionTop, int regionLeft, int regionBottom, int regionRight);

// The newest window still on the screen; nullopt when none is.
std::optional<OpenWindow> innermostWindow();

// Forgets every window (a fresh screen).
void forgetOpenWindows();

}  // namespace tui
