// Stage 1 of the per-employee routine: every amount box from the tax
// algorithms, the rounded advances, the row F breakdown and row G.

#include <memory>
#include <optional>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "forms/common/engine_in_use.h"
#include "forms/pit11/employee_routine.h"
#include "forms/common/run_support.h"
#include "rt/vars.h"
#include "rt/text.h"

namespace forms::pit11 {
namespace {

using rt::Money;

// The seven sub-positions of row E4, in the order every E4 sum adds them.
const char* const kE4Sub[] = {"1 ", "67", "3 ", "6 ", "8 ", "66", "11"};

std::string e4Key(const char* sub, char kind) {
    std::string s(sub);
    std::string key = "5056" + rt::trim(s) + kind;
    key.resize(7, ' ');
    return key;
}

struct RowKeys {
    int index;
    const char* income;
    const char* costs;
    const char* advance;
};
// Rows of the form and their keys; index 7 (E4) is the sum of sub-keys.
const RowKeys kRowKeys[] = {
    {1, "50511  ", "50512  ", "50514  "},  {2, "50521  ", "50522  ", nullptr},
    {15, "50531  ", "50532  ", "50534  "}, {16, "50541  ", "50542  ", nullptr},
    {4, "50551  ", nullptr, "50554  "},    {13, "50571  ", "50572  ", "50574  "},
    {14, "50581  ", "50582  ", "50584  "}, {9, "50591  ", nullptr, "50594  "},
    {12, "50601  ", "50602  ", nullptr},   {11, "50611  ", "50612  ", "50614  "},
};

}  // namespace

BoxAmounts computeAmounts() {
    EngineInUse engine;
    auto k = [&](const char* key) { return engine->kwota(key); };
    auto e4 = [&](char kind) {
        Money s;
        for (const char* sub : kE4Sub) s += engine->kwota(e4Key(sub, kind));
        return s;
    };

    BoxAmounts a;
    for (const auto& r : kRowKeys) {
        a.przychod[r.index] = k(r.income);
        if (r.costs) a.koszty[r.index] = k(r.costs);
        if (r.advance) a.zaliczka[r.index] = k(r.advance);
    }
    a.przychod[7] = e4('1');
    a.koszty[7] = e4('2');
    a.zaliczka[7] = e4('4');
    a.przyZw = k("251  ");
    a.przyZwSty = k("50631  ");
    a.przyZwP87 = k("50641  ");
    a.przyZwP88 = k("50651  ");
    a.przyZwP86 = a.przyZwP87 + a.przyZwP88;
    a.dochZwol[1] = k("50517  ");
    a.dochZwol[3] = k("50537  ");
    a.dochZwol[4] = k("50557  ");
    a.dochZwol[11] = k("50617  ");

    // Grosze in an advance: the row sums first, then each E4 sub-position
    // on its own, so that halves that add up to whole złoty still show.
    for (int i : {1, 15, 4, 7, 13, 14, 9, 11})
        if (a.zaliczka[i].groszePart() > 0) a.groszeInAdvances = true;
    if (!a.groszeInAdvances)
        for (const char* sub : kE4Sub)
            if (engine->kwota(e4Key(sub, '4')).groszePart() > 0) {
                a.groszeInAdvances = true;
                break;
            }

    a.spolecz = k("50516  ") + e4('6') + k("50576  ") + k("50596  ") + k("50616  ");
    a.spolecz26 = k("50536  ") + k("50586  ");
    a.spolP8788 = k("50646  ") + k("50656  ");
    a.zdrPO = k("50519  ") + e4('9') + k("50579  ") + k("50599  ") + k("50619  ");
    a.zdrPO26 = k("50539  ") + k("50589  ");
    a.zdrP8788 = k("50649  ") + k("50659  ");

    // The form has three named slots and their total.  The total is of
    // every component; with more than three, the third slot carries the
    // third and all the rest under the name "inne", so that the slots still
    // add up to the total and no component goes unshown.
    if (auto parts = engine->breakdown("50621  ")) {
        size_t slot = 0, count = 0;
        for (const auto& c : *parts)
            if (!c.value.isZero()) ++count;
        for (const auto& c : *parts) {
            if (c.value.isZero()) continue;
            a.przychF[3] += c.value;
            a.przychF[slot] += c.value;
            if (slot < 2) {
                a.rodzajF[slot++] = c.name;
            } else {
                a.rodzajF[2] = count > 3 ? std::string("inne") : c.name;
            }
        }
    }

    for (int i = 1; i <= kRows; ++i) {
        a.pRzychod += a.przychod[i];
        a.kOszty += a.koszty[i];
        a.zAliczka += roundedZloty(a.zaliczka[i]);
        a.dOchzwol += a.dochZwol[i];
        Money d;
        if (i == 1) d = a.przychod[1] + a.przychod[2] - a.koszty[1] - a.koszty[2];
        else if (i == 15) d = a.przychod[15] + a.przychod[16] - a.koszty[15] - a.koszty[16];
        else if (i == 9) d = a.przychod[9] + a.przychod[12] - a.koszty[12];
        else if (i == 12) d = Money();
        else if (i > 2 && i < 17) d = a.przychod[i] - a.koszty[i];
        a.dochod[i] = d.isNegative() ? Money() : d;
    }
    return a;
}

namespace {

rt::Value rowArray(const BoxAmounts::Row& row, int rows) {
    std::vector<rt::Value> v;
    for (int i = 1; i <= rows; ++i) v.emplace_back(row[i].toDouble());
    return rt::Value::array(std::move(v));
}

}  // namespace

// The run's by-name view of the amounts, for the routines that read them
// so (the family's).
void publishAmounts(const BoxAmounts& a, int rows) {
    auto set = [](const char* n, rt::Money m) { setVar(n, m.toDouble()); };
    setVar("przychod", rowArray(a.przychod, rows));
    setVar("koszty", rowArray(a.koszty, rows));
    setVar("dochod", rowArray(a.dochod, rows));
    setVar("zaliczka", rowArray(a.zaliczka, rows));
    setVar("doch_zwol", rowArray(a.dochZwol, rows));
    set("spolecz", a.spolecz);
    set("spolecz26", a.spolecz26);
    set("zdr_p_o", a.zdrPO);
    set("zdr_p_o26", a.zdrPO26);
    set("przy_zw", a.przyZw);
    set("przy_zwsty", a.przyZwSty);
    set("przy_zwP86", a.przyZwP86);
    set("przy_zwP87", a.przyZwP87);
    set("przy_zwP88", a.przyZwP88);
    set("p_rzychod", a.pRzychod);
    set("k_oszty", a.kOszty);
    set("z_aliczka", a.zAliczka);
    set("d_ochzwol", a.dOchzwol);
    std::vector<rt::Value> f, r;
    for (const auto& m : a.przychF) f.emplace_back(m.toDouble());
    for (const auto& s : a.rodzajF) r.emplace_back(s);
    setVar("przych_F", rt::Value::array(std::move(f)));
    setVar("rodzaj_F", rt::Value::array(std::move(r)));
}

void warnAboutGrosze(const BoxAmounts& a) {
    if (!a.groszeInAdvances || varNum("komunikat") >= 2) return;
    bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                         lines({"U pracownika: " + fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko"),
                                "wykryto w archiwum grosze w zaliczkach na vevevez.",
                                "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                                "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!"}));
    setVar("komunikat", stop ? 1 : 2);
}

void boxAmountsStage(EmployeeJob& job) {
    double kind = fieldNum("main_2", "rodznrid");
    job.pozTabRodz = kind == 0 ? 1 : static_cast<int>(kind);
    job.area = db::areas().current();
    const std::string year = padLeft(std::to_string(static_cast<long>(varNum("rok_ud"))), 4);
    setCell(2, year);

    job.amounts = computeAmounts();
    const BoxAmounts& a = job.amounts;
    publishAmounts(a, kRows);
    warnAboutGrosze(a);

    struct Cells {
        int index;
        int income, costs, exempt, advance;  // 0: none
    };
    const Cells kCells[] = {
        {1, 34, 36, 44, 46},       {2, 38, 40, 0, 0},      {15, 150, 152, 160, 162}, {16, 154, 156, 0, 0},
        {4, 52, 0, 56, 58},        {7, 69, 71, 0, 75},     {13, 163, 165, 0, 169},   {14, 170, 172, 0, 176},
        {9, 123, 0, 0, 89},        {12, 83, 85, 0, 0},     {11, 97, 177, 101, 103},
    };
    const int exemptIndex[] = {0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 3};  // by row index
    for (const auto& c : kCells) {
        setPair(c.income, a.przychod[c.index]);
        if (c.costs) setPair(c.costs, a.koszty[c.index]);
        if (c.exempt) setPair(c.exempt, a.dochZwol[c.index < 16 ? exemptIndex[c.index] : 0]);
        if (c.advance) setWhole(c.advance, a.zaliczka[c.index]);
    }
    // The rounded advances of rows E1 and E8 stand together: box 33 when row
    // E1 has income, box 68 when it has none.
    double e1 = cell(34).asNum() + cell(35).asNum() + cell(38).asNum() + cell(39).asNum();
    double both = cell(46).asNum() + cell(103).asNum();
    setCell(e1 > 0 ? 46 : 103, both);
    setCell(e1 > 0 ? 103 : 46, 0.0);

    setCell(133, a.rodzajF[0]);
    setCell(136, a.rodzajF[1]);
    setCell(139, a.rodzajF[2]);
    setPair(131, Money());
    setPair(134, a.przychF[0]);
    setPair(137, a.przychF[1]);
    setPair(140, a.przychF[2]);
    setPair(142, a.przychF[3]);

    setCell(117, varText("pl_imie"));
    setCell(118, varText("pl_nazwisko"));
    setCell(146, varText("pl_stanowisko"));
    bool authorised = cell(142).asNum() + cell(143).asNum() > 0;
    setCell(147, authorised ? varText("pl_up_imie") : std::string());
    setCell(148, authorised ? varText("pl_up_nazwisko") : std::string());
    setCell(149, authorised ? varText("pl_up_stanowisko") : std::string());

    setPair(144, a.przyZwSty);
    setPair(112, Money());
    setPair(114, a.przyZw);
    setPair(191, a.przyZwP86);
    setPair(193, a.przyZwP87);
    setPair(195, a.przyZwP88);

    setCell(3, fieldTrim("skarbowy", "nazwa"));
    setVar("_kod_us", fieldText("skarbowy", "kod_urzedu"));
    setCell(4, std::string(job.czyKorekta ? "@2" : "@1"));
}

}  // namespace forms::pit11
