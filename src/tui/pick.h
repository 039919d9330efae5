#pragma once
// The pick list (the platform's ACHOICE): a column of items in a rectangle,
// some of which may be unselectable (shown in the unselected colour and
// skipped by the cursor), scrolling inside its rows.
//
// Without a handler: Enter takes the item, Esc, Left and Right leave with
// 0, a letter moves to the next item that begins with it.  With a handler,
// the list itself moves on Up, Down, PgUp, PgDn, Home, End, Ctrl-PgUp,
// Ctrl-PgDn, Ctrl-Home and Ctrl-End and hands every other key to the
// handler (mode PickException), tells it when a move hit the top or the
// bottom, and calls it with PickIdle when a move has been made and no key
// is waiting; the handler's answer says what happens next.

#include <functional>
#include <string>
#include <vector>

namespace tui {

enum PickMode { PickIdle = 0, PickHitTop = 1, PickHitBottom = 2, PickException = 3, PickNoItem = 4 };
enum PickAction { PickAbort = 0, PickSelect = 1, PickContinue = 2, PickGoto = 3 };

// handler(mode, current item (1-based), row of it within the list (0-based))
using PickHandler = std::function<int(int mode, int item, int row)>;

struct PickList {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<std::string> items;  // code-page-852 texts
    std::vector<bool> selectable;    // one per item; empty: all selectable
    int start = 1;                   // the item highlighted first
    int startRow = -1;               // its row in the window; -1: as it fits
    PickHandler handler;
};

// Runs the list; the chosen item (1-based) or 0.
int pick(const PickList& list);

// A handler named in text: the function is called by name with the mode,
// the item and the row, and its number is the answer (a function that
// reads LASTKEY() and ignores its arguments works as well).
PickHandler pickHandlerByName(std::string name);

}  // namespace tui
