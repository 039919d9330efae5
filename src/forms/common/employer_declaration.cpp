/*
 * Writes the head of an employer's declaration from the cells that EmployerHeader names and from
 * `_kod_us`. employerHeaderAndPayer fills Naglowek, stops there when the office code is blank, and
 * otherwise lets payer write a company or a natural person into Podmiot1. The steps share the
 * state of XmlSteps: its current node and its `ok`, which a caller has to look at before adding
 * more.
 */
#include "forms/common/employer_declaration.h"

#include "forms/common/run_support.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace forms {
namespace {

constexpr bool kPlain = true;

// A start past the end gives an empty text, where substr alone would throw.
std::string part(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }

const rt::Value& cellAt(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = dane();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}

// Leaves its OsobaNiefizyczna or OsobaFizyczna node open on both ways out; the caller closes it.
void payer(XmlSteps& s, const EmployerHeader& h) {
    const std::string nip = removeHyphens(rt::trim(cellText(h.nip)));
    const std::string name = ampUnescape(cellText(h.name));
    // Everything after the first character must be "1": "@1" is a company, while "@2" or an empty
    // cell goes on as a natural person.
    if (part(cellText(h.payerKind), 1, std::string::npos) == "1") {
        s.node("OsobaNiefizyczna");
        s.elem("NIP", nip, 18, kPlain);
        if (h.regonInName) {
            // The run joins the name and the REGON with ", "; a name that
            // holds ", " itself keeps it, the REGON being the last part.
            size_t at = name.rfind(", ");
            // In "Alfa, Beta, 123456789" the last separator is at 10, so the name is "Alfa, Beta"
            // and the REGON starts at 12.
            s.elem("PelnaNazwa", rt::trim(at == std::string::npos ? name : name.substr(0, at)), 240, kPlain);
            s.elem("REGON", at == std::string::npos ? std::string() : rt::trim(name.substr(at + 2)), 13, kPlain);
        } else {
            s.elem("PelnaNazwa", rt::trim(name), 240, kPlain);
        }
        return;
    }
    // "surname, first name, dd.mm.yyyy"; the schema takes the first name
    // before the surname.
    s.node("OsobaFizyczna");
    s.elem("NIP", nip, 18, kPlain);
    size_t first = name.find(", ");
    std::string rest = first == std::string::npos ? std::string() : name.substr(first + 2);
    size_t second = rest.find(", ");
    std::string date = second == std::string::npos ? std::string() : rest.substr(second + 2);
    s.elem("ImiePierwsze", rt::trim(rest.substr(0, second)), 35, kPlain);
    s.elem("Nazwisko", rt::trim(name.substr(0, first)), 35, kPlain);
    s.elem("DataUrodzenia", part(date, 6, 4) + "-" + part(date, 3, 2) + "-" + part(date, 0, 2), 10, kPlain);
}

}  // namespace

std::string secondChar(const std::string& s) { return s.size() >= 2 ? s.substr(1, 1) : std::string(); }

void employerHeaderAndPayer(XmlSteps& s, const EmployerHeader& h) {
    s.node("Deklaracja");
    s.node("Naglowek");
    // codeMaxLength has to cover the attributes too: PIT-4R with "PIT-4R (11)" and "PIT" makes 93
    // characters.
    s.elem("KodFormularza",
           "kodSystemowy=\"" + h.systemCode + "\" kodPodatku=\"" + h.taxCode +
               "\" rodzajZobowiazania=\"P\" wersjaSchemy=\"1-0E\">" + h.formType,
           h.codeMaxLength, kPlain);
    s.elem("WariantFormularza", rt::Value(h.variant), 3, kPlain);
    s.elem("CelZlozenia", secondChar(cellText(h.purpose)), 1, kPlain);
    s.elem("Rok", cellAt(h.year), 4, kPlain);
    // After an earlier failure the clerk is not shown this message as well.
    if (s.ok) {
        std::string office = varText("_kod_us");
        if (rt::isBlank(office)) {
            storedMessage(lines({"Nie wypel`niony KOD urze`du skarbowego!", "Plik nie zostanie zapisany!"}));
            s.ok = false;
            return;
        }
        s.elem("KodUrzedu", office, 4, kPlain);
    }
    s.up();
    s.node("Podmiot1");
    if (s.ok) payer(s, h);
    // Two steps up: the first leaves the node payer opened, the second leaves Podmiot1, so
    // Deklaracja is current again.
    s.up();
    s.up();
}

}  // namespace forms
