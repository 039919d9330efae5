#pragma once
// The table browse: rows of data that a source walks through (go top, go
// bottom, skip n), columns computed per row, a header of one or two lines
// (a ";" in a heading starts its second line), a separator line under the
// header, and separators between the columns.  The current cell is shown in
// the enhanced colour (the whole current row with highlightRow).
//
// dbEdit() is the platform's DBEDIT loop over a Browse: it moves on Up,
// Down, PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn, Home, End, Left, Right,
// Ctrl-Home and Ctrl-End (with a handler, Ctrl-End, which is also Ctrl-W,
// goes to the handler), and hands every other key to the handler (mode
// BrowseException); it also calls the handler when a move hit the top or
// the bottom, when the source is empty, and idle (BrowseIdle) whenever it
// has drawn itself and no key is waiting.  The handler answers BrowseAbort
// to end, BrowseContinue to go on, BrowseRefresh to reread and redraw every
// row and go on.  Without a handler Enter and Esc end it.

#include <functional>
#include <string>
#include <vector>

#include "rt/value.h"

namespace tui {

struct BrowseSource {
    std::function<void()> goTop;
    std::function<void()> goBottom;
    // Moves n rows (negative: back) as far as there are rows; returns the
    // rows actually moved, with the sign of n.
    std::function<long(long)> skip;
    // Whether there is no row at all; left empty: never.
    std::function<bool()> empty;
};

struct BrowseColumn {
    std::string heading;               // 852; ";" starts a second line
    std::function<rt::Value()> value;  // the column's value at the current row
    std::string picture;               // optional, as in TRANSFORM
    int width = 0;                     // 0: the heading's and the first value's
};

class Browse {
public:
    Browse(int top, int left, int bottom, int right, BrowseSource source);

    std::vector<BrowseColumn> columns;
    std::string headSep;  // the line under the header; empty: none
    std::string colSep = " ";
    bool highlightRow = false;

    // Navigation.  Each redraws what it has to.
    void up();
    void down();
    void pageUp();
    void pageDown();
    void goTop();
    void goBottom();
    void left();
    void right();
    void firstColumn();
    void lastColumn();
    // Moves by a navigation key; false when the key is no navigation key.
    bool applyKey(int key);

    // Rereads and redraws every row (after the data changed).
    void refreshAll();
    // Draws what is pending; the screen then matches the data.
    void stabilize();

    int rowPos() const { return rowPos_; }  // 1-based row of the current row
    int colPos() const { return colPos_; }  // 1-based current column
    int rowCount() const;
    // The screen row of the current row.
    int screenRow() const;
    // The screen column at which a column (1-based) is drawn; -1 when it
    // is not shown (scrolled off, or before the first drawing).
    int screenCol(int column) const;
    bool hitTop() const { return hitTop_; }
    bool hitBottom() const { return hitBottom_; }
    void clearHits() { hitTop_ = hitBottom_ = false; }
    bool isEmpty() const { return src_.empty && src_.empty(); }

private:
    int headLines() const;
    int dataTop() const;
    void computeWidths();
    std::string cellText(size_t col) const;
    void drawHeader();
    void drawRow(int r, bool current);
    void fitColumns();

    int top_, left_, bottom_, right_;
    BrowseSource src_;
    int rowPos_ = 1;
    int colPos_ = 1;
    int leftCol_ = 1;  // first column shown
    int shownLast_ = 1;
    std::vector<int> widths_;
    bool hitTop_ = false, hitBottom_ = false;
    bool needAll_ = true;
};

enum BrowseMode { BrowseIdle = 0, BrowseHitTop = 1, BrowseHitBottom = 2, BrowseEmpty = 3, BrowseException = 4 };
enum BrowseAction { BrowseAbort = 0, BrowseContinue = 1, BrowseRefresh = 2 };

// handler(mode, current column (1-based)).
using BrowseHandler = std::function<int(int mode, int column)>;

// Runs the DBEDIT loop; returns when the handler answers BrowseAbort (or,
// without a handler, on Enter or Esc).
void dbEdit(Browse& browse, const BrowseHandler& handler);

// A handler named in text ("obsluga"): called by name with the mode and the
// column; its number is the answer.
BrowseHandler browseHandlerByName(std::string name);

}  // namespace tui
