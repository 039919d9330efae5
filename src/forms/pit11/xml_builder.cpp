#include "forms/pit11/xml_builder.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "forms/pit11/edition_table.h"
#include "rt/money.h"
#include "rt/text.h"

namespace forms::pit11 {
namespace {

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
    // Numbers held as texts go without the blanks of their width.
    declarationHeader(b, {cTyp, cTyp, nrWzoru, 'Z', 95, rt::Value(rt::trim(cellText(2))),
                          "Nie wypel`niony KOD urze`du skarbowego pracownika!"});
}

// The payer (Podmiot1): a natural person by the names and birth date of
// cell 119 ("surname, first name, dd.mm.yyyy").
void payer(XmlSteps& b, bool regon, bool ownerNipRequired) {
    PayerPart p;
    p.regon = regon;
    p.personCell = 119;
    p.nipLineCell = ownerNipRequired ? 130 : 0;
    p.birthDateRequired = true;
    payerPart(b, p);
}

// The taxpayer (Podmiot2) with the residence address, the same in every
// edition but for the post office (none in editions 25 to 27).
void taxpayer(XmlSteps& b, bool postOffice) {
    TaxpayerPart t;
    t.id = TaxpayerPart::Id::ForeignNumberOrNip;
    t.birthDateRequired = true;
    t.residenceRequired = true;
    t.foreign = {"NrId", "RodzajNrId", "KodKrajuWydania", false};
    t.address = TaxpayerPart::Address::Flat;
    t.postOffice = postOffice;
    taxpayerPart(b, t);
}

}  // namespace

bool buildDeclaration(const std::string& cTyp, int nrWzoru) {
    XmlSteps b;
    headerPart(b, cTyp, nrWzoru);

    payer(b, false, true);
    taxpayer(b, false);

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

    payer(b, true, ownerNipRequired);
    taxpayer(b, true);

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
