// The checks of one component: year names, the period, the sign, and what
// the text of the abbreviation field stands for.

#include "algorithms/algorithm_row.h"
#include "algorithms/editor/editor.h"
#include "algorithms/unsaved_edits.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace algorithms::editor {

namespace {

int number(const rt::Value& v) { return v.isNumber() ? static_cast<int>(v.asNum()) : 0; }
std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }
bool monthOk(int m) { return m >= 1 && m <= 12; }
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

const std::vector<std::string>& yearNames() {
    // The index is the year code stored in the rows, so the order must not change.
    static const std::vector<std::string> names = {"poprzedni ", rt::fromBackquote("biex`a`cy   "), "dwa wstecz"};
    return names;
}

// Places the name on a time line so that periods can be compared: -1 is two years back, 0 the
// previous year, 1 the current one. These are not the stored codes, where two years back is 2. The
// result 9 means that no name fits.
int relativeYear(std::string_view name) {
    const auto& n = yearNames();
    if (beginsWith(name, n[2])) return -1;
    if (beginsWith(name, n[0])) return 0;
    if (beginsWith(name, n[1])) return 1;
    return 9;
}

const std::string& yearNameOfCode(int code) {
    const auto& n = yearNames();
    return (code >= 0 && code <= 2) ? n[static_cast<size_t>(code)] : n[0];
}

LineField lineFault(const ComponentDraft& d) {
    std::string zn = text(d.zn);
    if (zn != "+" && zn != "-") return LineField::Sign;
    int mp = number(d.mp), mk = number(d.mk);
    int rp = relativeYear(text(d.rp)), rk = relativeYear(text(d.rk));
    if (!monthOk(mp)) return LineField::FirstMonth;
    if (rp == 9) return LineField::FirstYear;
    // No year after the current one can be chosen, so when the period starts in it, a last month
    // before the first is a fault of the month itself. With an earlier first year, the last year
    // may still put it right.
    if (!monthOk(mk) || (rp == 1 && mk < mp)) return LineField::LastMonth;
    // Months are counted through the years: from month 11 of the previous year (0 * 12 + 11 = 11),
    // month 2 of the current year (14) passes and month 2 of the previous year (2) fails.
    if (rk == 9 || rk * 12 + mk < rp * 12 + mp) return LineField::LastYear;
    return LineField::None;
}

Resolved resolveEntry(std::string_view entered, const std::vector<CatalogueItem>& items,
                      const std::optional<std::string>& pickedKod) {
    Resolved r;
    r.text = rt::trim(std::string(entered));
    if (r.text.empty()) return r;
    if (isDigitsText(r.text)) {
        r.ok = r.number = true;
        r.kod = "  ";
        return r;
    }
    const CatalogueItem* exact = nullptr;
    const CatalogueItem* prefix = nullptr;
    // Items may share an abbreviation. The picked one ends the search at once; otherwise the first
    // exact match counts, and the first prefix match only when there is no exact one.
    for (const CatalogueItem& it : items) {
        std::string s = rt::trim(it.skrot);
        if (s == r.text) {
            if (pickedKod && it.kod == *pickedKod) {
                exact = &it;
                break;
            }
            if (!exact) exact = &it;
        }
        if (!prefix && beginsWith(s, r.text)) prefix = &it;
    }
    const CatalogueItem* found = exact ? exact : prefix;
    if (!found) return r;
    r.ok = true;
    r.kod = found->kod;
    return r;
}

const CatalogueItem* itemAbbreviated(std::string_view text, const std::vector<CatalogueItem>& items) {
    const std::string t = rt::trim(text);
    if (t.empty()) return nullptr;
    for (const CatalogueItem& it : items)
        if (rt::trim(it.skrot) == t) return &it;
    return nullptr;
}

EntryCheck checkEntry(std::string_view sign, const Resolved& r, const std::vector<CatalogueItem>& items,
                      const std::optional<std::string>& pickedNow, bool numberMeant) {
    // Write is also the answer for an unresolved entry, so the caller has to look at r.ok itself.
    if (!r.ok || !r.number) return EntryCheck::Write;
    // Digits that are also an item's abbreviation are settled before the sign, because the minus
    // sign is refused only for a number.
    if (!numberMeant && itemAbbreviated(r.text, items)) {
        for (const CatalogueItem& it : items)
            if (pickedNow && it.kod == *pickedNow && rt::trim(it.skrot) == r.text) return EntryCheck::DigitsItem;
        return EntryCheck::NumberOrItem;
    }
    if (rt::trim(sign) == "-") return EntryCheck::SignOfNumber;
    return EntryCheck::Write;
}

void markModified() { markTableEdited(); }

std::string componentShortText(std::string_view kod, std::string_view sLubL) {
    // Digits are valued as a number whatever the code says (rows written by
    // older entry lines may carry both), so they are what the row shows.
    if (rt::trim(kod).empty() || isDigitsText(sLubL)) return std::string(sLubL);
    std::string out(11, ' ');
    rt::Value* k = rt::vars().find("dplac_kod");
    rt::Value* s = rt::vars().find("dplac_skrot");
    if (!k || !s || !k->isArray() || !s->isArray()) return out;
    const rt::Array& ka = k->asArray();
    const rt::Array& sa = s->asArray();
    for (size_t i = 0; i < ka.size() && i < sa.size(); ++i) {
        // The first item whose code begins with kod counts; without a match the eleven blanks are
        // returned.
        if (!ka[i].isText() || !beginsWith(ka[i].asText(), kod)) continue;
        out = sa[i].isText() ? rt::fromBackquote(sa[i].asText()) : std::string();
        out.resize(11, ' ');
        break;
    }
    return out;
}

}  // namespace algorithms::editor
