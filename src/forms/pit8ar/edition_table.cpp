#include "forms/pit8ar/edition_table.h"

#include "forms/pit8ar/rows.h"

namespace forms::pit8ar {
namespace {

// The boxes of editions 03 and 04: rows 1 to 5, the two interest rows in
// złoty and grosze, rows 8 to 13, the total, the remuneration, the amount
// payable.
std::vector<BoxRun> boxes0304() {
    return {
        {9, 68, 17}, {69, 92, 77, true}, {93, 164, 125}, {165, 176, 197, true}, {177, 188, 221}, {189, 200, 233, true},
    };
}

// Editions 05 and 06: row 14 (cells 259 to 270) takes boxes 57 to 68,
// between rows 4 and 5.
std::vector<BoxRun> boxes0506() {
    return {
        {9, 56, 17},   {57, 68, 259},  {69, 80, 65},          {81, 104, 77, true},
        {105, 176, 125}, {177, 188, 197, true}, {189, 200, 221}, {201, 212, 233, true},
    };
}

// The boxes of editions 07 and 08: edition 08 numbers each box one above
// edition 07's box of the same cells.
std::vector<BoxRun> olderBoxes(int shift) {
    const BoxRun runs[] = {
        {9, 20, 65},   {21, 56, 17},  {57, 92, 271},   {93, 104, 53},   {105, 116, 259}, {117, 140, 307},
        {141, 164, 331, true},        {165, 176, 101, true},            {177, 200, 125}, {201, 212, 379},
        {213, 248, 149}, {249, 308, 391}, {309, 320, 185}, {321, 332, 197, true}, {333, 344, 221},
        {345, 356, 233, true},
    };
    std::vector<BoxRun> v;
    for (BoxRun r : runs) {
        r.first += shift;
        r.last += shift;
        v.push_back(r);
    }
    return v;
}

// Editions 09 and 10: rows 27 to 32 (cells 459 to 530) take boxes 298 to
// 369, before the last two rows of the older editions.
std::vector<BoxRun> currentBoxes() {
    return {
        {10, 21, 65},    {22, 57, 17},    {58, 93, 271},   {94, 105, 53},   {106, 117, 259}, {118, 141, 307},
        {142, 165, 331, true},            {166, 177, 101, true},            {178, 201, 125}, {202, 213, 379},
        {214, 249, 149}, {250, 297, 391}, {298, 369, 459}, {370, 381, 439}, {382, 393, 185},
        {394, 405, 197, true},            {406, 417, 221}, {418, 429, 233, true},
    };
}

std::vector<Pit8arEdition> makeEditions() {
    // The income years are established only for edition 10 (income from
    // 2020 on); those of 07 (2018), 08 (2019) and 09 (2020) are only
    // inferred, and a year is not refused on a guess: they take any year
    // but 0, as do 03 to 06, whose years are not known.
    auto row = [](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit8arEdition e;
        e.number = n;
        e.runName = run;
        e.builderName = builder;
        e.formCode = code;
        e.title = title;
        e.keyCode = "60";
        e.incomeRows = &currentRows();
        return e;
    };
    std::vector<Pit8arEdition> v;
    // Editions 03 to 06: thirteen rows of form code 23 (and a fourteenth
    // without a key from 05), the text print, the REGON in the name, the
    // signatory without a position.
    auto older = [&row](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit8arEdition e = row(n, run, builder, code, title);
        e.keyCode = "23";
        e.incomeRows = &olderRows();
        e.regonInName = true;
        e.signerPosition = false;
        e.textPages = 4;
        e.justification = true;
        e.inclusion = Inclusion::NonZeroStatus;
        return e;
    };
    Pit8arEdition e3 = older(3, "PIT8AR03", "EDP8AR_03", "O3", "Deklaracja PIT-8AR (wzo`r 03)");
    e3.cells = 258;
    e3.rows = 13;
    e3.boxes = boxes0304();
    v.push_back(e3);
    Pit8arEdition e4 = older(4, "PIT8AR04", "EDP8AR_04", "O4", "Deklaracja PIT-8AR (wzo`r 04)");
    e4.cells = 258;
    e4.rows = 13;
    e4.boxes = boxes0304();
    v.push_back(e4);
    Pit8arEdition e5 = older(5, "PIT8AR05", "EDP8AR_05", "O5", "Deklaracja PIT-8AR (wzo`r 05)");
    e5.cells = 270;
    e5.rows = 14;
    e5.boxes = boxes0506();
    v.push_back(e5);
    // Edition 06 asks no justification, and a negative status needs the
    // dismissed employees.
    Pit8arEdition e6 = e5;
    e6.number = 6;
    e6.runName = "PIT8AR06";
    e6.builderName = "EDP8AR_06";
    e6.formCode = "O6";
    e6.title = "Deklaracja PIT-8AR (wzo`r 06)";
    e6.justification = false;
    e6.inclusion = Inclusion::PositiveStatus;
    v.push_back(e6);
    Pit8arEdition e7 = row(7, "PIT8AR07", "EDP8AR_07", "O7", "Deklaracja PIT-8AR (wzo`r 07)");
    e7.cells = 451;
    e7.rows = 26;
    e7.keyCode = "26";
    e7.regonInName = true;
    e7.boxes = olderBoxes(0);
    v.push_back(e7);
    Pit8arEdition e8 = row(8, "PIT8AR08", "EDP8AR_08", "O8", "Deklaracja PIT-8AR (wzo`r 08)");
    e8.cells = 452;
    e8.rows = 26;
    e8.correctionKind = true;
    e8.boxes = olderBoxes(1);
    v.push_back(e8);
    auto current = [&row](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit8arEdition e = row(n, run, builder, code, title);
        e.cells = 531;
        e.rows = 32;
        e.formRowNumbers = true;
        e.correctionKind = true;
        e.covidCells = 6;
        e.boxes = currentBoxes();
        return e;
    };
    // Edition 09 writes none of the 2020 months: the declarations filed in
    // that edition carry no such boxes, while edition 10 has all six.
    v.push_back(current(9, "PIT8AR09", "EDP8AR_09", "O9", "Deklaracja PIT-8AR (wzo`r 09)"));
    Pit8arEdition e10 = current(10, "PIT8AR10", "EDP8AR_10", "O10", "Deklaracja PIT-8AR (wzo`r 10)");
    e10.years = {2020, 0};
    e10.covidFirstBox = 430;
    v.push_back(e10);
    return v;
}

}  // namespace

const std::vector<Pit8arEdition>& editions() {
    static const std::vector<Pit8arEdition> v = makeEditions();
    return v;
}

const Pit8arEdition* findEdition(int number) {
    for (const auto& e : editions())
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace forms::pit8ar
