/*
 * Shows a text of several lines in a box and lets the user move through it and, where allowed,
 * change it. memoEdit gives the text to an Editor, whose run() draws, waits for a key, offers it
 * to move() and then, in edit mode, to type(). These work on lines_ and on the place row_, col_,
 * and the next draw() scrolls the box to that place. The edited text is put together again only
 * when the user ends with a key that keeps it.
 */
#include "tui/memo_edit.h"

#include <algorithm>
#include <vector>

#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace tui {

namespace {

// CR or byte 0x8D ends a line only with LF after it; otherwise it stays as a character. The result
// holds at least one line, even for an empty text, and a text ending in a line break gets an empty
// last line, so joinLines gives the break back.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if ((c == '\r' || c == '\x8D') && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.emplace_back();
            ++i;
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Breaks come out as CR LF, also those read as 0x8D LF, so a kept text can differ from the one
// given without any typing.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

// Between keys row_ names an existing line and col_ lies from 0 to that line's length, the place
// after the last character included. line() and the substr, erase and insert calls rely on this.
class Editor {
public:
    Editor(const std::string& text, const MemoEditOptions& o)
        : o_(o),
          lines_(splitLines(text)),
          rows_(std::max(1, o.bottom - o.top + 1)),
          cols_(std::max(1, o.right - o.left + 1)) {}

    // true: ended to keep the text.
    bool run() {
        // waitKey() is used and not waitKeyHandled(), so key bindings do not run in here.
        for (;;) {
            draw();
            int k = waitKey();
            if (k == key::Esc) return false;
            if (k == key::CtrlW || (!o_.edit && k == key::Enter)) return true;
            if (!move(k) && o_.edit) type(k);
        }
    }
    std::string text() const { return joinLines(lines_); }

private:
    std::string& line() { return lines_[row_]; }
    int lineCount() const { return static_cast<int>(lines_.size()); }

    // True when the key was a movement, even one that could go no further, so that it does not
    // reach type().
    bool move(int k) {
        switch (k) {
            case key::Up: row_ = std::max(0, row_ - 1); break;
            case key::Down: row_ = std::min(lineCount() - 1, row_ + 1); break;
            case key::Left:
                // At column 0 Left goes to the end of the line above, as Right at a line's end
                // goes to the start of the next.
                if (col_ > 0) --col_;
                else if (row_ > 0) col_ = static_cast<int>(lines_[--row_].size());
                break;
            case key::Right:
                if (col_ < static_cast<int>(line().size())) ++col_;
                else if (row_ + 1 < lineCount()) ++row_, col_ = 0;
                break;
            case key::Home: col_ = 0; break;
            case key::End: col_ = static_cast<int>(line().size()); break;
            case key::PgUp: row_ = std::max(0, row_ - rows_); break;
            case key::PgDn: row_ = std::min(lineCount() - 1, row_ + rows_); break;
            case key::CtrlPgUp: row_ = 0, col_ = 0; break;
            // row_ must be set first, since line() reads it.
            case key::CtrlPgDn: row_ = lineCount() - 1, col_ = static_cast<int>(line().size()); break;
            default: return false;
        }
        // Moving from column 10 to a line of 4 characters leaves the column at 4; the old column
        // is not remembered.
        col_ = std::min(col_, static_cast<int>(line().size()));
        return true;
    }

    void type(int k) {
        if (k == key::Ins) {
            insert_ = !insert_;
        } else if (k == key::Enter) {
            // The tail is copied before it is cut off and becomes the next line: "abcd" at column
            // 2 gives "ab" and "cd".
            std::string rest = line().substr(static_cast<size_t>(col_));
            line().erase(static_cast<size_t>(col_));
            lines_.insert(lines_.begin() + row_ + 1, rest);
            ++row_;
            col_ = 0;
        } else if (k == key::Backspace) {
            if (col_ > 0) {
                line().erase(static_cast<size_t>(--col_), 1);
            } else if (row_ > 0) {
                // The join point is the upper line's length before the lower one is added. The
                // erase uses the old row_, which then steps up.
                col_ = static_cast<int>(lines_[row_ - 1].size());
                lines_[row_ - 1] += line();
                lines_.erase(lines_.begin() + row_--);
            }
        } else if (k == key::Del) {
            if (col_ < static_cast<int>(line().size())) {
                line().erase(static_cast<size_t>(col_), 1);
            } else if (row_ + 1 < lineCount()) {
                line() += lines_[row_ + 1];
                lines_.erase(lines_.begin() + row_ + 1);
            }
        } else if (k == key::CtrlY) {
            // The only line is emptied and not removed, so that lines_ keeps at least one.
            if (lineCount() > 1) lines_.erase(lines_.begin() + row_);
            else line().clear();
            row_ = std::min(row_, lineCount() - 1);
            col_ = 0;
        } else if (k == key::Tab) {
            // Fills up to the next tab stop: with a tab size of 4, column 6 gets 4 - 2 = 2 blanks
            // and column 8 gets 4.
            int n = o_.tabSize > 0 ? o_.tabSize - col_ % o_.tabSize : 1;
            line().insert(static_cast<size_t>(col_), static_cast<size_t>(n), ' ');
            col_ += n;
        } else if (k >= 32 && k <= 255) {
            char c = static_cast<char>(k);
            // When overwriting at the line's end there is no character to replace, so the new one
            // is added.
            if (insert_ || col_ >= static_cast<int>(line().size())) line().insert(static_cast<size_t>(col_), 1, c);
            else line()[static_cast<size_t>(col_)] = c;
            ++col_;
        }
    }

    void draw() {
        // The box scrolls just far enough to hold the place: with 5 rows, top_ 0 and row_ 7, top_
        // becomes 7 - 5 + 1 = 3.
        if (row_ < top_) top_ = row_;
        if (row_ >= top_ + rows_) top_ = row_ - rows_ + 1;
        if (col_ < left_) left_ = col_;
        if (col_ >= left_ + cols_) left_ = col_ - cols_ + 1;
        Screen& s = screen();
        DispGuard buffered;
        for (int r = 0; r < rows_; ++r) {
            std::string shown;
            int at = top_ + r;
            if (at < lineCount() && left_ < static_cast<int>(lines_[at].size()))
                shown = lines_[at].substr(static_cast<size_t>(left_), static_cast<size_t>(cols_));
            // Padding to the full width wipes what an earlier draw left in the row.
            shown.resize(static_cast<size_t>(cols_), ' ');
            s.say(o_.top + r, o_.left, shown);
        }
        s.setCursor(o_.top + row_ - top_, o_.left + col_ - left_);
    }

    MemoEditOptions o_;
    std::vector<std::string> lines_;
    int rows_, cols_;
    int row_ = 0, col_ = 0;   // in the text
    int top_ = 0, left_ = 0;  // the text's first line and column in the box
    bool insert_ = true;
};

}  // namespace

// Leaving with Esc returns the text as given, with its own line breaks.
std::string memoEdit(const std::string& text, const MemoEditOptions& opts) {
    Editor e(text, opts);
    return e.run() ? e.text() : text;
}

}  // namespace tui
