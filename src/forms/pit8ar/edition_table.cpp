#include "forms/pit8ar/edition_table.h"

namespace forms::pit8ar {
namespace {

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
    auto row = [](int n, const char* run, const char* builder, const char* code, const char* title, int year) {
        Pit8arEdition e;
        e.number = n;
        e.runName = run;
        e.builderName = builder;
        e.formCode = code;
        e.title = title;
        e.firstYear = e.lastYear = year;
        e.keyCode = "60";
        return e;
    };
    std::vector<Pit8arEdition> v;
    Pit8arEdition e7 = row(7, "PIT8AR07", "EDP8AR_07", "O7", "Deklaracja PIT-8AR (wzo`r 07)", 2018);
    e7.cells = 451;
    e7.rows = 26;
    e7.keyCode = "26";
    e7.regonInName = true;
    e7.boxes = olderBoxes(0);
    v.push_back(e7);
    Pit8arEdition e8 = row(8, "PIT8AR08", "EDP8AR_08", "O8", "Deklaracja PIT-8AR (wzo`r 08)", 2019);
    e8.cells = 452;
    e8.rows = 26;
    e8.correctionKind = true;
    e8.boxes = olderBoxes(1);
    v.push_back(e8);
    auto current = [&row](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit8arEdition e = row(n, run, builder, code, title, 2020);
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
    e10.lastYear = 0;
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
