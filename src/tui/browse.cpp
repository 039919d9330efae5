/*
 * Shows a table through a source that can go to the top, go to the bottom and skip, and runs the
 * key loop over it. The source's own position is the current row, and rowPos_ says on which line
 * of the window that row is drawn. A vertical move shifts the source first, then adjusts rowPos_,
 * and stabilize() rebuilds the window around the two; a sideways move changes colPos_, and
 * fitColumns() scrolls to it. Moves that find no row set a hit flag, which dbEdit() turns into a
 * handler call before it reads the next key.
 */
#include "tui/browse.h"

#include <algorithm>
#include <cmath>

#include "rt/datefmt.h"
#include "rt/functions.h"
#include "rt/numfmt.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace tui {

namespace {

// An empty heading still gives one empty line, and a closing ";" adds an empty last one: "A;B"
// gives two lines, "A;" also two.
std::vector<std::string> splitHeading(const std::string& h) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t semi = h.find(';', start);
        lines.push_back(h.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return lines;
}

// A picture takes precedence over the value's type. Without one, a number equal to its floor is
// written separately so that it gets no decimals, and a type not listed shows as empty text.
std::string valueText(const rt::Value& v, const std::string& picture) {
    if (!picture.empty()) return rt::transform(v, picture);
    switch (v.type()) {
        case rt::Value::Type::Text: return v.asText();
        case rt::Value::Type::Number: {
            double n = v.asNum();
            return std::floor(n) == n ? rt::strNumber(n, 10, 0) : rt::strNumber(n);
        }
        case rt::Value::Type::Date: return rt::dtoc(v.asDate());
        case rt::Value::Type::Logical: return v.asBool() ? "T" : "F";
        default: return {};
    }
}

}  // namespace

Browse::Browse(int top, int left, int bottom, int right, BrowseSource source)
    : top_(top), left_(left), bottom_(bottom), right_(right), src_(std::move(source)) {}

// The split alone would count one line even when no column has a heading, so anyHeading brings the
// height down to 0 in that case.
int Browse::headLines() const {
    size_t n = 0;
    for (auto& c : columns) n = std::max(n, splitHeading(c.heading).size());
    bool anyHeading = false;
    for (auto& c : columns) anyHeading |= !c.heading.empty();
    return anyHeading ? static_cast<int>(n) : 0;
}

int Browse::dataTop() const { return top_ + headLines() + (headSep.empty() ? 0 : 1); }

// At least 1, even when the header fills the window, so the clamps on rowPos_ keep a valid range.
// With top_ 2, bottom_ 20, two heading lines and a separator, dataTop() is 5 and 16 rows fit.
int Browse::rowCount() const { return std::max(1, bottom_ - dataTop() + 1); }

int Browse::screenRow() const { return dataTop() + rowPos_ - 1; }

// Adds up widths and separators just as drawHeader() and drawRow() do; the three must stay in
// step, or callers would place things beside the cell.
int Browse::screenCol(int column) const {
    if (widths_.size() != columns.size()) return -1;
    int x = left_;
    for (int c = leftCol_; c <= shownLast_; ++c) {
        if (c > leftCol_) x += static_cast<int>(colSep.size());
        if (c == column) return x;
        x += widths_[static_cast<size_t>(c - 1)];
    }
    return -1;
}

// Reads the row on which the source stands now, so the caller positions the source first. An empty
// source gives empty text without calling the column's function.
std::string Browse::cellText(size_t col) const {
    const BrowseColumn& c = columns[col];
    if (!c.value || isEmpty()) return {};
    return valueText(c.value(), c.picture);
}

// A column without a fixed width is measured on the row current at this moment and on its heading
// lines; longer values met later are cut to that width. The minimum is 1.
void Browse::computeWidths() {
    widths_.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0) {
            widths_[i] = columns[i].width;
            continue;
        }
        int w = static_cast<int>(cellText(i).size());
        for (auto& line : splitHeading(columns[i].heading)) w = std::max(w, static_cast<int>(line.size()));
        widths_[i] = std::max(1, w);
    }
}

// Which columns fit from leftCol_, keeping colPos_ among them.
void Browse::fitColumns() {
    int n = static_cast<int>(columns.size());
    if (n == 0) return;
    colPos_ = std::clamp(colPos_, 1, n);
    if (colPos_ < leftCol_) leftCol_ = colPos_;
    int avail = right_ - left_ + 1;
    // Tries the window from leftCol_ and drops a column on the left until colPos_ fits. With three
    // columns 10 wide, a one-cell separator and 25 cells, columns 1 and 2 take 21 and the third
    // would need 32; for colPos_ 3 leftCol_ becomes 2 and columns 2 and 3 show.
    for (;;) {
        int used = 0, last = leftCol_ - 1;
        for (int c = leftCol_; c <= n; ++c) {
            int w = widths_[static_cast<size_t>(c - 1)] + (c > leftCol_ ? static_cast<int>(colSep.size()) : 0);
            // The first column shown is accepted even when it is wider than the window; it is then
            // clipped in drawing, and the loop still ends.
            if (used + w > avail && c > leftCol_) break;
            used += w;
            last = c;
        }
        shownLast_ = last;
        if (colPos_ <= shownLast_ || leftCol_ >= colPos_) break;
        ++leftCol_;
    }
}

