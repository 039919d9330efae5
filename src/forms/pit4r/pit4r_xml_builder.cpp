#include "forms/pit4r/pit4r_xml_builder.h"

#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/xml_steps.h"
#include "forms/pit4r/pit4r_cells.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace forms::pit4r {
namespace {

constexpr bool kPlain = true;
constexpr bool kBlock = false;

void elem(XmlSteps& s, const std::string& name, const rt::Value& v, int maxLength) { s.elem(name, v, maxLength, kPlain); }

}  // namespace

bool buildDeclaration(const Pit4rEdition& e, const std::string& formType) {
    XmlSteps s;
    declarationHeader(s, {formType, formType, e.number, 'P', 100, cellIn(dane(), cell::kYear), "Nie wypel`niony KOD urze`du skarbowego!"});
    PayerPart payer;
    payer.regon = e.regonInName;
    payerPart(s, payer);
    s.node("PozycjeSzczegolowe");
    if (e.correctionKind && !cellText(cell::kCorrectionKind).empty())
        s.elem("P_7", tickText(cell::kCorrectionKind), 1, kBlock);
    const rt::Array& d = dane();
    for (const auto& run : e.items)
        for (int n = run.first; n <= run.last && s.ok; ++n)
            elem(s, "P_" + std::to_string(n), cellIn(d, static_cast<size_t>(n + run.offset)), 15);
    const std::string explanations =
        cellText(cell::kExplanations) + cellText(cell::kExplanations + 1) + cellText(cell::kExplanations + 2);
    if (!rt::isBlank(explanations)) s.elem("P_" + std::to_string(e.explanationsItem), explanations, 210, kBlock);
    for (int i = 0; i < e.covidItems; ++i) {
        const size_t c = cell::kCovid + static_cast<size_t>(i);
        if (!cellText(c).empty()) s.elem("P_" + std::to_string(e.covidFirstItem + i), tickText(c), 1, kBlock);
    }
    s.up();
    if (e.justificationAttachment) justificationAttachment(s);
    s.up();
    return s.ok;
}

}  // namespace forms::pit4r
