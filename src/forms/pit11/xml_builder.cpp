#include "forms/pit11/xml_builder.h"

#include <optional>

#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "forms/pit11/cells.h"
#include "forms/pit11/edition_table.h"
#include "forms/pit11/employee_routine.h"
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
    // An edition that writes every position writes a missing amount as 0.
    if (!value && edition.xmlEveryPosition) value = 0.0;
    if (!value) {
        const bool fill = (p.fill == Fill::CostOption && costOption) ||
                          (p.fill == Fill::PairNonZero && nonZeroPair(static_cast<size_t>(p.fillCell)));
        if (fill) value = 0.0;
    }
    if (value) b.elem(name, *value, 10, false);
}

// The taxpayer (Podmiot2): the person, the foreign identification and
// the residence where the edition has them, and the residence address
// (the Polish one inside AdresPol where the edition has that element).
void taxpayer(XmlSteps& b, const Pit11Edition& edition) {
    TaxpayerPart t;
    t.id = edition.xmlEveryPosition ? TaxpayerPart::Id::NipAndPesel : TaxpayerPart::Id::ForeignNumberOrNip;
    t.birthDateRequired = !edition.xmlEveryPosition;
    t.residenceRequired = edition.residence;
    if (edition.residence) t.foreign = {"NrId", "RodzajNrId", "KodKrajuWydania", false};
    t.address = edition.polishAddressNode ? TaxpayerPart::Address::Polish : TaxpayerPart::Address::Flat;
    t.postOffice = edition.postOfficeRequired;
    taxpayerPart(b, t);
}

}  // namespace

bool buildDeclaration(const Pit11Edition& edition, const std::string& cTyp, int nrWzoru) {
    using namespace cells;
    XmlSteps b;
    // Numbers held as texts go without the blanks of their width.
    HeaderPart h{cTyp, cTyp, nrWzoru, 'Z', 95, rt::Value(rt::trim(cellText(kYear))),
                 "Nie wypel`niony KOD urze`du skarbowego pracownika!"};
    h.schemaVersion = edition.schemaVersion;
    declarationHeader(b, h);
    // The payer: a natural person by the names and birth date of cell 119
    // ("surname, first name, dd.mm.yyyy"), under the owner's NIP where the
    // edition requires one.
    PayerPart payer;
    payer.regon = edition.nameWithRegon;
    payer.nipLineCell = edition.ownerNipRequired ? kPayerNipFiller : 0;
    payer.birthDateRequired = !edition.xmlEveryPosition;
    payer.personCell = edition.payerPeselInName ? kPayerName : kOwner;
    payer.personPesel = edition.payerPeselInName;
    if (edition.payerSeat) payer.seatCell = 8;
    payerPart(b, payer);
    taxpayer(b, edition);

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
    if (costOption > 0 || edition.xmlEveryPosition)
        b.elem(edition.positionName(edition.costOptionPosition), static_cast<double>(costOption), 1, false);
    for (const XmlPosition& p : *edition.positions) writePosition(b, edition, p, costOption > 0);
    // The closing PIT-R tick: its digit, 2 without one.
    int pitR = tickDigit(kPitR);
    b.elem(edition.positionName(edition.closingPosition), static_cast<double>(pitR >= 0 ? pitR : 2), 1, true);
    b.up();
    if (const std::string text = justificationText("tabed"); edition.justification && !text.empty()) {
        b.node("Zalaczniki");
        b.elem("P_13", text, static_cast<int>(text.size()), true);
        b.up();
    }
    b.up();
    return b.ok;
}

}  // namespace forms::pit11
