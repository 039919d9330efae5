#pragma once
// Framed windows over saved screen regions, shadows, the desktop and
// centring: the window core under both the family's _ROZWIN/ZWIN and the
// console library's ROZWIN/ZWIN.  A front decides its frame characters and
// the handle it gives out; the core always saves and restores the region.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ui {

// Eight frame characters: top-left, top-right, bottom-left, bottom-right,
// top line, bottom line, left side, right side.
struct FrameChars {
    std::string single;  // type 1
    std::string titled;  // type 2 (title bar on the top row)
};

// Code-page-852 line frames.
const FrameChars& boxFrames();

struct WindowSpec {
    int type = 1;  // 1 single, 2 title bar, negative: with shadow, other: 2 without bar
    int top = 0, left = 0, bottom = 0, right = 0;
    std::string title;                   // display text (already converted); empty: none
    int set = 0;                         // colour set 32..39; 0: the current one
    bool explode = false;                // opening animation
    const FrameChars* frames = nullptr;  // nullptr: boxFrames()
    bool notice = false;  // a message that only waits to be closed (what a headless run's ON NOTICE answers)
};

// Opens the window and returns the console-format handle: four coordinates
// of the saved region in two characters each, then the saved cells.  The
// region is the window (with its shadow's cells) cut to the screen; a
// window wholly off the screen gives the empty handle.  The colour state is
// left as it was.
std::string openWindow(const WindowSpec& spec);

// A text written into a window as it is opened: its row and column on the
// screen, code-page-852 bytes and attribute byte.
struct WindowText {
    int row = 0, col = 0;
    std::string_view text;
    unsigned char attr = 0x07;
};

// Opens the window as openWindow does and writes the texts into it, in
// their order.  A window opened the way one was before (the same place,
// type, title, frame, colours and shadow, and texts on the same rows in the
// same colours) is put back from the image of that drawing instead, and
// only its rows whose texts changed are drawn: the screen shows cell for
// cell what drawing it anew shows, whatever is under it (the shadow is cast
// again over what is there now).  The last few windows are kept.  A window
// with the opening animation, or with a text reaching outside the window,
// is always drawn.
std::string openKeptWindow(const WindowSpec& spec, std::span<const WindowText> texts = {});

// The rectangle a handle saves (its first four numbers).
struct WindowRegion {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// openKeptWindow with its handle appended to `handle` (a front's own
// handle, or a buffer used again from window to window) and its region
// given in `region`; false (nothing appended, `region` untouched) when no
// cell of the window is on the screen.
bool appendKeptWindow(std::string& handle, const WindowSpec& spec, std::span<const WindowText> texts = {},
                      WindowRegion* region = nullptr);

// Restores the region of a handle made by openWindow; anything else (empty,
// too short, cells that do not fit) leaves the screen alone.
void closeWindow(std::string_view handle);

// The region of a handle; false when it is no handle.
bool handleRegion(std::string_view handle, int& top, int& left, int& bottom, int& right);

// The shadow of a window (the window's own corners): one row below, two
// columns right, never on rows 23-24 nor past column 79.  draw: nullopt lets
// the palette's shadow flag decide.
void castShadow(int top, int left, int bottom, int right, std::optional<bool> draw = std::nullopt);

// Clears the whole screen in pair 1 of the set (32 when 0); pattern > 0 also
// lays the tiled maker's pattern.  The cursor stays; the screen colour ends
// as the normal string of the current set.
void clearDesktop(int pattern = 0, int set = 32);

// The text centred in width (cut to the width, first characters kept); the
// odd blank goes to the right.
std::string centred(std::string_view text, int width);

}  // namespace ui
