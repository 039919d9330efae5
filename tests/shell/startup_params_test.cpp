// The parameter screens' rules that need no screen: the working copies'
// type fallbacks, the box-drawing characters, the NIP without dashes, and
// the date checks of WL_DATA (their messages answered by their text).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "family/register_data.h"
#include "family/screen/family_windows.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "rt/functions.h"
#include "rt/vars.h"
#include "shell/params/box_chars.h"
#include "shell/params/print_params.h"
#include "shell/startup/register_shell.h"
#include "support/answers.h"
#include "support/family_headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

namespace {

using shell::params::PrintParamCopies;

// One row of the fallback table: the variable `name` is given `stored`, the copies are loaded, and
// `expect` judges the one field the row is about; `what` is printed when it fails.
struct FallbackCase {
    const char* name;
    rt::Value stored;  // nil: the variable does not exist
    std::function<bool(const PrintParamCopies&)> expect;
    const char* what;
};

// Covers the load direction only: a value of the type its field wants is kept, another type gives
// that field's default. For pl_sposob a logical also counts: false loads as 1 and true as 2.
TEST(StartupFallbacks, WorkingCopiesTakeTheValueOrTheFallbackOfTheirType) {
    const std::string blanks64(64, ' ');
    // The przelp4 rows show a shift on loading: a stored 2 loads as 3, and a non-number counts as
    // 0 and so loads as 1. The edkat rows all come out 64 characters long, "EDEKLAR" being 7
    // letters and 57 blanks.
    const FallbackCase cases[] = {
        {"pl_sposob", rt::Value(false), [](auto& c) { return c.sposob == 1; }, "logical false is never"},
        {"pl_sposob", rt::Value(true), [](auto& c) { return c.sposob == 2; }, "logical true is after asking"},
        {"pl_sposob", rt::Value(3), [](auto& c) { return c.sposob == 3; }, "a number stands"},
        {"pl_sposob", rt::Value("x"), [](auto& c) { return c.sposob == 1; }, "a text shows the first choice"},
        {"pl_pit4", rt::Value(7), [](auto& c) { return c.pit4; }, "non-logical pit4 is yes"},
        {"pl_pit8ab", rt::Value(false), [](auto& c) { return !c.pit8ab; }, "logical pit8ab stands"},
        {"pl_pytaj_nr", rt::Value(), [](auto& c) { return c.pytajNr; }, "missing pytaj_nr is yes"},
        {"pl_wyd_org", rt::Value("T"), [](auto& c) { return c.wydOrg; }, "non-logical wyd_org is yes"},
        {"pl_dekl_zero", rt::Value(1), [](auto& c) { return !c.deklZero; }, "non-logical dekl_zero is no"},
        {"pl_czy_alg", rt::Value(true), [](auto& c) { return c.czyAlg; }, "logical czy_alg stands"},
        {"pl_org_pdf", rt::Value("T"), [](auto& c) { return !c.orgPdf; }, "non-logical org_pdf is no"},
        {"pl_strony", rt::Value(true), [](auto& c) { return c.strony == 1; }, "non-number strony is 1"},
        {"pl_edekl", rt::Value(2), [](auto& c) { return c.edekl == 2; }, "a number edekl stands"},
        {"pl_przelkw", rt::Value("2"), [](auto& c) { return c.przelkw == 1; }, "text przelkw is 1"},
        {"pl_przelp4", rt::Value(2), [](auto& c) { return c.przelp4 == 3; }, "przelp4 is shown plus one"},
        {"pl_przelp4", rt::Value(false), [](auto& c) { return c.przelp4 == 1; }, "non-number przelp4 is 0"},
        {"pl_edkat", rt::Value(""), [&](auto& c) { return c.edkat == blanks64; }, "empty edkat is 64 blanks"},
        {"pl_edkat", rt::Value(5), [&](auto& c) { return c.edkat == "EDEKLAR" + std::string(57, ' '); },
         "non-text edkat is EDEKLAR"},
        {"pl_edkat", rt::Value(std::string(70, 'k')), [](auto& c) { return c.edkat == std::string(64, 'k'); },
         "a long edkat is cut"},
    };
    for (const auto& tc : cases) {
        // A frame for each row, so that a variable declared for one row is gone before the next
        // row loads its copies.
        rt::PrivateFrame frame;
        // A nil row declares nothing, which tests a variable that does not exist rather than one
        // that holds nil.
        if (!tc.stored.isNil()) rt::vars().declarePrivate(tc.name, tc.stored);
        EXPECT_TRUE(tc.expect(shell::params::loadPrintParamCopies())) << tc.what;
    }
}

// Load and store run back to back, so the shift of przelp4 must cancel out: 2 loads as 3 and is
// stored as 2 again. The logical pl_sposob comes back as the number 2, and the 9 in pl_edkat is
// replaced by the 64-character default text.
TEST(StartupFallbacks, StoringCopiesWritesNumbersAndLogicalsBack) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("pl_sposob", true);
    rt::vars().declarePrivate("pl_przelp4", 2);
    rt::vars().declarePrivate("pl_edkat", 9);
    shell::params::storePrintParamCopies(shell::params::loadPrintParamCopies());
    EXPECT_EQ(rt::vars().get("pl_sposob").asNum(), 2);
    EXPECT_EQ(rt::vars().get("pl_przelp4").asNum(), 2);
    EXPECT_EQ(rt::vars().get("pl_edkat").asText().size(), 64u);
}

