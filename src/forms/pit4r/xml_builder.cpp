/*
 * Builds the XML content of one declaration from the run's cells: the header, the payer, the
 * numbered items and, where the edition has one, the attachment. The parts are written in document
 * order through one XmlSteps, whose ok flag carries a failure forward and becomes the result. The
 * edition's row decides which items are written and which cell each one reads.
 */
#include "forms/pit4r/xml_builder.h"

#include "forms/common/run_support.h"
#include "forms/pit4r/cells.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "forms/common/xml_steps.h"

namespace forms::pit4r {
namespace {

constexpr bool kPlain = true;
constexpr bool kBlock = false;

std::string secondChar(const std::string& s) { return s.size() >= 2 ? s.substr(1, 1) : std::string(); }
// The guard matters because substr throws when the start lies past the end; short text gives an
// empty part instead.
std::string part(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }

// Cells count from 1. An index of 0 or past the end gives a static empty value, so the returned
// reference stays valid.
const rt::Value& cellAt(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = dane();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}
void elem(XmlSteps& s, const std::string& name, const rt::Value& v, int maxLength) { s.elem(name, v, maxLength, kPlain); }

void payer(XmlSteps& s, const Pit4rEdition& e) {
    const std::string nip = removeHyphens(rt::trim(cellText(cell::kNip)));
    const std::string name = ampUnescape(cellText(cell::kName));
    // All that follows the first character must be exactly "1"; any other content, an empty cell
    // included, makes the payer a natural person.
    if (part(cellText(cell::kPayerKind), 1, std::string::npos) == "1") {
        s.node("OsobaNiefizyczna");
        elem(s, "NIP", nip, 18);
        if (e.regonInName) {
            // The run joins the name and the REGON with ", "; a name that
            // holds ", " itself keeps it, the REGON being the last part.
            size_t at = name.rfind(", ");
            elem(s, "PelnaNazwa", rt::trim(at == std::string::npos ? name : name.substr(0, at)), 240);
            elem(s, "REGON", at == std::string::npos ? std::string() : rt::trim(name.substr(at + 2)), 13);
        } else {
            elem(s, "PelnaNazwa", rt::trim(name), 240);
        }
        return;
    }
    s.node("OsobaFizyczna");
    elem(s, "NIP", nip, 18);
    // The cell reads surname, first name, date: "Surname, First, 05.03.1970" gives the date
    // 1970-03-05.
    size_t first = name.find(", ");
    std::string rest = first == std::string::npos ? std::string() : name.substr(first + 2);
    size_t second = rest.find(", ");
    std::string date = second == std::string::npos ? std::string() : rest.substr(second + 2);
    elem(s, "ImiePierwsze", rt::trim(rest.substr(0, second)), 35);
    elem(s, "Nazwisko", rt::trim(name.substr(0, first)), 35);
    elem(s, "DataUrodzenia", part(date, 6, 4) + "-" + part(date, 3, 2) + "-" + part(date, 0, 2), 10);
}

}  // namespace

bool buildDeclaration(const Pit4rEdition& e, const std::string& formType) {
    XmlSteps s;
    const std::string edition = std::to_string(e.number);
    s.node("Deklaracja");
    s.node("Naglowek");
    // The text carries the attributes and the end of the start tag before the form code, so the
    // limit of 100 must cover them too.
    elem(s, "KodFormularza",
           "kodSystemowy=\"" + formType + " (" + edition +
               ")\" kodPodatku=\"PIT\" rodzajZobowiazania=\"P\" wersjaSchemy=\"1-0E\">" + formType,
           100);
    elem(s, "WariantFormularza", rt::Value(e.number), 3);
    elem(s, "CelZlozenia", secondChar(cellText(cell::kPurpose)), 1);
    elem(s, "Rok", cellAt(cell::kYear), 4);
    // The office code is checked only while the earlier steps have succeeded, so a failure there
    // does not also bring up this message.
    if (s.ok) {
        std::string office = varText("_kod_us");
        if (rt::isBlank(office)) {
            storedMessage(lines({"Nie wypel`niony KOD urze`du skarbowego!", "Plik nie zostanie zapisany!"}));
            return false;
        }
        elem(s, "KodUrzedu", office, 4);
    }
    s.up();
    s.node("Podmiot1");
    if (s.ok) payer(s, e);
    // The payer routine leaves its person node open: the first step up closes it, the second
    // closes Podmiot1.
    s.up();
    s.up();
    s.node("PozycjeSzczegolowe");
    if (e.correctionKind && !cellText(cell::kCorrectionKind).empty())
        s.elem("P_7", secondChar(cellText(cell::kCorrectionKind)), 1, kBlock);
    // Item n reads cell n + offset: with an offset of 7, item 10 reads cell 17.
    for (const auto& run : e.items)
        for (int n = run.first; n <= run.last && s.ok; ++n)
            elem(s, "P_" + std::to_string(n), cellAt(static_cast<size_t>(n + run.offset)), 15);
    const std::string explanations =
        cellText(cell::kExplanations) + cellText(cell::kExplanations + 1) + cellText(cell::kExplanations + 2);
    if (!rt::isBlank(explanations)) s.elem("P_" + std::to_string(e.explanationsItem), explanations, 210, kBlock);
    // Numbering follows the cell, not the items written: if the first flag is empty, the second is
    // still P_160.
    for (int i = 0; i < e.covidItems; ++i) {
        std::string flag = cellText(cell::kCovid + static_cast<size_t>(i));
        if (!flag.empty()) s.elem("P_" + std::to_string(159 + i), secondChar(flag), 1, kBlock);
    }
    s.up();
    if (e.attachment && s.ok) {
        rt::Value* tabed1 = rt::vars().find("tabed1");
        std::string text;
        if (tabed1 && tabed1->isArray())
            for (const auto& line : tabed1->asArray())
                if (line.isText() && !rt::isBlank(line.asText())) text += rt::trim(line.asText()) + " ";
        // With no usable line the whole attachment node is left out.
        if (!text.empty()) {
            s.node("Zalaczniki");
            elem(s, "P_13", text, static_cast<int>(text.size()));
            s.up();
        }
    }
    s.up();
    return s.ok;
}

}  // namespace forms::pit4r
