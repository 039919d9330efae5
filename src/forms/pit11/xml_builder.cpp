#include "forms/pit11/xml_builder.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "forms/pit11/edition_table.h"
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

enum class Rule { NonZero, Numeric };

struct Positions {
    XmlSteps& b;
    const Pit11Edition* edition;  // the edition's numbering; nullptr: the run's
    bool box28 = false;

    std::string name(int number) const {
        return edition ? edition->positionName(number) : "P_" + std::to_string(number);
    }
    void pair(int number, size_t c, Rule rule, bool zeroFill = false) {
        std::string name = this->name(number);
        auto m = pairAmount(c);
        bool add = m && (rule == Rule::Numeric || !m->isZero());
        if (add) b.elem(name, m->toDouble(), 10, false);
        else if (zeroFill) b.elem(name, 0.0, 10, false);
    }
    void whole(int number, size_t c, Rule rule, bool zeroFill = false) {
        std::string name = this->name(number);
        bool add = numeric(c) && (rule == Rule::Numeric || cell(c).asNum() != 0);
        if (add) b.elem(name, cell(c).asNum(), 10, false);
        else if (zeroFill) b.elem(name, 0.0, 10, false);
    }
    void text(int number, size_t c) {
        std::string t = cellText(c);
        if (!rt::isBlank(t)) b.elem(name(number), rt::trim(t), -1, false);
    }
    // A run of positions from consecutive cells: pairs, and single cells for
    // the numbers listed (whole złoty, or text for row F's names).
    void run(size_t first, size_t last, int before, std::vector<int> singles, Rule rule, bool singleIsText = false) {
        int number = before;
        for (size_t c = first; c <= last;) {
            ++number;
            bool single = false;
            for (int s : singles) single = single || s == number;
            if (single) {
                if (singleIsText) text(number, c);
                else whole(number, c, rule);
                c += 1;
            } else {
                pair(number, c, rule);
                c += 2;
            }
        }
    }
    bool nonZeroPair(size_t c) {
        auto m = pairAmount(c);
        return m && !m->isZero();
    }
};

}  // namespace

