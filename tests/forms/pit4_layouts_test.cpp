// The official-form layouts of the PIT-4 (U6), the PIT-4 DW (C1) and the
// PIT-2 (B6): each parses, and every cell the run fills has its place on
// the form, but those the form shows otherwise.

#include <gtest/gtest.h>

#include <set>

#include "document/form_layout.h"
#include "forms/kit/editions.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit4/pit4_edition_table.h"
#include "support/layout_cells.h"

namespace {

TEST(Pit4Layouts, EveryFilledCellIsOnTheForm) {
    struct Case {
        const char* code;
        size_t cells;
        std::set<int> elsewhere;  // shown through other cells
    } cases[] = {
        {"U6", forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4_17", &forms::pit4::MonthlyEdition::runName)->cells, {}},
        {"C1", forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4DW_1", &forms::pit4::MonthlyEdition::runName)->cells, {}},
        // The PIT-2 shows the identifier (18) in box 1, struck as cells 19
        // and 20 say, in place of the NIP (1), the PESEL (5) and the label
        // (17) the text print writes.
        {"B6", forms::pit2::pit2Edition().cells, {1, 5, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::set<int> placed = support::cellsPlacedOn(c.code);
        for (int cell = 1; cell <= static_cast<int>(c.cells); ++cell)
            EXPECT_EQ(placed.count(cell), c.elsewhere.count(cell) ? 0u : 1u) << "cell " << cell;
        for (int cell : placed) EXPECT_LE(cell, static_cast<int>(c.cells)) << "cell " << cell;
    }
}

}  // namespace
