/*
 * Builds the rows for editions 5 to 11 once and looks them up by number. makeEditions starts each
 * row from one of two lambdas, older for 5 to 8 and current for 9 to 11, then overrides what
 * differs before the row is copied into the list. editions() keeps that list for the rest of the
 * program, and findEdition hands out pointers into it.
 */
#include "forms/pit4r/edition_table.h"

namespace forms::pit4r {
namespace {

Pit4rEdition named(int n, const char* run, const char* builder, const char* code, const char* title) {
    Pit4rEdition e;
    e.number = n;
    e.runName = run;
    e.builderName = builder;
    e.formCode = code;
    e.title = title;
    return e;
}

// The income years where they are established: edition 09 for 2019, 11
// from 2020.  Those of the others are only inferred (05 for 2014, 08 for
// 2018, 10 for 2020) or not known: their prompt refuses only a year 0.
std::vector<Pit4rEdition> makeEditions() {
    std::vector<Pit4rEdition> v;
    auto older = [](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit4rEdition e = named(n, run, builder, code, title);
        e.cells = 181;
        e.regonInName = true;
        e.signerPosition = false;
        e.monthly = &firstTwoShape();
        e.keys = KeySet::Editions05to07;
        e.items = {{9, 168, 8}};
        e.explanationsItem = 169;
        return e;
    };
    Pit4rEdition e5 = older(5, "PIT4R_05", "EDP4R_05", "R5", "Deklaracja PIT-4R (wzo`r5)");
    e5.textPrint = true;
    e5.justification = true;
    e5.attachment = true;
    e5.inclusion = Inclusion::NonZeroStatus;
    v.push_back(e5);
    Pit4rEdition e6 = older(6, "PIT4R_06", "EDP4R_06", "R6", "Deklaracja PIT-4R (wzo`r6)");
    e6.textPrint = true;
    e6.inclusion = Inclusion::NonZeroStatus;
    v.push_back(e6);
    Pit4rEdition e7 = older(7, "PIT4R_07", "EDP4R_07", "R7", "Deklaracja PIT-4R (wzo`r7)");
    // Each run is first item, last item and offset to the cell: 81 to 152 with 24 read cells 105
    // to 176. Items 9 to 80 end at cell 88, so cells 89 to 104 get no item.
    e7.items = {{9, 80, 8}, {81, 152, 24}};
    e7.explanationsItem = 153;
    v.push_back(e7);
    Pit4rEdition e8 = older(8, "PIT4R_08", "EDP4R_08", "R8", "Deklaracja PIT-4R (wzo`r8)");
    e8.cells = 182;
    e8.signerPosition = true;
    e8.monthly = &allRowsShape();
    e8.keys = KeySet::Edition08;
    // Items do not follow cell order: 45 to 68 read cells 117 to 140, then 69 to 132 go back to
    // cells 53 to 116.
    e8.items = {{9, 44, 8}, {45, 68, 72}, {69, 132, -16}, {133, 168, 8}};
    v.push_back(e8);

    auto current = [](int n, const char* run, const char* builder, const char* code, const char* title) {
        Pit4rEdition e = named(n, run, builder, code, title);
        e.cells = 189;
        e.correctionKind = true;
        e.covidCells = 6;
        // Items 70 to 109 read cells 53 to 92 and 110 to 121 read 105 to 116, which passes over
        // cells 93 to 104.
        e.items = {{10, 45, 7}, {46, 69, 71}, {70, 109, -17}, {110, 121, -5}, {122, 157, 19}};
        e.explanationsItem = 158;
        return e;
    };
    Pit4rEdition e9 = current(9, "PIT4R_09", "EDP4R_09", "R9", "Deklaracja PIT-4R (wzo`r9)");
    e9.cells = 183;
    e9.covidCells = 0;
    e9.items = {{10, 45, 7}, {46, 69, 71}, {70, 133, -17}, {134, 169, 7}};
    e9.explanationsItem = 170;
    e9.years = {2019, 2019};
    v.push_back(e9);
    Pit4rEdition e10 = current(10, "PIT4R_10", "EDP4R_10", "R10", "Deklaracja PIT-4R (wzo`r10)");
    e10.covidItems = 3;
    v.push_back(e10);
    Pit4rEdition e11 = current(11, "PIT4R_11", "EDP4R_11", "R11", "Deklaracja PIT-4R (wzo`r11)");
    e11.covidItems = 6;
    e11.years = {2020, 0};
    v.push_back(e11);
    return v;
}

}  // namespace

const std::vector<Pit4rEdition>& editions() {
    static const std::vector<Pit4rEdition> v = makeEditions();
    return v;
}

// Null for a number without a row, such as 4 or 12. The pointer stays valid because the static
// vector is const and never grows.
const Pit4rEdition* findEdition(int number) {
    for (const auto& e : editions())
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace forms::pit4r
