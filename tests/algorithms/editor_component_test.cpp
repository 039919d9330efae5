// One component of the algorithm editor: the checks of the entry line's
// sign, months and year names, and what the abbreviation field's final
// text is stored as.

#include <gtest/gtest.h>

#include "algorithms/editor/editor.h"
#include "rt/codepage.h"
#include "rt/vars.h"

namespace algorithms::editor {
namespace {

const std::string kPrevious = "poprzedni ";
const std::string kCurrent = rt::fromBackquote("biex`a`cy   ");
const std::string kTwoBack = "dwa wstecz";

TEST(EditorComponent, PeriodsAndFieldsRefusedAtTheRightField) {
    struct Case {
        const char* zn;
        int mp;
        std::string rp;
        int mk;
        std::string rk;
        LineField fault;
    };
    const Case cases[] = {
        {"+", 1, kPrevious, 12, kPrevious, LineField::None},
        {"-", 11, kTwoBack, 2, kPrevious, LineField::None},  // -12 + 11 <= 0 + 2
        {"+", 1, kTwoBack, 12, kCurrent, LineField::None},   // 36 months, -11 to 24
        {"+", 12, kCurrent, 12, kCurrent, LineField::None},
        {"+", 5, kPrevious, 12, kTwoBack, LineField::LastYear},  // the end two years back
        {"+", 6, kPrevious, 5, kPrevious, LineField::LastYear},  // a month back in one year
        {"+", 6, kCurrent, 5, kCurrent, LineField::LastMonth},   // refused at once in the working year
        {"+", 6, kCurrent, 5, kTwoBack, LineField::LastMonth},
        {"*", 1, kPrevious, 12, kPrevious, LineField::Sign},
        {" ", 1, kPrevious, 12, kPrevious, LineField::Sign},
        {"+", 0, kPrevious, 12, kPrevious, LineField::FirstMonth},
        {"+", 13, kPrevious, 12, kPrevious, LineField::FirstMonth},
        {"+", 1, "dwa", 12, kPrevious, LineField::FirstYear},  // shorter than a name
        {"+", 1, kPrevious, 13, kPrevious, LineField::LastMonth},
        {"+", 1, kPrevious, 12, "nastepny  ", LineField::LastYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zn) + " " + std::to_string(c.mp) + " " + c.rp + " " + std::to_string(c.mk) + " " +
                     c.rk);
        ComponentDraft d;
        d.zn = rt::Value(std::string(c.zn));
        d.mp = rt::Value(c.mp);
        d.rp = rt::Value(c.rp);
        d.mk = rt::Value(c.mk);
        d.rk = rt::Value(c.rk);
        EXPECT_EQ(lineFault(d), c.fault);
    }
}

TEST(EditorComponent, YearNamesAndCodes) {
    EXPECT_EQ(relativeYear(kPrevious), 0);
    EXPECT_EQ(relativeYear(kCurrent), 1);
    EXPECT_EQ(relativeYear(kTwoBack), -1);
    EXPECT_EQ(relativeYear(kPrevious + "rok"), 0);
    EXPECT_EQ(relativeYear("dwa"), 9);
    EXPECT_EQ(relativeYear(""), 9);
    for (int code = 0; code <= 2; ++code) EXPECT_EQ(yearCode(relativeYear(yearNameOfCode(code))), code);
}

TEST(EditorComponent, FinalTextDecidesTheStoredItem) {
    const std::vector<CatalogueItem> items = {
        {"11", "250X"}, {"01", "PREMIA2"}, {"02", "PREMIA"}, {"05", "BON"}, {"06", "BON"}, {"03", "NAGRODA"},
    };
    struct Case {
        const char* text;
        std::optional<std::string> picked;
        bool ok;
        const char* kod;
        const char* stored;
    };
    const Case cases[] = {
        {" 250       ", std::nullopt, true, "  ", "250"},     // a number, even where an abbreviation begins so
        {"0070", "11", true, "  ", "0070"},                   // a pick does not make digits an item
        {"PREMIA     ", std::nullopt, true, "02", "PREMIA"},  // the exact abbreviation before a longer one
        {"PREM", std::nullopt, true, "01", "PREM"},           // else the first that begins with it
        {"NAGRODA", "02", true, "03", "NAGRODA"},             // a stale pick does not outlive the text
        {"BON", "06", true, "06", "BON"},                     // the pick tells two equal abbreviations apart
        {"BON", std::nullopt, true, "05", "BON"},
        {"12A", std::nullopt, false, "", ""},
        {"           ", "02", false, "", ""},  // an empty text is no item
        {"premia", std::nullopt, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Resolved r = resolveEntry(c.text, items, c.picked);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(r.kod, c.kod);
        EXPECT_EQ(r.text, c.stored);
    }
}

// The entry line stores only what will be computed as it shows: a number
// is always added, so "-" is refused on it; digits that are also an item's
// abbreviation are asked about, and the item meant is refused (a row of
// digits is valued as the number).
TEST(EditorComponent, EntriesThatWouldComputeOtherThanShown) {
    const std::vector<CatalogueItem> items = {
        {"29", "13"},
        {"30", "13"},
        {"02", "PREMIA"},
        {"05", "250X"},
    };
    struct Case {
        const char* what;
        const char* sign;
        const char* text;
        std::optional<std::string> pickedNow;
        bool numberMeant;
        EntryCheck expected;
    };
    const Case cases[] = {
        {"a number", "+", "250", std::nullopt, false, EntryCheck::Write},
        {"a number with minus", "-", "250", std::nullopt, false, EntryCheck::SignOfNumber},
        {"a number with minus, a blank around it", "-", " 250 ", std::nullopt, false, EntryCheck::SignOfNumber},
        {"an item with minus", "-", "PREMIA", std::nullopt, false, EntryCheck::Write},
        {"an item's abbreviation beginning with the digits", "+", "250", "05", false, EntryCheck::Write},
        {"digits that are an abbreviation", "+", "13", std::nullopt, false, EntryCheck::NumberOrItem},
        {"... another item picked before", "+", "13", "02", false, EntryCheck::NumberOrItem},
        {"... that item picked", "+", "13", "29", false, EntryCheck::DigitsItem},
        {"... the second item of the abbreviation picked", "+", "13", "30", false, EntryCheck::DigitsItem},
        {"... the number meant", "+", "13", std::nullopt, true, EntryCheck::Write},
        {"... the number meant, with minus", "-", "13", std::nullopt, true, EntryCheck::SignOfNumber},
        {"digits with a leading zero: no abbreviation", "+", "013", std::nullopt, false, EntryCheck::Write},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Resolved r = resolveEntry(c.text, items, std::nullopt);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(checkEntry(c.sign, r, items, c.pickedNow, c.numberMeant), c.expected);
    }
}

TEST(EditorComponent, ShownTextOfAComponent) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("dplac_kod", rt::Value::array({rt::Value("01"), rt::Value("02")}));
    rt::vars().declarePrivate("dplac_skrot", rt::Value::array({rt::Value("PL.ZASADN"), rt::Value("NAGR`ODA")}));
    EXPECT_EQ(componentShortText("  ", "250"), "250");
    EXPECT_EQ(componentShortText("01", "x"), "PL.ZASADN  ");
    EXPECT_EQ(componentShortText("02", "x"), rt::fromBackquote("NAGR`ODA") + "   ");
    EXPECT_EQ(componentShortText("77", "x"), std::string(11, ' '));
    EXPECT_EQ(componentShortText("01", "250"), "250");  // valued as a number, shown as one
}

}  // namespace
}  // namespace algorithms::editor
