// Stage 1 of the per-employee routine of editions 23 and 24: the twelve
// income rows from the five-character box keys of those editions, their
// cells, and (edition 24) the other incomes of row F with the signatories.

#include <optional>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "forms/common/engine_in_use.h"
#include "forms/common/run_support.h"
#include "forms/pit11/employee_routine.h"
#include "rt/vars.h"

namespace forms::pit11 {
namespace {

using rt::Money;

constexpr int kRows23 = 12;

// The five row-code-18 activities that row 7 adds up, by their sub-codes;
// the column-kind digit follows.  "18104" is written whole, so its key has
// no padding.
const char* const kRow7[] = {"181", "186", "1810", "188", "1811"};

std::string key(const std::string& code, char kind) {
    std::string k = code + kind;
    k.resize(5, ' ');
    return k;
}

// One income row: its keys (nullptr: the amount is not asked for) and its
// cells (0: the form has none).
struct Row23 {
    int row;
    const char *income, *costs, *exempt, *advance;
    int incomeCell, costsCell, netCell, exemptCell, advanceCell;
};
const Row23 kRowTable[] = {
    {1, " 21  ", " 22  ", " 27  ", " 24  ", 34, 36, 42, 44, 46},
    {2, "241  ", "242  ", nullptr, nullptr, 38, 40, 0, 0, 0},
    {3, " 41  ", nullptr, nullptr, " 44  ", 47, 0, 49, 0, 51},
    {4, "101  ", nullptr, "107  ", "104  ", 52, 0, 54, 56, 58},
    {5, "161  ", nullptr, nullptr, "164  ", 59, 0, 61, 0, 63},
    {6, "151  ", nullptr, nullptr, "154  ", 64, 0, 66, 0, 68},
    {7, nullptr, nullptr, nullptr, nullptr, 69, 71, 73, 0, 75},  // the five keys of kRow7
    {8, "1831 ", "1832 ", nullptr, "1834 ", 76, 78, 80, 0, 82},
    {9, "201  ", "202  ", nullptr, "204  ", 83, 85, 87, 0, 89},
    {10, "211  ", "212  ", nullptr, "214  ", 90, 92, 94, 0, 96},
    {11, "221  ", nullptr, "227  ", "224  ", 97, 0, 99, 101, 103},
    {12, nullptr, nullptr, nullptr, nullptr, 123, 0, 0, 0, 0},  // not fed in this edition
};

// The row codes whose social (6) and health (9) contributions are added:
// every code but that of row 2, and all six activities of code 18.
const char* const kContributionCodes[] = {" 2",  " 4",   "10",  "16", "15", "181", "186",
                                          "1810", "183", "188", "1811", "20", "21", "22"};

BoxAmounts computeAmounts23(bool rowF) {
    EngineInUse engine;
    auto k = [&](const char* key) { return key ? engine->kwota(key) : Money(); };
    auto row7 = [&](char kind) {
        Money s;
        for (const char* code : kRow7) s += engine->kwota(key(code, kind));
        return s;
    };

    BoxAmounts a;
    for (const auto& r : kRowTable) {
        a.przychod[r.row] = k(r.income);
        a.koszty[r.row] = k(r.costs);
        a.dochZwol[r.row] = k(r.exempt);
        a.zaliczka[r.row] = k(r.advance);
    }
    a.przychod[7] = row7('1');
    a.koszty[7] = row7('2');
    a.zaliczka[7] = row7('4');

    // Grosze in an advance: the rows first, then each activity of row 7 on
    // its own, so that halves that add up to whole złoty still show.
    for (int i : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        if (a.zaliczka[i].groszePart() > 0) a.groszeInAdvances = true;
    if (!a.groszeInAdvances)
        for (const char* code : kRow7)
            if (engine->kwota(key(code, '4')).groszePart() > 0) {
                a.groszeInAdvances = true;
                break;
            }

    for (const char* code : kContributionCodes) {
        a.spolecz += engine->kwota(key(code, '6'));
        a.zdrPO += engine->kwota(key(code, '9'));
    }
    a.przyZw = k("251  ");

    // Row F: three named slots; the total is of every component, so that a
    // fourth one is not lost from it.
    if (rowF)
        if (auto parts = engine->breakdown(" 91  ")) {
            size_t slot = 0;
            for (const auto& c : *parts) {
                if (c.value.isZero()) continue;
                a.przychF[3] += c.value;
                if (slot == 3) continue;
                a.przychF[slot] = c.value;
                a.rodzajF[slot] = c.name;
                ++slot;
            }
        }

    for (int i = 1; i <= kRows23; ++i) {
        a.pRzychod += a.przychod[i];
        a.kOszty += a.koszty[i];
        a.zAliczka += roundedZloty(a.zaliczka[i]);
        a.dOchzwol += a.dochZwol[i];
        Money d;
        // Row 2 has no cell of its own: row 1 shows both; row 12 goes with 9.
        if (i == 1) d = a.przychod[1] + a.przychod[2] - a.koszty[1] - a.koszty[2];
        else if (i == 9) d = a.przychod[9] + a.przychod[12] - a.koszty[9];
        else if (i != 2 && i != 12) d = a.przychod[i] - a.koszty[i];
        a.dochod[i] = d.isNegative() ? Money() : d;
    }
    return a;
}

void amountsStage(EmployeeJob& job, bool rowF) {
    double kind = fieldNum("main_2", "rodznrid");
    job.pozTabRodz = kind == 0 ? 1 : static_cast<int>(kind);
    job.area = db::areas().current();
    setCell(2, padLeft(std::to_string(static_cast<long>(varNum("rok_ud"))), 4));

    job.amounts = computeAmounts23(rowF);
    const BoxAmounts& a = job.amounts;
    publishAmounts(a, kRows23);
    warnAboutGrosze(a);

    for (const auto& r : kRowTable) {
        setPair(r.incomeCell, a.przychod[r.row]);
        if (r.costsCell) setPair(r.costsCell, a.koszty[r.row]);
        if (r.exemptCell) setPair(r.exemptCell, a.dochZwol[r.row]);
        if (r.advanceCell) setWhole(r.advanceCell, a.zaliczka[r.row]);
    }
    setPair(112, Money());  // a box this edition always leaves at zero
    setPair(114, a.przyZw);

    if (rowF) {
        setPair(131, Money());
        setCell(133, a.rodzajF[0]);
        setCell(136, a.rodzajF[1]);
        setCell(139, a.rodzajF[2]);
        setPair(134, a.przychF[0]);
        setPair(137, a.przychF[1]);
        setPair(140, a.przychF[2]);
        setPair(142, a.przychF[3]);
        setPair(144, Money());
        // The authorised person signs only a form with other incomes; the
        // cells are cleared for the others, so that no name of an earlier
        // employee's form stays on this one.
        bool authorised = !a.przychF[3].isZero();
        setCell(146, varText("pl_stanowisko"));
        setCell(147, authorised ? varText("pl_up_imie") : std::string());
        setCell(148, authorised ? varText("pl_up_nazwisko") : std::string());
        setCell(149, authorised ? varText("pl_up_stanowisko") : std::string());
    }
    // The signatory, for every employee as the run has it.
    setCell(117, varText("pl_imie"));
    setCell(118, varText("pl_nazwisko"));
    // Edition 23: cell 129 is the taxpayer section's and stays empty (24
    // keeps the payer's filler there).
    if (!rowF) setCell(129, std::string());

    setCell(3, fieldTrim("skarbowy", "nazwa"));
    setVar("_kod_us", fieldText("skarbowy", "kod_urzedu"));
    setCell(4, std::string(job.czyKorekta ? "@2" : "@1"));
}

}  // namespace

void boxAmountsStage23(EmployeeJob& job) { amountsStage(job, false); }
void boxAmountsStage24(EmployeeJob& job) { amountsStage(job, true); }

void contributionCells23(const EmployeeJob& job) {
    const BoxAmounts& a = job.amounts;
    setPair(104, a.spolecz + job.zagrSp);
    setPair(106, job.zagrSp);
    setPair(108, a.zdrPO + job.zagrZdr);
    setPair(110, job.zagrZdr);
    for (const auto& r : kRowTable)
        if (r.netCell) setPair(r.netCell, a.dochod[r.row]);
}

}  // namespace forms::pit11
