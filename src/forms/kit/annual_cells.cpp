/*
 * Turns one employee's annual amounts into cells of the box vector `dane`. Five-character keys
 * select what the algorithm engine is asked, and fetchAnnualInput adds the answers up by income
 * row into an AnnualInput. The fill functions take that input with an AnnualResult and write both
 * through CellWriter, whose cell numbers count from 1. Identification and marks come straight from
 * the current records of `main` and `main_2`, so these must stand on the employee being filled.
 * clearEmployeeCells has to run before the fills, because it empties cells they write.
 */
#include "forms/kit/annual_cells.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/field_list.h"
#include "declaration/cost_sections.h"
#include "family/amounts.h"
#include "family/box_vector.h"
#include "family/identifiers.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/table_fields.h"
#include "rt/datefmt.h"

namespace forms::annual {
namespace {

// Income, costs and advance keys of the eight rows; row 6 is six sub-boxes.
const char* const kRow6Sub[] = {"1", "3", "6", "8", "10", "11"};
// The leading blank is part of the key: " 24  " is code 2 with kind 4, row 1's advance, while "241
// " is code 24 with kind 1, row 2's income. A nullptr means the row has no such amount, except at
// index 5, whose keys are built from kRow6Sub.
const char* const kIncome[kRows] = {" 21  ", "241  ", " 41  ", "101  ", "161  ", nullptr, "201  ", "221  "};
const char* const kCosts[kRows] = {" 22  ", "242  ", nullptr, nullptr, nullptr, nullptr, "202  ", "222  "};
const char* const kAdvance[kRows] = {" 24  ", nullptr, " 44  ", "104  ", "164  ", nullptr, "204  ", "224  "};
// The rows whose social and health contributions are summed, by row code.
const char* const kContributionRows[] = {" 2", " 4", "10", "16", "", "20", "22"};

// A five-character key: code, kind, blanks.
std::string key(const std::string& code, char kind) {
    // Code " 2" with kind '6' gives " 26  ". Row 6 can fill the whole width: "18", "10" and '1'
    // make "18101". A longer code would lose its end in the resize.
    std::string k = code + kind;
    k.resize(5, ' ');
    return k;
}
std::string row6Key(const char* sub, char kind) { return key(std::string("18") + sub, kind); }

}  // namespace

CellWriter::CellWriter() : d_(family::dane()) {}

void CellWriter::text(size_t i, std::string_view s) { at(i).setText(s); }

void CellWriter::value(size_t i, rt::Value v) { at(i) = std::move(v); }

void CellWriter::pair(size_t whole, rt::Money amount) {
    // An amount of 1234.56 puts 1234 in cell `whole` and 56 in the cell after it, so a pair always
    // takes two neighbouring cells.
    at(whole).setNumber(static_cast<double>(family::wholeZlotyOf(amount).zloty()));
    at(whole + 1).setNumber(static_cast<double>(family::groszePartOf(amount)));
}

void CellWriter::whole(size_t i, rt::Money amount) {
    at(i).setNumber(static_cast<double>(roundedZloty(amount).zloty()));
}

void CellWriter::tick(size_t i, int digit) {
    // Only one digit fits the two-character buffer below; other values, such as the -1 for an
    // unset PIT-R mark, take their text from forms::tick.
    if (digit < 0 || digit > 9) return value(i, rt::Value(forms::tick(digit)));
    const char t[2] = {'@', static_cast<char>('0' + digit)};
    text(i, std::string_view(t, 2));
}

std::string_view CellWriter::textOf(size_t i) const {
    // Unlike the writing methods, reading cell 0 or a cell past the end is no error and gives an
    // empty view.
    if (i == 0 || i > d_.size()) return {};
    const rt::Value& c = d_[i - 1];
    return c.isText() ? std::string_view(c.asText()) : std::string_view();
}

namespace {

// The keys an employee's amounts are asked by, made once: row 6's by
// sub-box and kind (income, costs, advance), the contributions' by kind
// (social, health) in the order they are summed.
struct AnnualKeyTexts {
    std::array<std::array<std::string, 3>, 6> row6;
    std::array<std::vector<std::string>, 2> contributions;
};
const AnnualKeyTexts& keyTexts() {
    static const AnnualKeyTexts k = [] {
        AnnualKeyTexts t;
        for (size_t s = 0; s < 6; ++s)
            for (size_t kind = 0; kind < 3; ++kind) t.row6[s][kind] = row6Key(kRow6Sub[s], "124"[kind]);
        for (size_t kind = 0; kind < 2; ++kind)
            for (const char* row : kContributionRows) {
                // The empty code stands for row 6 and expands to its six sub-boxes, so each kind
                // has twelve keys: six plain rows and six sub-boxes.
                if (*row) {
                    t.contributions[kind].push_back(key(row, "69"[kind]));
                } else {
                    for (const char* sub : kRow6Sub) t.contributions[kind].push_back(row6Key(sub, "69"[kind]));
                }
            }
        return t;
    }();
    return k;
}

// kind: '6' social, '9' health.
rt::Money contributionsOf(algorithms::RunEngine& e, const algorithms::Employee& employee, char kind) {
    rt::Money s;
    // Any kind other than '6' is summed as health.
    for (const std::string& k : keyTexts().contributions[kind == '6' ? 0 : 1]) s += e.amount(employee, k);
    return s;
}

}  // namespace

rt::Money contributions(algorithms::RunEngine& e, char kind) { return contributionsOf(e, e.employee(), kind); }

AnnualInput fetchAnnualInput(algorithms::RunEngine& e) {
    AnnualInput in;
    // Every box is of the one employee: read who he is once.
    const algorithms::Employee employee = e.employee();
    auto amount = [&](std::string_view k) { return e.amount(employee, k); };
    for (int i = 0; i < kRows; ++i) {
        // Index 5 is row 6: its income, costs and advances are sums over six sub-boxes, and each
        // sub-box's advance is also kept by itself in row6AdvanceParts.
        if (i == 5) {
            for (size_t s = 0; s < 6; ++s) {
                const auto& k = keyTexts().row6[s];
                in.income[5] += amount(k[0]);
                in.costs[5] += amount(k[1]);
                in.row6AdvanceParts[s] = amount(k[2]);
                in.advances[5] += in.row6AdvanceParts[s];
            }
            continue;
        }
        in.income[i] = amount(kIncome[i]);
        // Income needs no such test, as its only nullptr is at index 5, which never gets here. A
        // missing key leaves the amount as AnnualInput initialised it.
        if (kCosts[i]) in.costs[i] = amount(kCosts[i]);
        if (kAdvance[i]) in.advances[i] = amount(kAdvance[i]);
    }
    in.social = contributionsOf(e, employee, '6');
    in.health = contributionsOf(e, employee, '9');
    in.dokszt = rt::Money::fromDouble(fieldNum("main_2", "dokszt"));
    in.skladki = rt::Money::fromDouble(fieldNum("main_2", "skladki"));
    return in;
}

// Has to follow fetchAnnualInput step by step: rows with income, costs, advance, then social, then
// health. With the present tables that makes 59 keys: 17 for the plain rows, 18 for row 6 and 24
// for contributions. A key added to one function belongs in the other too.
std::vector<std::string> annualKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kRows; ++i) {
        if (i == 5) {
            for (const char* sub : kRow6Sub)
                for (char kind : {'1', '2', '4'}) keys.push_back(row6Key(sub, kind));
            continue;
        }
        for (const char* k : {kIncome[i], kCosts[i], kAdvance[i]})
            if (k) keys.push_back(k);
    }
    for (char kind : {'6', '9'})
        for (const char* row : kContributionRows) {
            if (*row) {
                keys.push_back(key(row, kind));
            } else {
                for (const char* sub : kRow6Sub) keys.push_back(row6Key(sub, kind));
            }
        }
    return keys;
}

