// STR_DEKL: a page of a text print from the templates of the installation,
// filled from the run's `dane` by name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "document/text_template.h"
#include "family/amounts.h"
#include "family/screen/print_front.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/text_page_front.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "support/files.h"

namespace {

TEST(TextPage, StrDeklFillsAPageOfTheInstalledTemplate) {
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
    auto& f = rt::functions();
    family::screen::registerTextPage(f);
    rt::PrivateFrame frame;
    rt::Array cells(182, rt::Value(std::string()));
    cells[0] = rt::Value(std::string("526-000-12-46"));
    cells[1] = rt::Value(std::string("2022"));
    cells[3] = rt::Value(std::string("@1"));
    cells[16] = rt::Value(3.0);
    cells[22] = rt::Value(1234567.0);
    rt::vars().declarePrivate("dane", rt::Value::array(cells));

    rt::Value page = f.call("STR_DEKL", {"R5", 1, "999 999 999 999", true, 1});
    ASSERT_TRUE(page.isText());
    const std::string& t = page.asText();
    EXPECT_NE(t.find(" 1. NIP p"), std::string::npos);
    EXPECT_NE(t.find("526-000-12-46"), std::string::npos);
    EXPECT_NE(t.find("[X] z"), std::string::npos);
    // January: three taxpayers, the amount grouped by the picture.
    EXPECT_NE(t.find(" I                      3       1 234 567"), std::string::npos) << t;

    // No fifth page: true; no template, or a code that would leave the
    // templates' folder: false.
    EXPECT_TRUE(f.call("STR_DEKL", {"R5", 5, "999 999 999 999", true, 1}).identical(rt::Value(true)));
    EXPECT_TRUE(f.call("STR_DEKL", {"R99", 1, "999", true, 1}).identical(rt::Value(false)));
    EXPECT_TRUE(f.call("STR_DEKL", {"../text/R5", 1, "999", true, 1}).identical(rt::Value(false)));
    for (int p = 1; p <= 4; ++p) EXPECT_TRUE(f.call("STR_DEKL", {"R6", p, "999 999 999 999", true, 0}).isText());
}

// The template is parsed once, yet a template changed on disk is what the
// next page prints (outside a run) or the next run prints: replaced with
// another size, or edited in place to the same size with a later time.
TEST(TextPage, AChangedTemplateIsReadAgain) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("text_page_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    family::screen::setTextTemplateDir(dir.string());
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("dane", rt::Value::array(rt::Array(3, rt::Value(std::string("x")))));
    auto write = [&](const char* text) { std::ofstream(dir / "T1.txt", std::ios::binary | std::ios::trunc) << text; };
    auto page = [] {
        rt::Value v = family::screen::declarationPage("T1", 1, rt::vars().get("dane").asArray(), "", true, 0);
        return v.isText() ? v.asText() : std::string("?");
    };
    write("page 1\n|first {1}\n");
    EXPECT_EQ(page(), "first x");
    EXPECT_EQ(page(), "first x");
    write("page 1\n|the second {2}\n");
    EXPECT_EQ(page(), "the second x");
    const auto before = fs::last_write_time(dir / "T1.txt");
    write("page 1\n|the fourth {3}\n");
    fs::last_write_time(dir / "T1.txt", before + std::chrono::seconds(2));
    EXPECT_EQ(page(), "the fourth x");
    // Within a run (its cached listings) the file is looked at once; the
    // next run reads the change.
    {
        rt::CachedListings run;
        EXPECT_EQ(page(), "the fourth x");
        write("page 1\n|changed in the run {1}\n");
        EXPECT_EQ(page(), "the fourth x");
    }
    {
        rt::CachedListings nextRun;
        EXPECT_EQ(page(), "changed in the run x");
    }
    fs::remove(dir / "T1.txt");
    EXPECT_TRUE(family::screen::declarationPage("T1", 1, rt::vars().get("dane").asArray(), "", true, 0)
                    .identical(rt::Value(false)));
    fs::remove_all(dir);
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
}

// Amounts are written as their picture makes them, however many there
// are and whichever picture comes next (the texts made are kept by value,
// the trimmed ones of cells of a width found again by the number's bits,
// many numbers sharing a place of the table).
TEST(TextPage, AmountsAsThePictureMakesThem) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("text_page_amounts_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    family::screen::setTextTemplateDir(dir.string());
    std::string tpl = "page 1\n";
    rt::Array cells;
    for (int i = 1; i <= 300; ++i) {
        // Every other cell has a width: right-aligned, its text trimmed.
        tpl += "|{" + std::to_string(i) + (i % 2 == 0 ? ":18}\n" : "}\n");
        cells.emplace_back(i % 3 == 0 ? 0.0 : (i % 7) * 1000.25 - i * 13.5);
    }
    std::ofstream(dir / "AM.txt", std::ios::binary) << tpl;
    for (const char* picture : {"999 999 999.99", "999 999 999 999", "999 999 999.99"}) {
        SCOPED_TRACE(picture);
        const family::NumberPicture made(picture);
        std::string expected;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string text = made.format(cells[i].asNum());
            if (i % 2 == 1) {
                text = rt::trim(text);
                if (text.size() < 18) text.insert(0, 18 - text.size(), ' ');
            }
            expected += (i == 0 ? "" : "\n") + text;
        }
        rt::Value page = family::screen::declarationPage("AM", 1, cells, picture, true, 0);
        ASSERT_TRUE(page.isText());
        EXPECT_EQ(page.asText(), expected);
    }
    fs::remove_all(dir);
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
}