// Runs the shell's routines through the function registry, by name, as the program's own calls
// would find them. SetUp must register them before the first call().
class ShellFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = &support::startFamilyHeadless();
        family::registerFamilyScreen(rt::functions());
        shell::registerShell(rt::functions());
    }
    rt::Value call(const std::string& name, std::initializer_list<rt::Value> args) {
        return rt::functions().call(name, args);
    }
    // Points at the screen startFamilyHeadless() returned by reference; the fixture does not own
    // it.
    tui::Headless* headless_ = nullptr;
};

// The same variable is tried under both settings: zn_pion is the byte B3 with p_graf true and "|"
// with it false.
TEST_F(ShellFunctions, BoxCharactersFollowThePrinterSetting) {
    struct Case {
        const char* name;
        bool graf;
        std::string want;
    };
    const Case cases[] = {
        {"zn_rlg", true, "\xC9"}, {"zn_pion", true, "\xB3"}, {"zn_pdr", true, "\xBE"},
        {"zn_rpg", false, "\\"},  {"zn_rpd", false, "/"},    {"zn_pion", false, "|"},
        {"zn_l2", false, "+"},    {"zn_lg", false, "="},     {"zn_poz1", false, "-"},
    };
    for (const auto& tc : cases) {
        // Set again for each row, since INI_ZNAKI chooses its set of characters by the value
        // p_graf has when it is called.
        rt::vars().declarePublic("p_graf") = rt::Value(tc.graf);
        {
            // Called from inside a routine: the variables must outlive it.
            rt::PrivateFrame routine;
            EXPECT_TRUE(call("INI_ZNAKI", {}).asBool());
        }
        // An assertion that stops the test, so that the value is not read from a variable that
        // went away with the routine's frame.
        ASSERT_TRUE(rt::vars().exists(tc.name)) << tc.name;
        EXPECT_EQ(rt::vars().get(tc.name).asText(), tc.want) << tc.name << " graf " << tc.graf;
    }
    EXPECT_EQ(shell::params::boxChars().size(), 30u);
    // Without a printer setting at all the plain characters are taken.
    rt::vars().release("p_graf");
    call("INI_ZNAKI", {});
    EXPECT_EQ(rt::vars().get("zn_rlg").asText(), "/");
}

// Dashes go wherever they stand, at the ends too ("-1-" gives "1"), and a text of dashes alone
// becomes empty. A value that is not text, here the number 5, comes back as it was.
TEST_F(ShellFunctions, NipLosesItsDashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"123-456-78-90", "1234567890"}, {"1234567890", "1234567890"}, {"---", ""}, {"", ""}, {"-1-", "1"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(call("WYWAL_Z_NIPU", {in}).asText(), want) << in;
    EXPECT_EQ(call("WYWAL_Z_NIPU", {5}).asNum(), 5);
}