void clearEmployeeCells(size_t lastCell) {
    // The box vector once for the hundred-odd cells of every employee; a
    // text cell is emptied in place and keeps its room for the text this
    // employee puts there.
    CellWriter w;
    auto clear = [&](size_t i) { w.text(i, {}); };
    for (size_t i : {cells::kTaxOffice, cells::kPurpose}) clear(i);
    // Stops at 117 because 118 and 119 hold the signatory, which is written once for the run with
    // the payer's cells and must outlast each employee.
    for (size_t i = cells::kTaxpayerNip; i <= 117; ++i) clear(i);
    for (size_t i = cells::kIdentifier; i <= lastCell; ++i) clear(i);
}

void fillAmountCells(const AnnualInput& in, const AnnualResult& r, int costOption) {
    CellWriter w;
    // Net is taken from the costs of the result, not from those fetched into `in`.
    auto net = [&](int row) { return in.income[row] - r.costs[row]; };
    w.pair(36, in.income[0]);
    w.pair(38, r.costs[0]);
    w.pair(40, in.income[1]);
    w.pair(42, r.costs[1]);
    w.pair(44, r.rows12Net);
    // Rows 1 and 2 share one net and one advance cell; row 2 has no advance key, so row 1's
    // advance is the whole of it.
    w.whole(46, in.advances[0]);
    // Rows 3 to 5: income, net, advance.
    for (int row = 2; row <= 4; ++row) {
        // Row index 3 starts at 47 + 5 = 52: income in 52 and 53, net in 54 and 55, advance in 56.
        // Index 4 ends at 61, just before the next block.
        size_t c = 47 + static_cast<size_t>(row - 2) * 5;
        w.pair(c, in.income[row]);
        w.pair(c + 2, net(row));
        w.whole(c + 4, in.advances[row]);
    }
    // Rows 6 to 8: income, costs, net, advance.
    for (int row = 5; row <= 7; ++row) {
        // Row index 6 starts at 69, matching cells::kRow7Income, and index 7 ends at 82, just
        // before the totals.
        size_t c = 62 + static_cast<size_t>(row - 5) * 7;
        w.pair(c, in.income[row]);
        w.pair(c + 2, r.costs[row]);
        w.pair(c + 4, net(row));
        w.whole(c + 6, in.advances[row]);
    }
    w.pair(83, r.totalIncome);
    w.pair(85, r.totalCosts);
    w.pair(87, r.totalNetIncome);
    w.whole(89, r.totalAdvances);
    fillTaxChainCells(in, r);
    w.pair(123, rt::Money());
    fillCostOption(costOption);
}

