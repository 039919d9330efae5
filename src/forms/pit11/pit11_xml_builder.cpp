#include "forms/pit11/pit11_xml_builder.h"

#include <optional>
#include <vector>

#include "family/box_vector.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/xml_steps.h"
#include "forms/pit11/pit11_cells.h"
#include "forms/pit11/pit11_edition_table.h"
#include "rt/money.h"
#include "rt/text.h"

namespace forms::pit11 {
namespace {

// An edition's position names, "P_<n>" by its shifts, made once: the
// builder writes some eighty of them for every employee.
struct PositionNames {
    std::vector<std::string> detailed;  // in the order of the edition's positions
    std::string info, residence, costOption, closing;
};

PositionNames namesOf(const Pit11Edition& e) {
    PositionNames n;
    if (e.positions) {
        n.detailed.reserve(e.positions->size());
        for (const XmlPosition& p : *e.positions) n.detailed.push_back(e.positionName(p.number));
    }
    n.info = e.positionName(e.infoNumberPosition);
    n.residence = e.positionName(e.residencePosition);
    n.costOption = e.positionName(e.costOptionPosition);
    n.closing = e.positionName(e.closingPosition);
    return n;
}

// `own` holds the names of a row made elsewhere (a test's).
const PositionNames& positionNames(const Pit11Edition& e, std::optional<PositionNames>& own) {
    static const std::vector<PositionNames> known = [] {
        std::vector<PositionNames> all;
        for (const Pit11Edition& row : kEditions) all.push_back(namesOf(row));
        return all;
    }();
    if (&e >= kEditions.data() && &e < kEditions.data() + kEditions.size())
        return known[static_cast<size_t>(&e - kEditions.data())];
    // A row made elsewhere: its names as it stands.
    return own.emplace(namesOf(e));
}

// The cells of the box vector, read in place: the positions read some
// hundred and fifty of them for every employee.
class Cells {
public:
    Cells() : d_(family::dane()) {}
    // A cell there is read in place; cellOf tells of one that is not.
    const rt::Value& operator[](size_t i) const { return i - 1 < d_.size() ? d_[i - 1] : family::cellOf(d_, i); }
    bool numeric(size_t i) const { return (*this)[i].isNumber(); }
    // The text of cell i; nullptr when there is no such cell or no text in it.
    const std::string* text(size_t i) const {
        if (i == 0 || i > d_.size() || !d_[i - 1].isText()) return nullptr;
        return &d_[i - 1].asText();
    }
    // The amount of a pair (whole złoty, grosze), exact, into `m`; false
    // when either cell is not a number.
    bool pair(size_t i, rt::Money& m) const {
        const rt::Value& zl = (*this)[i];
        const rt::Value& gr = (*this)[i + 1];
        if (!zl.isNumber() || !gr.isNumber()) return false;
        m = moneyOfParts(zl.asNum(), gr.asNum());
        return true;
    }
    bool nonZeroPair(size_t i) const {
        rt::Money m;
        return pair(i, m) && !m.isZero();
    }

private:
    rt::Array& d_;
};

// One detailed position from its cells, by its rule; `costOption`: whether
// the cost option was written.
// Written as one element each: the document is the same as from a block
// of its own around each, with half the nodes.
void writePosition(XmlSteps& b, const Cells& cells, const Pit11Edition& edition, const XmlPosition& p,
                   const std::string& name, bool costOption) {
    using Kind = XmlPosition::Kind;
    using Fill = XmlPosition::Fill;
    const size_t c = static_cast<size_t>(p.cell);
    if (p.kind == Kind::Text) {
        const std::string* t = cells.text(c);
        if (t && !rt::isBlank(*t)) b.elem(name, rt::trim(*t), -1, true);
        return;
    }
    const bool numericRule = p.rule == XmlPosition::Rule::Numeric;
    double value = 0.0;
    bool written = false;
    if (p.kind == Kind::Pair) {
        rt::Money m;
        if (cells.pair(c, m) && (numericRule || !m.isZero())) {
            value = m.toDouble();
            written = true;
        }
    } else if (cells.numeric(c) && (numericRule || cells[c].asNum() != 0)) {
        value = cells[c].asNum();
        written = true;
    }
    // An edition that writes every position writes a missing amount as 0;
    // so do the positions filled where the cost option or another pair is.
    if (!written)
        written = edition.xmlEveryPosition || (p.fill == Fill::CostOption && costOption) ||
                  (p.fill == Fill::PairNonZero && cells.nonZeroPair(static_cast<size_t>(p.fillCell)));
    if (written) b.number(name, value, 10, true);
}

// The taxpayer (Podmiot2): the person, the foreign identification and
// the residence where the edition has them, and the residence address
// (the Polish one inside AdresPol where the edition has that element).
void taxpayer(XmlSteps& b, const Pit11Edition& edition) {
    TaxpayerPart t;
    t.id = edition.xmlEveryPosition ? TaxpayerPart::Id::NipAndPesel : TaxpayerPart::Id::ForeignNumber;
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
    HeaderPart h{cTyp,
                 cTyp,
                 nrWzoru,
                 'Z',
                 95,
                 rt::Value(rt::trim(cellText(kYear))),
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
    if (edition.payerSeat) payer.seatCell = kPayerSeat;
    payerPart(b, payer);
    taxpayer(b, edition);

    std::optional<PositionNames> ownNames;
    const PositionNames& names = positionNames(edition, ownNames);
    b.node("PozycjeSzczegolowe");
    if (edition.infoNumberPosition && !rt::isBlank(cellText(kInfoNumber)))
        b.elem(names.info, rt::trim(cellText(kInfoNumber)), 2, true);
    if (edition.residencePosition && b.ok) {
        std::string residence = cellText(kResidence);
        b.number(names.residence, residence[1] - '0', 1, true);
    }
    int costOption = 0;
    if (int d = tickDigit(kCostOption); d >= 0) costOption = d;
    else if (int d3 = tickDigit(kCostOptionRaised); d3 >= 0) costOption = d3 + 2;
    if (costOption > 0 || edition.xmlEveryPosition) b.number(names.costOption, costOption, 1, true);
    const Cells cells;
    for (size_t i = 0; i < edition.positions->size(); ++i)
        writePosition(b, cells, edition, (*edition.positions)[i], names.detailed[i], costOption > 0);
    // The closing PIT-R tick: its digit, 2 without one.
    int pitR = tickDigit(kPitR);
    b.number(names.closing, pitR >= 0 ? pitR : 2, 1, true);
    b.up();
    if (edition.justification) justificationAttachment(b);
    b.up();
    return b.ok;
}

}  // namespace forms::pit11
