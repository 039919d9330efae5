// The INI reader of configuration files: sections, CR-LF endings, comments
// and the line that makes a file unreadable.

#include <gtest/gtest.h>

#include "rt/ini.h"

namespace {

TEST(Ini, SectionsKeysAndLineEndings) {
    rt::IniData ini;
    int bad = -1;
    ASSERT_TRUE(
        rt::parseIni("system = C:\\TOR\\\r\n; comment\r\n\r\n[Torvela]\r\n\tPrzeds=0001 \r\nzaklad=\t01", ini, bad));
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(ini["DEFAULT"]["SYSTEM"], "C:\\TOR\\");
    EXPECT_EQ(ini["TORVELA"]["PRZEDS"], "0001");
    EXPECT_EQ(ini["TORVELA"]["ZAKLAD"], "01");  // last line without a line end
}

TEST(Ini, ABadLineIsReportedByNumber) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"[A]\nkey=1\nno equals sign\n", 3},
        {"[A\nkey=1\n", 1},
        {"[A]\n=value\n", 2},
        {"[]\n", 1},
    };
    for (const Case& c : cases) {
        rt::IniData ini;
        int bad = 0;
        EXPECT_FALSE(rt::parseIni(c.text, ini, bad)) << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
    }
}

TEST(Ini, AnImageIsWrittenInTheOrderItWasGivenAndReadBack) {
    rt::IniImage img;
    img.set("Deklaracja", "wzor", "1");
    for (int n : {1, 2, 10}) img.set("Pola", "P_" + std::to_string(n), std::to_string(n * 100));
    img.set("pola", "p_2", "again");  // another spelling names the same key; it stays in place
    img.set("Pola", "P_3", "two\r\nlines");
    EXPECT_EQ(img.text(),
              "[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\nP_1=100\r\nP_2=again\r\nP_10=1000\r\nP_3=two  lines\r\n");
    rt::IniData back;
    int bad = 0;
    ASSERT_TRUE(rt::parseIni(img.text(), back, bad));
    EXPECT_EQ(back["POLA"]["P_10"], "1000");
    EXPECT_EQ(back["DEKLARACJA"]["WZOR"], "1");
}

}  // namespace
