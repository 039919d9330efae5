/*
 * Turns one employee's calculated cells into the XML tree of a PIT-40 declaration, with the
 * differences between editions read from the Pit40Edition row. buildPit40Declaration passes one
 * XmlSteps through the header, payer, taxpayer, detailed positions and optional attachment, in
 * that order, and returns its ok flag. The positions come from boxes, which reads the shared
 * vector dane and moves two counters side by side, one over position numbers and one over cells.
 */
#include "forms/pit40/pit40_xml_builder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/kit/annual_run.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/xml_steps.h"
#include "rt/text.h"

namespace forms::pit40 {

namespace {

// Names for the last argument of s.number and s.elem. Here kOwnNode goes with positions 23, 72 and
// 73, and the other positions pass kDirect.
constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

const rt::Value& at(size_t i) { return cellIn(dane(), i); }

// A cell that holds no number counts as 0, so its position is written as 0 and not left out.
double whole(const rt::Array& d, size_t c) {
    const rt::Value& v = cellIn(d, c);
    return v.isNumber() ? v.asNum() : 0.0;
}

// "P_n": the positions' element names, made once for every declaration.
const std::vector<std::string>& positionNames() {
    // Filled on the first call with P_0 to P_127. A number outside that range, after any shift,
    // makes at() throw std::out_of_range.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 128; ++i) v.push_back("P_" + std::to_string(i));
        return v;
    }();
    return names;
}
const std::string& positionName(int n) { return positionNames().at(static_cast<size_t>(n)); }

// The detailed positions, numbered as edition 20 numbers them and written
// `shift` higher; edition 22 puts the residence (P_9) first.
void boxes(XmlSteps& s, const Pit40Edition& e) {
    const int shift = e.positionShift;
    const std::vector<std::string>& names = positionNames();
    // With a shift of 4, box(24) is P_28. The residence goes through positionName(9) instead, so
    // it keeps its number.
    auto box = [shift, &names](int n) -> const std::string& { return names.at(static_cast<size_t>(n + shift)); };
    // The box vector looked up once: the builder only reads it.
    const rt::Array& d = dane();
    // The lambda hides the function of the same name, hence the pit40 qualifier in the call.
    auto whole = [&d](size_t c) { return pit40::whole(d, c); };
    auto pairAmount = [&d](size_t c) { return forms::pairAmount(d, c); };
    if (e.residence) s.number(positionName(9), std::atoi(tickText(annual::cells::kResidence).c_str()), 1, kDirect);
    if (!rt::isBlank(tickText(annual::cells::kPitR)))
        s.number(box(23), std::atoi(tickText(annual::cells::kPitR).c_str()), 1, kOwnNode);
    int costs = 0;
    // The option can sit in either of two cells. The second counts from 3, so a tick of 1 there
    // gives 1 + 2 = 3. The first cell wins when both are filled, and with neither the position is
    // written as 0.
    if (!rt::isBlank(tickText(annual::cells::kCostOption)))
        costs = std::atoi(tickText(annual::cells::kCostOption).c_str());
    else if (!rt::isBlank(tickText(annual::cells::kCostOptionFrom3)))
        costs = std::atoi(tickText(annual::cells::kCostOptionFrom3).c_str()) + 2;
    s.number(box(24), costs, 1, kDirect);
    const std::pair<int, size_t> fixed[] = {{25, annual::cells::kRow1Income},
                                            {26, annual::cells::kRow1Costs},
                                            {27, annual::cells::kRows1And2Net},
                                            {29, annual::cells::kRow2Income},
                                            {30, annual::cells::kRow2Costs}};
    for (auto [n, c] : fixed) {
        // Position 28 is a single cell among pairs, so it is slipped in before 29 to keep the
        // elements in ascending order.
        if (n == 29) s.number(box(28), whole(annual::cells::kRows1And2Advance), 10, kDirect);
        s.number(box(n), pairAmount(c), 10, kDirect);
    }

    // P_31 to P_71 over the cells from row 3 to the tax due; P_44 to P_48
    // (row 7) out of cell order.
    const int wholes[] = {33, 36, 39, 43, 46, 52, 56, 62, 71};
    int n = 30;
    // At the top of each pass c is the first cell of the next position. A whole moves it by one
    // and a pair by two, counting the ++c of the loop header, so a position given the wrong width
    // would shift every cell read after it.
    for (size_t c = annual::cells::kRows3To5; c <= annual::cells::kTaxDue && s.ok; ++c) {
        ++n;
        if (n == 44) {
            s.number(box(44), pairAmount(annual::cells::kRow7OtherIncome), 10, kDirect);
            s.number(box(45), pairAmount(annual::cells::kRow7Net), 10, kDirect);
            s.number(box(46), whole(annual::cells::kRow7Advance), 10, kDirect);
            s.number(box(47), pairAmount(annual::cells::kRow7Income), 10, kDirect);
            s.number(box(48), pairAmount(annual::cells::kRow7Costs), 10, kDirect);
            // Both counters are left on the last item of row 7, so the next pass starts with
            // position 49 and the cell after the advance.
            n = 48;
            c = annual::cells::kRow7Advance;
        } else if (std::find(std::begin(wholes), std::end(wholes), n) != std::end(wholes)) {
            s.number(box(n), whole(c), 10, kDirect);
        } else if (c == cells::kIncomeDeductionKind || c == cells::kTaxDeductionKind) {
            // The kind of another deduction (P_60, P_69), with its amount.
            std::string text = rt::trim(cellText(c));
            // A deduction takes two positions and three cells. The counters move even when the
            // kind is blank: 60 and 61 are then left out, yet 62 still reads its own cell.
            ++n;
            ++c;
            if (!text.empty()) {
                s.elem(box(n - 1), text, 65, kDirect);
                s.number(box(n), pairAmount(c), 10, kDirect);
            }
            // The pair of the text box: its two cells.
            ++c;
            continue;
        } else {
            s.number(box(n), pairAmount(c), 10, kDirect);
            ++c;
        }
    }
    const rt::Value &toPay = at(annual::cells::kToPay), &overpaid = at(annual::cells::kOverpaid);
    // When both results are 0, position 72 is written as 0. Otherwise 120 to pay and 0 overpaid
    // give 72 alone, and 0 and 50 give 73 alone.
    bool bothZero = toPay.isNumber() && overpaid.isNumber() && toPay.asNum() + overpaid.asNum() == 0;
    if ((toPay.isNumber() && toPay.asNum() != 0) || bothZero)
        s.number(box(72), whole(annual::cells::kToPay), 10, kOwnNode);
    if (overpaid.isNumber() && overpaid.asNum() != 0) s.number(box(73), whole(annual::cells::kOverpaid), 10, kOwnNode);
}

}  // namespace

bool buildPit40Declaration(const Pit40Edition& e, const std::string& formType) {
    XmlSteps s;
    declarationHeader(s, {"PIT-40", formType, e.number, 'Z', 100, at(annual::cells::kYear), annual::kOfficeMissing});
    payerPart(s, PayerPart{});
    TaxpayerPart taxpayer;
    // An edition without the residence part keeps the defaults of TaxpayerPart.
    if (e.residence) {
        taxpayer.id = TaxpayerPart::Id::ForeignNumber;
        taxpayer.residenceRequired = true;
        taxpayer.foreign = {"NrId poz=\"P_12\"", "RodzNrId poz=\"P_13\"", "NrId poz=\"P_14\"", true};
        taxpayer.address = TaxpayerPart::Address::ByCountry;
    }
    taxpayerPart(s, taxpayer);
    s.node("PozycjeSzczegolowe");
    if (s.ok) boxes(s, e);
    // Leaves PozycjeSzczegolowe first, so that the attachment is not nested among the positions.
    s.up();
    // A correction's justification as the attachment, where the run asks for one.
    if (e.run.justification) justificationAttachment(s);
    s.up();
    return s.ok;
}

}  // namespace forms::pit40
