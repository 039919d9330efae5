// The official-form layouts of the PIT-4R editions: each parses, and every
// cell that the edition's declaration carries has its place on the form
// (the payer's long name as the one shown instead of the short).

#include <gtest/gtest.h>

#include <set>

#include "document/form_layout.h"
#include "forms/kit/editions.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "support/layout_cells.h"

namespace {

TEST(Pit4rLayouts, EveryDeclaredCellIsOnTheForm) {
    for (const auto& e : forms::pit4r::kEditions) {
        SCOPED_TRACE(e.formCode);
        const std::set<int> placed = support::cellsPlacedOn(e.formCode);
        ASSERT_FALSE(placed.empty());
        std::set<int> wanted = {1, 2, 3, 4, 5, 6, 177, 178, 179, 180, 181, e.cells + 1};
        for (const auto& run : e.items)
            for (int n = run.first; n <= run.last; ++n) wanted.insert(n + run.offset);
        if (e.correctionKind) wanted.insert(183);
        if (e.signerPosition) wanted.insert(182);
        for (int i = 0; i < e.covidItems; ++i) wanted.insert(184 + i);
        for (int c : wanted) EXPECT_TRUE(placed.count(c)) << "cell " << c;
        for (int c : placed) EXPECT_LE(c, e.cells + 1) << "cell " << c;
    }
}

}  // namespace