// Cells 96 and 112 lie between the pairs and are not written here, so they keep what they held
// before.
void fillTaxChainCells(const AnnualInput& in, const AnnualResult& r) {
    CellWriter w;
    w.pair(90, r.social);
    w.pair(92, in.foreignSocial);
    w.pair(94, in.dokszt);
    w.pair(97, in.otherFromIncome);
    w.whole(99, r.base);
    w.pair(100, r.taxOnBase);
    w.pair(102, in.skladki);
    w.pair(104, r.taxWithSkladki);
    w.pair(106, r.health);
    w.pair(108, in.foreignHealth);
    w.pair(110, r.healthDeducted);
    w.pair(113, in.otherFromTax);
    w.whole(115, r.taxDue);
    w.whole(116, r.toPay);
    w.whole(117, r.overpaid);
}

void fillCostOption(int costOption) {
    CellWriter w;
    // Both cells are emptied first because an option is ticked in only one of them, and the other
    // could still show an earlier choice. Options outside 1 to 9 are passed on as "0".
    w.text(34, {});
    w.text(35, {});
    declaration::setCostOptionCells(costOption > 0 && costOption <= 9 ? std::to_string(costOption) : std::string("0"),
                                    34);
}

namespace {

// MAIN_2's fields of the taxpayer, in the order fillTaxpayerFields names
// them.
const db::FieldList& taxpayerFields() {
    static const db::FieldList f(
        "main_2", {"nr_nip", "data_ur", "nr_pesel", "kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_domu",
                   "nr_mieszk", "miasto", "kod", "poczta", "nip3", "pitr"});
    return f;
}
// These are positions in the list above and must move with it: the address takes ten places from 3
// to 12, which puts `nip3` at 13 and `pitr` at 14.
enum TaxpayerField : size_t { kNip, kBirth, kPeselField, kAddress, kNip3Field = kAddress + 10, kPitRField };

}  // namespace

void fillIdentificationCells(bool original) {
    const db::FieldList& m2 = taxpayerFields();
    static const db::FieldList main("main", {"nazwisko", "imie"});
    CellWriter w;
    w.text(cells::kTaxpayerNip, family::formatNip(m2.text(kNip)));
    w.text(cells::kSurname, main.trimmed(0));
    w.text(cells::kFirstName, main.trimmed(1));
    rt::Value dur = m2.value(kBirth);
    rt::Date birth = dur.isDate() ? dur.asDate() : rt::Date();
    // A birth field that holds no date becomes an empty rt::Date, stored as a date for an original
    // and through dtoc as text otherwise.
    w.value(cells::kBirthDate, original ? rt::Value(birth) : rt::Value(rt::dtoc(birth)));
    w.text(cells::kPesel, m2.trimmed(kPeselField));
    const bool byNip = taxpayerIdentifiedByNip();
    // Copies from a cell filled above, so the NIP and PESEL cells must be written before this
    // line.
    w.text(cells::kIdentifier, w.textOf(byNip ? cells::kTaxpayerNip : cells::kPesel));
    // Just one of the next two cells gets underscores, the one belonging to the number chosen; the
    // other is emptied.
    w.text(cells::kIdentifier + 1,
           byNip ? std::string_view() : std::string_view("________________________"));              // the PESEL's line
    w.text(cells::kIdentifier + 2, byNip ? std::string_view("____________") : std::string_view());  // the NIP's line
}

void fillTaxpayerMarks() {
    const db::FieldList& m2 = taxpayerFields();
    CellWriter w;
    // The two marks differ when unset: NIP-3 gets the digit 0, written as "@0", while PIT-R passes
    // -1 and gets the text forms::tick gives for it.
    w.tick(cells::kNip3, static_cast<int>(m2.number(kNip3Field)) == 1 ? 1 : 0);
    w.tick(cells::kPitR, m2.logical(kPitRField) ? 1 : -1);
}

}  // namespace forms::annual
