#pragma once
// The family's main menu of the tax program: its texts and order, grouped
// by form and by edition, with the parameters, the taxpayer data, the
// algorithm editors and the range choice; and the quick entry that runs a
// menu function typed by name.

#include <optional>
#include <string>
#include <vector>

#include "rt/functions.h"

namespace family::screen {

struct MenuEntry {
    std::string label;                 // stored text (backquote letters)
    std::string call;                  // "PIT11_27(.T.)", "PARAM_DK(2)", "" for a group
    std::string internal;              // an action of the menu itself ("ZAKRES", "KONIEC")
    std::vector<MenuEntry> children;
};

// The whole menu with only the entries whose function is registered in `f`;
// groups left empty are dropped.
std::vector<MenuEntry> programMenu(const rt::Functions& f);

// Every function name the menu can call (upper case), registered or not.
std::vector<std::string> menuFunctionNames();

// A call read from the quick entry: a name and literal arguments.
struct QuickCall {
    std::string name;   // upper case
    rt::Args args;
};

// Parses `NAME` or `NAME(literal, ...)` (numbers, texts in quotes, .T.,
// .F., NIL, empty); nullopt for anything else.  Only names of menu
// functions are accepted.
std::optional<QuickCall> parseQuickCall(const std::string& text);

}  // namespace family::screen
