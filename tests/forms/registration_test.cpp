// The program's one registration list against its menu: the menu shows
// only registered names, so a built function left out of the list would
// silently vanish from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "family/screen/menu_tree.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"

namespace {

// The menu functions built so far; a new form run adds its names here.
const char* const kBuiltMenuFunctions[] = {
    "PIT11_27", "PIT11_26", "PIT11_25",                      // PIT-11
    "PIT40_22", "PIT40_21",                                  // PIT-40
    "PAR_PODAT", "DATY", "PARAM_DK",                         // parameters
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

}  // namespace
