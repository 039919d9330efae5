// The official-form layouts of the PIT-4 (U6), the PIT-4 DW (C1) and the
// PIT-2 (B6): each parses, and every cell the run fills has its place on
// the form, but those the form shows otherwise; the rows of part C are
// captioned by what they sum (the proof's by the years they sum it in).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/form_layout.h"
#include "forms/kit/editions.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit4/pit4_edition_table.h"
#include "support/files.h"
#include "support/layout_cells.h"

namespace {

TEST(Pit4Layouts, EveryFilledCellIsOnTheForm) {
    struct Case {
        const char* code;
        size_t cells;
        std::set<int> elsewhere;  // shown through other cells
    } cases[] = {
        {"U6",
         forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4_17", &forms::pit4::MonthlyEdition::runName)->cells,
         {}},
        {"C1",
         forms::findEditionBy(forms::pit4::kMonthlyEditions, "PIT4DW_1", &forms::pit4::MonthlyEdition::runName)->cells,
         {}},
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

// Column c of part C sums the older keys' row of the algorithm catalogue
// (the PIT-4's keys, and the proof's before 2020): its caption names that
// kind of income, on the official forms and on the PIT-4's text print.
// The proof's columns that the current keys fill from 2020 name what they
// hold then too (the PIT-4R's rows), and the others say they hold nothing.
TEST(Pit4Layouts, EachRowOfPartCIsCaptionedByWhatItSums) {
    struct Column {
        const char* key;       // the income key of the column
        const char* official;  // in the caption of the official forms
        const char* print;     // in the text print's
    };
    const Column columns[] = {
        {" 21  ", "Należności ze stosunku pracy", "stosunku pracy"},
        {" 41  ", "rolniczej spółdzielni", "spółdzielni"},
        {" 91  ", "art. 20 ust. 1", "art. 20 ust. 1"},
        {"101  ", "Emerytury i renty zagraniczne", "Emerytury i renty zagraniczne"},
        {"111  ", "wypłacone przez organ rentowy", "organ rentowy"},
        {"161  ", "tymczasowo aresztowanym", "aresztowan"},
        {"151  ", "Funduszu Pracy oraz Funduszu Gwarantowanych", "FP oraz FGŚP"},
        {"221  ", "Inne przychody", "Inne przychody"},
    };
    // The proof's caption of what a current advance key holds from 2020.
    const std::map<std::string, const char*> fromTwentyTwenty = {
        {"4024   ", "Zaliczki obliczone zgodnie z art. 33–35 ustawy (od 2020 r.)"},
        {"4044   ", "Zaliczki z tytułu umów aktywizacyjnych (od 2020 r.)"},
    };
    for (const char* run : {"PIT4_17", "PIT4DW_1"}) {
        SCOPED_TRACE(run);
        const auto& e =
            *forms::findEditionBy(forms::pit4::kMonthlyEditions, run, &forms::pit4::MonthlyEdition::runName);
        auto layout =
            document::FormLayout::load(std::string(TORVELA_SOURCE_DIR) + "/data/forms/" + e.formCode + ".txt");
        ASSERT_TRUE(layout) << layout.message();
        std::string print;
        if (std::string(run) == "PIT4_17")
            print = support::readFile(std::string(TORVELA_SOURCE_DIR) + "/data/text/" + e.formCode + ".txt");
        for (size_t c = 0; c < 8; ++c) {
            SCOPED_TRACE(c + 1);
            EXPECT_STREQ(forms::pit4::olderKeys().income[c], columns[c].key);
            const int income = static_cast<int>(e.firstColumn + 4 * c + 1);
            // The caption: the row's labels left of the boxes, just above
            // the line its amounts are written on, one caption a line.
            std::vector<std::string> caption;
            for (const auto& p : layout->pages)
                for (const auto& f : p.fields)
                    if (f.kind == document::FieldKind::Amount && f.cell == income)
                        for (const auto& l : p.fields)
                            if (l.kind == document::FieldKind::Label && l.x < 100 && l.text.size() > 3 &&
                                f.y - l.y >= 0 && f.y - l.y < 5)
                                caption.push_back(l.text);
            ASSERT_FALSE(caption.empty());
            EXPECT_NE(caption.front().find(columns[c].official), std::string::npos) << caption.front();
            if (e.keysByYear) {
                // The row as it stands before 2020, and from 2020 on.
                const char* current = forms::pit4::currentKeys().advance[c];
                std::vector<std::string> expected = {caption.front()};
                if (c > 0) EXPECT_NE(caption.front().find("(do 2019 r.)"), std::string::npos) << caption.front();
                if (current && c > 0) expected.push_back(fromTwentyTwenty.at(current));
                EXPECT_EQ(caption, expected);
            }
            if (print.empty()) continue;
            const std::string field = "{" + std::to_string(income) + ":";
            const size_t at = print.find(field);
            ASSERT_NE(at, std::string::npos) << field;
            const std::string line = print.substr(print.rfind('\n', at) + 1, at - print.rfind('\n', at) - 1);
            EXPECT_NE(line.find(columns[c].print), std::string::npos) << line;
        }
    }
}

}  // namespace
