// The official-form printer of the family as the PIT-11 run and any other
// form reach it, the walk over all employees after Esc, the total of row F,
// a correction, and a foreign identification number in the file name.

#include "pit11_fixture.h"

#include <cctype>
#include <cstdio>

#include "family/screen/official_form_front.h"
#include "tui/keyboard.h"

namespace pit11test {
namespace {

double num(const rt::Array& d, size_t i) { return d[i - 1].isNumber() ? d[i - 1].asNum() : -9999; }
std::string txt(const rt::Array& d, size_t i) { return d[i - 1].isText() ? d[i - 1].asText() : "<not text>"; }

// What a command prints; empty when it fails.
std::string commandOutput(const std::string& cmd) {
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

// The text of a PDF as pdftotext reads it (layout kept).
std::string pdfText(const fs::path& pdf) {
    return commandOutput("/usr/bin/pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}
// The PDF's information (title, pages) as pdfinfo prints it.
std::string pdfInfo(const fs::path& pdf) {
    return commandOutput("/usr/bin/pdfinfo '" + pdf.string() + "' 2>/dev/null");
}

TEST_F(Pit11Test, OfficialFormPdfShowsTheBoxValues) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    keys(opening() + kGoOnWithGrosze + summary());
    run(newest().number, true, true);
    EXPECT_EQ(notAsked(), kNone);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    std::string text = pdfText(out("WYDRUKI") / printed[0]);
    ASSERT_FALSE(text.empty());
    const std::string mark = "PIT-11(" + std::to_string(newest().number) + ")";
    for (const char* want :
         {"PIT-11", mark.c_str(), "Kowalski", "Jan", "2 0 2 2", "5 000", "4 750", "520", "Nagroda rzeczowa"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    // The advance (box 33) is printed in whole złoty, as the form has it.
    EXPECT_EQ(text.find("520,00"), std::string::npos) << text;
    // Box 29 holds 5 000,55: the grosze box shows the grosze cell of the pair.
    size_t at = text.find("5 000");
    ASSERT_NE(at, std::string::npos);
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find("55"), std::string::npos) << line;
}

// "Czy drukować wartości zerowe na deklaracjach" (parameter 5): with "Nie"
// the boxes whose amount is zero stay empty on the official form, with
// "Tak" they read 0,00; the amounts that are not zero print either way.
TEST_F(Pit11Test, ZeroValuesOnTheOfficialFormFollowTheParameter) {
    if (!fs::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    auto zeros = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("0,00"); at != std::string::npos; at = text.find("0,00", at + 1))
            if (at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) ++n;
        return n;
    };
    for (bool printZeros : {false, true}) {
        SCOPED_TRACE(printZeros);
        rt::vars().declarePrivate("pl_dekl_zero", printZeros);
        keys(opening() + kGoOnWithGrosze + summary());
        run(newest().number, true, true);
        EXPECT_EQ(notAsked(), kNone);
        auto printed = filesBelow("WYDRUKI");
        ASSERT_FALSE(printed.empty());
        std::string text = pdfText(out("WYDRUKI") / printed.back());
        EXPECT_NE(text.find("5 000"), std::string::npos) << text;
        if (printZeros) {
            EXPECT_GT(zeros(text), 10u) << text;
        } else {
            EXPECT_EQ(zeros(text), 0u) << text;
        }
    }
}

TEST_F(Pit11Test, PrinterByNameSpoolsAndCopiesWithoutAWord) {
    fs::path spooler = out_ / "spool.sh";
    {
        std::ofstream sh(spooler);
        sh << "#!/bin/sh\ncp \"$1\" \"$1.spooled\"\n";
    }
    fs::permissions(spooler, fs::perms::owner_all);
    auto& v = rt::vars();
    v.declarePrivate("p_spooler", spooler.string());
    rt::Array cells(200);
    cells[17] = rt::Value("Testowy");
    v.declarePrivate("dane", rt::Value::array(cells));
    fs::create_directories(out("KOPIE"));
    rt::Args a;
    a.push(std::string("M25"));
    a.pushSkipped();
    a.push(std::string("PIT-11 wzo`r nr (25)"));
    a.push(true);
    for (int i = 0; i < 4; ++i) a.pushSkipped();
    a.push(false);
    a.pushSkipped();
    a.push(std::string("E:\\KOPIE\\kopia.pdf"));
    a.push(true);
    EXPECT_EQ(rt::functions().call("DRUKUJ_DEKLARACJE", a).asNum(), 0);
    EXPECT_EQ(filesBelow("WYDRUKI"), (std::vector<std::string>{"M25-001.pdf", "M25-001.pdf.spooled"}));
    EXPECT_EQ(readFile(out("KOPIE/kopia.pdf")), readFile(out("WYDRUKI/M25-001.pdf")));
    // The title handed over as stored is the PDF's title with its letters.
    EXPECT_EQ(readFile(out("WYDRUKI/M25-001.pdf")).find("wzo`r"), std::string::npos);
    if (fs::exists("/usr/bin/pdfinfo")) {
        EXPECT_NE(pdfInfo(out("WYDRUKI/M25-001.pdf")).find("PIT-11 wzór nr (25)"), std::string::npos);
    }

    // A form without a layout: nothing printed, the message says why.
    keys(answer("Nie można odczytać układu formularza", "ENTER"));
    EXPECT_EQ(family::screen::printDeclaration("Q99", "Brak", cells), 1);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 2u);
}

TEST_F(Pit11Test, RowFTotalIncludesComponentsBeyondTheThird) {
    rt::vars().get("ky_tab") = "    3";
    keys(opening() + summary());
    Seen s = run(newest().number, false, true);
    ASSERT_EQ(s.dane.size(), 1u);
    const rt::Array& d = s.dane[0];
    // Four components, three slots: the third carries the rest as "inne",
    // so the slots add up to the total of all four, 10.50.
    EXPECT_EQ(txt(d, 133), "Karnet");
    EXPECT_EQ(txt(d, 136), "Paczka");
    EXPECT_EQ(txt(d, 139), "inne");
    EXPECT_EQ(num(d, 140), 7);
    EXPECT_EQ(num(d, 141), 50);
    EXPECT_EQ(num(d, 134) + num(d, 137) + num(d, 140) + (num(d, 135) + num(d, 138) + num(d, 141)) / 100, 10.5);
    EXPECT_EQ(num(d, 142), 10);
    EXPECT_EQ(num(d, 143), 50);
}

// Esc pressed while an employee is processed: before the next one the walk
// asks whether to stop; "no" goes on with that next employee, so that
// nobody is passed over unnamed; "yes" stops the run.
TEST_F(Pit11Test, EscInTheWalkOverAllAsksAndNoGoesOnWithTheEmployeeAtHand) {
    rt::vars().get("ky_zakres") = 1;
    auto walk = [&](const char* stop) {
        std::vector<std::string> seen;
        keys(opening() + answer(kStopAll, stop) + summary());
        const auto* ed = &newest();
        forms::pit11::runPit11(*ed, rt::Value(false), [&](bool) {
            seen.push_back(currentNr());
            if (seen.size() == 1) tui::setLastKey(27);  // Esc pressed while the first one ran
            return true;
        });
        EXPECT_EQ(notAsked(), kNone);
        return seen;
    };
    keys(opening() + summary());
    std::vector<std::string> all;
    {
        const auto* ed = &newest();
        forms::pit11::runPit11(*ed, rt::Value(false), [&](bool) {
            all.push_back(currentNr());
            return true;
        });
    }
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(walk("\"N\""), all);                               // "no": the second one too
    EXPECT_EQ(walk("\"T\""), std::vector<std::string>{all[0]});  // "yes": the run stops
}

TEST_F(Pit11Test, CorrectionRunMarksTheDeclaration) {
    rt::vars().get("pl_edekl") = 3;
    keys(opening({.purpose = "RIGHT ENTER"}) + kGoOnWithGrosze + summary());  // purpose: correction
    Seen s = run(newest().number, false, true);
    ASSERT_EQ(s.dane.size(), 1u);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(s.dane[0][3].asText(), "@2");
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    std::string doc = readFile(out("EDEKLAR") / files[0]);
    EXPECT_NE(doc.find(">2</CelZlozenia>"), std::string::npos) << doc;
}

TEST_F(Pit11Test, ForeignIdentificationNamesTheDeclarationFile) {
    // The employee of limited tax obligation with a foreign number and no
    // PESEL; zero forms asked for, as he has no amounts of ours.
    rt::vars().get("pl_edekl") = 3;
    rt::vars().get("ky_tab") = "   18";
    keys(opening({.zeroForms = true}) + summary());
    Seen s = run(newest().number, false, true);
    ASSERT_EQ(s.dane.size(), 1u);
    ASSERT_EQ(s.dane[0][17].asText(), "M\x81ller");
    auto files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("_12345678901_PIT-11.xml"), std::string::npos) << files[0];
    EXPECT_NE(readFile(out("EDEKLAR") / files[0]).find("12345678901</"), std::string::npos);
}

}  // namespace
}  // namespace pit11test