void Browse::drawHeader() {
    Screen& s = screen();
    Attr a = s.attrOf(Standard);
    int hl = headLines();
    std::string blank(static_cast<size_t>(std::max(0, right_ - left_ + 1)), ' ');
    for (int r = 0; r < hl; ++r) {
        s.put(top_ + r, left_, blank, a);
        int x = left_;
        for (int c = leftCol_; c <= shownLast_; ++c) {
            if (c > leftCol_) {
                s.put(top_ + r, x, colSep, a);
                x += static_cast<int>(colSep.size());
            }
            auto lines = splitHeading(columns[static_cast<size_t>(c - 1)].heading);
            std::string t = r < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(r)] : std::string();
            int w = widths_[static_cast<size_t>(c - 1)];
            t.resize(static_cast<size_t>(w), ' ');
            s.put(top_ + r, x, t.substr(0, static_cast<size_t>(std::min(w, right_ - x + 1))), a);
            x += w;
        }
    }
    if (!headSep.empty()) {
        int row = top_ + hl;
        std::string line(static_cast<size_t>(std::max(0, right_ - left_ + 1)), headSep[0]);
        int x = left_;
        for (int c = leftCol_; c <= shownLast_; ++c) {
            if (c > leftCol_) {
                // The junction stands under the column separator, centred on it.
                int sepW = static_cast<int>(colSep.size());
                // With a colSep of one cell and a headSep of three, the offset is (1 - 3) / 2 =
                // -1, so the junction reaches one cell into the column on either side.
                int j = x - left_ + (sepW - static_cast<int>(headSep.size())) / 2;
                for (size_t k = 0; k < headSep.size(); ++k)
                    if (j + static_cast<int>(k) >= 0 && j + static_cast<size_t>(k) < line.size())
                        line[static_cast<size_t>(j) + k] = headSep[k];
                x += sepW;
            }
            x += widths_[static_cast<size_t>(c - 1)];
        }
        s.put(row, left_, line, a);
    }
}

// Draws window line r (1-based) from the row on which the source stands. The line is blanked first
// so that nothing old remains to the right of the last column.
void Browse::drawRow(int r, bool current) {
    Screen& s = screen();
    Attr normal = s.attrOf(Standard), enh = s.attrOf(Enhanced);
    int y = dataTop() + r - 1;
    int x = left_;
    std::string blank(static_cast<size_t>(std::max(0, right_ - left_ + 1)), ' ');
    s.put(y, left_, blank, current && highlightRow ? enh : normal);
    for (int c = leftCol_; c <= shownLast_; ++c) {
        if (c > leftCol_) {
            s.put(y, x, colSep, current && highlightRow ? enh : normal);
            x += static_cast<int>(colSep.size());
        }
        int w = widths_[static_cast<size_t>(c - 1)];
        std::string t = cellText(static_cast<size_t>(c - 1));
        t.resize(static_cast<size_t>(w), ' ');
        t = t.substr(0, static_cast<size_t>(std::max(0, std::min(w, right_ - x + 1))));
        s.put(y, x, t, current && (highlightRow || c == colPos_) ? enh : normal);
        x += w;
    }
}

void Browse::refreshAll() {
    needAll_ = true;
    stabilize();
}

// The source must stand on the current row on entry, and it is brought back there before the
// return.
void Browse::stabilize() {
    // Widths are kept from one drawing to the next, so columns do not change size while scrolling;
    // a different number of columns makes them be measured again.
    if (widths_.size() != columns.size()) computeWidths();
    fitColumns();
    DispGuard guard;
    Screen& s = screen();
    drawHeader();
    int rows = rowCount();
    rowPos_ = std::clamp(rowPos_, 1, rows);
    std::string blank(static_cast<size_t>(std::max(0, right_ - left_ + 1)), ' ');
    if (isEmpty()) {
        for (int r = 1; r <= rows; ++r) s.put(dataTop() + r - 1, left_, blank, s.attrOf(Standard));
        rowPos_ = 1;
        s.setCursor(dataTop(), left_);
        return;
    }
    // The rows after the current one; a window they would leave half empty
    // (a row appended at the end while the cursor stood high) shows more
    // of the rows before it instead.
    long after = 0;
    if (src_.skip) {
        after = src_.skip(rows - rowPos_);
        if (after > 0) src_.skip(-after);
    }
    // With 10 lines, rowPos_ 3 and 2 rows after the current one, rowPos_ becomes 8, which leaves
    // no blank lines below if enough rows precede it.
    rowPos_ = std::max(rowPos_, rows - static_cast<int>(after));
    // Back from the current row to the first shown, as far as rows go.
    long back = src_.skip ? -src_.skip(-(rowPos_ - 1)) : 0;
    // Fewer rows before than wanted move the current row up. Continuing the example, skip(-7) that
    // finds 4 rows gives rowPos_ 5, and the source now stands on the first row to draw.
    rowPos_ = static_cast<int>(back) + 1;
    int drawn = 0;
    for (int r = 1; r <= rows; ++r) {
        if (r > 1 && (!src_.skip || src_.skip(1) == 0)) {
            for (int q = r; q <= rows; ++q) s.put(dataTop() + q - 1, left_, blank, s.attrOf(Standard));
            break;
        }
        drawRow(r, r == rowPos_);
        drawn = r;
    }
    // Drawing left the source on the last row drawn; this takes it back to the current one, on
    // which the next move and the handler rely.
    if (src_.skip && drawn > rowPos_) src_.skip(rowPos_ - drawn);
    needAll_ = false;
    s.setCursor(screenRow(), left_);
}

