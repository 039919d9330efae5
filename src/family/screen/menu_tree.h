#pragma once
// The family's main menu of the tax program: the forms' groups of
// editions, which the forms hand it, with the parameters, the taxpayer
// data, the algorithm editors and the range choice; and the quick entry
// that runs a menu function typed by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/functions.h"

namespace family::screen {

struct MenuEntry {
    std::string label;     // stored text (backquote letters)
    std::string call;      // "PIT11_27(.T.)", "PARAM_DK(2)", "" for a group
    std::string internal;  // an action of the menu itself ("ZAKRES", "KONIEC")
    std::vector<MenuEntry> children;
};

// The forms' groups come first, from the forms' registrations: each hands
// the menu its entries when the program starts, as it names its layouts
// (layout_names.h), so that an edition's row alone puts it in the menu.
// A group is placed after those before it the first time an entry is
// handed to it; its entries stay in the order handed, and an entry
// handed again (a registration made again) replaces the one that calls
// the same function.  The program's own groups follow (algorithms,
// parameters), then the range and the end.
void addFormMenuEntry(std::string_view group, MenuEntry entry);
// An edition run two ways: "Druk na formularzu oryginalnym" calls
// `runName`(.T.), "Wydruk tekstowy / e-deklaracja" `runName`(.F.).
MenuEntry editionMenuEntry(std::string label, std::string_view runName);
// An entry that calls `call` ("PIT4DW_1(.T.)").
MenuEntry callMenuEntry(std::string label, std::string call);
// An edition in its form's group: "Wzo`r 07".
std::string editionMenuLabel(int number);

// The whole menu with only the entries whose function is registered in `f`;
// groups left empty are dropped.
std::vector<MenuEntry> programMenu(const rt::Functions& f);

// Every function name the menu can call (upper case), registered in the
// function registry or not: the forms' entries handed so far and the
// program's own.
std::vector<std::string> menuFunctionNames();

// A call read from the quick entry: a name and literal arguments.
struct QuickCall {
    std::string name;  // upper case
    rt::Args args;
};

// Parses `NAME` or `NAME(literal, ...)` (numbers, texts in quotes, .T.,
// .F., NIL, empty); nullopt for anything else.  Only names of menu
// functions are accepted.
std::optional<QuickCall> parseQuickCall(const std::string& text);

}  // namespace family::screen