namespace {

// The header (Naglowek) of every edition.
void headerPart(XmlSteps& b, const std::string& cTyp, int nrWzoru) {
    b.node("Deklaracja");
    b.node("Naglowek");
    b.elem("KodFormularza",
           "kodSystemowy=\"" + cTyp + " (" + std::to_string(nrWzoru) +
               ")\" kodPodatku=\"PIT\" rodzajZobowiazania=\"Z\" wersjaSchemy=\"1-0E\">" + cTyp,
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

// The taxpayer (Podmiot2) with the residence address, the same in every edition.
void taxpayerPart(XmlSteps& b, bool postOffice) {
    b.node("Podmiot2");
    b.node("OsobaFizyczna");
    bool drukNip = fieldBool("main_2", "druk_nip");
    std::string c126 = cellText(126);
    bool foreignId = !rt::isBlank(c126);
    if (drukNip || foreignId) {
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
    std::string c125 = cellText(125);
    bool residenceSet = c125.rfind("@1", 0) == 0 || c125.rfind("@2", 0) == 0;
    if (b.ok && !residenceSet) b.ok = false;
    if (!rt::isBlank(c126)) b.elem("NrId", c126, 20, false);
    if (b.ok && std::atof(cellText(127).c_str()) > 0 && !cellText(127).empty() &&
        cellText(127)[0] >= '0' && cellText(127)[0] <= '9')
        b.elem("RodzajNrId", cellText(127), 1, false);
    if (!rt::isBlank(cellText(128))) b.elem("KodKrajuWydania", cellText(128), 2, false);
    b.up();

    b.node("AdresZamieszkania");
    std::string kraj = varText("pod_kod_kraju");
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
    if (postOffice) regional("Poczta", 31, 23, "Podatnik. Nie wypel`niona poczta!");
    b.up();
    b.up();

}

}  // namespace

bool buildDeclaration(const std::string& cTyp, int nrWzoru) {
    XmlSteps b;
    headerPart(b, cTyp, nrWzoru);

    // Payer.
    b.node("Podmiot1");
    std::string c5 = cellText(5);
    std::string payerNip = removeHyphens(rt::trim(cellText(1)));
    if (c5.size() >= 2 && c5[1] == '1') {
        b.node("OsobaNiefizyczna");
        b.elem("NIP", payerNip, 18, true);
        // The cell carries "&" as "&amp;" (as the family's printer has it); the
        // writer escapes once, so the name goes to it plain.
        b.elem("PelnaNazwa", ampUnescape(rt::trim(cellText(6))), 240, true);
    } else {
        b.node("OsobaFizyczna");
        // A natural person pays under the owner's NIP; without one the run
        // puts the owner's PESEL in its place (and marks the form's PESEL
        // box by cell 129), which no declaration's NIP can hold.
        if (rt::isBlank(cellText(130)) || payerNip.empty()) b.missing("Pl`atnik. Nie wypel`niony NIP wl`as`ciciela!");
        b.elem("NIP", payerNip, 18, true);
        ownerNames(b);
    }
    b.up();
    b.up();

    taxpayerPart(b, false);

    // Detailed positions.
    b.node("PozycjeSzczegolowe");
    if (!rt::isBlank(cellText(197))) b.elem("P_5", rt::trim(cellText(197)), 2, false);
    std::string c125 = cellText(125);
    if (b.ok) b.elem("P_11", static_cast<double>(c125[1] - '0'), 1, false);
    int code28 = 0;
    if (int d = tickDigit(32); d >= 0) code28 = d;
    else if (int d3 = tickDigit(33); d3 >= 0) code28 = d3 + 2;
    if (code28 > 0) b.elem("P_28", static_cast<double>(code28), 1, false);

    Positions p{b, findEdition(nrWzoru), code28 > 0};
    const bool z = p.box28;
    p.pair(29, 34, Rule::NonZero, z);  // P_29 tests no type of its own: a pair always is numbers
    p.pair(30, 36, Rule::NonZero, z);
    p.pair(31, 42, Rule::NonZero, z);
    p.pair(32, 44, Rule::NonZero, z);
    p.whole(33, 46, Rule::NonZero, z);
    p.pair(34, 38, Rule::NonZero);
    p.pair(35, 40, Rule::NonZero, p.nonZeroPair(38));
    p.pair(36, 150, Rule::NonZero, z);
    p.pair(37, 152, Rule::NonZero, z);
    p.pair(38, 158, Rule::NonZero, z);
    p.pair(39, 160, Rule::NonZero, z);
    p.whole(40, 162, Rule::NonZero, z);
    p.pair(41, 154, Rule::NonZero);
    p.pair(42, 156, Rule::NonZero, p.nonZeroPair(154));
    p.run(52, 58, 42, {46}, Rule::NonZero);
    p.run(69, 75, 46, {50}, Rule::NonZero);
    p.run(163, 176, 50, {54, 58}, Rule::Numeric);
    p.pair(59, 123, Rule::NonZero, p.nonZeroPair(87));
    p.pair(60, 87, Rule::NonZero);
    p.whole(61, 89, Rule::NonZero);
    p.pair(62, 83, Rule::NonZero);
    p.pair(63, 85, Rule::NonZero, p.nonZeroPair(83));
    p.pair(64, 97, Rule::Numeric);
    p.pair(65, 177, Rule::Numeric);
    p.run(99, 103, 65, {68}, Rule::Numeric);
    p.run(179, 190, 68, {}, Rule::NonZero);
    p.run(131, 145, 74, {76, 78, 80}, Rule::NonZero, true);
    p.run(112, 115, 83, {}, Rule::NonZero);
    p.run(191, 196, 85, {}, Rule::NonZero);
    int d89 = tickDigit(116);
    b.elem(p.name(89), static_cast<double>(d89 >= 0 ? d89 : 2), 1, true);
    b.up();
    b.up();
    return b.ok;
}

namespace {

// Editions 23 and 24: the header, the payer with its REGON, the taxpayer
// with the post office, and the residence and cost option that open the
// detailed positions.  Answers the cost option (0 for none).
int olderEditionHead(XmlSteps& b, const std::string& cTyp, int nrWzoru, bool ownerNipRequired) {
    headerPart(b, cTyp, nrWzoru);

    b.node("Podmiot1");
    std::string c5 = cellText(5);
    const std::string payerNip = removeHyphens(rt::trim(cellText(1)));
    if (c5.size() >= 2 && c5[1] == '1') {
        // Cell 6: the name, ", " and the REGON; a name may hold commas of its
        // own, so the REGON is what follows the last one.
        b.node("OsobaNiefizyczna");
        b.elem("NIP", payerNip, 18, true);
        std::string c6 = ampUnescape(cellText(6));
        size_t comma = c6.rfind(',');
        b.elem("PelnaNazwa", rt::trim(c6.substr(0, comma)), 240, true);
        b.elem("REGON", comma == std::string::npos ? std::string() : rt::trim(c6.substr(comma + 1)), 13, true);
    } else {
        b.node("OsobaFizyczna");
        // An owner without a NIP is named by the PESEL in cell 1 (cell 130
        // then holds no NIP filler), which no declaration's NIP can hold.
        if (ownerNipRequired && (rt::isBlank(cellText(130)) || payerNip.empty()))
            b.missing("Pl`atnik. Nie wypel`niony NIP wl`as`ciciela!");
        b.elem("NIP", payerNip, 18, true);
        ownerNames(b);
    }
    b.up();
    b.up();

    taxpayerPart(b, true);

    b.node("PozycjeSzczegolowe");
    std::string c125 = cellText(125);
    if (b.ok) b.elem("P_10", static_cast<double>(c125[1] - '0'), 1, false);
    int code28 = 0;
    if (int d = tickDigit(32); d >= 0) code28 = d;
    else if (int d3 = tickDigit(33); d3 >= 0) code28 = d3 + 2;
    if (code28 > 0) b.elem("P_28", static_cast<double>(code28), 1, false);
    return code28;
}

// The closing PIT-R tick: its digit, 2 without one.
void pitR(XmlSteps& b, const char* name) {
    int d = tickDigit(116);
    b.elem(name, static_cast<double>(d >= 0 ? d : 2), 1, true);
    b.up();
    b.up();
}

}  // namespace

bool buildDeclaration23(const std::string& cTyp, int nrWzoru) {
    XmlSteps b;
    Positions p{b, nullptr, olderEditionHead(b, cTyp, nrWzoru, false) > 0};
    const bool z = p.box28;
    p.pair(29, 34, Rule::NonZero, z);
    p.pair(30, 36, Rule::NonZero, z);
    p.pair(31, 42, Rule::NonZero, z);
    p.pair(32, 44, Rule::NonZero, z);
    p.whole(33, 46, Rule::NonZero, z);
    p.pair(34, 38, Rule::NonZero);
    p.pair(35, 40, Rule::NonZero);
    p.run(47, 82, 35, {38, 42, 45, 48, 52, 56}, Rule::NonZero);
    p.pair(57, 123, Rule::NonZero, p.nonZeroPair(87));
    p.pair(58, 87, Rule::NonZero);
    p.whole(59, 89, Rule::NonZero);
    p.pair(60, 83, Rule::NonZero);
    p.pair(61, 85, Rule::NonZero);
    p.run(90, 115, 61, {65, 69}, Rule::NonZero);
    pitR(b, "P_76");
    return b.ok;
}

bool buildDeclaration24(const std::string& cTyp, int nrWzoru) {
    XmlSteps b;
    Positions p{b, nullptr, olderEditionHead(b, cTyp, nrWzoru, true) > 0};
    const bool z = p.box28;
    p.pair(29, 34, Rule::NonZero, z);
    p.pair(30, 36, Rule::NonZero, z);
    p.pair(31, 42, Rule::NonZero, z);
    p.pair(32, 44, Rule::NonZero, z);
    p.whole(33, 46, Rule::NonZero, z);
    p.pair(34, 38, Rule::NonZero);
    p.pair(35, 40, Rule::NonZero, p.nonZeroPair(38));
    p.run(47, 82, 35, {38, 42, 45, 48, 52, 56}, Rule::NonZero);
    p.pair(57, 123, Rule::NonZero, p.nonZeroPair(87));
    p.pair(58, 87, Rule::NonZero);
    p.whole(59, 89, Rule::NonZero);
    p.pair(60, 83, Rule::NonZero);
    p.pair(61, 85, Rule::NonZero, p.nonZeroPair(83));
    p.run(90, 111, 61, {65, 69}, Rule::NonZero);
    p.run(131, 145, 73, {75, 77, 79}, Rule::NonZero, true);
    p.run(112, 115, 82, {}, Rule::NonZero);
    pitR(b, "P_85");
    return b.ok;
}

}  // namespace forms::pit11
