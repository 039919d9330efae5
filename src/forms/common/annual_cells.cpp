/*
 * Carries one employee's amounts between the algorithm engine and the box vector. The fetching
 * half asks the engine by five-character keys and gathers the answers in an AnnualInput; the
 * filling half writes that input, together with the AnnualResult calculated from it, into numbered
 * cells. The identification, address and marks come straight from MAIN and MAIN_2, so both must
 * stand on the employee. The box vector is shared by all employees of a run, so clearEmployeeCells
 * has to come before the fills.
 */
#include "forms/common/annual_cells.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "family/identifiers.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/text.h"
#include "shell/declaration/cost_sections.h"

namespace forms::annual {
namespace {

// Income, costs and advance keys of the eight rows; row 6 is six sub-boxes.
const char* const kRow6Sub[] = {"1", "3", "6", "8", "10", "11"};
// The three tables share one row index. A null in costs or advances means the row has no such box
// and its amount stays zero. Index 5 is null in all of them, so loops must branch off to the
// sub-boxes before reading kIncome, which is used without a null test.
const char* const kIncome[kRows] = {" 21  ", "241  ", " 41  ", "101  ", "161  ", nullptr, "201  ", "221  "};
const char* const kCosts[kRows] = {" 22  ", "242  ", nullptr, nullptr, nullptr, nullptr, "202  ", "222  "};
const char* const kAdvance[kRows] = {" 24  ", nullptr, " 44  ", "104  ", "164  ", nullptr, "204  ", "224  "};
// The rows whose social and health contributions are summed, by row code.
const char* const kContributionRows[] = {" 2", " 4", "10", "16", "", "20", "22"};

// A five-character key: code, kind, blanks.
std::string key(const std::string& code, char kind) {
    // Code " 2" with kind '4' gives " 24  ". The resize would also cut a longer key, so a code may
    // have at most four characters.
    std::string k = code + kind;
    k.resize(5, ' ');
    return k;
}
// Sub-box "3" with kind '2' gives "1832 "; the two-digit sub-boxes fill all five characters, as
// "18114" does.
std::string row6Key(const char* sub, char kind) { return key(std::string("18") + sub, kind); }

}  // namespace

namespace {

// The keys an employee's amounts are asked by, made once: row 6's by
// sub-box and kind (income, costs, advance), the contributions' by kind
// (social, health) in the order they are summed.
struct AnnualKeyTexts {
    std::array<std::array<std::string, 3>, 6> row6;
    std::array<std::vector<std::string>, 2> contributions;
};
// Built on the first call and kept for the life of the program, so the returned reference and the
// strings in it stay valid.
const AnnualKeyTexts& keyTexts() {
    static const AnnualKeyTexts k = [] {
        AnnualKeyTexts t;
        // The string literal is indexed as a small table: kind 0 is income ('1'), 1 costs ('2'), 2
        // the advance ('4'). fetchAnnualInput reads the same positions.
        for (size_t s = 0; s < 6; ++s)
            for (size_t kind = 0; kind < 3; ++kind) t.row6[s][kind] = row6Key(kRow6Sub[s], "124"[kind]);
        for (size_t kind = 0; kind < 2; ++kind)
            for (const char* row : kContributionRows) {
                // The empty code holds row 6's place in the order and expands to its six sub-box
                // keys, so each kind ends up with 12 keys.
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
    // Any kind other than '6' is summed as health.
    rt::Money s;
    for (const std::string& k : keyTexts().contributions[kind == '6' ? 0 : 1]) s += e.kwota(employee, k);
    return s;
}

}  // namespace

rt::Money contributions(algorithms::RunEngine& e, char kind) { return contributionsOf(e, e.employee(), kind); }

// The season tickets, foreign contributions and other deductions are not touched here and keep
// their initial values until the caller sets them.
AnnualInput fetchAnnualInput(algorithms::RunEngine& e) {
    AnnualInput in;
    // Every box is of the one employee: read who he is once.
    const algorithms::Employee employee = e.employee();
    auto kwota = [&](std::string_view k) { return e.kwota(employee, k); };
    for (int i = 0; i < kRows; ++i) {
        if (i == 5) {
            for (size_t s = 0; s < 6; ++s) {
                const auto& k = keyTexts().row6[s];
                in.income[5] += kwota(k[0]);
                in.costs[5] += kwota(k[1]);
                // Row 6 keeps each sub-box's advance as well as the total; its income and costs
                // are kept only as sums.
                in.row6AdvanceParts[s] = kwota(k[2]);
                in.advances[5] += in.row6AdvanceParts[s];
            }
            continue;
        }
        in.income[i] = kwota(kIncome[i]);
        if (kCosts[i]) in.costs[i] = kwota(kCosts[i]);
        if (kAdvance[i]) in.advances[i] = kwota(kAdvance[i]);
    }
    in.social = contributionsOf(e, employee, '6');
    in.health = contributionsOf(e, employee, '9');
    in.dokszt = rt::Money::fromDouble(fieldNum("main_2", "dokszt"));
    in.skladki = rt::Money::fromDouble(fieldNum("main_2", "skladki"));
    return in;
}

// Repeats the walk of fetchAnnualInput without asking the engine: 35 keys for the rows, then 24
// for the contributions. A key added there or moved must be added or moved here too.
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
    // cell left empty by the employee before stays as it is.
    rt::Array& d = family::dane();
    auto clear = [&](size_t i) {
        rt::Value& c = family::cellOf(d, i);
        // Only a cell that is not already empty text is written; a date or a number left in a cell
        // is replaced by empty text.
        if (!c.isText() || !c.asText().empty()) c = rt::Value(std::string());
    };
    for (size_t i : {cells::kTaxOffice, cells::kPurpose}) clear(i);
    // Cells 118 and 119 lie between this range and the next. They hold the signatory, filled once
    // per run, and must survive the change of employee.
    for (size_t i = cells::kTaxpayerNip; i <= 117; ++i) clear(i);
    for (size_t i = cells::kIdentifier; i <= lastCell; ++i) clear(i);
}

void fillAmountCells(const AnnualInput& in, const AnnualResult& r, int costOption) {
    // The costs come from the result, not from the fetched input, so the net agrees with the costs
    // shown beside it.
    auto net = [&](int row) { return in.income[row] - r.costs[row]; };
    setPair(36, in.income[0]);
    setPair(38, r.costs[0]);
    setPair(40, in.income[1]);
    setPair(42, r.costs[1]);
    setPair(44, r.rows12Net);
    setWhole(46, in.advances[0]);
    // Rows 3 to 5: income, net, advance.
    for (int row = 2; row <= 4; ++row) {
        // Five cells a row: the rows start at 47, 52 and 57, and the last one ends at 61, just
        // before row 6.
        size_t c = 47 + static_cast<size_t>(row - 2) * 5;
        setPair(c, in.income[row]);
        setPair(c + 2, net(row));
        setWhole(c + 4, in.advances[row]);
    }
    // Rows 6 to 8: income, costs, net, advance.
    for (int row = 5; row <= 7; ++row) {
        // Seven cells a row: the starts are 62, 69 and 76, and the last advance falls in 82, just
        // before the totals at 83.
        size_t c = 62 + static_cast<size_t>(row - 5) * 7;
        setPair(c, in.income[row]);
        setPair(c + 2, r.costs[row]);
        setPair(c + 4, net(row));
        setWhole(c + 6, in.advances[row]);
    }
    setPair(83, r.totalIncome);
    setPair(85, r.totalCosts);
    setPair(87, r.dochod);
    setWhole(89, r.totalAdvances);
    fillTaxChainCells(in, r);
    setPair(123, rt::Money());
    fillCostOption(costOption);
}

// The foreign contributions, `dokszt`, `skladki` and the other deductions are shown as they were
// entered; the remaining cells come from the calculation.
void fillTaxChainCells(const AnnualInput& in, const AnnualResult& r) {
    setPair(90, r.social);
    setPair(92, in.foreignSocial);
    setPair(94, in.dokszt);
    setPair(97, in.otherFromIncome);
    setWhole(99, r.base);
    setPair(100, r.taxOnBase);
    setPair(102, in.skladki);
    setPair(104, r.taxWithSkladki);
    setPair(106, r.health);
    setPair(108, in.foreignHealth);
    setPair(110, r.healthDeducted);
    setPair(113, in.otherFromTax);
    setWhole(115, r.taxDue);
    setWhole(116, r.toPay);
    setWhole(117, r.overpaid);
}

// Both tick cells are emptied first, so the option of an earlier employee cannot remain. Anything
// outside 1 to 9 is passed on as "0".
void fillCostOption(int costOption) {
    setCell(34, std::string());
    setCell(35, std::string());
    shell::decl::kosztPrzTab(costOption > 0 && costOption <= 9 ? std::to_string(costOption) : std::string("0"), 34);
}

void fillIdentificationCells() {
    const char* m2 = "main_2";
    setCell(cells::kTaxpayerNip, family::dajNip(fieldText(m2, "nr_nip")));
    setCell(cells::kSurname, fieldTrim("main", "nazwisko"));
    setCell(cells::kFirstName, fieldTrim("main", "imie"));
    rt::Value dur = field(m2, "data_ur");
    // A field that holds no date becomes an empty date, so the cell still gets a value of the
    // expected type.
    rt::Date birth = dur.isDate() ? dur.asDate() : rt::Date();
    setCell(cells::kBirthDate, varBool("oryginal") ? rt::Value(birth) : rt::Value(rt::dtoc(birth)));
    setCell(cells::kPesel, fieldTrim(m2, "nr_pesel"));
    const bool byNip = taxpayerIdentifiedByNip();
    // Copies from cells written a few lines above, so the NIP and the PESEL must be set first.
    setCell(cells::kIdentifier, byNip ? cellText(cells::kTaxpayerNip) : cellText(cells::kPesel));
    // Exactly one of the two lines gets underscores, that of the identifier chosen; the other is
    // emptied.
    setCell(cells::kIdentifier + 1, byNip ? std::string() : std::string(24, '_'));  // the PESEL's line
    setCell(cells::kIdentifier + 2, byNip ? std::string(12, '_') : std::string());  // the NIP's line
}

void fillPolishAddressCells() {
    const char* f[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk", "miasto", "kod", "poczta"};
    // The order of the field names is the order of the cells, 22 to 31; inserting a name would
    // shift all that follow.
    for (size_t i = 0; i < 10; ++i) setCell(cells::kCountry + i, fieldTrim("main_2", f[i]));
}

void fillTaxpayerMarks() {
    int nip3 = static_cast<int>(fieldNum("main_2", "nip3"));
    // Only 1 counts as a yes. A no goes to tick as 0 here but as -1 for the PIT-R mark.
    setCell(cells::kNip3, tick(nip3 == 1 ? 1 : 0));
    setCell(cells::kPitR, fieldBool("main_2", "pitr") ? tick(1) : tick(-1));
}

}  // namespace forms::annual
