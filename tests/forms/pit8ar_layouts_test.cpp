// The official-form layouts of the PIT-8AR editions: each parses, and every
// cell that the edition's declaration carries has its place on the form
// (the payer's long name as the one shown instead of the short), and no
// field reads a cell the edition's box vector does not have.

#include <gtest/gtest.h>

#include <set>

#include "document/form_layout.h"
#include "forms/kit/editions.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "support/layout_cells.h"

namespace {

TEST(Pit8arLayouts, EveryDeclaredCellIsOnTheForm) {
    namespace cell = forms::pit8ar::cell;
    for (const auto& e : forms::pit8ar::kEditions) {
        SCOPED_TRACE(e.formCode);
        const std::set<int> shown = support::cellsPlacedOn(e.formCode);
        ASSERT_FALSE(shown.empty());
        const std::set<size_t> placed(shown.begin(), shown.end());
        std::set<size_t> wanted = {1, 2, 3, 4, 5, 6, cell::kSignerFirst, cell::kSignerSurname, e.cells + 1};
        for (const auto& r : e.boxes)
            for (int n = r.first; n <= r.last; ++n) {
                const size_t k = static_cast<size_t>(n - r.first);
                wanted.insert(r.pair ? r.firstCell + 2 * k : r.firstCell + k);
                if (r.pair) wanted.insert(r.firstCell + 2 * k + 1);
            }
        if (e.correctionKind) wanted.insert(cell::kCorrectionKind);
        if (e.signerPosition) wanted.insert(cell::kSignerPosition);
        if (e.covidFirstBox)
            for (int i = 0; i < e.covidCells; ++i) wanted.insert(cell::kCovid + static_cast<size_t>(i));
        for (size_t c : wanted) EXPECT_TRUE(placed.count(c)) << "cell " << c;
        for (size_t c : placed) EXPECT_LE(c, e.cells + 1) << "cell " << c;
    }
}

}  // namespace
