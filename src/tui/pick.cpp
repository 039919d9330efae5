/*
 * Runs a scrolling list: each turn of run() draws the rows, waits for a key and offers it to
 * move(); a key that is no movement goes to the handler, or to the built-in keys when there is
 * none. Item numbers count from 1, and 0 means none, both from next() and prev() and as the list's
 * result. cur_ is the highlighted item and first_ the one on the top row; setCur() shifts first_
 * so that cur_ stays in view.
 */
#include "tui/pick.h"

#include <algorithm>
#include <cctype>

#include "rt/codepage.h"
#include "rt/functions.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"

namespace tui {

namespace {

class Picker {
public:
    explicit Picker(const PickList& l) : l_(l), n_(static_cast<int>(l.items.size())) {
        rows_ = std::max(1, l.bottom - l.top + 1);
        width_ = std::max(0, l.right - l.left + 1);
    }

    // When selectable is given but shorter than items, the items past its end cannot be chosen.
    bool ok(int i) const {
        return i >= 1 && i <= n_ &&
               (l_.selectable.empty() ||
                (static_cast<size_t>(i - 1) < l_.selectable.size() && l_.selectable[static_cast<size_t>(i - 1)]));
    }
    // from need not be an item itself: next(0) finds the first selectable item and prev(n_ + 1)
    // the last.
    int next(int from) const {
        for (int i = from + 1; i <= n_; ++i)
            if (ok(i)) return i;
        return 0;
    }
    int prev(int from) const {
        for (int i = from - 1; i >= 1; --i)
            if (ok(i)) return i;
        return 0;
    }

    int run() {
        // With nothing to stand on, the handler is told once and its answer is ignored.
        if (n_ == 0 || (next(0) == 0)) {
            first_ = 1;
            cur_ = 0;
            draw();
            if (l_.handler) l_.handler(PickNoItem, 0, 0);
            return 0;
        }
        cur_ = std::clamp(l_.start, 1, n_);
        // A start that cannot be chosen moves forward, or back if nothing follows; one of the two
        // succeeds because next(0) found an item.
        if (!ok(cur_)) cur_ = next(cur_) ? next(cur_) : prev(cur_);
        // With 5 rows and item 10 current, startRow 2 gives first_ 8, and no startRow gives 6,
        // which puts the item on the bottom row. If there are only 11 items, the cap below turns 8
        // into 7 so that the rows stay filled.
        if (l_.startRow >= 0) first_ = std::max(1, cur_ - std::min(l_.startRow, rows_ - 1));
        else first_ = std::max(1, cur_ - rows_ + 1);
        first_ = std::min(first_, std::max(1, n_ - rows_ + 1));
        if (cur_ < first_) first_ = cur_;
        for (;;) {
            draw();
            int k = waitKeyHandled();
            int mode = -1;
            if (move(k, mode)) {
                if (!l_.handler) continue;
                if (mode < 0) {
                    // A move made while more keys wait skips the idle call, so the handler hears
                    // of it only when the typing pauses. Hitting the top or bottom is reported
                    // regardless.
                    if (keysPending()) continue;
                    mode = PickIdle;
                }
                // Drawn before the call, so the handler finds the new item already highlighted.
                draw();
                int r = act(l_.handler(mode, cur_, cur_ - first_), k);
                if (r >= 0) return r;
                continue;
            }
            if (!l_.handler) {
                if (k == key::Enter) return cur_;
                if (k == key::Esc || k == key::Left || k == key::Right) return 0;
                if (k >= 32 && k <= 255) gotoLetter(k);
                continue;
            }
            int r = act(l_.handler(PickException, cur_, cur_ - first_), k);
            if (r >= 0) return r;
        }
    }

private:
    // -1 to go on, else the result of the list.
    int act(int answer, int k) {
        switch (answer) {
            case PickAbort: return 0;
            case PickSelect: return cur_;
            // The letter is asked of lastKey() once the handler has answered, not taken from k.
            case PickGoto: gotoLetter(lastKey()); return -1;
            default: return -1;
        }
    }

