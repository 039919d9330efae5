// The box amounts of the per-employee routine: every amount box from the tax
// algorithms, the rounded advances, the row F breakdown and row G.

#include <algorithm>
#include <array>

#include "algorithms/run_engine.h"
#include "db/field_list.h"
#include "db/work_areas.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/other_income.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"

namespace forms::pit11 {
namespace {

using rt::Money;

// The seven sub-positions of row E4, in the order every E4 sum adds them:
// the keys "5056" + sub-position + kind, blank-padded to seven characters.
constexpr int kE4Subs = 7;
// Each object holds the keys of one kind. Sub-position "67" with kind '1' gives "5056671", and
// sub-position "1" gives "505611" and one blank.
struct E4Keys {
    std::array<std::array<char, 8>, kE4Subs> key{};
    explicit E4Keys(char kind) {
        const char* const subs[kE4Subs] = {"1", "67", "3", "6", "8", "66", "11"};
        for (int i = 0; i < kE4Subs; ++i) {
            std::string k = std::string("5056") + subs[i] + kind;
            // The longest key is exactly seven characters, so this pads the shorter ones and cuts
            // none.
            k.resize(7, ' ');
            std::copy(k.begin(), k.end(), key[static_cast<size_t>(i)].begin());
        }
    }
    // The view points into this object's own array, so it must not outlive it. The index is not
    // checked and has to stay in 0 to 6.
    std::string_view operator[](int i) const { return {key[static_cast<size_t>(i)].data(), 7}; }
};

// A null costs or advance key means the amount is not asked for, and the row keeps its default.
// `index` is the place in the arrays of BoxAmounts, not the order in the table.
struct RowKeys {
    int index;
    const char* income;
    const char* costs;
    const char* advance;
};
// Rows of the form and their keys; index 7 (E4) is the sum of sub-keys.
const RowKeys kRowKeys[] = {
    {1, "50511  ", "50512  ", "50514  "},  {2, "50521  ", "50522  ", nullptr}, {15, "50531  ", "50532  ", "50534  "},
    {16, "50541  ", "50542  ", nullptr},   {4, "50551  ", nullptr, "50554  "}, {13, "50571  ", "50572  ", "50574  "},
    {14, "50581  ", "50582  ", "50584  "}, {9, "50591  ", nullptr, "50594  "}, {12, "50601  ", "50602  ", nullptr},
    {11, "50611  ", "50612  ", "50614  "},
};

}  // namespace

// Fills a fresh BoxAmounts for the employee the engine stands on. The rows come first, because the
// grosze check, the totals and the net incomes are all worked out from them.
BoxAmounts computeAmounts() {
    // Static, so the key strings are put together on the first call and reused for every later
    // employee.
    static const E4Keys e4Income('1'), e4Costs('2'), e4Advance('4'), e4Social('6'), e4Health('9');
    EngineInUse engine;
    // Every box is of the one employee: read who he is once.
    const algorithms::Employee employee = engine->employee();
    auto k = [&](std::string_view key) { return engine->amount(employee, key); };
    auto e4 = [&](const E4Keys& keys) {
        Money s;
        for (int i = 0; i < kE4Subs; ++i) s += k(keys[i]);
        return s;
    };
    // The advances of E4 one by one: their sum is a row, and each is
    // looked at again for grosze.
    std::array<Money, kE4Subs> e4Advances;
    for (int i = 0; i < kE4Subs; ++i) e4Advances[static_cast<size_t>(i)] = k(e4Advance[i]);

    BoxAmounts a;
    for (const auto& r : kRowKeys) {
        a.income[r.index] = k(r.income);
        if (r.costs) a.costs[r.index] = k(r.costs);
        if (r.advance) a.advances[r.index] = k(r.advance);
    }
    // Row 7 has no entry in kRowKeys, so its three amounts are set here from the sub-positions.
    a.income[7] = e4(e4Income);
    a.costs[7] = e4(e4Costs);
    for (const Money& m : e4Advances) a.advances[7] += m;
    a.exemptUnderCode25 = k("251  ");
    a.exemptStipends = k("50631  ");
    a.exemptEmployment = k("50641  ");
    a.exemptMandates = k("50651  ");
    a.exemptEmploymentAndMandates = a.exemptEmployment + a.exemptMandates;
    a.exemptIncome[1] = k("50517  ");
    a.exemptIncome[3] = k("50537  ");
    a.exemptIncome[4] = k("50557  ");
    a.exemptIncome[11] = k("50617  ");

    // The parts go in beside the rows because a sum can hide grosze: two E4 advances of 10.50 and
    // 20.50 make a row of 31.00, yet each is rounded money. The rows listed are those with an
    // advance key, and row 7.
    a.groszeInAdvances = groszeInAdvances(a, {1, 15, 4, 7, 13, 14, 9, 11}, e4Advances);

    // Contributions are split by row key into three separate sums: the ordinary rows, 5053 and
    // 5058, and the exempt 5064 and 5065. Kind 6 is social and kind 9, below, is health; a new
    // row's key belongs in one sum of each kind.
    a.social = k("50516  ") + e4(e4Social) + k("50576  ") + k("50596  ") + k("50616  ");
    a.socialUnder26 = k("50536  ") + k("50586  ");
    a.socialOnExempt = k("50646  ") + k("50656  ");
    a.health = k("50519  ") + e4(e4Health) + k("50579  ") + k("50599  ") + k("50619  ");
    a.healthUnder26 = k("50539  ") + k("50589  ");
    a.healthOnExempt = k("50649  ") + k("50659  ");

    takeRowF(a, otherIncome(engine->breakdown(employee, "50621  ")));
    addRowTotals(a, kRows);
    // Row 1 answers for row 2 as well, and row 9 for row 12, so rows 2 and 12 keep a net of zero.
    // Incomes of 5000 and 1000 with costs of 250 and 300 give row 1 a net of 5450.
    for (int i = 1; i <= kRows; ++i) {
        Money d;
        if (i == 1) d = a.income[1] + a.income[2] - a.costs[1] - a.costs[2];
        else if (i == 15) d = a.income[15] + a.income[16] - a.costs[15] - a.costs[16];
        else if (i == 9) d = a.income[9] + a.income[12] - a.costs[12];
        else if (i == 12) d = Money();
        else if (i > 2 && i < 17) d = a.income[i] - a.costs[i];
        // Costs above the income give zero, not a loss: 200 less 300 is stored as 0.
        a.netIncome[i] = d.isNegative() ? Money() : d;
    }
    return a;
}

// Advances are tested after rounding, so one that rounds to zero counts as no amount. Net incomes
// and totals are not tested, since they derive from the rows that are.
bool carriesNoAmount(const BoxAmounts& a) {
    for (int i = 1; i <= kRows; ++i)
        if (!a.income[i].isZero() || !a.costs[i].isZero() || !a.exemptIncome[i].isZero() ||
            !roundedZloty(a.advances[i]).isZero())
            return false;
    for (const Money& m :
         {a.social, a.socialUnder26, a.socialOnExempt, a.health, a.healthUnder26, a.healthOnExempt, a.exemptUnderCode25,
          a.exemptStipends, a.exemptEmployment, a.exemptMandates, a.exemptEmploymentAndMandates})
        if (!m.isZero()) return false;
    for (const Money& m : a.rowFAmounts)
        if (!m.isZero()) return false;
    return true;
}

// The fourth amount is the total as `other` gives it, not a sum of the three named slots, and it
// has no name.
void takeRowF(BoxAmounts& a, const OtherIncome& other) {
    for (size_t i = 0; i < 3; ++i) {
        a.rowFAmounts[i] = other.amount[i];
        a.rowFNames[i] = other.name[i];
    }
    a.rowFAmounts[3] = other.total;
}

// Looks at the amounts before any rounding. Empty `parts` leaves the answer to the rows alone.
bool groszeInAdvances(const BoxAmounts& a, std::initializer_list<int> rows, std::span<const Money> parts) {
    for (int i : rows)
        if (a.advances[i].groszePart() > 0) return true;
    for (const Money& m : parts)
        if (m.groszePart() > 0) return true;
    return false;
}

// Adds onto the totals already in `a`, so it is to run once on a fresh BoxAmounts. Each advance is
// rounded before it is added, so the total agrees with the whole amounts shown in the rows;
// rounding the sum instead could differ by a złoty or more.
void addRowTotals(BoxAmounts& a, int rows) {
    for (int i = 1; i <= rows; ++i) {
        a.incomeTotal += a.income[i];
        a.costsTotal += a.costs[i];
        a.roundedAdvancesTotal += roundedZloty(a.advances[i]);
        a.exemptIncomeTotal += a.exemptIncome[i];
    }
}

// Unused slots are written too, with a blank name and a zero pair, so the result does not depend
// on what the vector held before.
void rowFCells(rt::Array& d, const BoxAmounts& a) {
    setPair(d, cells::kRowFBefore, Money());
    for (size_t i = 0; i < 3; ++i) setCell(d, cells::kRowFNames[i], a.rowFNames[i]);
    for (size_t i = 0; i < 3; ++i) setPair(d, cells::kRowFAmounts[i], a.rowFAmounts[i]);
    setPair(d, cells::kRowFTotal, a.rowFAmounts[3]);
}

// Does nothing once the run's warning has been passed. A yes stops the run, a no lets it go on;
// boxAmountsStage does not test which it was.
void warnAboutGrosze(RunState& run, const BoxAmounts& a) {
    if (!a.groszeInAdvances || run.warningPassed()) return;
    bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                         lines({"U pracownika: " + fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko"),
                                "wykryto w archiwum grosze w zaliczkach na podatek.",
                                "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                                "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!"}));
    if (stop) run.stop();
    else run.passWarning();
}

// Computes the amounts first and then fills the cells. Some later steps read cells back from the
// vector, so the order of the blocks matters.
void boxAmountsStage(EmployeeJob& job) {
    job.area = db::areas().current();
    const std::string year = padLeft(std::to_string(job.run().year()), 4);
    setCell(cells::kYear, year);

    job.amounts = computeAmounts();
    const BoxAmounts& a = job.amounts;
    warnAboutGrosze(job.run(), a);

    // Every cell below is of the one vector, found once.
    rt::Array& d = dane();
    // A cell number of 0 means the form has no such box. The exempt amount is looked up by
    // `exemptOf`, which may be another row than the one its income comes from.
    for (const auto& c : cells::kKeyRows) {
        setPair(d, c.income, a.income[c.row]);
        if (c.costs) setPair(d, c.costs, a.costs[c.row]);
        if (c.exempt) setPair(d, c.exempt, a.exemptIncome[c.exemptOf]);
        if (c.advance) setWhole(d, c.advance, a.advances[c.row]);
    }
    // The rounded advances of rows E1 and E8 stand together: box 33 when row
    // E1 has income, box 68 when it has none.
    double e1 = cell(cells::kRow1Income).asNum() + cell(cells::kRow1Income + 1).asNum() +
                cell(cells::kRow2Income).asNum() + cell(cells::kRow2Income + 1).asNum();
    // Both advances are read from the cells the loop has just filled, and before either is
    // overwritten below. With 120 and 30 and some income in row E1, its box gets 150 and the other
    // 0.
    double both = cell(cells::kRow1Advance).asNum() + cell(cells::kRow11Advance).asNum();
    setCell(d, e1 > 0 ? cells::kRow1Advance : cells::kRow11Advance, both);
    setCell(d, e1 > 0 ? cells::kRow11Advance : cells::kRow1Advance, 0.0);

    rowFCells(d, a);

    setCell(d, cells::kSignatoryFirstName, runvar::pl_imie().text());
    setCell(d, cells::kSignatorySurname, runvar::pl_nazwisko().text());
    setCell(d, cells::kSignatoryPosition, runvar::pl_stanowisko().text());
    // Reads the total that rowFCells has just written. Both cells of the pair are added, so an
    // amount held only in the second still counts.
    bool authorised = cell(cells::kRowFTotal).asNum() + cell(cells::kRowFTotal + 1).asNum() > 0;
    // Without other incomes the three cells are blanked, not skipped, so no earlier name can stay
    // in them.
    setCell(d, cells::kAuthorisedFirstName, authorised ? runvar::pl_up_imie().text() : std::string());
    setCell(d, cells::kAuthorisedSurname, authorised ? runvar::pl_up_nazwisko().text() : std::string());
    setCell(d, cells::kAuthorisedPosition, authorised ? runvar::pl_up_stanowisko().text() : std::string());

    setPair(d, cells::kExemptStipend, a.exemptStipends);
    setPair(d, cells::kAlwaysZero, Money());
    setPair(d, cells::kExemptKey, a.exemptUnderCode25);
    setPair(d, cells::kExemptIncome, a.exemptEmploymentAndMandates);
    setPair(d, cells::kExemptEmployment, a.exemptEmployment);
    setPair(d, cells::kExemptMandate, a.exemptMandates);

    // The numbers passed to `office` below follow the order of this list: 0 is the name, 1 the
    // office code.
    static const db::FieldList office("skarbowy", {"nazwa", "kod_urzedu"});
    setCell(d, cells::kTaxOffice, std::string(office.trimmed(0)));
    // A run may have no context, and then the office code is not handed on.
    if (RunContext* run = job.run().context) run->officeCode = std::string(office.text(1));
    setCell(d, cells::kPurpose, std::string(job.correction ? "@2" : "@1"));
}

}  // namespace forms::pit11
