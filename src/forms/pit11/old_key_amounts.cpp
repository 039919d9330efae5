// The box amounts of the per-employee routine of the editions before 25: the
// twelve income rows from the five-character box keys, their cells as the
// edition's layout gives them, and (where the form has row F) the other
// incomes with the signatories.

#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "algorithms/run_engine.h"
#include "db/field_list.h"
#include "db/work_areas.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/other_income.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"

namespace forms::pit11 {
namespace {

using rt::Money;
using namespace cells;

constexpr int kOldRows = 12;

// The five row-code-18 activities that row 7 adds up, by their sub-codes;
// the column-kind digit follows.  "18104" is written whole, so its key has
// no padding.
const char* const kRow7[] = {"181", "186", "1810", "188", "1811"};

std::string key(const std::string& code, char kind) {
    std::string k = code + kind;
    k.resize(5, ' ');
    return k;
}

// The row codes whose social (6) and health (9) contributions are added:
// every code but that of row 2, and all six activities of code 18.
const char* const kContributionCodes[] = {" 2",   " 4",  "10",  "16",   "15", "181", "186",
                                          "1810", "183", "188", "1811", "20", "21",  "22"};

// The keys above by column kind, made once: a run asks them of every
// employee.
template <size_t N>
struct KeysOfKind {
    std::array<std::string, N> key;
    KeysOfKind(const char* const (&codes)[N], char kind) {
        for (size_t i = 0; i < N; ++i) key[i] = pit11::key(codes[i], kind);
    }
};

BoxAmounts computeOldKeyAmounts(const OldKeyLayout& layout) {
    static const KeysOfKind row7Income(kRow7, '1'), row7Costs(kRow7, '2'), row7Advance(kRow7, '4');
    static const KeysOfKind social(kContributionCodes, '6'), health(kContributionCodes, '9');
    EngineInUse engine;
    // Every box is of the one employee: read who he is once.
    const algorithms::Employee employee = engine->employee();
    auto amount = [&](std::string_view key) { return engine->amount(employee, key); };
    auto k = [&](const char* key) { return key ? amount(key) : Money(); };
    auto row7 = [&](const KeysOfKind<std::size(kRow7)>& keys) {
        Money s;
        for (const std::string& k : keys.key) s += amount(k);
        return s;
    };
    // The advances of row 7 one by one: their sum is the row, and each is
    // looked at again for grosze.
    std::array<Money, std::size(kRow7)> row7Advances;
    for (size_t i = 0; i < row7Advances.size(); ++i) row7Advances[i] = amount(row7Advance.key[i]);

    BoxAmounts a;
    for (const auto& r : layout.rows) {
        a.income[r.row] = k(r.income);
        a.costs[r.row] = k(r.costs);
        a.exemptIncome[r.row] = k(r.exempt);
        a.advances[r.row] = k(r.advance);
    }
    a.income[7] = row7(row7Income);
    a.costs[7] = row7(row7Costs);
    for (const Money& m : row7Advances) a.advances[7] += m;

    a.groszeInAdvances = groszeInAdvances(a, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}, row7Advances);

    for (size_t i = 0; i < std::size(kContributionCodes); ++i) {
        a.social += amount(social.key[i]);
        a.health += amount(health.key[i]);
    }
    a.exemptUnderCode25 = k("251  ");

    // Row F as the later editions have it.
    if (layout.rowF) takeRowF(a, otherIncome(engine->breakdown(employee, " 91  ")));
    addRowTotals(a, kOldRows);
    for (int i = 1; i <= kOldRows; ++i) {
        Money d;
        // Row 2 has no cell of its own: row 1 shows both; row 12 goes with 9.
        if (i == 1) d = a.income[1] + a.income[2] - a.costs[1] - a.costs[2];
        else if (i == 9) d = a.income[9] + a.income[12] - a.costs[9];
        else if (i != 2 && i != 12) d = a.income[i] - a.costs[i];
        a.netIncome[i] = d.isNegative() ? Money() : d;
    }
    return a;
}

}  // namespace

void oldKeyAmountsStage(EmployeeJob& job) {
    const OldKeyLayout& layout = *job.edition->oldKeys;
    job.area = db::areas().current();
    if (job.edition->incomePeriod) readIncomePeriod(job);
    else setCell(kYear, padLeft(std::to_string(job.run().year()), 4));

    job.amounts = computeOldKeyAmounts(layout);
    const BoxAmounts& a = job.amounts;
    warnAboutGrosze(job.run(), a);

    // Every cell below is of the one vector, found once.
    rt::Array& d = dane();
    for (const auto& r : layout.rows) {
        setPair(d, r.incomeCell, a.income[r.row]);
        if (r.costsCell) setPair(d, r.costsCell, a.costs[r.row]);
        if (r.exemptCell) setPair(d, r.exemptCell, a.exemptIncome[r.row]);
        if (r.advanceCell) setWhole(d, r.advanceCell, a.advances[r.row]);
    }
    setPair(d, kAlwaysZero, Money());
    setPair(d, kExemptKey, a.exemptUnderCode25);

    if (layout.rowF) {
        rowFCells(d, a);
        setPair(d, kRowFAfter, Money());
        // The authorised person signs only a form with other incomes; the
        // cells are cleared for the others, so that no name of an earlier
        // employee's form stays on this one.
        bool authorised = !a.rowFAmounts[3].isZero();
        setCell(d, kSignatoryPosition, runvar::pl_stanowisko().text());
        setCell(d, kAuthorisedFirstName, authorised ? runvar::pl_up_imie().text() : std::string());
        setCell(d, kAuthorisedSurname, authorised ? runvar::pl_up_nazwisko().text() : std::string());
        setCell(d, kAuthorisedPosition, authorised ? runvar::pl_up_stanowisko().text() : std::string());
    }
    // The signatory, for every employee as the run has it.
    setCell(d, kSignatoryFirstName, runvar::pl_imie().text());
    setCell(d, kSignatorySurname, runvar::pl_nazwisko().text());
    // Without the payer's identifier line the PESEL filler's cell is the
    // taxpayer section's and stays empty (24 keeps the filler there).
    if (!job.edition->payerIdLine && job.edition->residence) setCell(d, kPayerPeselFiller, std::string());

    static const db::FieldList office("skarbowy", {"nazwa", "kod_urzedu"});
    family::cellOf(d, kTaxOffice).setText(office.trimmed(0));
    if (RunContext* run = job.run().context) run->officeCode = std::string(office.text(1));
    setCell(d, kPurpose, std::string(job.correction ? "@2" : "@1"));
}

void oldKeyContributionCells(const EmployeeJob& job) {
    const BoxAmounts& a = job.amounts;
    rt::Array& d = dane();
    setPair(d, kSocial, a.social + job.foreignSocial);
    setPair(d, kForeignSocial, job.foreignSocial);
    setPair(d, kHealth, a.health + job.foreignHealth);
    setPair(d, kForeignHealth, job.foreignHealth);
    for (const auto& r : job.edition->oldKeys->rows)
        if (r.netCell) setPair(d, r.netCell, a.netIncome[r.row]);
}

}  // namespace forms::pit11
