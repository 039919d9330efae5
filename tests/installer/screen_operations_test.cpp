// The platform's screen and error operations install scripts name: each
// used by a script the way a supplement would.

#include <gtest/gtest.h>

#include "fixture.h"
#include "tui/screen.h"

namespace {

class ScriptOperations : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        rt::vars().declarePublic("log", rt::Value(""));
    }
    static char at(int row, int col) { return static_cast<char>(tui::screen().at(row, col).ch); }
};

TEST_F(ScriptOperations, BoxAndScroll) {
    ASSERT_TRUE(run({"[koniec]", "blok={|| DISPBOX(2, 2, 6, 20, 2, 'W+/B')}", "blok={|| _SAY(3, 3, 'raz')}",
                     "blok={|| _SAY(4, 3, 'dwa')}", "blok={|| SCROLL(3, 3, 5, 19, 1)}"}));
    EXPECT_EQ(static_cast<unsigned char>(at(2, 2)), 0xC9);  // the double frame
    EXPECT_EQ(static_cast<unsigned char>(at(6, 20)), 0xBC);
    EXPECT_EQ(tui::screen().rowBytes(3).substr(3, 3), "dwa");  // moved up one line
    EXPECT_EQ(tui::screen().rowBytes(4).substr(3, 3), "   ");
    ASSERT_TRUE(run({"[koniec]", "blok={|| SCROLL(3, 3, 5, 19)}"}));
    EXPECT_EQ(tui::screen().rowBytes(3).substr(3, 3), "   ");
    EXPECT_EQ(static_cast<unsigned char>(at(2, 2)), 0xC9);  // outside the region
}

// The browse and the text box take their keys in a row: what each key does
// there is what these tests check.
TEST_F(ScriptOperations, BrowseOfATable) {
    keys("DOWN SNAP ENTER");
    ASSERT_TRUE(run({"[koniec]", "blok={|| DBUSEAREA(.T., , 'C:\\SYS\\PRZEDS.DBF', 'PRZ', .T.)}",
                     "blok={|| DBEDIT(1, 1, 10, 60, {'PRZEDS', 'NAZWA'}), log := RECNO(), DBCLOSEAREA()}"}));
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(rt::vars().find("log")->asNum(), 2);  // the record the browse was left on
}

TEST_F(ScriptOperations, TextEditBox) {
    // Typed at the end, a line split with Enter, kept with Ctrl-W.
    keys("END \" ma\" ENTER \"kota\" CTRL-W");
    ASSERT_TRUE(run({"[koniec]", "blok={|| log := MEMOEDIT('Ala', 5, 5, 10, 40)}"}));
    EXPECT_EQ(rt::varText("log"), "Ala ma\r\nkota");
    // Esc gives the text back as it was.
    keys("\"xyz\" ESC");
    ASSERT_TRUE(run({"[koniec]", "blok={|| log := MEMOEDIT('Ala', 5, 5, 10, 40)}"}));
    EXPECT_EQ(rt::varText("log"), "Ala");
    // Only looking: typing changes nothing, Enter ends.
    keys("\"xyz\" DEL ENTER");
    ASSERT_TRUE(run({"[koniec]", "blok={|| log := MEMOEDIT('Ala' + CHR(13) + CHR(10) + 'kot', 5, 5, 10, 40, .F.)}"}));
    EXPECT_EQ(rt::varText("log"), std::string("Ala\r\nkot"));
    EXPECT_EQ(keysLeft(), 0u);
}

// A script's error block takes the error of a failed closure: its value
// stands for the closure's, and the installation goes on.
TEST_F(ScriptOperations, ErrorBlockTakesAFailedClosure) {
    const std::vector<std::string> tables{"[dbase]", "dst_base=PRZEDS.DBF|p", "war_we={|| 1 / VAL('0') > 0}",
                                          "rek_blok={|| log := 'przetworzono'}", "-"};
    keys(answer("dzielenie przez zero", "ENTER"));
    std::vector<std::string> without = tables;
    without.insert(without.begin(), {"[wer]", "blok={|| .t.}"});
    EXPECT_FALSE(run(without));  // no error block: the script stops, with a message
    EXPECT_EQ(notAsked(), kNone);

    std::vector<std::string> with = tables;
    with.insert(with.begin(), {"[wer]", "blok={|| ERRORBLOCK({|e| log := e, .F.})}"});
    EXPECT_TRUE(run(with));
    EXPECT_NE(rt::varText("log").find("dzielenie przez zero"), std::string::npos) << rt::varText("log");
}

}  // namespace
