#pragma once
// A form's editions are one constant array of rows, one row per edition;
// a run, a builder, the registration or a test finds the row it needs here
// (the registration itself: edition_registration.h).

#include <functional>
#include <iterator>
#include <string_view>
#include <type_traits>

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

}  // namespace forms
