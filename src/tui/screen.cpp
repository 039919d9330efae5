/*
 * Keeps the text screen as an array of cells and passes changes on to a back end. The drawing
 * methods cut their area to the screen, write the cells, mark the rows with touch() and end in
 * changed(), which presents the screen unless a buffered update is open. save() and restore()
 * carry rectangles out and back as bytes and must agree on their layout. The current colour string
 * is held with its parsed attributes, and useColour() remembers recent parses.
 */
#include "tui/screen.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "tui/backend.h"
#include "tui/glyphs.h"

namespace tui {

namespace {
const ColourAttrs kDefaultAttrs = ColourAttrs::parse("W/N,N/W,N/N,N/N,N/W", ColourAttrs());
}

Screen::Screen() {
    // Text and attributes have to match from the start, because useColour() does nothing when it
    // is given the text already held.
    colours_.text = "W/N,N/W,N/N,N/N,N/W";
    colours_.attrs = kDefaultAttrs;
}

Cell Screen::at(int row, int col) const {
    if (!inside(row, col)) return Cell{};
    return cells_[row][col];
}

// Rows touched while nothing is presented stay marked in changedRows_, so the next present can
// still find them.
void Screen::changed() {
    if (dispCount_ == 0 && backend_) backend_->present(*this);
}

void Screen::put(int row, int col, std::string_view text, Attr a) {
    if (row >= 0 && row < kRows) {
        // The columns of the text on the screen, found once.
        const long first = std::max<long>(col, 0);
        // With "HELLO" at column -2, first is 0 and end is 3, so text[2] to text[4], "LLO", land
        // in columns 0 to 2.
        const long end = std::min<long>(static_cast<long>(col) + static_cast<long>(text.size()), kCols);
        Cell* line = cells_[static_cast<size_t>(row)].data();
        for (long c = first; c < end; ++c) line[c] = Cell{static_cast<uint8_t>(text[static_cast<size_t>(c - col)]), a};
        touch(row, row);
    }
    // The cursor moves even when the row is off the screen and nothing was written.
    curRow_ = row;
    curCol_ = col + static_cast<int>(text.size());
    changed();
}

void Screen::say(int row, int col, std::string_view text, std::string_view colour) {
    auto a = firstFieldColour(colour);
    put(row, col, text, a ? *a : colours_.attrs[Standard]);
}

// A rectangle wholly off the screen ends up with its first row or column beyond its last: top 30
// gives t = 30 and b = 24, so the loops write nothing and touch() marks nothing.
void Screen::fill(int top, int left, int bottom, int right, uint8_t ch, Attr a) {
    int t = std::max(top, 0), l = std::max(left, 0);
    int b = std::min(bottom, kRows - 1), r = std::min(right, kCols - 1);
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) cells_[y][x] = Cell{ch, a};
    touch(t, b);
    changed();
}

void Screen::paint(int top, int left, int bottom, int right, Attr a) {
    int t = std::max(top, 0), l = std::max(left, 0);
    int b = std::min(bottom, kRows - 1), r = std::min(right, kCols - 1);
    // Four cells at a time: their attribute bytes (every second byte)
    // replaced, their characters kept.
    static_assert(std::endian::native == std::endian::little && sizeof(Cell) == 2);
    // The attribute is the high byte of each 16-bit cell. For a = 0x1F, attrs is
    // 0x1F001F001F001F00 and chars is 0x00FF00FF00FF00FF, so a cell 0x0741 ('A' in 0x07) becomes
    // 0x1F41.
    uint64_t attrs = 0, chars = 0;
    for (int i = 0; i < 4; ++i) {
        attrs |= static_cast<uint64_t>(a) << (16 * i + 8 * offsetof(Cell, attr));
        chars |= uint64_t{0xFF} << (16 * i + 8 * offsetof(Cell, ch));
    }
    for (int y = t; y <= b; ++y) {
        char* p = reinterpret_cast<char*>(&cells_[static_cast<size_t>(y)][0]);
        int x = l;
        // Columns 0 to 9 take two groups, at 0 and 4, and the loop below does 8 and 9. The copies
        // through memcpy put no alignment demand on the row.
        for (; x + 3 <= r; x += 4) {
            uint64_t four;
            std::memcpy(&four, p + 2 * x, 8);
            four = (four & chars) | attrs;
            std::memcpy(p + 2 * x, &four, 8);
        }
        for (; x <= r; ++x) cells_[static_cast<size_t>(y)][static_cast<size_t>(x)].attr = a;
    }
    touch(t, b);
    changed();
}

