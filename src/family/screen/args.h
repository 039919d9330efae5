#pragma once
// Small readers of by-name call arguments shared by the family's screen
// functions: the family's calls pass loose values (a number, false, nothing)
// where a caller has nothing to say, and every reader falls back quietly.

#include <string>
#include <vector>

#include "rt/codepage.h"
#include "rt/functions.h"

namespace family::screen {

inline bool isNum(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isNumber(); }
inline bool isText(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isText(); }
inline bool isBool(const rt::Args& a, size_t i) { return a.passed(i) && a[i].isLogical(); }

inline double num(const rt::Args& a, size_t i, double def = 0) { return isNum(a, i) ? a[i].asNum() : def; }
inline int inum(const rt::Args& a, size_t i, int def = 0) { return isNum(a, i) ? static_cast<int>(a[i].asNum()) : def; }
inline std::string text(const rt::Args& a, size_t i, const std::string& def = {}) {
    return isText(a, i) ? a[i].asText() : def;
}
inline bool truth(const rt::Args& a, size_t i, bool def = false) { return isBool(a, i) ? a[i].asBool() : def; }

// A stored text in display form (the family converts what it is handed).
inline std::string disp(const std::string& stored) { return rt::fromBackquote(stored); }

// A text or an array of texts as display lines (non-texts become empty
// lines); `list` tells which it was.
inline std::vector<std::string> displayLines(const rt::Value& v, bool& list) {
    std::vector<std::string> out;
    list = v.isArray();
    if (v.isArray()) {
        for (const auto& e : v.asArray()) out.push_back(e.isText() ? disp(e.asText()) : std::string());
    } else if (v.isText()) {
        out.push_back(disp(v.asText()));
    }
    return out;
}

}  // namespace family::screen
