// The program's one registration list against its menu: the menu shows
// only registered names, so a built function left out of the list would
// silently vanish from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <filesystem>

#include "family/screen/menu_tree.h"
#include "forms/common/editions.h"
#include "forms/pit11/edition_table.h"
#include "forms/pit40/edition_table.h"
#include "forms/pit8c/edition_table.h"
#include "forms/pit4r/edition_table.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"
#include "shell/declaration/dispatch_table.h"

namespace {

// The menu functions built so far; a new form run adds its names here.
const char* const kBuiltMenuFunctions[] = {
    "PIT11_27", "PIT11_26", "PIT11_25", "PIT11_24", "PIT11_23", "PIT11_22", "PIT11_21",  // PIT-11
    "PIT11_20", "PIT11_19", "PIT11_18", "PIT11_17",
    "PIT4R_11", "PIT4R_10", "PIT4R_09", "PIT4R_08", "PIT4R_07", "PIT4R_06", "PIT4R_05",  // PIT-4R
    "PIT8AR10", "PIT8AR09", "PIT8AR08", "PIT8AR07", "PIT8AR06", "PIT8AR05", "PIT8AR04",   // PIT-8AR
    "PIT8AR03",
    "PIT40_22", "PIT40_21", "PIT40_20", "PIT40_19",                                       // PIT-40
    "PIT8C_09", "PIT8C_08", "PIT8C_07",                                                   // PIT-8C
    "PIT4_17", "PIT4DW_1", "PIT2_06",                                                     // PIT-4, PIT-4 DW, PIT-2
    "AKT_ALG_21", "AKT_ALG20A", "AKT_ALG_20", "AKT_ALG_19", "POP_ALG_18",                // algorithm editors
    "ODCZYT", "ZAPIS", "INNE", "TABELA", "LOAD_KOD",                                      // algorithm sets
    "PAR_PODAT", "DATY", "PARAM_DK", "WYBOR_URZ", "_PODATNIK",                            // parameters
};

TEST(VevevezRegistration, EveryBuiltMenuFunctionIsRegistered) {
    rt::Functions f;
    forms::registerVevevez(f);
    const std::vector<std::string> menu = family::screen::menuFunctionNames();
    for (const char* name : kBuiltMenuFunctions) {
        EXPECT_NE(std::find(menu.begin(), menu.end(), name), menu.end()) << name << " is not in the menu";
        EXPECT_TRUE(f.exists(name)) << name;
    }
}

// The writer reaches an edition's builder and template by the names in its
// dispatch row; the forms keep the same names in their edition rows.  A
// name changed in one place only would leave the edition without a file.
TEST(VevevezRegistration, DispatchRowsNameTheEditionsOwnBuildersAndTemplates) {
    using shell::decl::findDeclarationRow;
    for (const auto* e = forms::pit11::editionsBegin(); e != forms::pit11::editionsEnd(); ++e) {
        SCOPED_TRACE(e->number);
        // Edition 17 has no e-declaration: no row, no builder.
        auto row = findDeclarationRow("PIT-11", e->number);
        ASSERT_EQ(row.has_value(), e->builderName != nullptr);
        if (!row) continue;
        EXPECT_EQ(row->builder, e->builderName);
        EXPECT_EQ(row->templateName, e->templateName);
    }
    for (const auto& e : forms::pit4r::kEditions) {
        SCOPED_TRACE(e.number);
        auto row = findDeclarationRow("PIT-4R", e.number);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->builder, e.builderName);
    }
    // The PIT-40 editions whose file the writer makes, and only those,
    // have a row naming their builder; every PIT-8C edition has one.
    for (const auto& e : forms::pit40::kEditions) {
        SCOPED_TRACE(e.number);
        auto row = findDeclarationRow("PIT-40", e.number);
        ASSERT_EQ(row.has_value(), e.declaration());
        if (!row) continue;
        EXPECT_EQ(row->builder, e.builderName);
        EXPECT_EQ(row->templateName, e.templateName);
    }
    for (const auto& e : forms::pit8c::kEditions) {
        SCOPED_TRACE(e.number);
        auto row = findDeclarationRow("PIT-8C", e.number);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->builder, e.builderName);
        EXPECT_EQ(row->templateName, e.templateName);
    }
    // Every builder the program registers has its template.
    rt::Functions f;
    forms::registerVevevez(f);
    for (const auto& row : shell::decl::declarationRows()) {
        if (!f.exists(row.builder)) continue;
        EXPECT_TRUE(std::filesystem::exists(std::string(TORVELA_SOURCE_DIR) + "/data/xml/" + row.templateName + ".txt"))
            << row.templateName;
    }
}

}  // namespace
