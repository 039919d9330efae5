#include "forms/pit11/xml_builder.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "forms/pit11/cells.h"
#include "forms/pit11/edition_table.h"
#include "forms/pit11/employee_routine.h"
#include "rt/money.h"
#include "rt/text.h"

namespace forms::pit11 {
namespace {

// dd?mm?yyyy -> yyyy-mm-dd by position.
std::string isoDate(const std::string& d) {
    auto sub = [&d](size_t from, size_t n) { return from < d.size() ? d.substr(from, n) : std::string(); };
    return sub(6, 4) + "-" + sub(3, 2) + "-" + sub(0, 2);
}

// A date text that holds no date (blanks and separators only).
bool blankDate(const std::string& d) { return d.find_first_of("0123456789") == std::string::npos; }

std::string dateCell(size_t i) {
    const rt::Value& v = cell(i);
    if (v.isText()) return v.asText();
    if (v.isDate() && !v.asDate().empty()) {
        int y, m, dd;
        v.asDate().ymd(y, m, dd);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", dd, m, y);
        return buf;
    }
    return {};
}

bool numeric(size_t i) { return cell(i).isNumber(); }
// The amount of a pair (whole złoty, grosze), exact; nullopt when either
// cell is not a number.
std::optional<rt::Money> pairAmount(size_t i) {
    if (!numeric(i) || !numeric(i + 1)) return std::nullopt;
    return rt::Money::fromParts(static_cast<int64_t>(cell(i).asNum()), static_cast<int>(cell(i + 1).asNum()));
}

bool nonZeroPair(size_t c) {
    auto m = pairAmount(c);
    return m && !m->isZero();
}

// One detailed position from its cells, by its rule; `costOption`: whether
// the cost option was written.
void writePosition(XmlSteps& b, const Pit11Edition& edition, const XmlPosition& p, bool costOption) {
    using Kind = XmlPosition::Kind;
    using Fill = XmlPosition::Fill;
    const std::string name = edition.positionName(p.number);
    const size_t c = static_cast<size_t>(p.cell);
    if (p.kind == Kind::Text) {
        std::string t = cellText(c);
        if (!rt::isBlank(t)) b.elem(name, rt::trim(t), -1, false);
        return;
    }
    const bool numericRule = p.rule == XmlPosition::Rule::Numeric;
    std::optional<double> value;
    if (p.kind == Kind::Pair) {
        if (auto m = pairAmount(c); m && (numericRule || !m->isZero())) value = m->toDouble();
    } else if (numeric(c) && (numericRule || cell(c).asNum() != 0)) {
        value = cell(c).asNum();
    }
    if (!value) {
        const bool fill = (p.fill == Fill::CostOption && costOption) ||
                          (p.fill == Fill::PairNonZero && nonZeroPair(static_cast<size_t>(p.fillCell)));
        if (fill) value = 0.0;
    }
    if (value) b.elem(name, *value, 10, false);
}

}  // namespace

namespace {

// The header (Naglowek) of every edition.
void headerPart(XmlSteps& b, const std::string& cTyp, int nrWzoru, const char* schemaVersion) {
    b.node("Deklaracja");
    b.node("Naglowek");
    b.elem("KodFormularza",
           "kodSystemowy=\"" + cTyp + " (" + std::to_string(nrWzoru) +
               ")\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" wersjaSchemy=\"" + schemaVersion + "\">" + cTyp,
           95, true);
    b.elem("WariantFormularza", static_cast<double>(nrWzoru), 3, true);
    std::string c4 = cellText(4);
    b.elem("CelZlozenia", c4.size() >= 2 ? c4.substr(1, 1) : std::string(), 1, true);
    // Numbers held as texts go without the blanks of their width.
    b.elem("Rok", rt::trim(cellText(2)), 4, true);
    b.required("KodUrzedu", varText("_kod_us"), 4, true, "Nie wypel`niony KOD urze`du skarbowego pracownika!");
    b.up();
}

// A natural-person payer's names and birth date from cell 119
// ("surname, first name, dd.mm.yyyy").
void ownerNames(XmlSteps& b) {
    std::string c119 = cellText(119);
    size_t p1 = c119.find(", ");
    std::string surname = rt::trim(c119.substr(0, p1));
    std::string rest = p1 == std::string::npos ? std::string() : c119.substr(p1 + 2);
    size_t p2 = rest.find(", ");
    std::string first = rt::trim(rest.substr(0, p2));
    std::string date = p2 == std::string::npos ? std::string() : rest.substr(p2 + 2);
    b.elem("ImiePierwsze", first, 35, true);
    b.elem("Nazwisko", surname, 35, true);
    if (blankDate(date)) b.missing("Pl`atnik. Nie wypel`niona data urodzenia wl`as`ciciela!");
    b.elem("DataUrodzenia", isoDate(date), 10, true);
}

// The payer (Podmiot1): a legal person by NIP and full name (with the
// REGON where the edition's cell 6 carries it), a natural person by the
// owner's NIP, names and birth date.
void payerPart(XmlSteps& b, const Pit11Edition& edition) {
    b.node("Podmiot1");
    std::string c5 = cellText(5);
    const std::string payerNip = removeHyphens(rt::trim(cellText(1)));
    if (c5.size() >= 2 && c5[1] == '1') {
        b.node("OsobaNiefizyczna");
        b.elem("NIP", payerNip, 18, true);
        // The cell carries "&" as "&amp;" (as the family's printer has it); the
        // writer escapes once, so the name goes to it plain.
        std::string c6 = ampUnescape(cellText(6));
        if (edition.nameWithRegon) {
            // Cell 6: the name, ", " and the REGON; a name may hold commas of
            // its own, so the REGON is what follows the last one.
            size_t comma = c6.rfind(',');
            b.elem("PelnaNazwa", rt::trim(c6.substr(0, comma)), 240, true);
            b.elem("REGON", comma == std::string::npos ? std::string() : rt::trim(c6.substr(comma + 1)), 13, true);
        } else {
            b.elem("PelnaNazwa", rt::trim(c6), 240, true);
        }
    } else {
        b.node("OsobaFizyczna");
        // A natural person pays under the owner's NIP; without one the run
        // puts the owner's PESEL in its place (and marks the form's PESEL
        // box by cell 129), which no declaration's NIP can hold.
        if (edition.ownerNipRequired && (rt::isBlank(cellText(130)) || payerNip.empty()))
            b.missing("Pl`atnik. Nie wypel`niony NIP wl`as`ciciela!");
        b.elem("NIP", payerNip, 18, true);
        ownerNames(b);
    }
    b.up();
    b.up();
}

// The taxpayer (Podmiot2) with the residence address.
void taxpayerPart(XmlSteps& b, const Pit11Edition& edition) {
    b.node("Podmiot2");
    b.node("OsobaFizyczna");
    // The foreign identification and the residence: cells 125 to 128 where
    // the edition has them.
    std::string c126 = edition.residence ? cellText(126) : std::string();
    bool foreignId = !rt::isBlank(c126);
    if (identifiedByNip() || foreignId) {
        if (foreignId && rt::isBlank(cellText(17))) b.elem("NIP", std::string("9999999999"), 18, false);
        else b.required("NIP", removeHyphens(rt::trim(cellText(17))), 18, false, "Podatnik. Nie wypel`niony NIP!");
    } else {
        // An empty identifier would make a declaration the tax office refuses.
        b.required("PESEL", cellText(21), 11, false, "Podatnik. Nie wypel`niony PESEL!");
    }
    b.elem("ImiePierwsze", cellText(19), 35, true);
    b.elem("Nazwisko", cellText(18), 35, true);
    if (blankDate(dateCell(20))) b.missing("Podatnik. Nie wypel`niona data urodzenia!");
    b.elem("DataUrodzenia", isoDate(dateCell(20)), 10, true);
    if (edition.residence) {
        std::string c125 = cellText(125);
        bool residenceSet = c125.rfind("@1", 0) == 0 || c125.rfind("@2", 0) == 0;
        if (b.ok && !residenceSet) b.ok = false;
        if (!rt::isBlank(c126)) b.elem("NrId", c126, 20, false);
        if (b.ok && std::atof(cellText(127).c_str()) > 0 && !cellText(127).empty() &&
            cellText(127)[0] >= '0' && cellText(127)[0] <= '9')
            b.elem("RodzajNrId", cellText(127), 1, false);
        if (!rt::isBlank(cellText(128))) b.elem("KodKrajuWydania", cellText(128), 2, false);
    }
    b.up();

    b.node("AdresZamieszkania");
    // The Polish-address element takes only a Polish address: the cells
    // hold the register's Polish address whatever the country, so it goes
    // as "PL" (a foreign code there would make a file no office takes).
    if (edition.polishAddressNode) b.node("AdresPol");
    std::string kraj = edition.polishAddressNode ? std::string("PL") : varText("pod_kod_kraju");
    bool poland = rt::trim(kraj) == "PL";
    b.required("KodKraju", kraj, 2, true, "Podatnik. Nie wypel`niony kod kraju!");
    auto regional = [&](const char* name, size_t c, int len, const char* missing) {
        if (poland) b.required(name, cellText(c), len, false, missing);
        else b.optional(name, cellText(c), len);
    };
    regional("Wojewodztwo", 23, 20, "Podatnik. Nie wypel`nione wojewo`dztwo!");
    regional("Powiat", 24, 23, "Podatnik. Nie wypel`niony powiat!");
    regional("Gmina", 25, 23, "Podatnik. Nie wypel`niona gmina!");
    b.optional("Ulica", cellText(26), 23);
    b.required("NrDomu", cellText(27), 7, true, "Podatnik. Nie wypel`niony nr domu!");
    b.optional("NrLokalu", cellText(28), 5);
    b.required("Miejscowosc", cellText(29), 23, true, "Podatnik. Nie wypel`niona miejscowos`c`!");
    b.required("KodPocztowy", cellText(30), poland ? 6 : 9, true, "Podatnik. Nie wypel`niony kod pocztowy!");
    // Editions 25 to 27 have no place for the post office.
    if (edition.postOfficeRequired) regional("Poczta", 31, 23, "Podatnik. Nie wypel`niona poczta!");
    if (edition.polishAddressNode) b.up();
    b.up();
    b.up();

}

}  // namespace

bool buildDeclaration(const Pit11Edition& edition, const std::string& cTyp, int nrWzoru) {
    using namespace cells;
    XmlSteps b;
    headerPart(b, cTyp, nrWzoru, edition.schemaVersion);
    payerPart(b, edition);
    taxpayerPart(b, edition);

    b.node("PozycjeSzczegolowe");
    if (edition.infoNumberPosition && !rt::isBlank(cellText(kInfoNumber)))
        b.elem(edition.positionName(edition.infoNumberPosition), rt::trim(cellText(kInfoNumber)), 2, false);
    if (edition.residencePosition && b.ok) {
        std::string residence = cellText(kResidence);
        b.elem(edition.positionName(edition.residencePosition), static_cast<double>(residence[1] - '0'), 1, false);
    }
    int costOption = 0;
    if (int d = tickDigit(kCostOption); d >= 0) costOption = d;
    else if (int d3 = tickDigit(kCostOptionRaised); d3 >= 0) costOption = d3 + 2;
    if (costOption > 0) b.elem(edition.positionName(edition.costOptionPosition), static_cast<double>(costOption), 1, false);
    for (const XmlPosition& p : *edition.positions) writePosition(b, edition, p, costOption > 0);
    // The closing PIT-R tick: its digit, 2 without one.
    int pitR = tickDigit(kPitR);
    b.elem(edition.positionName(edition.closingPosition), static_cast<double>(pitR >= 0 ? pitR : 2), 1, true);
    b.up();
    if (edition.justification) b.justification();
    b.up();
    return b.ok;
}

}  // namespace forms::pit11