void Screen::box(int top, int left, int bottom, int right, std::string_view frame, Attr a) {
    if (bottom < top || right < left) return;
    // After these two lines f holds 8 or 9 characters, so the indexes below are in range even for
    // an empty frame.
    std::string f(frame.substr(0, std::min<size_t>(frame.size(), 9)));
    if (f.size() < 8) f.resize(8, ' ');
    auto set = [&](int y, int x, char ch) {
        if (inside(y, x)) cells_[y][x] = Cell{static_cast<uint8_t>(ch), a};
    };
    // fill() ends in changed(), so without this buffered update on screen() the inside could be
    // shown before its frame.
    DispGuard guard;
    if (f.size() == 9 && bottom - top >= 2 && right - left >= 2)
        fill(top + 1, left + 1, bottom - 1, right - 1, static_cast<uint8_t>(f[8]), a);
    // The order matters for a box one row high, where top and bottom write the same cells: the
    // bottom line and bottom corners are written later and stay.
    for (int x = left + 1; x < right; ++x) {
        set(top, x, f[1]);
        set(bottom, x, f[5]);
    }
    for (int y = top + 1; y < bottom; ++y) {
        set(y, left, f[7]);
        set(y, right, f[3]);
    }
    set(top, left, f[0]);
    set(top, right, f[2]);
    set(bottom, right, f[4]);
    set(bottom, left, f[6]);
    // The cursor is left on the first cell inside the frame.
    curRow_ = top + 1;
    curCol_ = left + 1;
    touch(top, bottom);
    changed();
}

void Screen::scroll(int top, int left, int bottom, int right, int n, Attr a) {
    int t = std::max(top, 0), l = std::max(left, 0);
    int b = std::min(bottom, kRows - 1), r = std::min(right, kCols - 1);
    if (b < t || r < l) return;
    int h = b - t + 1;
    // A shift by the full visible height or more leaves no line to keep, so it is treated as
    // blanking.
    if (n == 0 || n >= h || -n >= h) {
        fill(t, l, b, r, ' ', a);
        return;
    }
    if (n > 0) {
        // Moving up copies from the top row down, so each source row is read before it is
        // overwritten. For rows 5 to 9 and n = 2, rows 7 to 9 go to 5 to 7, and 8 and 9 are
        // blanked.
        for (int y = t; y <= b - n; ++y)
            for (int x = l; x <= r; ++x) cells_[y][x] = cells_[y + n][x];
        for (int y = b - n + 1; y <= b; ++y)
            for (int x = l; x <= r; ++x) cells_[y][x] = Cell{' ', a};
    } else {
        int m = -n;
        // Moving down needs the opposite order: with n = -2 on the same rows, 9, 8 and 7 take 7, 6
        // and 5, then 5 and 6 are blanked.
        for (int y = b; y >= t + m; --y)
            for (int x = l; x <= r; ++x) cells_[y][x] = cells_[y - m][x];
        for (int y = t; y < t + m; ++y)
            for (int x = l; x <= r; ++x) cells_[y][x] = Cell{' ', a};
    }
    touch(t, b);
    changed();
}

void Screen::clear() {
    for (auto& row : cells_) row.fill(Cell{' ', colours_.attrs[Standard]});
    touch(0, kRows - 1);
    curRow_ = 0;
    curCol_ = 0;
    changed();
}

// A saved cell is its character byte, then its attribute byte: a row of
// cells on the screen is copied as it lies.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);

std::string Screen::save(int top, int left, int bottom, int right) const {
    std::string out;
    appendSaved(out, top, left, bottom, right);
    return out;
}

void Screen::appendSaved(std::string& out, int top, int left, int bottom, int right) const {
    if (bottom < top || right < left) return;
    // Coordinates come from callers' arithmetic; keep an absurd rectangle
    // from asking for gigabytes.
    long rows = std::min<long>(static_cast<long>(bottom) - top + 1, 4 * kRows);
    // The limits are 100 rows and 320 columns, so one call appends at most 64,000 bytes.
    long cols = std::min<long>(static_cast<long>(right) - left + 1, 4 * kCols);
    // Cells off the screen are saved as the blank at() gives for them.
    const Cell blank{};
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(rows * cols * 2));
    char* p = out.data() + start;
    auto blanks = [&](long n) {
        for (; n > 0; --n) {
            *p++ = static_cast<char>(blank.ch);
            *p++ = static_cast<char>(blank.attr);
        }
    };
    // Splits each row into blanks, cells on the screen and blanks. Left 78 and right 82 give cols
    // 5, from 78 and to 80: no blanks, 2 cells, then 3 blanks. A rectangle wholly beside the
    // screen gives from == to and is saved as blanks.
    const long from = std::clamp<long>(left, 0, kCols), to = std::clamp<long>(left + cols, from, kCols);
    for (long y = top; y < top + rows; ++y) {
        if (y < 0 || y >= kRows || from == to) {
            blanks(cols);
            continue;
        }
        blanks(from - left);
        std::memcpy(p, &cells_[static_cast<size_t>(y)][static_cast<size_t>(from)], static_cast<size_t>(to - from) * 2);
        p += (to - from) * 2;
        blanks(left + cols - to);
    }
}