// WL_DATA is told only the name of a variable and picks its check by that name, so each row sets
// all the dates and then names the one to test.
TEST_F(ShellFunctions, DateChecksByTheNameOfTheWorkingCopy) {
    auto d = [](int y, int m, int day) { return rt::Value(rt::Date::fromYmd(y, m, day)); };
    struct Case {
        rt::Value p, k, i;
        const char* name;
        rt::Value want;              // nil: no value
        const char* told = nullptr;  // the words of the message shown, if any
    };
    // Traced by row: an issue date of 5 March against an end of 10 March is refused, 15 March
    // passes; a start of 1 May after an end of 1 April is refused, while an empty start passes. A
    // name without a check gives nil, not true.
    const Case cases[] = {
        {rt::Value(rt::Date{}), d(2021, 3, 10), d(2021, 3, 5), "_pl_d_k", rt::Value(false), "Data nr 2. musi"},
        {d(2021, 1, 1), d(2021, 3, 10), d(2021, 3, 15), "_pl_d_k", rt::Value(true)},
        {d(2020, 1, 1), d(2020, 12, 31), d(2019, 6, 1), "_pl_d_i", rt::Value(false), "Dozwolone lata"},
        {d(2020, 5, 1), d(2020, 4, 1), rt::Value(rt::Date{}), "_pl_d_p", rt::Value(false), "Data nr 1. nie może"},
        {rt::Value(rt::Date{}), d(2020, 4, 1), rt::Value(rt::Date{}), "_pl_d_p", rt::Value(true)},
        {d(2020, 5, 1), d(2020, 4, 1), rt::Value(rt::Date{}), "_pl_other", rt::Value()},
    };
    rt::PrivateFrame frame;
    // The working date lies in 2021, so the years allowed are 2020 and 2021, and the row with 2019
    // is refused.
    rt::vars().declarePrivate("kav_data", d(2021, 2, 1));
    for (const auto& tc : cases) {
        rt::vars().declarePrivate("_pl_d_p", tc.p);
        rt::vars().declarePrivate("_pl_d_k", tc.k);
        rt::vars().declarePrivate("_pl_d_i", tc.i);
        // Holds a proper date, so the nil expected for this name does not come from a missing
        // variable.
        rt::vars().declarePrivate("_pl_other", d(2020, 1, 1));
        // Answers left from the row before would otherwise count in this row's answersNotGiven().
        headless_->clearAnswers();
        // The answer is tied to the words of the message, so it is used up only if that very
        // message appears.
        if (tc.told) headless_->feed(support::answer(tc.told, "ENTER"));
        rt::Value got = call("WL_DATA", {tc.name});
        // An empty list proves that the expected message was shown; a false result alone would not
        // tell which check refused the date.
        EXPECT_EQ(headless_->answersNotGiven(), std::vector<std::string>{}) << tc.name;
        if (tc.want.isNil()) {
            EXPECT_TRUE(got.isNil()) << tc.name;
        } else {
            // Stops here when the result is not a logical, before asBool() reads it.
            ASSERT_TRUE(got.isLogical()) << tc.name;
            EXPECT_EQ(got.asBool(), tc.want.asBool()) << tc.name;
        }
    }
    // The year message names the year before the working year and it.
    rt::vars().declarePrivate("_pl_d_i", d(2019, 6, 1));
    // SNAP writes the screen to the screen file while the message is still open, and ENTER then
    // closes it. The file must therefore be set before WL_DATA is called.
    headless_->feed(support::answer("Dozwolone lata", "SNAP ENTER"));
    std::string file = ::testing::TempDir() + "wl_data_snap.txt";
    headless_->setScreenFile(file);
    EXPECT_FALSE(call("WL_DATA", {"_pl_d_i"}).asBool());
    std::ifstream in(file);
    std::stringstream shown;
    shown << in.rdbuf();
    EXPECT_NE(shown.str().find("Dozwolone lata to 2020 i 2021 !"), std::string::npos);
}

}  // namespace
