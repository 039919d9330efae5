/*
 * Turns the filled box vector into the declaration's elements by walking the edition's item runs,
 * then adds the explanations, the month flags and the closing part. The steps share one XmlSteps,
 * whose ok flag is the result.
 */
#include "forms/pit4r/pit4r_xml_builder.h"

#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/xml_steps.h"
#include "forms/pit4r/pit4r_cells.h"
#include "rt/text.h"

namespace forms::pit4r {
namespace {

constexpr bool kPlain = true;
constexpr bool kBlock = false;

void elem(XmlSteps& s, const std::string& name, const rt::Value& v, int maxLength) {
    s.elem(name, v, maxLength, kPlain);
}

}  // namespace

bool buildDeclaration(const Pit4rEdition& e, const std::string& formType) {
    XmlSteps s;
    // A zero in the last argument stands for an edition without a kind of correction.
    employerDeclarationStart(s,
                             {formType, formType, e.number, 'P', 100, cellIn(dane(), cell::kYear),
                              "Nie wypel`niony KOD urze`du skarbowego!"},
                             e.regonInName, e.correctionKind ? cell::kCorrectionKind : 0);
    const rt::Array& d = dane();
    for (const auto& run : e.items)
        for (int n = run.first; n <= run.last && s.ok; ++n)
            elem(s, "P_" + std::to_string(n), cellIn(d, static_cast<size_t>(n + run.offset)), 15);
    const std::string explanations =
        cellText(cell::kExplanations) + cellText(cell::kExplanations + 1) + cellText(cell::kExplanations + 2);
    // Blank explanations add no element at all.
    if (!rt::isBlank(explanations)) s.elem("P_" + std::to_string(e.explanationsItem), explanations, 210, kBlock);
    monthTicks(s, cell::kCovid, e.covidItems, e.covidFirstItem);
    employerDeclarationEnd(s, e.justificationAttachment);
    return s.ok;
}

}  // namespace forms::pit4r