void Screen::restore(int top, int left, int bottom, int right, std::string_view bytes) {
    if (bottom < top || right < left) return;
    // The same bounds as save(), so that what it gave back fits again.
    long rows = std::min<long>(static_cast<long>(bottom) - top + 1, 4 * kRows);
    long cols = std::min<long>(static_cast<long>(right) - left + 1, 4 * kCols);
    const long cells = static_cast<long>(bytes.size() / 2);
    const long from = std::max<long>(left, 0), to = std::min<long>(left + cols, kCols);
    // The place in the bytes is counted from the rectangle's own corner, not the clipped one. For
    // top -1, left -2 and 7 columns, screen row 0 starts at cell 1 * 7 + 2 = 9, past the saved
    // blanks.
    for (long y = std::max<long>(top, 0); from < to && y < std::min<long>(top + rows, kRows); ++y) {
        // Only the cells the bytes hold: a short text restores its start.
        const long first = (y - top) * cols + (from - left);
        const long n = std::min<long>(to - from, cells - first);
        // Later rows lie further on in the bytes, so once these run out no row after this one can
        // have any.
        if (n <= 0) break;
        // One copy per row: for a window's rows (a few dozen to 160 bytes)
        // the library's copy took half the time of 16-byte moves.
        std::memcpy(reinterpret_cast<char*>(&cells_[static_cast<size_t>(y)][static_cast<size_t>(from)]),
                    bytes.data() + first * 2, static_cast<size_t>(n) * 2);
        touch(y, y);
    }
    changed();
}

void Screen::setCursor(int row, int col) {
    curRow_ = row;
    curCol_ = col;
    changed();
}

void Screen::setCursorShape(int shape) {
    shape_ = shape;
    changed();
}

std::string Screen::setColour(std::string_view text) {
    std::string prev = colours_.text;
    useColour(text);
    return prev;
}

void Screen::useColour(std::string_view text) {
    // The same text over the colours it made gives them again.
    if (text == colours_.text) return;
    // Dialogs switch between a few colour strings over and over: the last
    // few read are kept with the colours they were read over.
    struct Read {
        std::string text;
        ColourAttrs base, result;
        bool firstGiven = false;
    };
    // One table for all Screen objects. An entry fits only if both its text and its base colours
    // match, since empty fields in the text keep the base's colour and the same text can give
    // different results.
    static std::array<Read, 8> known;
    static size_t next = 0;
    const ColourAttrs base = colours_.attrs;
    auto hit = std::find_if(known.begin(), known.end(),
                            [&](const Read& r) { return r.text == text && r.base.attrs == base.attrs; });
    if (hit != known.end()) {
        colours_.attrs = hit->result;
        // Has to be renewed with the text: firstColourGiven() works it out itself only while the
        // value is negative.
        firstGiven_ = hit->firstGiven ? 1 : 0;
    } else {
        colours_.attrs = ColourAttrs::parse(text, base);
        firstGiven_ = firstFieldColour(text).has_value() ? 1 : 0;
        Read& r = known[next];
        r.text.assign(text);
        r.base = base;
        r.result = colours_.attrs;
        r.firstGiven = firstGiven_ == 1;
        // The slots are refilled in turn, 7 being followed by 0; a hit does not make an entry last
        // longer.
        next = (next + 1) % known.size();
    }
    colours_.text.assign(text);
}

// Updates nest, and only the end that brings the count to 0 presents. A surplus call leaves the
// count at 0.
void Screen::dispEnd() {
    if (dispCount_ > 0) --dispCount_;
    changed();
}

bool Screen::colourDisplay() const { return backend_ ? backend_->colourDisplay() : true; }

// Unlike changed(), this presents even inside a buffered update.
void Screen::refresh() {
    if (backend_) backend_->present(*this);
}

// The pointer is not owned, and null detaches the display. Resetting the count drops open updates,
// so the new back end is given the screen at once; guards still alive then find the count at 0 and
// leave it there.
void Screen::setBackend(Backend* b) {
    backend_ = b;
    dispCount_ = 0;
    changed();
}

// A row off the screen gives 80 blanks, so the length is the same for any argument.
std::string Screen::rowBytes(int row) const {
    std::string s(kCols, ' ');
    if (row < 0 || row >= kRows) return s;
    for (int x = 0; x < kCols; ++x) s[x] = static_cast<char>(cells_[row][x].ch);
    return s;
}

std::string Screen::rowUtf8(int row) const { return displayUtf8(rowBytes(row)); }

std::string Screen::textUtf8() const {
    std::string out;
    for (int y = 0; y < kRows; ++y) {
        out += rowUtf8(y);
        out += '\n';
    }
    return out;
}

}  // namespace tui
