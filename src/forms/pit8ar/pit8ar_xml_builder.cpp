// EDP8AR_nn, of every row of `kEditions`: the content of the PIT-8AR electronic
// declaration from the run's box vector `dane`, its office code and its
// justification (RunContext), added to the tree the declaration writer has
// opened.

#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/xml_steps.h"
#include "forms/pit8ar/pit8ar_run.h"

namespace forms::pit8ar {
namespace {

constexpr bool kPlain = true;
constexpr int kBoxLength = 10;

// A box of one cell is written when the cell holds a number (0 included);
// a box of two cells always, the whole złoty and the grosze joined.
void boxes(XmlSteps& s, const BoxRun& r) {
    const rt::Array& d = dane();
    for (int n = r.first; n <= r.last && s.ok; ++n) {
        const std::string name = "P_" + std::to_string(n);
        const size_t k = static_cast<size_t>(n - r.first);
        if (!r.pair) {
            const rt::Value& v = cellIn(d, r.firstCell + k);
            if (v.isNumber()) s.elem(name, v, kBoxLength, kPlain);
            continue;
        }
        s.elem(name, pairValue(r.firstCell + 2 * k), kBoxLength, kPlain);
    }
}

}  // namespace

bool buildDeclaration(const Pit8arEdition& e, const std::string& formType) {
    XmlSteps s;
    HeaderPart h{
        "PT-8AR", formType, e.number, 'P', 95, cellIn(dane(), cell::kYear), "Nie wypel`niony kod urze`du skarbowego!"};
    h.taxCode = "PPR";
    employerDeclarationStart(s, h, e.regonInName, e.correctionKind ? cell::kCorrectionKind : 0);
    for (const BoxRun& r : e.boxes) boxes(s, r);
    if (e.covidFirstBox) monthTicks(s, cell::kCovid, e.covidCells, e.covidFirstBox);
    // The justification of a correction, when one was typed.
    employerDeclarationEnd(s, e.justification);
    return s.ok;
}

}  // namespace forms::pit8ar
