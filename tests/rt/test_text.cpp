#include <gtest/gtest.h>

#include <string>

#include "rt/text.h"

namespace {

// Trailing blanks are passed eight at a time: every count around and across
// that step, blanks inside the text and other white space kept.
TEST(Trim, TrailingBlanksOfEveryLength) {
    for (size_t text = 0; text <= 10; ++text)
        for (size_t blanks = 0; blanks <= 25; ++blanks) {
            const std::string body = std::string(text, 'a') + (text > 2 ? std::string("\t b") : std::string());
            const std::string s = body + std::string(blanks, ' ');
            EXPECT_EQ(rt::trimRightView(s), body) << text << " letters, " << blanks << " blanks";
            EXPECT_EQ(rt::trim("  " + s), body);
        }
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"        ", ""},
        {"ab      cd        ", "ab      cd"},
        {"x               \t", "x               \t"},
        {"Kowalski                      ", "Kowalski"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::trimRightView(c.in), c.out) << '"' << c.in << '"';
    EXPECT_TRUE(rt::isBlank(std::string(17, ' ')));
    EXPECT_FALSE(rt::isBlank(std::string(16, ' ') + "0"));
}

// Leading blanks too: every count around and across the step of eight.
TEST(Trim, LeadingBlanksOfEveryLength) {
    for (size_t text = 0; text <= 10; ++text)
        for (size_t blanks = 0; blanks <= 25; ++blanks) {
            const std::string body = (text > 2 ? std::string("b \t") : std::string()) + std::string(text, 'a');
            const std::string s = std::string(blanks, ' ') + body;
            EXPECT_EQ(rt::trimLeftView(s), body) << text << " letters, " << blanks << " blanks";
            EXPECT_EQ(rt::trim(s + "  "), body);
        }
    EXPECT_EQ(rt::trimLeftView("            1 234.00"), "1 234.00");
    EXPECT_EQ(rt::trimLeftView("\t        x"), "\t        x");
    EXPECT_EQ(rt::trimLeftView(std::string(17, ' ')), "");
}

}  // namespace
