#pragma once
// Readers of by-name call arguments for the screen fronts of both programs:
// callers pass loose values (a number, false, nothing) where they have
// nothing to say, and every reader falls back quietly to its default.

#include <string>

#include "rt/functions.h"

namespace ui {

inline bool isNum(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isNumber(); }
inline bool isText(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isText(); }
inline bool isBool(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isLogical(); }

inline double num(const rt::Args& a, size_t i, double def = 0) { return isNum(a, i) ? a[i].asNum() : def; }
// A number as an int (fractions dropped); `def` for anything else.  Screen
// coordinates, set numbers and the like: anything wild stays a harmless int.
inline int intOf(const rt::Value& v, int def = 0) {
    if (!v.isNumber()) return def;
    double d = v.asNum();
    if (!(d > -1e6 && d < 1e6)) return def;
    return static_cast<int>(d);
}
inline int inum(const rt::Args& a, size_t i, int def = 0) { return a.passed(i) ? intOf(a[i], def) : def; }
inline std::string text(const rt::Args& a, size_t i, const std::string& def = {}) {
    return isText(a, i) ? a[i].asText() : def;
}
inline bool truth(const rt::Args& a, size_t i, bool def = false) { return isBool(a, i) ? a[i].asBool() : def; }

}  // namespace ui
