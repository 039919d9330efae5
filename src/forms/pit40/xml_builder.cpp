/*
 * Writes one employee's PIT-40 as an XML tree with a fixed layout: the cell numbers and P_ names
 * are spelled out here, and the taxpayer part includes residence and foreign number.
 * buildPit40Declaration runs the parts in document order on one XmlSteps and returns its ok flag.
 * The amounts come from the shared vector dane through at, which boxes reads partly from a table
 * and partly in a loop.
 */
#include "forms/pit40/xml_builder.h"

#include <algorithm>

#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "forms/common/xml_steps.h"
#include "rt/text.h"

namespace forms::pit40 {

namespace {

constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

// Cells count from 1. Index 0 or one past the end gives a shared empty value, so the returned
// reference is valid for any index.
const rt::Value& at(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = dane();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}
}  // namespace

namespace {

rt::Value whole(size_t c) { return at(c).isNumber() ? rt::Value(at(c).asNum()) : rt::Value(0); }
std::string box(int n) { return "P_" + std::to_string(n); }

void boxes(XmlSteps& s) {
    s.elem("P_9", rt::Value(std::atoi(tickText(125).c_str())), 1, kDirect);
    if (!rt::isBlank(tickText(33))) s.elem("P_27", rt::Value(std::atoi(tickText(33).c_str())), 1, kOwnNode);
    int costs = 0;
    // Cell 35 continues the numbering of cell 34: a tick of 2 there becomes 2 + 2 = 4. Cell 34 has
    // precedence.
    if (!rt::isBlank(tickText(34)))
        costs = std::atoi(tickText(34).c_str());
    else if (!rt::isBlank(tickText(35)))
        costs = std::atoi(tickText(35).c_str()) + 2;
    s.elem("P_28", rt::Value(costs), 1, kDirect);
    const std::pair<int, size_t> fixed[] = {{29, 36}, {30, 38}, {31, 44}, {33, 40}, {34, 42}};
    for (auto [n, c] : fixed) {
        if (n == 33) s.elem("P_32", whole(46), 10, kDirect);
        s.elem(box(n), pairValue(c), 10, kDirect);
    }

    // P_35 to P_75 over cells 47 to 115; P_48 to P_52 out of cell order.
    const int wholes[] = {37, 40, 43, 47, 50, 56, 60, 66, 75};
    const int texts[] = {64, 73};
    int n = 34;
    // Pairs take two cells and wholes one: P_35 reads cell 47, P_36 cell 49, P_37 the single cell
    // 51, and P_38 starts at 52. An error in `wholes` or `texts` would misplace everything after
    // it.
    for (size_t c = 47; c <= 115 && s.ok; ++c) {
        ++n;
        if (n == 48) {
            s.elem("P_48", pairValue(123), 10, kDirect);
            s.elem("P_49", pairValue(73), 10, kDirect);
            s.elem("P_50", whole(75), 10, kDirect);
            s.elem("P_51", pairValue(69), 10, kDirect);
            s.elem("P_52", pairValue(71), 10, kDirect);
            // P_48 to P_52 used up cells 69 to 75 as well as 123, so the next pass is P_53 at cell
            // 76.
            n = 52;
            c = 75;
        } else if (std::find(std::begin(wholes), std::end(wholes), n) != std::end(wholes)) {
            s.elem(box(n), whole(c), 10, kDirect);
        } else if (std::find(std::begin(texts), std::end(texts), n) != std::end(texts)) {
            std::string text = rt::trim(cellText(c));
            // P_64 has its text in cell 96 and P_65 its amount in cells 97 and 98. A blank text
            // drops both elements, but the counters still arrive at P_66 and cell 99.
            ++n;
            ++c;
            if (!text.empty()) {
                s.elem(box(n - 1), text, 65, kDirect);
                s.elem(box(n), pairValue(c), 10, kDirect);
            }
            // The pair of the text box: its two cells.
            ++c;
            // continue still runs the loop's ++c, which steps over the second cell of the pair.
            continue;
        } else {
            s.elem(box(n), pairValue(c), 10, kDirect);
            ++c;
        }
    }
    const rt::Value &toPay = at(116), &overpaid = at(117);
    // Two zero results still produce P_76 with 0, while a cell without a number adds no element.
    bool bothZero = toPay.isNumber() && overpaid.isNumber() && toPay.asNum() + overpaid.asNum() == 0;
    if ((toPay.isNumber() && toPay.asNum() != 0) || bothZero) s.elem("P_76", whole(116), 10, kOwnNode);
    if (overpaid.isNumber() && overpaid.asNum() != 0) s.elem("P_77", whole(117), 10, kOwnNode);
}

}  // namespace

// The edition number goes into the header alone; the positions and the taxpayer part do not vary
// with it.
bool buildPit40Declaration(const std::string& formType, int edition) {
    XmlSteps s;
    declarationHeader(s, {"PIT-40", formType, edition, 'Z', 100, at(2), kOfficeMissing});
    payerPart(s, PayerPart{});
    TaxpayerPart taxpayer;
    taxpayer.id = TaxpayerPart::Id::ForeignNumber;
    taxpayer.residenceRequired = true;
    taxpayer.foreign = {"NrId poz=\"P_12\"", "RodzNrId poz=\"P_13\"", "NrId poz=\"P_14\"", true};
    taxpayer.address = TaxpayerPart::Address::ByCountry;
    taxpayerPart(s, taxpayer);
    s.node("PozycjeSzczegolowe");
    if (s.ok) boxes(s);
    s.up();
    s.up();
    return s.ok;
}

}  // namespace forms::pit40
