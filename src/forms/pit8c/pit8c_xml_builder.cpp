// EDP8C_nn, of every row of `kEditions`: the tree of one person's PIT-8C information.  The
// template around it (prolog, namespace, decimals) is
// data/xml/PIT8C_0n.txt.

#include "forms/pit8c/pit8c_xml_builder.h"

#include "forms/kit/annual_run.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "rt/text.h"

namespace forms::pit8c {

namespace {

constexpr bool kOwnNode = false;

// Up to three kinds of income, a name and an amount each, and their total
// once any kind is named.  A kind without a name is left out whole.
void kinds(XmlSteps& s) {
    bool anyNamed = false;
    for (size_t k = 0; k < cells::kKinds; ++k) {
        const size_t nameCell = cells::kFirstKind + 3 * k;
        const std::string name = rt::trim(cellText(nameCell));
        if (name.empty()) continue;
        anyNamed = true;
        s.elem("P_" + std::to_string(24 + 2 * k), ampUnescape(name), -1, kOwnNode);
        s.elem("P_" + std::to_string(25 + 2 * k), pairValue(nameCell + 1), 10, kOwnNode);
    }
    if (anyNamed) s.elem("P_30", pairValue(cells::kKindsTotal), 10, kOwnNode);
}

}  // namespace

bool buildPit8cDeclaration(const std::string& formType, int edition) {
    const Pit8cEdition* e = findEdition(kEditions, edition);
    if (!e) return false;
    XmlSteps s;
    declarationHeader(
        s, {"PIT-8C", formType, edition, 'Z', 100, rt::Value(cellText(annual::cells::kYear)), annual::kOfficeMissing});
    PayerPart payer;
    payer.companyNameCell = cells::kCompanyName;
    payerPart(s, payer);
    TaxpayerPart taxpayer;  // the address is written as a Polish one whatever the country code
    taxpayerPart(s, taxpayer);
    s.node("PozycjeSzczegolowe");
    if (s.ok) kinds(s);
    s.up();
    if (e->justificationAttachment) justificationAttachment(s);
    s.up();
    return s.ok;
}

}  // namespace forms::pit8c
