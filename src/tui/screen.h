#pragma once
// The 25x80 text screen: a buffer of cells (a code-page-852 byte and an
// attribute byte) that is the only thing writing to the display.
//
// Every operation is clipped to the screen: a write, box or region that
// reaches past an edge draws what fits and nothing else, so a window placed
// at row -1 or column 80 never crashes.  Outside a buffered update each
// change reaches the display at once; between dispBegin() and dispEnd() it
// reaches it in one go at the end.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tui/colour.h"

namespace tui {

class Backend;

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    uint8_t ch = ' ';
    Attr attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Cursor shapes, as the platform numbers them.
enum CursorShape { CursorNone = 0, CursorNormal = 1, CursorInsert = 2, CursorSpecial1 = 3, CursorSpecial2 = 4 };

// Frame strings in the order of a box: top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left (and an optional fill character).
inline constexpr std::string_view kFrameSingle = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view kFrameDouble = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// The colour string and its parse, saved and put back as one.
struct ColourState {
    std::string text;
    ColourAttrs attrs;
};

class Screen {
public:
    Screen();

    // ---- cells ----
    // The cell at (row, col); a blank in light grey on black outside.
    Cell at(int row, int col) const;
    static bool inside(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

    // Writes 852 bytes from (row, col) in an attribute; the cursor ends just
    // after the text (where the next write would go), even past the edge.
    void put(int row, int col, std::string_view text, Attr a);
    // The same in the standard colour of the current colour string.
    void say(int row, int col, std::string_view text) { put(row, col, text, colours_.attrs[Standard]); }
    // The same in the first field of a colour string ("W+/B"); an empty one
    // means the standard colour.
    void say(int row, int col, std::string_view text, std::string_view colour);
    // Fills a rectangle (inclusive corners) with a character.
    void fill(int top, int left, int bottom, int right, uint8_t ch, Attr a);
    // Draws a box with a frame string (8 characters, or 9 with the fill of
    // the inside; without a ninth character the inside is left alone).  A
    // frame shorter than 8 characters is padded with blanks.
    void box(int top, int left, int bottom, int right, std::string_view frame, Attr a);
    // Sets the attribute of a rectangle's cells, keeping the characters.
    void paint(int top, int left, int bottom, int right, Attr a);
    // Moves a rectangle's lines up (n > 0) or down (n < 0), blanking what
    // they leave in the attribute; n == 0 blanks the rectangle.
    void scroll(int top, int left, int bottom, int right, int n, Attr a);
    // CLS: the whole screen blank in the standard colour, cursor at (0, 0).
    void clear();

    // A rectangle's cells as bytes, two per cell (character, attribute), row
    // by row.  Cells of the rectangle outside the screen are saved as
    // blanks, so the length is always (rows x columns x 2) and a caller may
    // rewrite every odd byte; an inverted rectangle saves nothing.
    std::string save(int top, int left, int bottom, int right) const;
    // The same appended to `out`.
    void appendSaved(std::string& out, int top, int left, int bottom, int right) const;
    // Writes saved bytes back over a rectangle, cell by cell in the same
    // order; cells outside the screen are skipped, and a text too short for
    // the rectangle restores as many cells as it holds.
    void restore(int top, int left, int bottom, int right, std::string_view bytes);

    // ---- cursor ----
    int row() const { return curRow_; }
    int col() const { return curCol_; }
    void setCursor(int row, int col);
    int cursorShape() const { return shape_; }
    void setCursorShape(int shape);

    // ---- colours ----
    // Makes a colour string current (empty fields keep their colour) and
    // returns the previous text.
    std::string setColour(std::string_view text);
    // The same without handing back the previous text.
    void useColour(std::string_view text);
    const std::string& colour() const { return colours_.text; }
    const ColourAttrs& attrs() const { return colours_.attrs; }
    Attr attrOf(ColourField f) const { return colours_.attrs[f]; }
    const ColourState& colourState() const { return colours_; }
    void setColourState(const ColourState& s) {
        colours_ = s;
        firstGiven_ = -1;
    }
    // Whether the colour string's first field names a colour (read once
    // per string made current).
    bool firstColourGiven() const {
        if (firstGiven_ < 0) firstGiven_ = firstFieldColour(colours_.text).has_value() ? 1 : 0;
        return firstGiven_ == 1;
    }

    // ---- display ----
    void dispBegin() { ++dispCount_; }
    void dispEnd();
    int dispCount() const { return dispCount_; }
    bool colourDisplay() const;
    // Blinking is always off on our displays (a "*" brightens the
    // background); the flag is kept for callers that ask.
    void setBlink(bool on) { blink_ = on; }
    bool blink() const { return blink_; }

    // Brings the display up to date now (before a key wait).
    void refresh();
    // The rows whose cells were written since the last call (bit n: row
    // n), for a back end that sends only what changed; the set is cleared.
    uint32_t takeChangedRows() const {
        const uint32_t r = changedRows_;
        changedRows_ = 0;
        return r;
    }
    void setBackend(Backend* b);
    Backend* backend() const { return backend_; }

    // ---- text of the screen ----
    std::string rowBytes(int row) const;  // 80 bytes of 852
    std::string rowUtf8(int row) const;   // the same as UTF-8
    // All 25 rows as UTF-8, each ended by a newline, trailing blanks kept.
    std::string textUtf8() const;

private:
    void changed();
    // Marks rows first..last (clipped) as written.
    void touch(long first, long last) {
        first = first < 0 ? 0 : first;
        last = last >= kRows ? kRows - 1 : last;
        if (first <= last) changedRows_ |= ((2u << last) - 1) & ~((1u << first) - 1);
    }

    std::array<std::array<Cell, kCols>, kRows> cells_{};
    int curRow_ = 0, curCol_ = 0;
    int shape_ = CursorNormal;
    ColourState colours_;
    mutable int firstGiven_ = -1;  // firstColourGiven(), -1 until asked
    int dispCount_ = 0;
    bool blink_ = false;
    Backend* backend_ = nullptr;
    mutable uint32_t changedRows_ = (1u << kRows) - 1;
};

// The process's screen (defined here so that its many callers reach it
// without a call).
inline Screen& screen() {
    static Screen s;
    return s;
}

// ---- RAII helpers ----

// A buffered update for the life of the guard.
class DispGuard {
public:
    DispGuard() { screen().dispBegin(); }
    ~DispGuard() { screen().dispEnd(); }
    DispGuard(const DispGuard&) = delete;
    DispGuard& operator=(const DispGuard&) = delete;
};

// Restores the colour string on scope exit; optionally sets a new one.
class ColourGuard {
public:
    ColourGuard() : saved_(screen().colourState()) {}
    explicit ColourGuard(std::string_view text) : saved_(screen().colourState()) { screen().setColour(text); }
    ~ColourGuard() { screen().setColourState(saved_); }
    ColourGuard(const ColourGuard&) = delete;
    ColourGuard& operator=(const ColourGuard&) = delete;

private:
    ColourState saved_;
};

// Restores the cursor position and shape on scope exit.
class CursorGuard {
public:
    CursorGuard() : row_(screen().row()), col_(screen().col()), shape_(screen().cursorShape()) {}
    ~CursorGuard() {
        screen().setCursor(row_, col_);
        screen().setCursorShape(shape_);
    }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    int row_, col_, shape_;
};

// Saves a screen region and puts it back on scope exit.
class SavedRegion {
public:
    SavedRegion(int top, int left, int bottom, int right)
        : t_(top), l_(left), b_(bottom), r_(right), bytes_(screen().save(top, left, bottom, right)) {}
    ~SavedRegion() { screen().restore(t_, l_, b_, r_, bytes_); }
    SavedRegion(const SavedRegion&) = delete;
    SavedRegion& operator=(const SavedRegion&) = delete;

private:
    int t_, l_, b_, r_;
    std::string bytes_;
};

}  // namespace tui
