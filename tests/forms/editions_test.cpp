// The kit's look-up of a form's edition rows.

#include <gtest/gtest.h>

#include <string>

#include "forms/kit/editions.h"

namespace {

struct Row {
    int number = 0;
    const char* runName = nullptr;
};

const Row kRows[] = {{5, "RUN_05"}, {7, "RUN_07"}, {9, nullptr}};

TEST(FindEdition, ARowByItsNumberAndNoneForAnEditionTheFormLacks) {
    ASSERT_NE(forms::findEdition(kRows, 7), nullptr);
    EXPECT_EQ(forms::findEdition(kRows, 7), &kRows[1]);
    EXPECT_EQ(forms::findEdition(kRows, 6), nullptr);
    EXPECT_EQ(forms::findEdition(kRows, 0), nullptr);
}

TEST(FindEdition, ANameIsComparedByItsLettersNotItsAddress) {
    const std::string asked = "RUN_05";  // not the table's own pointer
    const char* copied = asked.c_str();
    EXPECT_EQ(forms::findEditionBy(kRows, copied, &Row::runName), &kRows[0]);
    EXPECT_EQ(forms::findEditionBy(kRows, asked, &Row::runName), &kRows[0]);
    EXPECT_EQ(forms::findEditionBy(kRows, "RUN_07", &Row::runName), &kRows[1]);
    // A row without a name (nullptr) is passed over, not read.
    EXPECT_EQ(forms::findEditionBy(kRows, "RUN_09", &Row::runName), nullptr);
}

}  // namespace
