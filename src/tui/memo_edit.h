#pragma once
// MEMOEDIT: a text edited (or only looked at) in a box of the screen.
//
// The text is lines ended by CR LF (a soft line end, 0x8D LF, counts as one
// too).  A line longer than the box scrolls sideways.  Keys: the arrows,
// Home, End, PgUp, PgDn, Ctrl-PgUp and Ctrl-PgDn (the first and the last
// line); Ctrl-W (the same key as Ctrl-End) ends the edit and gives the
// text back changed; Esc ends it and gives the text back as it was.  When
// editing: characters are typed in (Ins turns overwriting on and
// off), Enter splits the line, Backspace and Del remove a character (and
// join lines at a line's end), Ctrl-Y removes the line.  When only looking,
// the keys move and Enter ends like Ctrl-W.

#include <string>

namespace tui {

struct MemoEditOptions {
    int top = 0, left = 0, bottom = 24, right = 79;
    bool edit = true;
    int tabSize = 4;
};

// Edits the text in the box (drawn in the screen's standard colour); the
// text on Ctrl-W (or Enter when only looking), the original on Esc.
std::string memoEdit(const std::string& text, const MemoEditOptions& opts);

}  // namespace tui
