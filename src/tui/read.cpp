/*
 * Runs the modal editing of a list of input fields. readModal() picks a field and hands it to
 * reader(), which feeds keys to applyKey() until one sets the field's exitState, then lets
 * postValidate() decide whether the field may be left; readModal() turns that exit state into the
 * next position. Each running read keeps its state on a stack, so a read started from a WHEN, a
 * VALID or a key handler works on its own entry. Callbacks stop a read through readKill(), whose
 * flag is tested after they return.
 */
#include "tui/read.h"

#include <cstdio>
#include <deque>

#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/screen.h"
#include "tui/ui/dialogs.h"

namespace tui {

namespace {

// One entry per running read, the innermost at the back of stack(). `active` does not own the
// field and is set only while reader() is editing it.
struct ReadState {
    Get* active = nullptr;
    bool kill = false;
    bool updated = false;
};

// A deque, so that a nested read's push leaves the outer read's state where
// it is.
std::deque<ReadState>& stack() {
    static std::deque<ReadState> s;
    return s;
}

std::function<void(const std::string&)>& notice() {
    static std::function<void(const std::string&)> n;
    return n;
}

// Copied from a read's state just before that state is popped, so readUpdated() can still answer
// once no read is running.
bool g_lastUpdated = false;
bool g_killPending = false;  // READKILL(true) with no read running

ReadState* top() { return stack().empty() ? nullptr : &stack().back(); }

void setCursorForInsert() { screen().setCursorShape(rt::settings().insert ? CursorInsert : CursorNormal); }

void bell() {
    if (rt::settings().bell) {
        std::fputc('\a', stderr);
    }
}

// A refusal said in passing on the screen's last row (the status line),
// put back at the next key: the user types on without closing a box.
struct PassingNotice {
    bool shown = false;
    std::string under;
};

PassingNotice& passing() {
    static PassingNotice p;
    return p;
}

void sayInPassing(const std::string& text) {
    PassingNotice& p = passing();
    const int row = kRows - 1;
    // Saved only when no notice is up; a second notice would otherwise save the first one's text
    // as the row to put back.
    if (!p.shown) p.under = screen().save(row, 0, row, kCols - 1);
    p.shown = true;
    std::string line = text.substr(0, static_cast<size_t>(kCols));
    line.resize(static_cast<size_t>(kCols), ' ');
    screen().put(row, 0, line, screen().attrOf(Enhanced));
}

void endPassingNotice() {
    PassingNotice& p = passing();
    if (!p.shown) return;
    const int row = kRows - 1;
    screen().restore(row, 0, row, kCols - 1, p.under);
    p.shown = false;
}

// GetApplyKey: one key of the editor.
void applyKey(Get& g, int k, ReadState& st) {
    // A bound key is looked up first, so a handler on Esc or Enter replaces its built-in meaning.
    // The typed value is assigned before the handler runs, and the buffer is refreshed afterwards
    // because the handler may have changed the variable.
    if (hasKeyHandler(k)) {
        if (g.changed()) {
            g.assign();
            st.updated = true;
        }
        runKeyHandler(k, &g);
        if (!st.kill) g.updateBuffer();
        if (st.kill) g.exitState = GetExit::Escape;
        return;
    }
    switch (k) {
        case key::Up:
        case key::ShiftTab: g.exitState = GetExit::Up; return;
        case key::Down:
        case key::Tab: g.exitState = GetExit::Down; return;
        case key::Enter: g.exitState = GetExit::Enter; return;
        case key::Esc:
            // With the escape setting off the key does nothing and the field stays open.
            if (rt::settings().escape) {
                g.undo();
                g.exitState = GetExit::Escape;
            }
            return;
        case key::PgUp:
        case key::PgDn:
        case key::CtrlW: g.exitState = GetExit::Write; return;
        case key::CtrlHome: g.exitState = GetExit::Top; return;
        case key::Ins:
            // The setting is shared, not kept per field, so the chosen mode carries over to the
            // next fields.
            rt::settings().insert = !rt::settings().insert;
            setCursorForInsert();
            return;
        case key::CtrlU: g.undo(); return;
        case key::Home: g.home(); return;
        case key::End: g.end(); return;
        case key::Right: g.right(); return;
        case key::Left: g.left(); return;
        case key::CtrlRight: g.wordRight(); return;
        case key::CtrlLeft: g.wordLeft(); return;
        case key::Backspace: g.backspace(); return;
        case key::Del: g.del(); return;
        case key::CtrlT: g.delWordRight(); return;
        case key::CtrlY: g.delEnd(); return;
        default: break;
    }
    if (k >= 32 && k <= 255) {
        // In a numeric field both separators move to the decimals instead of being typed, and the
        // return skips the check for a filled field.
        if (g.type() == 'N' && (k == '.' || k == ',')) {
            g.toDecimal();
            return;
        }
        bool ok = g.type(static_cast<uint8_t>(k), rt::settings().insert);
        if (!ok) bell();
        // The refusal is cleared once shown; left in place, it would be shown again at the next
        // refused key.
        if (!ok && !g.refusal().empty()) {
            refusalNotice(g.refusal());
            g.clearRefusal();
        }
        if (!ok && !g.passingRefusal().empty()) {
            sayInPassing(g.passingRefusal());
            g.clearPassingRefusal();
        }
        if (g.typeOut()) {
            // A refused key has already rung above, so each key rings once at most.
            if (ok) bell();
            if (!rt::settings().confirm) g.exitState = GetExit::Enter;
            // A character typed into a full field that the user leaves
            // only by a key.
            else if (!ok) sayInPassing(rt::fromBackquote("Pole jest jux` pel`ne: Enter przechodzi do naste`pnego."));
        }
    }
}

// A refused field gets GetExit::When, which readModal() reads as "go on in the same direction". A
// kill made inside the WHEN outranks its answer.
bool preValidate(Get& g, ReadState& st) {
    if (!g.when) return true;
    bool ok = g.when(g);
    g.display();
    if (st.kill) {
        g.exitState = GetExit::Escape;
        return false;
    }
    g.exitState = ok ? GetExit::None : GetExit::When;
    return ok;
}

// Returns whether the field may be left. Esc skips every check and the assignment. Otherwise the
// value is assigned before the VALID runs, so that it sees the new value in the variable, and the
// buffer is refreshed after it in case it changed the variable. A kill lets the field go whatever
// the VALID answered.
bool postValidate(Get& g, ReadState& st) {
    if (g.exitState == GetExit::Escape) return true;
    if (g.badDate()) {
        refusalNotice(rt::fromBackquote("Nie ma takiej daty: ") + rt::trim(g.buffer()) +
                      rt::fromBackquote(". Popraw dzien`, miesia`c albo rok."));
        return false;
    }
    if (g.changed()) {
        g.assign();
        st.updated = true;
    }
    g.reset();
    if (!g.valid) return true;
    bool ok = g.valid(g);
    if (!st.kill) g.updateBuffer();
    if (st.kill) {
        g.exitState = GetExit::Escape;
        return true;
    }
    return ok;
}

void reader(Get& g, ReadState& st) {
    if (!preValidate(g, st)) return;
    st.active = &g;
    setReadVar(g.readVar());
    g.setFocus();
    setCursorForInsert();
    // A field with no position to type into is passed over like Enter.
    g.exitState = g.typeOut() ? GetExit::Enter : GetExit::None;
    // Each round edits until an exit is asked for, then validates; a refusal clears the exit state
    // and waits for keys again. A field passed over without a key still goes through
    // postValidate().
    for (;;) {
        while (g.exitState == GetExit::None) {
            g.display();
            int k = waitKey();
            // Must come before applyKey(), so that a notice raised by this key stays up until the
            // next one.
            endPassingNotice();
            applyKey(g, k, st);
            if (st.kill) g.exitState = GetExit::Escape;
        }
        if (postValidate(g, st)) break;
        g.exitState = GetExit::None;
        if (g.badDate()) g.home();  // keep what was typed, so only the wrong part is typed again
        else g.reset();
    }
    endPassingNotice();
    g.killFocus();
}

}  // namespace

// An empty function brings the message box back.
void setRefusalNotice(std::function<void(const std::string&)> n) { notice() = std::move(n); }

void refusalNotice(const std::string& text) {
    if (notice()) {
        notice()(text);
        return;
    }
    ui::MessageSpec m;
    m.lines = {text};
    ui::messageBox(m);
}

void GetList::display() const {
    for (auto& g : items_) g->display();
}

bool readModal(GetList& list, int start) {
    stack().push_back(ReadState{});
    std::string outerVar = readVar();
    // Runs on every way out, the empty list included: it keeps the updated flag before the state
    // is popped and gives the outer read its variable name back.
    struct Pop {
        std::string var;
        ~Pop() {
            g_lastUpdated = stack().back().updated;
            stack().pop_back();
            setReadVar(var);
        }
    } pop{outerVar};
    ReadState& st = stack().back();
    // A kill left over from a time with no read running, as clearGets() can leave, is dropped here
    // and does not stop this read.
    if (g_killPending) {
        g_killPending = false;
    }
    int n = static_cast<int>(list.size());
    if (n == 0) return false;
    int pos = (start >= 1 && start <= n) ? start : 1;
    GetExit lastExit = GetExit::Down;
    int lastPos = pos;
    bool bumpTop = false, bumpBot = false;
    for (;;) {
        Get& g = list[static_cast<size_t>(pos - 1)];
        // Set before reader() so that the field's WHEN can see from which side it is being
        // entered.
        g.exitState = lastExit == GetExit::Up ? GetExit::Up : GetExit::Down;
        reader(g, st);
        st.active = nullptr;
        if (st.kill) break;
        // Settle: where the exit leads.
        GetExit e = g.exitState;
        if (e == GetExit::Escape || e == GetExit::Write) break;
        // A refused field keeps the previous direction, and lastPos and the bump flags stay as
        // they were; only a field really entered resets them.
        if (e == GetExit::When) {
            e = lastExit;
        } else {
            lastPos = pos;
            bumpTop = bumpBot = false;
        }
        switch (e) {
            case GetExit::Up: --pos; break;
            case GetExit::Down:
            case GetExit::Enter:
            case GetExit::None: ++pos; break;
            case GetExit::Top:
                pos = 1;
                // Marks the top as already turned at: if every WHEN from field 1 down refuses,
                // running past the end stops the read instead of turning back up.
                bumpTop = true;
                e = GetExit::Down;
                break;
            case GetExit::Bottom:
                pos = n;
                bumpBot = true;
                e = GetExit::Up;
                break;
            default: break;
        }
        if (list.exitAtEdges() && (pos == 0 || (pos == n + 1 && e != GetExit::Enter))) break;
        // Stepping off an edge returns to the last field entered, with the direction reversed.
        // With 3 fields, Down on field 3 gives pos 4, so pos becomes 3 again and bumpBot is set;
        // if fields 3, 2 and 1 now all refuse, pos reaches 0 with bumpBot set and the read ends
        // rather than looping for ever.
        if (pos == 0) {
            if (!bumpBot) {
                bumpTop = true;
                pos = lastPos;
                e = GetExit::Down;
            }
        } else if (pos == n + 1) {
            if (e != GetExit::Enter && !bumpTop) {
                bumpBot = true;
                pos = lastPos;
                e = GetExit::Up;
            }
        }
        if (pos <= 0 || pos > n) break;
        lastExit = e;
    }
    return st.updated;
}

// Also null while a field's WHEN runs, since reader() sets the field only after preValidate().
Get* activeGet() { return top() ? top()->active : nullptr; }

std::string readVarName() { return readVar(); }

// Reaches only the innermost read; an outer one keeps its own flag.
void readKill(bool kill) {
    if (top()) top()->kill = kill;
    else g_killPending = kill;
}

bool readKilled() { return top() ? top()->kill : g_killPending; }

bool readUpdated() { return top() ? top()->updated : g_lastUpdated; }

GetList& pendingGets() {
    static GetList list;
    return list;
}

// A label of 4 bytes at column 10 fills 10 to 13, column 14 is left as it was and the field starts
// at 15.
Get& sayGet(int row, int col, std::string_view label, GetRef field) {
    if (!label.empty()) {
        screen().say(row, col, label);
        field->moveTo(row, col + static_cast<int>(label.size()) + 1);
    } else {
        field->moveTo(row, col);
    }
    pendingGets().add(field);
    field->display();
    return *field;
}

void clearGets() {
    readKill(true);
    pendingGets().clear();
}

}  // namespace tui
