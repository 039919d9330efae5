/*
 * Turns an edition's list of income rows into what a run needs: the summing steps with their keys,
 * the total's terms and the cells each row fills. All of these walk the first `rows` entries of
 * the same list, so an index names the same row throughout. The amount payable draws on the total
 * and the remuneration, so it comes last.
 */
#include "forms/pit8ar/rows.h"

#include <map>

namespace forms::pit8ar {

const char* const kRowWord = " dla rubryki ";

const std::vector<IncomeRow>& currentRows() {
    // An entry's position is its row index, and shorter editions take only the front, so an
    // insertion in the middle shifts both. A row with grosze needs two cells a month: the one at
    // 331 runs to 354, and the next starts at 355.
    static const std::vector<IncomeRow> v = {
        {1, 65, false, 1},    {2, 17, false, 2},    {3, 29, false, 3},    {5, 41, false, 4},    {6, 271, false, 5},
        {7, 283, false, 6},   {9, 295, false, 7},   {10, 53, false, 8},   {11, 259, false, 9},  {12, 307, false, 10},
        {13, 319, false, 11}, {15, 331, true, 12},  {17, 355, true, 13},  {18, 101, true, 14},  {20, 125, false, 15},
        {21, 137, false, 16}, {23, 379, false, 17}, {25, 149, false, 18}, {26, 161, false, 19}, {27, 173, false, 20},
        {28, 391, false, 21}, {29, 403, false, 22}, {30, 415, false, 23}, {32, 427, false, 24}, {34, 439, false, 31},
        {35, 185, false, 32}, {36, 459, false, 25}, {38, 471, false, 26}, {40, 483, false, 27}, {42, 495, false, 28},
        {44, 507, false, 29}, {46, 519, false, 30},
    };
    return v;
}

const std::vector<IncomeRow>& olderRows() {
    static const std::vector<IncomeRow> v = {
        {1, 17, false, 1},    {2, 29, false, 2},    {3, 41, false, 3},    {5, 53, false, 4},   {6, 65, false, 5},
        {7, 77, true, 6},     {10, 101, true, 7},   {11, 125, false, 8},  {12, 137, false, 9}, {14, 149, false, 10},
        {15, 161, false, 11}, {16, 173, false, 12}, {17, 185, false, 13}, {0, 259, false, 14},
    };
    return v;
}

std::string boxKey(const Pit8arEdition& e, size_t index) {
    std::string key = std::string(e.keyCode) + std::to_string((*e.incomeRows)[index].boxCode) + "5";
    // The key of a one-digit box ends in a blank: "6015 " does not take
    // the rows of "60155".
    key.resize(5, ' ');
    return key;
}

namespace {

// Per edition, made once: the tables are built from the edition's number
// of rows and its key code.
template <typename T, typename Make>
const T& perEdition(const Pit8arEdition& e, Make make) {
    // The edition number alone is the key, so a second edition with the same number would get the
    // first one's table. Map nodes do not move, so references handed out stay valid as others are
    // added.
    static std::map<int, T> made;
    auto it = made.find(e.number);
    if (it == made.end()) it = made.emplace(e.number, make(e)).first;
    return it->second;
}

}  // namespace

const std::vector<SumStep>& sumSteps(const Pit8arEdition& e) {
    return perEdition<std::vector<SumStep>>(e, [](const Pit8arEdition& ed) {
        std::vector<SumStep> v;
        for (size_t i = 0; i < static_cast<size_t>(ed.rows); ++i) {
            const IncomeRow& r = (*ed.incomeRows)[i];
            // No step is made, but `i` still advances, so later rows keep their places.
            if (r.boxCode == 0) continue;
            SumStep s;
            s.keys = {boxKey(ed, i)};
            s.into = i;
            // The rows kept with grosze are not asked about them.
            s.groszeTest = !r.grosze;
            // For box 34, at index 24, the message says 31 by the form's numbering and 25 by
            // position.
            s.row = ed.formRowNumbers ? r.formNumber : static_cast<int>(i) + 1;
            s.what = "(podatek)";
            v.push_back(s);
        }
        return v;
    });
}

RowSum totalOf(const Pit8arEdition& e) {
    RowSum s{row::kTotal, {}, {}};
    for (size_t i = 0; i < static_cast<size_t>(e.rows); ++i) s.plus.push_back(i);
    return s;
}

RowSum payable() { return {row::kPayable, {row::kTotal}, {row::kRemuneration}}; }

const CellLayout& rowCells(const Pit8arEdition& e) {
    return perEdition<CellLayout>(e, [](const Pit8arEdition& ed) {
        CellLayout v;
        for (size_t i = 0; i < static_cast<size_t>(ed.rows); ++i) {
            const IncomeRow& r = (*ed.incomeRows)[i];
            v.push_back({i, r.firstCell, r.grosze ? CellForm::Pair : CellForm::Rounded});
        }
        // Twelve pairs from 197 end at 220, just before the remuneration at 221.
        v.push_back({row::kTotal, 197, CellForm::Pair});
        return v;
    });
}

const CellLayout& dueCells() {
    static const CellLayout v = {{row::kRemuneration, 221, CellForm::AsHeld}, {row::kPayable, 233, CellForm::Pair}};
    return v;
}

}  // namespace forms::pit8ar
