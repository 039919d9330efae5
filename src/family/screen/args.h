#pragma once
// Small readers of by-name call arguments shared by the family's screen
// functions: the family's calls pass loose values (a number, false, nothing)
// where a caller has nothing to say, and every reader falls back quietly.

#include <string>
#include <vector>

#include "rt/codepage.h"
#include "rt/functions.h"
#include "tui/ui/loose_args.h"

namespace family::screen {

using ui::inum;
using ui::isBool;
using ui::isNum;
using ui::isText;
using ui::num;
using ui::text;
using ui::truth;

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
