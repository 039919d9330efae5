/*
 * Turns the box vector `dane` into the opening of an annual declaration, one XmlSteps call after
 * another. headerAndPayer writes the header, then calls payerSection inside Podmiot1, where the
 * tick in cell 5 picks the company or the natural-person branch. The node and up calls must stay
 * balanced: Deklaracja is left open so that the form's own sections can follow.
 */
#include "forms/common/annual_xml.h"

#include "forms/common/run_support.h"
#include "rt/text.h"

namespace forms::annual {

// A cell shorter than two characters gives an empty text, which payerSection takes for a natural
// person.
std::string digitOf(size_t c) {
    std::string t = cellText(c);
    return t.size() >= 2 ? t.substr(1, 1) : std::string();
}
static std::string part(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }
// dd.mm.yyyy as yyyy-mm-dd.
std::string isoDate(const std::string& d) { return part(d, 6, 4) + "-" + part(d, 3, 2) + "-" + part(d, 0, 2); }

namespace {

constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

}  // namespace

// Cells count from 1; the test for 0 keeps i - 1 from wrapping around.
const rt::Value& cellOrNil(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = dane();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}

// The grosze come from the next cell: 1234 in cell c and 5 in c + 1 make 1234.05.
rt::Value pair(size_t c) {
    const rt::Value &z = cellOrNil(c), &g = cellOrNil(c + 1);
    if (!z.isNumber() || !g.isNumber()) return rt::Value(0.0);
    return rt::Value(rt::Money::fromParts(static_cast<int64_t>(z.asNum()), static_cast<int>(g.asNum())).toDouble());
}

void headerAndPayer(XmlSteps& s, const char* form, const std::string& formType, int edition, const rt::Value& year,
                    size_t companyNameCell) {
    s.node("Deklaracja");
    s.node("Naglowek");
    // The ">" inside the value ends the start tag, so formType becomes the element's text. With
    // PIT-8C as form and formType and edition 8, the value takes 92 of the 100 characters.
    s.elem("KodFormularza",
           "kodSystemowy=\"" + std::string(form) + " (" + std::to_string(edition) +
               ")\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" wersjaSchemy=\"1-0E\">" + formType,
           100, kDirect);  // the attributes ride in the value: it must reach the file whole
    s.elem("WariantFormularza", rt::Value(edition), 3, kDirect);
    s.elem("CelZlozenia", digitOf(4), 1, kDirect);
    s.elem("Rok", year, 4, kDirect);
    s.required("KodUrzedu", varText("_kod_us"), 4, kDirect, "Nie wypel`niony KOD urze`du skarbowego pracownika!");
    s.up();
    s.node("Podmiot1");
    if (s.ok) payerSection(s, companyNameCell);
    s.up();
}

void payerSection(XmlSteps& s, size_t companyNameCell) {
    const std::string nip = removeHyphens(rt::trim(cellText(1)));
    if (digitOf(5) == "1") {
        const std::string name = ampUnescape(cellText(companyNameCell));
        s.node("OsobaNiefizyczna");
        s.elem("NIP", nip, 18, kDirect);
        // Split at the last comma: a name holding commas keeps them.
        size_t comma = name.rfind(',');
        s.elem("PelnaNazwa", rt::trim(comma == std::string::npos ? name : name.substr(0, comma)), 240, kDirect);
        s.elem("REGON", comma == std::string::npos ? std::string() : rt::trim(name.substr(comma + 1)), 13, kDirect);
    } else {
        const std::string name = ampUnescape(cellText(6));
        s.node("OsobaFizyczna");
        s.elem("NIP", nip, 18, kDirect);
        // "Surname, First, 05.03.1980" is cut at its first two separators, and the date becomes
        // 1980-03-05. Without a second separator the whole rest is the first name.
        size_t first = name.find(", ");
        std::string rest = first == std::string::npos ? std::string() : name.substr(first + 2);
        size_t second = rest.find(", ");
        std::string date = second == std::string::npos ? std::string() : rest.substr(second + 2);
        s.elem("ImiePierwsze", rt::trim(rest.substr(0, second)), 35, kDirect);
        s.elem("Nazwisko", rt::trim(name.substr(0, first)), 35, kDirect);
        s.elem("DataUrodzenia", isoDate(date), 10, kDirect);
    }
    s.up();
}

}  // namespace forms::annual
