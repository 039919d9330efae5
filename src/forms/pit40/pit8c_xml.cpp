// EDP8C_07: the tree of one person's PIT-8C information.  The template
// around it (prolog, namespace, decimals) is data/xml/PIT8C_07.txt.

#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "forms/pit40/xml_builder.h"
#include "rt/text.h"

namespace forms::pit40 {
namespace {

constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

// Up to three kinds of income, a name and an amount each, and their total
// once any kind is named.  A kind without a name is left out whole.
void kinds(XmlSteps& s) {
    bool anyNamed = false;
    for (int k = 0; k < 3; ++k) {
        const size_t nameCell = 126 + 3 * k;
        const std::string name = rt::trim(cellText(nameCell));
        if (name.empty()) continue;
        anyNamed = true;
        s.elem("P_" + std::to_string(24 + 2 * k), ampUnescape(name), -1, kOwnNode);
        s.elem("P_" + std::to_string(25 + 2 * k), pairValue(nameCell + 1), 10, kOwnNode);
    }
    if (anyNamed) s.elem("P_30", pairValue(135), 10, kOwnNode);
}

}  // namespace

bool buildPit8cDeclaration(const std::string& formType, int edition) {
    XmlSteps s;
    declarationHeader(s, {"PIT-8C", formType, edition, 'Z', 100, rt::Value(cellText(2)), kOfficeMissing});
    PayerPart payer;
    payer.companyNameCell = 125;
    payerPart(s, payer);
    TaxpayerPart taxpayer;  // the address is written as a Polish one whatever the country code
    taxpayerPart(s, taxpayer);
    s.node("PozycjeSzczegolowe");
    if (s.ok) kinds(s);
    s.up();
    const std::string text = justificationText("tabed");
    if (!text.empty()) {
        s.node("Zalaczniki");
        s.elem("P_13", text, static_cast<int>(text.size()), kDirect);
        s.up();
    }
    s.up();
    return s.ok;
}

}  // namespace forms::pit40