// The page printed straight onto the open device is the text STR_DEKL
// gives, CR LF after each line; a page the template lacks is an empty
// line, a missing template the line that says so.
TEST(TextPage, APagePrintedOntoTheDevice) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("text_page_dev_" + std::to_string(::getpid()));
    fs::create_directories(dir / "T");
    family::screen::setTextTemplateDir((dir / "T").string());
    std::ofstream(dir / "T" / "P1.txt", std::ios::binary) << "page 1\n|Pl`atnik: {1}\n|\n|  {2:8R}   \n";
    rt::paths().mapDrive('C', dir.string());
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    v.declarePrivate("kav_wydruki", rt::Value(std::string("C:\\WYDRUKI")));
    v.declarePrivate("rap_file", rt::Value(std::string("T")));
    v.declarePrivate("dev_ll", rt::Value(0));
    const rt::Array cells{rt::Value(std::string("Ko`n")), rt::Value(12.0)};
    ASSERT_TRUE(family::screen::openDevice());
    family::screen::printDeclarationPage("P1", 1, cells, "999 999", true, 1);
    family::screen::printDeclarationPage("P1", 2, cells, "999 999", true, 1);
    family::screen::printDeclarationPage("NONE", 1, cells, "999 999", true, 1);
    ASSERT_TRUE(family::screen::closeDevice());
    const std::string printed = support::readFile(dir / "WYDRUKI" / "T.prn");
    rt::Value text = family::screen::declarationPage("P1", 1, cells, "999 999", true, 1);
    ASSERT_TRUE(text.isText());
    EXPECT_EQ(text.asText(), " Pl`atnik: K\xA2n\n\n         12");
    EXPECT_EQ(printed,
              " Pl`atnik: K\xA2n\r\n\r\n         12\r\n\r\nbrak pliku wzorcowego dla wydruku komputerowego\r\n");
    rt::paths().unmapDrive('C');
    fs::remove_all(dir);
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
}

// Every page of the installation's templates fits the line of a text
// printer, 80 columns with the margin blank the runs pass, and leaves no
// mark standing alone.  A cell of a width counts as that width (an amount
// of the run's picture fills it); a text of no width as 10 columns when it
// shares its line, and on a line of its own it starts by column 41 (a
// name or an office goes under its caption).  Those texts may be empty:
// a line of them holds, besides its cells, a caption (a word or a box's
// number) or blanks only, never a comma or a full stop of its own.  A
// text the runs make wider than that counts as its widest, whether its
// place has a width or not (a text is printed whole).  "przel2" is the
// wide printer's.
TEST(TextPage, EveryInstalledTemplateFitsTheLineOfATextPrinter) {
    namespace fs = std::filesystem;
    constexpr int kLine = 80 - 1;
    // The PIT-40's kinds of the other deductions from income and from tax,
    // 65 characters as typed in the additional data.
    struct WidestText {
        std::vector<std::string> codes;
        int cell, width;
    };
    const WidestText kWidest[] = {{{"D19", "D20", "D21", "D22"}, 96, 65}, {{"D19", "D20", "D21", "D22"}, 112, 65}};
    const auto widestOf = [&kWidest](const std::string& code, int cell) {
        for (const WidestText& w : kWidest)
            if (w.cell == cell && std::find(w.codes.begin(), w.codes.end(), code) != w.codes.end()) return w.width;
        return 0;
    };
    int templates = 0;
    for (const auto& entry : fs::directory_iterator(std::string(TORVELA_SOURCE_DIR) + "/data/text")) {
        const std::string code = entry.path().stem().string();
        if (entry.path().extension() != ".txt" || code == "przel2") continue;
        SCOPED_TRACE(code);
        const std::string text = support::readFile(entry.path());
        auto parsed = document::TextTemplate::parse(text);
        ASSERT_TRUE(parsed) << parsed.message();
        ++templates;
        for (int n = 1; n <= parsed->pageCount(); ++n) {
            const document::TextTemplate::Page* page = parsed->page(n);
            if (!page) continue;
            for (const auto& line : page->lines) {
                int width = 0, loneStart = -1, freeTexts = 0, fields = 0;
                bool known = false;  // a text of a known widest on the line: measured by it
                std::string fixed, shown;
                for (const auto& piece : line) {
                    if (!piece.isField) {
                        width += static_cast<int>(piece.text.size());  // code page 852: a byte a column
                        fixed += piece.text;
                        shown += piece.text;
                        continue;
                    }
                    const auto& f = piece.field;
                    ++fields;
                    shown += "{" + std::to_string(f.cell) + "}";
                    if (const int widest = widestOf(code, f.cell); widest > 0) {
                        known = true;
                        width += std::max(f.width, widest);
                        if (f.width == 0) ++freeTexts;
                    } else if (f.width > 0) width += f.width;
                    else if (f.tick > 0) width += 1;
                    else {
                        ++freeTexts;
                        loneStart = width;
                        width += 10;
                    }
                }
                const std::string shownUtf8 = rt::cp852ToUtf8(shown);
                if (fields == 1 && freeTexts == 1 && !known) EXPECT_LE(loneStart, 41) << shownUtf8;
                else EXPECT_LE(width, kLine) << shownUtf8;
                if (freeTexts > 0) {
                    const bool blanks = fixed.find_first_not_of(' ') == std::string::npos;
                    const bool caption = std::any_of(fixed.begin(), fixed.end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
                    });
                    EXPECT_TRUE(blanks || caption) << shownUtf8;
                }
            }
        }
    }
    EXPECT_GE(templates, 20);
}

}  // namespace
