// EDP8C_07: the tree of one person's PIT-8C information.  The template
// around it (prolog, namespace, decimals) is data/xml/PIT8C_07.txt.

#include "forms/pit8c/xml_builder.h"

#include "forms/common/annual_xml.h"
#include "forms/common/run_support.h"
#include "forms/pit8c/edition_table.h"
#include "rt/text.h"

namespace forms::pit8c {

using annual::isoDate;
using annual::pair;

namespace {

constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

void taxpayer(XmlSteps& s) {
    s.node("OsobaFizyczna");
    // The identifier the taxpayer's data choose, or the other one where
    // that is blank; no file goes without either.
    const std::string nip = removeHyphens(rt::trim(cellText(annual::cells::kTaxpayerNip)));
    const std::string pesel = cellText(annual::cells::kPesel);
    const bool byNip = fieldBool("main_2", "druk_nip") ? !nip.empty() || rt::isBlank(pesel) : rt::isBlank(pesel) && !nip.empty();
    if (byNip)
        s.required("NIP", nip, 18, kOwnNode, "Podatnik. Nie wypel`niony NIP!");
    else
        s.required("PESEL", pesel, 11, kOwnNode, "Podatnik. Nie wypel`niony PESEL!");
    s.elem("ImiePierwsze", cellText(19), 35, kDirect);
    s.elem("Nazwisko", cellText(18), 35, kDirect);
    s.elem("DataUrodzenia", isoDate(cellText(20)), 10, kDirect);
    s.up();
    // The address is written as a Polish one whatever the country code.
    s.node("AdresZamieszkania");
    s.node("AdresPol");
    s.required("KodKraju", rt::trim(varText("pod_kod_kraju")), 2, kDirect, "Podatnik. Nie wypel`niony kod kraju!");
    s.required("Wojewodztwo", cellText(23), 20, kDirect, "Podatnik. Nie wypel`nione wojewo`dztwo!");
    s.required("Powiat", cellText(24), 23, kDirect, "Podatnik. Nie wypel`niony powiat!");
    s.required("Gmina", cellText(25), 23, kDirect, "Podatnik. Nie wypel`niona gmina!");
    s.optional("Ulica", cellText(26), 23);
    s.required("NrDomu", cellText(27), 7, kDirect, "Podatnik. Nie wypel`niony nr domu!");
    s.optional("NrLokalu", cellText(28), 5);
    s.required("Miejscowosc", cellText(29), 23, kDirect, "Podatnik. Nie wypel`niona miejscowos`c`!");
    s.required("KodPocztowy", cellText(30), 6, kDirect, "Podatnik. Nie wypel`niony kod pocztowy!");
    s.required("Poczta", cellText(31), 23, kDirect, "Podatnik. Nie wypel`niona poczta!");
    s.up();
    s.up();
}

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
        s.elem("P_" + std::to_string(25 + 2 * k), pair(nameCell + 1), 10, kOwnNode);
    }
    if (anyNamed) s.elem("P_30", pair(cells::kKindsTotal), 10, kOwnNode);
}

// The correction's justification: its non-blank lines, each trimmed and
// followed by one blank.
std::string justification() {
    std::string text;
    const rt::Value* tabed = rt::vars().find("tabed");
    if (!tabed || !tabed->isArray()) return text;
    for (const rt::Value& line : tabed->asArray())
        if (line.isText() && !rt::isBlank(line.asText())) text += rt::trim(line.asText()) + " ";
    return text;
}

}  // namespace

bool buildPit8cDeclaration(const std::string& formType, int edition) {
    const Pit8cEdition* e = findEdition(edition);
    if (!e) return false;
    XmlSteps s;
    annual::headerAndPayer(s, "PIT-8C", formType, edition, rt::Value(cellText(annual::cells::kYear)), cells::kCompanyName);
    s.node("Podmiot2");
    if (s.ok) taxpayer(s);
    s.up();
    s.node("PozycjeSzczegolowe");
    if (s.ok) kinds(s);
    s.up();
    const std::string text = e->justificationAttachment ? justification() : std::string();
    if (!text.empty()) {
        s.node("Zalaczniki");
        s.elem("P_13", text, static_cast<int>(text.size()), kDirect);
        s.up();
    }
    s.up();
    return s.ok;
}

}  // namespace forms::pit8c
