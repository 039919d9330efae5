// EDP8AR_07 ... EDP8AR_10: the content of the PIT-8AR electronic
// declaration from the run's box vector `dane` and its `_kod_us`, added to
// the tree the declaration writer has opened.

#include "forms/common/employer_declaration.h"
#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "rt/money.h"

namespace forms::pit8ar {
namespace {

constexpr bool kPlain = true;
constexpr bool kBlock = false;
constexpr int kBoxLength = 10;

const rt::Value& cellAt(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = dane();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}
double number(size_t i) {
    const rt::Value& v = cellAt(i);
    return v.isNumber() ? v.asNum() : 0;
}

// A box of one cell is written when the cell holds a number (0 included);
// a box of two cells always, the whole złoty and the grosze joined.
void boxes(XmlSteps& s, const BoxRun& r) {
    for (int n = r.first; n <= r.last && s.ok; ++n) {
        const std::string name = "P_" + std::to_string(n);
        const size_t k = static_cast<size_t>(n - r.first);
        if (!r.pair) {
            const rt::Value& v = cellAt(r.firstCell + k);
            if (v.isNumber()) s.elem(name, v, kBoxLength, kPlain);
            continue;
        }
        const size_t whole = r.firstCell + 2 * k;
        // The grosze carry the amount's sign: -1 and -25 are -1.25.
        rt::Money amount = rt::Money::fromGrosze(static_cast<int64_t>(number(whole)) * 100 +
                                                 static_cast<int64_t>(number(whole + 1)));
        s.elem(name, rt::Value(amount.toDouble()), kBoxLength, kPlain);
    }
}

}  // namespace

bool buildDeclaration(const Pit8arEdition& e, const std::string& formType) {
    XmlSteps s;
    EmployerHeader h;
    h.formType = formType;
    h.systemCode = "PT-8AR (" + std::to_string(e.number) + ")";
    h.taxCode = "PPR";
    h.variant = e.number;
    h.codeMaxLength = 95;
    h.regonInName = e.regonInName;
    employerHeaderAndPayer(s, h);
    s.node("PozycjeSzczegolowe");
    if (e.correctionKind && !cellText(cell::kCorrectionKind).empty())
        s.elem("P_7", secondChar(cellText(cell::kCorrectionKind)), 1, kBlock);
    for (const BoxRun& r : e.boxes) boxes(s, r);
    if (e.covidFirstBox)
        for (int i = 0; i < e.covidCells && s.ok; ++i) {
            std::string flag = cellText(cell::kCovid + static_cast<size_t>(i));
            if (!flag.empty()) s.elem("P_" + std::to_string(e.covidFirstBox + i), secondChar(flag), 1, kBlock);
        }
    s.up();
    s.up();
    return s.ok;
}

}  // namespace forms::pit8ar