void Browse::down() {
    if (isEmpty() || !src_.skip || src_.skip(1) == 0) {
        hitBottom_ = true;
        return;
    }
    // On the last line rowPos_ stays as it is, and since the source has moved on, the redraw
    // scrolls the window by one row.
    if (rowPos_ < rowCount()) ++rowPos_;
    stabilize();
}

void Browse::up() {
    if (isEmpty() || !src_.skip || src_.skip(-1) == 0) {
        hitTop_ = true;
        return;
    }
    if (rowPos_ > 1) --rowPos_;
    stabilize();
}

void Browse::pageDown() {
    if (isEmpty() || !src_.skip) return;
    long moved = src_.skip(rowCount());
    if (moved == 0) {
        hitBottom_ = true;
        return;
    }
    // A short move means the source reached its last row, so that row goes to the bottom line.
    // After a full page the row keeps its line.
    if (moved < rowCount()) rowPos_ = rowCount();
    stabilize();
}

void Browse::pageUp() {
    if (isEmpty() || !src_.skip) return;
    long moved = src_.skip(-rowCount());
    if (moved == 0) {
        hitTop_ = true;
        return;
    }
    if (-moved < rowCount()) rowPos_ = 1;
    stabilize();
}

void Browse::goTop() {
    if (src_.goTop) src_.goTop();
    rowPos_ = 1;
    stabilize();
}

void Browse::goBottom() {
    if (src_.goBottom) src_.goBottom();
    // A wish only: with fewer rows than lines, stabilize() lowers it to the line the last row
    // really takes.
    rowPos_ = rowCount();
    stabilize();
}

void Browse::left() {
    if (colPos_ > 1) --colPos_;
    stabilize();
}

void Browse::right() {
    if (colPos_ < static_cast<int>(columns.size())) ++colPos_;
    stabilize();
}

void Browse::firstColumn() {
    colPos_ = 1;
    leftCol_ = 1;
    stabilize();
}

void Browse::lastColumn() {
    colPos_ = static_cast<int>(columns.size());
    stabilize();
}

bool Browse::applyKey(int k) {
    switch (k) {
        case key::Up: up(); return true;
        case key::Down: down(); return true;
        case key::PgUp: pageUp(); return true;
        case key::PgDn: pageDown(); return true;
        case key::CtrlPgUp: goTop(); return true;
        case key::CtrlPgDn: goBottom(); return true;
        case key::Left: left(); return true;
        case key::Right: right(); return true;
        case key::Home: firstColumn(); return true;
        case key::End: lastColumn(); return true;
        case key::CtrlHome: firstColumn(); return true;
        case key::CtrlEnd: lastColumn(); return true;
        default: return false;
    }
}

void dbEdit(Browse& b, const BrowseHandler& handler) {
    b.refreshAll();
    for (;;) {
        if (handler) {
            int mode = -1;
            // An empty source comes before the hits because up() and down() set a hit flag on it
            // too. Idle is reported only when nothing else is and no key waits, so typed-ahead
            // keys are not slowed by it.
            if (b.isEmpty()) mode = BrowseEmpty;
            else if (b.hitTop()) mode = BrowseHitTop;
            else if (b.hitBottom()) mode = BrowseHitBottom;
            else if (!keysPending()) mode = BrowseIdle;
            b.clearHits();
            if (mode >= 0) {
                int r = handler(mode, b.colPos());
                if (r == BrowseAbort) return;
                if (r == BrowseRefresh) b.refreshAll();
            }
        }
        // Cleared again because the handler may have moved the browse itself; a hit from such a
        // move is not reported back to it.
        b.clearHits();
        int k = waitKeyHandled();
        // Ctrl-W shares its code with Ctrl-End; a handler gets it, since
        // handlers end their browse on it.
        if (!(handler && k == key::CtrlW) && b.applyKey(k)) continue;
        if (!handler) {
            if (k == key::Esc || k == key::Enter) return;
            continue;
        }
        int r = handler(BrowseException, b.colPos());
        if (r == BrowseAbort) return;
        if (r == BrowseRefresh) b.refreshAll();
    }
}

BrowseHandler browseHandlerByName(std::string name) {
    // The name is kept by copy and called anew for each event. An answer that is no number counts
    // as BrowseContinue, so such a function does not end the browse.
    return [name](int mode, int column) {
        rt::Value r = rt::functions().call(name, {rt::Value(mode), rt::Value(column)});
        return r.isNumber() ? static_cast<int>(r.asNum()) : BrowseContinue;
    };
}

}  // namespace tui