    void gotoLetter(int k) {
        if (k < 32 || k > 255) return;
        uint8_t want = rt::upper852(static_cast<uint8_t>(k));
        auto starts = [&](int i) {
            const std::string& s = l_.items[static_cast<size_t>(i - 1)];
            size_t p = s.find_first_not_of(' ');
            return p != std::string::npos && rt::upper852(static_cast<uint8_t>(s[p])) == want;
        };
        // The search starts after the current item, wraps and tries the current one last: from
        // item 4 of 5 it looks at 5, 1, 2, 3, 4. Repeating a letter thus steps through all items
        // that begin with it.
        for (int step = 1; step <= n_; ++step) {
            int i = (cur_ - 1 + step) % n_ + 1;
            if (ok(i) && starts(i)) {
                setCur(i);
                return;
            }
        }
    }

    void setCur(int i) {
        cur_ = i;
        if (cur_ < first_) first_ = cur_;
        if (cur_ >= first_ + rows_) first_ = cur_ - rows_ + 1;
    }

    // A movement key; mode becomes PickHitTop/PickHitBottom when it could
    // not move.
    bool move(int k, int& mode) {
        int target = 0;
        switch (k) {
            case key::Up:
                target = prev(cur_);
                if (!target) mode = PickHitTop;
                break;
            case key::Down:
                target = next(cur_);
                if (!target) mode = PickHitBottom;
                break;
            case key::PgUp: {
                if (!prev(cur_)) {
                    mode = PickHitTop;
                    break;
                }
                int t = std::max(1, cur_ - rows_);
                // If the item a page up cannot be chosen, the nearest one below it is taken, as
                // long as that still lies above cur_. With 5 rows and cur_ 12 the aim is 7; if 7
                // and 8 are barred, 9 is taken.
                target = ok(t) ? t : (next(t - 1) && next(t - 1) < cur_ ? next(t - 1) : prev(cur_));
                // The rows shift by a whole page before setCur() corrects them, which keeps the
                // highlight near its row.
                first_ = std::max(1, first_ - rows_);
                break;
            }
            case key::PgDn: {
                if (!next(cur_)) {
                    mode = PickHitBottom;
                    break;
                }
                int t = std::min(n_, cur_ + rows_);
                target = ok(t) ? t : (prev(t + 1) && prev(t + 1) > cur_ ? prev(t + 1) : next(cur_));
                first_ = std::min(std::max(1, n_ - rows_ + 1), first_ + rows_);
                break;
            }
            case key::Home:
            case key::CtrlPgUp: target = next(0); break;
            case key::End:
            case key::CtrlPgDn: target = prev(n_ + 1); break;
            case key::CtrlHome: {
                target = ok(first_) ? first_ : next(first_);
                if (target >= first_ + rows_) target = cur_;
                break;
            }
            case key::CtrlEnd: {
                int last = std::min(n_, first_ + rows_ - 1);
                target = ok(last) ? last : prev(last);
                if (target < first_) target = cur_;
                break;
            }
            // False means the key is no movement and is left to the caller.
            default: return false;
        }
        if (target) setCur(target);
        return true;
    }

    void draw() {
        DispGuard guard;
        Screen& s = screen();
        for (int r = 0; r < rows_; ++r) {
            int i = first_ + r;
            std::string text;
            Attr a = s.attrOf(Standard);
            // Rows past the last item are still written, as blanks.
            if (i >= 1 && i <= n_) {
                text = l_.items[static_cast<size_t>(i - 1)];
                a = i == cur_ ? s.attrOf(Enhanced) : ok(i) ? s.attrOf(Standard) : s.attrOf(Unselected);
            }
            text.resize(static_cast<size_t>(width_), ' ');
            s.put(l_.top + r, l_.left, text, a);
        }
        if (cur_ >= first_ && cur_ < first_ + rows_) s.setCursor(l_.top + cur_ - first_, l_.left);
    }

    // Held by reference: the list has to outlive the Picker, as it does in pick().
    const PickList& l_;
    int n_;
    int rows_ = 1, width_ = 0;
    int cur_ = 0, first_ = 1;
};

}  // namespace

int pick(const PickList& list) { return Picker(list).run(); }

PickHandler pickHandlerByName(std::string name) {
    return [name](int mode, int item, int row) {
        rt::Value r = rt::functions().call(name, {rt::Value(mode), rt::Value(item), rt::Value(row)});
        // An answer that is not a number lets the list go on.
        return r.isNumber() ? static_cast<int>(r.asNum()) : PickContinue;
    };
}

}  // namespace tui
