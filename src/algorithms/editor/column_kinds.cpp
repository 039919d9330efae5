// Which column kinds a box offers: one table for all five catalogues,
// keyed on the form code, the box code and the E4 sub-position.  The first
// row that applies gives the kinds; then kinds 9 and 7 are added for the
// forms that carry them whatever row applied.

#include <algorithm>
#include <initializer_list>

#include "algorithms/editor/catalogue.h"

namespace algorithms::editor {

namespace {

// What a rule's box column asks.
enum class BoxIs {
    Any,        // whatever the box, with a box menu or without
    None,       // the entry is a box itself (no box menu)
    Code,       // a box menu was used and the box has this code
    E4WithSub,  // PIT-11 box E4 with a sub-position of the E4 menu chosen
};

struct KindRule {
    std::initializer_list<int> forms;  // empty: any form code
    BoxIs box;
    int boxCode;
    const char* kinds;  // the digits of the kinds that can be chosen
};

// clang-format off
const KindRule kRules[] = {
    {{25},                 BoxIs::Any,       0,  "1"},
    {{9},                  BoxIs::None,      0,  "1"},
    {{24},                 BoxIs::None,      0,  "12"},
    {{4, 10, 11, 15, 16},  BoxIs::None,      0,  "14678"},
    {{},                   BoxIs::None,      0,  "124678"},
    {{18},                 BoxIs::Any,       0,  "1246789"},
    {{40},                 BoxIs::Code,      1,  "14"},
    {{40},                 BoxIs::Any,       0,  "4"},
    {{1},                  BoxIs::Any,       0,  "4"},
    {{50},                 BoxIs::Code,      51, "124679"},
    {{50},                 BoxIs::Code,      52, "12"},
    {{50},                 BoxIs::Code,      53, "124679"},
    {{50},                 BoxIs::Code,      54, "12"},
    {{50},                 BoxIs::Code,      55, "14679"},
    {{50},                 BoxIs::E4WithSub, 56, "12469"},
    {{50},                 BoxIs::Code,      57, "12469"},
    {{50},                 BoxIs::Code,      58, "12469"},
    {{50},                 BoxIs::Code,      59, "1469"},
    {{50},                 BoxIs::Code,      60, "12"},
    {{50},                 BoxIs::Code,      61, "124679"},
    {{50},                 BoxIs::Code,      62, "1"},
    {{50},                 BoxIs::Code,      63, "1"},
    {{50},                 BoxIs::Code,      64, "169"},
    {{50},                 BoxIs::Code,      65, "169"},
    {{50},                 BoxIs::Code,      66, "124679"},
    {{50},                 BoxIs::Code,      67, "124679"},
    {{50},                 BoxIs::Code,      68, "1"},
    {{50},                 BoxIs::Code,      69, "169"},
    {{50},                 BoxIs::Code,      70, "169"},
    {{50},                 BoxIs::Code,      71, "169"},
    {{50},                 BoxIs::Any,       0,  ""},
    {{23, 26, 60},         BoxIs::Any,       0,  "5"},
    {{},                   BoxIs::Any,       0,  "15"},
};
// clang-format on

const std::initializer_list<int> kWithKind9 = {2, 4, 10, 11, 15, 16, 20, 21, 22};
const std::initializer_list<int> kWithKind7 = {2, 10, 22};

bool among(std::initializer_list<int> list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The sub-positions whose boxes carry kinds: the E4 menu's codes.
bool e4SubPosition(std::optional<int> subCode) {
    if (!subCode) return false;
    for (const SubPositionDef& s : e4SubPositions())
        if (s.code == *subCode) return true;
    return false;
}

bool applies(const KindRule& r, int form, std::optional<int> box, std::optional<int> sub) {
    if (r.forms.size() && !among(r.forms, form)) return false;
    switch (r.box) {
        case BoxIs::Any: return true;
        case BoxIs::None: return !box;
        case BoxIs::Code: return box && *box == r.boxCode;
        case BoxIs::E4WithSub: return box && *box == r.boxCode && e4SubPosition(sub);
    }
    return false;
}

}  // namespace

KindSet selectableKinds(int formCode, std::optional<int> boxCode, std::optional<int> subCode) {
    KindSet kinds{};
    for (const KindRule& r : kRules) {
        if (!applies(r, formCode, boxCode, subCode)) continue;
        for (const char* d = r.kinds; *d; ++d) kinds[static_cast<size_t>(*d - '1')] = true;
        break;
    }
    if (among(kWithKind9, formCode)) kinds[8] = true;
    if (among(kWithKind7, formCode)) kinds[6] = true;
    return kinds;
}

}  // namespace algorithms::editor
