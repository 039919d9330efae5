// The one wrapping of what the boxes show (ui::wrapText), rule by rule:
// where a line breaks, what a break drops, and that no piece is wider
// than the box's line, its indent included.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tui/ui/box_text.h"

namespace {

struct Case {
    const char* name;
    std::string line;
    ui::WrapRule rule;
    std::vector<std::string> pieces;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kWord(70, 'w');
// A folder of exactly the box's width, its last separator in its last
// column.
const std::string kFolder = "C:\\KADRY\\" + std::string(59, 'K') + "\\2022\\";
// The installer's reasons: a blank only where it would leave a short line.
const ui::WrapRule kInstaller{.after = "\\", .shortest = ui::kBoxWidth / 2};
ui::WrapRule indented(ui::WrapRule rule, size_t indent) {
    rule.indent = indent;
    return rule;
}

const Case kCases[] = {
    {"AtTheLastBlankThatFits", "abc def " + kWord, {}, {"abc def", kWord}},
    {"ABlankInTheLastColumnEndsAFullPiece", kWord + "abcd  efg", {}, {kWord + "abcd", "efg"}},
    {"AWordLongerThanALineIsBrokenHard", kWord + "abcdefgh", {}, {kWord + "abcd", "efgh"}},
    {"ABlankLeadingTheLineIsNoPlaceToBreak", "  " + kWord + "abcdef", {}, {"  " + kWord + "ab", "cdef"}},
    {"APathAfterItsLastSeparatorThatFits", kFolder + "plik.xml", ui::kPathRule, {kFolder, "plik.xml"}},
    {"APathOfTheBoxsWidthBesideAnIndent",
     "  " + kFolder,
     indented(ui::kPathRule, 2),
     {"  C:\\KADRY\\" + std::string(59, 'K') + "\\", "  2022\\"}},
    {"TheInstallersRuleBreaksAfterABackslashWhereABlankLeavesTooLittle",
     "Brak pliku C:\\ZELVIN\\DANE\\" + std::string(40, 'D') + "\\TABELE\\A.DBF",
     kInstaller,
     {"Brak pliku C:\\ZELVIN\\DANE\\" + std::string(40, 'D') + "\\TABELE\\", "A.DBF"}},
    {"TheInstallersRuleBreaksAtABlankInTheSecondHalf",
     std::string(40, 'r') + " powo`d " + kFolder,
     kInstaller,
     {std::string(40, 'r') + " powo`d", kFolder}},
    {"TheRestOfALineStandsBesideItsIndent",
     "abc def " + kWord + " " + kWord,
     indented({}, 4),
     {"abc def", "    " + kWord, "    " + kWord}},
};

class BoxText : public ::testing::TestWithParam<Case> {};

TEST_P(BoxText, WrapsByItsRule) {
    const Case& c = GetParam();
    const std::vector<std::string> pieces = ui::wrapText(c.line, c.rule);
    EXPECT_EQ(pieces, c.pieces);
    for (const std::string& p : pieces) EXPECT_LE(p.size(), c.rule.width) << p;
}

INSTANTIATE_TEST_SUITE_P(Rules, BoxText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
