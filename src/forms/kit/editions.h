#pragma once
// A form's editions are one constant array of rows, one row per edition;
// a run, a builder, the registration or a test finds the row it needs here,
// and the registration hands the menu an entry per row.

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <vector>

#include "family/screen/menu_tree.h"

namespace forms {

namespace detail {
// A name is compared by its letters, not by where it is stored.
inline std::string_view keyText(const char* s) { return s ? std::string_view(s) : std::string_view(); }
template <class T>
const T& keyText(const T& v) {
    return v;
}
}  // namespace detail

// The row of `rows` whose `key` (a member or a function of the row) is
// `value`; nullptr when the form has no such row.
template <class Rows, class Value, class Key>
auto findEditionBy(const Rows& rows, const Value& value, Key key)
    -> const std::remove_reference_t<decltype(*std::begin(rows))>* {
    for (const auto& row : rows)
        if (detail::keyText(std::invoke(key, row)) == detail::keyText(value)) return &row;
    return nullptr;
}

// The row of edition `number` (the row's `number` column); nullptr for an
// edition the form does not have.
template <class Rows>
auto findEdition(const Rows& rows, int number) {
    return findEditionBy(rows, number, [](const auto& row) { return row.number; });
}

// Hands the menu the group `group` (stored notation) of a form's
// editions: one entry per row, the newest first, "Wzo`r 27" running the
// row's `runName` as the official form or as the text print with the
// e-declaration.
template <class Rows>
void addEditionsToMenu(std::string_view group, const Rows& rows) {
    std::vector<const std::remove_reference_t<decltype(*std::begin(rows))>*> newestFirst;
    for (const auto& row : rows) newestFirst.push_back(&row);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](auto a, auto b) { return a->number > b->number; });
    for (const auto* row : newestFirst)
        family::screen::addFormMenuEntry(
            group, family::screen::editionMenuEntry(family::screen::editionMenuLabel(row->number), row->runName));
}

// The menu's group of the monthly declarations and the PIT-2 statement,
// which two form folders fill.
inline constexpr std::string_view kMonthlyMenuGroup = "PIT-4, PIT-4 DW, PIT-2";

}  // namespace forms
