#pragma once
// The browse over a table of a work area, and DBEDIT with its columns and
// handler given in text.

#include <string>
#include <vector>

#include "tui/browse.h"

namespace tui {

// A browse source over the table open in `area` (0: the area current now).
// Moves go through the table's own skip, so its filter and the hiding of
// deleted records apply.
BrowseSource tableSource(int area = 0);

struct DbEditOptions {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<std::string> columns;   // expressions, evaluated per row
    std::string handler;                // function name; empty: none
    std::vector<std::string> pictures;  // per column; missing: none
    std::vector<std::string> headings;  // per column; missing: the expression
    std::string headSep = "\xCD\xD1\xCD";
    std::string colSep = " \xB3 ";
    bool highlightRow = false;
};

// DBEDIT over the current work area; the handler is called by name with
// the mode and the column and answers 0 end, 1 go on, 2 reread and go on.
void dbEditTable(const DbEditOptions& opts);

}  // namespace tui
