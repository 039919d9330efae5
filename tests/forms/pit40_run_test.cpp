// The PIT-40 run end to end on the demo data set with algorithm rows of
// its own: the differences it writes into DANE_WE, and a second run that
// leaves DANE_WE as it was.

#include <set>
#include <sstream>

#include "db/work_areas.h"
#include "document/form_layout.h"
#include "form_fixture.h"
#include "forms/pit40/pit40_run.h"
#include "rt/background_writer.h"
#include "rt/text.h"
#include "support/layout_cells.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

using formtest::FixtureTable;
using formtest::kDiskFile;
using support::answer;

// The questions and notices the tests below answer by their text.
const std::string kYear = answer("Rok uzyskania dochodów", "\"2022\"");  // four digits end the field
const std::string kDismissed = "Czy uwzględniać pracowników zwolnionych";
const std::string kFiling = answer("Cel złożenia formularza", "ENTER");
const std::string kGrosze = answer("W archiwum wykryto grosze w zaliczkach", "ENTER");  // a notice
const std::string kStopAll = "Czy przerwać wydruk deklaracji dla wszystkich pracowników";
// The stop question of a stop asked for within an employee.
const std::string kStopAtHim = "Czy przerwać wydruk deklaracji dla pracowników";
const std::string kPrintThere = "W katalogu wydruków jest już plik";
const std::string kFileThere = "W katalogu e-deklaracji jest już plik";
const std::string kExtraData = "Czy wypełnić dane dodatkowe";
const std::string kContributions = "Składki społeczne i zdrowotne zagraniczne";
const std::string kDeductions = "Inne odliczenia od dochodu - rodzaj";
// The notice of an edition that makes no e-declaration.
const std::string kNoDeclaration = "Dla tego wzoru e-deklaracja nie jest tworzona.";

struct Item {
    const char* kod;
    const char* key;
};
const Item kItems[] = {{"Q1", " 21    "}, {"Q2", " 22    "}, {"Q3", " 24    "}, {"Q4", " 26    "}};

struct Amount {
    const char* nr;
    const char* kod;
    const char* amount;  // December 2022
};
const Amount kAmounts[] = {
    {"    1", "Q1", "60000.00"}, {"    1", "Q2", "3000.00"}, {"    1", "Q3", "5000.40"}, {"    1", "Q4", "8224.80"},
    {"    2", "Q1", "40000.00"}, {"    2", "Q2", "3000.00"}, {"    2", "Q3", "2500.00"}, {"    2", "Q4", "5484.00"},
};

class Pit40Run : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit40");
        {
            FixtureTable alg("ALGORYTM", true);
            for (const auto& it : kItems) formtest::algorithmRow(alg, it.key, it.kod);
        }
        {
            FixtureTable items("DANEPLAC", false);
            for (const auto& it : kItems) formtest::payrollItem(items, it.kod, it.kod);
        }
        {
            FixtureTable arch("ARCHIW", false);
            for (const auto& a : kAmounts) formtest::archiveRow(arch, a.nr, a.kod, a.amount);
        }
    }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("pl_edekl", 3);
        v.declarePrivate("pl_sposob", 1);
        v.declarePrivate("pl_wyd_org", false);
        v.declarePrivate("pl_imie", "Anna");
        v.declarePrivate("pl_nazwisko", "Kadrowa");
        v.declarePrivate("pl_tabela", "SKALA2022");
        v.declarePrivate("pl_roznica", "R9");
        v.declarePrivate("ky_zakres", 1);
        v.declarePrivate("ky_tab", "");
        v.declarePrivate("ky_index", "");
        v.declarePrivate("p_lpt", 10);
        followNewest("PIT-40", newest().number);
        // Each test's differences under items of its own, from a DANE_WE
        // without those of the tests before it (another item's rows would
        // be asked about).
        emptyPayrollInput();
    }

    static void emptyPayrollInput() {
        ASSERT_TRUE(family::openSet("DANE_WE", "S"));
        db::Table* dw = db::areas().find("dane_we");
        for (dw->goTop(); !dw->eof(); dw->skip(1)) {
            ASSERT_TRUE(dw->rlock());
            dw->deleteRecord();
            dw->commit();
            dw->unlock();
        }
        family::closeSet("DANE_WE");
    }

    // The DANE_WE row of employee `nr` under `item` taken over by another
    // program: its source is the payroll's, not this program's.
    static void giveRowToThePayroll(const std::string& nr, const std::string& item) {
        ASSERT_TRUE(family::openSet("DANE_WE", "S"));
        db::Table* dw = db::areas().find("dane_we");
        for (dw->goTop(); !dw->eof(); dw->skip(1))
            if (dw->get("NR_PRAC").asText() == nr && dw->get("KOD").asText() == item) break;
        ASSERT_TRUE(dw->rlock());
        dw->put("ZRODLO", rt::Value("PLACE"));
        dw->commit();
        dw->unlock();
        family::closeSet("DANE_WE");
    }

    // Every DANE_WE row of the difference item: employee and amount.
    static std::vector<std::string> differences(const std::string& item = "R9") {
        EXPECT_TRUE(family::openSet("DANE_WE", "S"));
        db::Table* dw = db::areas().find("dane_we");
        std::vector<std::string> r;
        for (dw->goTop(); !dw->eof(); dw->skip(1))
            if (dw->get("KOD").asText() == item)
                r.push_back(dw->get("NR_PRAC").asText() + " " +
                            rt::trim(dw->fieldText(static_cast<size_t>(dw->fieldIndex("KWOTA")))));
        family::closeSet("DANE_WE");
        std::sort(r.begin(), r.end());
        return r;
    }

    // The newest edition, the one a clerk files on now: the tests of what
    // is not an older edition's own run it.
    static const forms::pit40::Pit40Edition& newest() { return support::newestEdition(forms::pit40::kEditions); }
    void run(const forms::pit40::Pit40Edition& e, bool oryginal = false) {
        answered([&] { forms::pit40::runPit40(e, rt::Value(oryginal)); });
    }
    void run(int edition, bool oryginal = false) { run(forms::pit40::pit40Edition(edition), oryginal); }
    // The pages of a print file, split at the form feeds.
    static std::vector<std::string> pages(const std::string& prn) {
        std::vector<std::string> v;
        size_t from = 0;
        for (size_t at; (at = prn.find('\f', from)) != std::string::npos; from = at + 1)
            v.push_back(prn.substr(from, at - from));
        if (from < prn.size()) v.push_back(prn.substr(from));
        return v;
    }
    static std::string expected(const std::string& name) { return formtest::expectedFile("pit40", name); }
    // The year, dismissed employees no, filing, the print to a file.
    static std::string opening() { return kYear + answer(kDismissed, "\"N\"") + kFiling + kDiskFile; }
    // Kowalski's grosze warning; Kowalczyk's season tickets (cost option
    // 5), none; the stop question after an employee whose checks failed
    // (Jankowski without address, tax office and cost option; in editions
    // up to 21 the foreign addresses of Müller and Novak too), answered no
    // (that his difference is not written is the run's end's to say); the
    // checks' messages are closed by summary().
    static std::string employees() {
        return kGrosze + answer("Wprowadź koszty uzyskania przychodów", "ENTER") + answer(kStopAll, "\"N\"");
    }
    // The notice that the newest edition's files cannot be filed, where its
    // shape is not published.
    static std::string placeholder() { return formtest::placeholderNoticeOf(newest()); }
    // How many times `text` is on the screens snapped.
    static size_t timesShown(const std::string& screens, const std::string& text) {
        size_t n = 0;
        for (size_t at = screens.find(text); at != std::string::npos; at = screens.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(Pit40Run, AllEmployeesGetTheirDifferenceOnceAndARunAgainChangesNothing) {
    // Before the first file: the edition's declarations cannot be filed.
    keys(opening() + employees() + placeholder() + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string firstPrint = formtest::readFile(out("WYDRUKI/rozlicz.prn"));
    ASSERT_FALSE(firstPrint.empty());
    std::vector<std::string> first = differences();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(std::find(first.begin(), first.end(), "    1 -2747.00"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "    2 -2318.00"), first.end());
    // Jankowski's checks failed: no form, and so no difference.
    for (const auto& row : first) EXPECT_NE(row.substr(0, 5), "   20") << row;
    std::vector<std::string> files = filesBelow("EDEKLAR");
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [&](const std::string& f) { return f.find("Jankowski") != std::string::npos; }),
              0);
    // Shevchenko, a resident without a PESEL, is named by her NIP.
    const std::string shevchenko = formtest::readFile(out("EDEKLAR/2022/Shevchenko_Olena_5261267041_PIT-40.xml"));
    EXPECT_NE(shevchenko.find("<NIP>5261267041</NIP>"), std::string::npos) << shevchenko;
    EXPECT_EQ(shevchenko.find("PESEL"), std::string::npos) << shevchenko;
    std::string kowalski = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-40.xml"));
    EXPECT_TRUE(formtest::wellFormed(kowalski));
    for (const char* element : {"<P_29>60000.00</P_29>", "<P_60>5000</P_60>", "<P_61>8224.80</P_61>",
                                "<P_66>48775</P_66>", "<P_67>2253.00</P_67>", "<P_75>2253</P_75>", "<P_77>2747</P_77>"})
        EXPECT_NE(kowalski.find(element), std::string::npos) << element;
    EXPECT_EQ(kowalski.find("<P_76>"), std::string::npos);

    // The files of the first run are there: not replaced.  The print is
    // asked about once, before the walk ("Nie" keeps it), the declarations
    // once, before the first of them.
    watchScreen();
    keys(opening() + answer(kPrintThere, "SNAP \"N\"") + employees() + answer(kFileThere, "\"N\"") +
         summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences(), first);
    EXPECT_EQ(formtest::readFile(out("WYDRUKI/rozlicz.prn")), firstPrint);
    const std::string shown = screens();
    EXPECT_NE(shown.find("Czy zastąpić istniejący wydruk ?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Wydruku nie zapisano, pozostawiono istniejący plik E:\\WYDRUKI\\rozlicz.prn"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("E-deklaracji nie zapisano, pozostawiono istniejące pliki: 26"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Wydruki tekstowe:"), std::string::npos) << shown;
}

TEST_F(Pit40Run, WithoutATaxTableNoFormAndNoDifferenceIsMadeForATaxedBase) {
    // Every advance would come back as a refund: the run says once, before
    // its questions, that no table is chosen and where to choose it;
    // Kowalski and Nowak get no form and no row; employees without income
    // have a tax of 0 all the same, but for Majewski, whose tax data add
    // 1500 to the tax.
    rt::vars().assign("pl_tabela", "");
    rt::vars().assign("pl_roznica", "R8");
    rt::vars().assign("pl_edekl", 1);
    const auto screen = out("notable.txt");
    headless_->setScreenFile(screen.string());
    keys(answer("Nie wskazano tabeli podatku dochodowego", "SNAP ENTER") + opening() + employees() +
         summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = formtest::readFile(screen);
    EXPECT_NE(shown.find("Nie wskazano tabeli podatku dochodowego"), std::string::npos) << shown;
    EXPECT_NE(shown.find("'Algorytmy podatkowe/Tabela podatku dochodowego'"), std::string::npos) << shown;
    // The run's end names them with the reason.
    EXPECT_NE(shown.find("1 Kowalski Jan - deklaracja nie została wykonana: nie wskazano tabeli"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("20 Jankowski Adam - brak wymaganych danych: adres ("), std::string::npos) << shown;
    EXPECT_NE(shown.find("uzyskania przychodu; różnica nie została zapisana w DANE_WE"), std::string::npos) << shown;
    std::vector<std::string> prints = filesBelow("WYDRUKI");
    ASSERT_EQ(prints.size(), 1u);
    const std::string printed = formtest::readFile(out("WYDRUKI/" + prints[0]));
    for (const char* nobody : {"Kowalski", "Nowak"}) EXPECT_EQ(printed.find(nobody), std::string::npos) << nobody;
    std::vector<std::string> rows = differences("R8");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_NE(row.substr(0, 5), "    1") << row;
        EXPECT_NE(row.substr(0, 5), "    2") << row;
        EXPECT_EQ(row.substr(6), row.substr(0, 5) == "   29" ? "1500.00" : "0.00") << row;
    }
}

TEST_F(Pit40Run, ATaxTableThatCannotBePreparedIsToldOnceByItsName) {
    rt::vars().assign("pl_tabela", "SKALA1999");
    rt::vars().assign("pl_roznica", "R3");
    rt::vars().assign("pl_edekl", 1);
    const auto screen = out("unknowntable.txt");
    headless_->setScreenFile(screen.string());
    keys(answer("Nie można przygotować tabeli podatku dochodowego", "SNAP ENTER") + opening() + employees() +
         summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = formtest::readFile(screen);
    EXPECT_NE(shown.find("Nie można przygotować tabeli podatku dochodowego SKALA1999."), std::string::npos) << shown;
    // Kowalski's taxed base gets no difference, and the run's end says why.
    const std::vector<std::string> rows = differences("R3");
    EXPECT_FALSE(rows.empty());
    for (const auto& row : rows) EXPECT_NE(row.substr(0, 5), "    1") << row;
    EXPECT_NE(shown.find("1 Kowalski Jan - deklaracja nie została wykonana: nie wskazano tabeli"), std::string::npos)
        << shown;
}

TEST_F(Pit40Run, AStopAskedForBeforeTheOutputMakesNothingMoreForThatEmployee) {
    // Esc at Kowalski's additional-data question, then yes to the stop: no
    // declaration and no difference of his, nobody after him is taken, and
    // the window names him.
    rt::vars().assign("pl_sposob", 2);
    rt::vars().assign("pl_roznica", "R7");
    watchScreen();
    // The grosze warning, the stop, the end.
    keys(opening() + kGrosze + answer(kExtraData, "ESC") + answer(kStopAtHim, "\"T\"") + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences("R7"), std::vector<std::string>{});
    EXPECT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{});
    const std::string shown = formtest::unwrapped(screens());
    EXPECT_NE(shown.find("1 Kowalski Jan - wykonanie przerwane;"), std::string::npos) << shown;
}

TEST_F(Pit40Run, AnUndeterminedResidenceRefusesTheFormAndTheDifferenceAndStopsTheRun) {
    // Nowak's residence is neither of the two: he is told that no form
    // will be made; he gets no print, no file and no difference, and the
    // clerk is told so; nobody after him is taken.  The print, not whole,
    // is not written, and the window says so.
    formtest::setTaxData("    2", "REZYDENT", rt::Value(3));
    rt::vars().assign("pl_roznica", "R6");
    const auto screen = out("residence.txt");
    headless_->setScreenFile(screen.string());
    // Kowalski's grosze warning and his file's notice, then Nowak's
    // message, the end.
    keys(opening() + kGrosze + placeholder() + answer("Nie określono czy jest rezydentem", "SNAP ENTER") +
         summary("SNAP ENTER"));
    run(newest());
    formtest::setTaxData("    2", "REZYDENT", rt::Value(1));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences("R6"), (std::vector<std::string>{"    1 -2747.00"}));
    EXPECT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/Kowalski_Jan_75031401078_PIT-40.xml"});
    EXPECT_EQ(filesBelow("WYDRUKI"), std::vector<std::string>{});
    std::string snapped = formtest::readFile(screen);
    EXPECT_NE(snapped.find("Wydruk tekstowy nie został zapisany: E:\\WYDRUKI\\rozlicz.prn"), std::string::npos)
        << snapped;
    EXPECT_NE(snapped.find("wykonanie przerwano przed końcem wydruku"), std::string::npos) << snapped;
    EXPECT_NE(snapped.find("Podatnik. Nie określono czy jest rezydentem!"), std::string::npos);
    EXPECT_NE(snapped.find("Wydruk nie zostanie wykonany, plik nie zostanie zapisany!"), std::string::npos);
    EXPECT_EQ(snapped.find("Różnica podatku pracownika 2 Nowak"), std::string::npos) << snapped;
    EXPECT_NE(snapped.find("2 Nowak Anna - deklaracja nie została wykonana: nie określono, czy"), std::string::npos)
        << snapped;
    EXPECT_NE(snapped.find("Wykonanie przerwano."), std::string::npos) << snapped;
    // Those after him are named, in the window of an annual calculation.
    EXPECT_NE(snapped.find("3 Wiśniewska Magdalena - wykonanie przerwano, zanim do niego doszło"), std::string::npos)
        << snapped;
    const std::string title = "PIT-40 (wzór " + support::twoDigits(newest().number) + ") - podsumowanie";
    EXPECT_NE(snapped.find(title), std::string::npos) << snapped;
}

// The additional data of one employee, Kowalski: the foreign contributions,
// then the other deductions typed field by field.
class Pit40OtherDeductions : public Pit40Run {
protected:
    void SetUp() override {
        Pit40Run::SetUp();
        rt::vars().assign("pl_sposob", 3);
        rt::vars().assign("ky_zakres", 3);
        rt::vars().assign("ky_tab", "    1");
    }
    std::string declaration() { return formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-40.xml")); }
};

TEST_F(Pit40OtherDeductions, AnAmountWithoutItsKindGoesBackToThatKindOnly) {
    const auto screen = out("deductions.txt");
    headless_->setScreenFile(screen.string());
    // The grosze warning; the foreign social and health contributions; the
    // other deductions, whose keys in the order of their fields and of the
    // messages between them are the point; the notice before the file.
    keys(opening() + kGrosze + answer(kContributions, "SNAP \"100\" ENTER \"50\" ENTER") +
         answer(kDeductions,
                "ENTER \"300\" ENTER SNAP ENTER "        // 60 left blank, 61 typed: told, back at 60
                "ENTER ENTER "                           // 60 cannot be left blank while 61 is 300
                "\"Ulga rehabilitacyjna\" ENTER ENTER "  // 60 given; 61 keeps its 300
                "ENTER \"40\" ENTER ENTER "              // 69 blank, 70 typed: told, back at 69
                "\"Darowizna\" ENTER ENTER") +           // 69 given; 70 keeps its 40 and ends the entry
         placeholder() +
         summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string xml = declaration();
    for (const char* element : {"<P_62>100.00</P_62>", "<P_64>Ulga rehabilitacyjna</P_64>", "<P_65>300.00</P_65>",
                                "<P_71>50.00</P_71>", "<P_73>Darowizna</P_73>", "<P_74>40.00</P_74>"})
        EXPECT_NE(xml.find(element), std::string::npos) << element;
    const std::string shown = formtest::readFile(screen);
    EXPECT_NE(shown.find("Pole opisu musi być wypełnione !"), std::string::npos);
    // The contributions' window names the employee from column 23.
    std::istringstream rows(shown);
    std::string row;
    while (std::getline(rows, row) && row.find("Pracownik:") == std::string::npos) {}
    const size_t at = row.find("Jan  Kowalski");
    ASSERT_NE(at, std::string::npos) << shown;
    size_t column = 0;  // characters, not bytes: the frame's are wider
    for (size_t i = 0; i < at; ++i) column += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
    EXPECT_EQ(column, 23u) << row;
}

// The kinds of the other deductions are printed whole, as wide as they are
// typed (65 characters), and, typed or left blank, within the 80 columns
// of a text printer.
TEST_F(Pit40OtherDeductions, TheKindsArePrintedWholeWithinTheLineOfATextPrinter) {
    const std::string kind = "Ulga termomodernizacyjna: docieplenie ścian, okna i piec, dom nr5";
    ASSERT_EQ(rt::utf8ToCp852(kind).size(), 65u);
    // The grosze warning, the foreign contributions none; 60 and 61 typed,
    // 69 and 70 left blank; the notice before the file.
    keys(opening() + kGrosze + answer(kContributions, "ENTER ENTER") +
         answer(kDeductions, "\"" + kind + "\" ENTER \"300\" ENTER ENTER ENTER") +
         formtest::placeholderNoticeOf(forms::pit40::pit40Edition(22)) + summary());
    run(22);
    EXPECT_EQ(notAsked(), kNone);
    const std::string print = rt::cp852ToUtf8(formtest::readFile(out("WYDRUKI/rozlicz.prn")));
    EXPECT_NE(print.find("rodzaj: " + kind + "\r\n"), std::string::npos) << print;
    std::istringstream lines(rt::utf8ToCp852(print));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_LE(line.size(), 80u) << rt::cp852ToUtf8(line);
    }
}

// A parameter file of an older version keeps a yes/no for the extra data:
// the run reads it as every run does (no: never, yes: after asking) and
// keeps the number, whichever run of the session came first.
TEST_F(Pit40OtherDeductions, AnOlderYesNoSettingIsReadAsNeverOrAsk) {
    struct Case {
        bool stored;
        std::string answers;  // the question, where it is asked
        bool asked;
        double kept;
    };
    const Case cases[] = {{true, answer(kExtraData, "SNAP \"N\""), true, 2}, {false, "", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        rt::vars().assign("pl_sposob", c.stored);
        // The print and the file of the case before.
        std::filesystem::remove(out("WYDRUKI/rozlicz.prn"));
        std::filesystem::remove_all(out("EDEKLAR"));
        watchScreen();
        // The grosze warning; the question when asked; the notice before
        // the file; the end.
        keys(opening() + kGrosze + c.answers + placeholder() + summary("SNAP ENTER"));
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(screens().find("Czy wypełnić dane dodatkowe ?") != std::string::npos, c.asked) << screens();
        const rt::Value& kept = rt::vars().get("pl_sposob");
        ASSERT_TRUE(kept.isNumber());
        EXPECT_EQ(kept.asNum(), c.kept);
    }
}

TEST_F(Pit40OtherDeductions, EscDiscardsWhatWasTyped) {
    // The grosze warning, the foreign contributions none; after the Esc
    // the stop question, answered no; the notice before the file.
    keys(opening() + kGrosze + answer(kContributions, "ENTER ENTER") +
         answer(kDeductions, "\"Ulga\" ENTER \"300\" ESC") + answer(kStopAtHim, "\"N\"") + placeholder() + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string xml = declaration();
    EXPECT_EQ(xml.find("<P_64>"), std::string::npos);
    EXPECT_EQ(xml.find("<P_65>"), std::string::npos);
    EXPECT_NE(xml.find("<P_66>48775</P_66>"), std::string::npos);  // the base as without the window
}

TEST(Pit40Layouts, EveryCellOfTheBoxVectorIsOnTheForm) {
    // Neither form has the payer's address (7 to 16: its boxes are
    // numbered without one) nor the taxpayer's NIP and PESEL apart (17, 21:
    // the one that identifies him is cell 120), nor a box for the NIP-3
    // mark (32).  PIT-40: cell 129 is never written; every other cell has
    // its place.  PIT-8C: the information has no box for the tax chain (90
    // to 117), the cost-option marks (34, 35) or the PIT-R mark (33); 36
    // to 89 and 123, 124 stay empty.
    const std::set<int> notShown = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 32, 129};
    std::set<int> pit40, pit8c;
    for (int c = 1; c <= 130; ++c)
        if (!notShown.count(c)) pit40.insert(c);
    for (int c = 1; c <= 31; ++c)
        if (!notShown.count(c)) pit8c.insert(c);
    for (int c = 118; c <= 122; ++c) pit8c.insert(c);
    for (int c = 125; c <= 137; ++c) pit8c.insert(c);
    // PIT-40 19 and 20: no residence (125 to 128); cell 125 is the payer's long name.
    std::set<int> pit40older;
    for (int c = 1; c <= 125; ++c)
        if (!notShown.count(c)) pit40older.insert(c);
    const std::pair<const char*, const std::set<int>*> forms[] = {
        {"D19", &pit40older}, {"D20", &pit40older}, {"D21", &pit40}, {"D22", &pit40},
        {"C07", &pit8c},      {"C08", &pit8c},      {"C09", &pit8c}};
    for (const auto& [code, expected] : forms) {
        SCOPED_TRACE(code);
        const std::set<int> placed = support::cellsPlacedOn(code);
        ASSERT_FALSE(placed.empty());
        for (int c : *expected) EXPECT_TRUE(placed.count(c)) << "cell " << c;
        for (int c : placed) EXPECT_TRUE(expected->count(c)) << "cell " << c;
    }
}

// The text print names the amount added to the tax and the tax with it
// (cells 102 and 104) as the official form's boxes do.
TEST(Pit40Layouts, TheTextPrintCaptionsTheAddedAmountAsTheOfficialForm) {
    for (const char* code : {"D19", "D20", "D21", "D22"}) {
        SCOPED_TRACE(code);
        auto layout = document::FormLayout::load(std::string(TORVELA_SOURCE_DIR) + "/data/forms/" + code + ".txt");
        ASSERT_TRUE(layout) << layout.message();
        const std::string print = formtest::readFile(std::string(TORVELA_SOURCE_DIR) + "/data/text/" + code + ".txt");
        for (int cell : {102, 104}) {
            SCOPED_TRACE(cell);
            // The box's caption: the label of its row, without the boxes it
            // sums ("(poz. 63 + poz. 64)").
            std::string caption;
            for (const auto& p : layout->pages)
                for (const auto& f : p.fields)
                    if (f.kind == document::FieldKind::Amount && f.cell == cell)
                        for (const auto& l : p.fields)
                            if (l.kind == document::FieldKind::Label && l.x < f.x && f.y - l.y > 0 && f.y - l.y < 3)
                                caption = l.text.substr(0, l.text.find(" ("));
            ASSERT_FALSE(caption.empty());
            const size_t at = print.find("{" + std::to_string(cell) + ":");
            ASSERT_NE(at, std::string::npos);
            const std::string line = print.substr(print.rfind('\n', at) + 1, at - print.rfind('\n', at) - 1);
            EXPECT_NE(line.find(caption), std::string::npos) << line << " / " << caption;
        }
    }
}

// The person window from one employee to the next: a long name with
// Polish letters stops at the border, and each number stands whole in its
// column with no digits of the one before.
TEST_F(Pit40Run, PersonWindowRowStaysInsideTheBorder) {
    rt::vars().assign("pl_edekl", 1);
    formtest::renameEmployee("X`o`l`kiewska-S`cibor", "Grax`yna");
    const auto screen = out("window.txt");
    headless_->setScreenFile(screen.string());
    // The employees' questions and messages, and the run's end, each
    // snapped.
    keys(opening() + answer("W archiwum wykryto grosze", "SNAP ENTER") +
         answer("Wprowadź koszty uzyskania przychodów", "SNAP ENTER") + answer(kStopAll, "SNAP \"N\"") +
         support::answerNotices("SNAP ENTER") + answer("- podsumowanie", "SNAP ENTER"));
    run(newest());
    formtest::renameEmployee("Kowalski", "Jan");
    EXPECT_EQ(notAsked(), kNone);
    std::istringstream in(formtest::readFile(screen));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::set<std::string> numbers;
    for (size_t i = 0; i + 9 < lines.size(); ++i) {
        if (lines[i].rfind("=== SNAP", 0) != 0 ||
            (lines[i + 7] + lines[i + 8]).find("Deklaracja dla pracownika") == std::string::npos)
            continue;
        std::vector<std::string> chars = formtest::screenChars(lines[i + 9]);
        // A question box may cover the row; its left border shows when it does not.
        if (chars.size() < 66 || chars[15] != "│") continue;
        std::string number;
        for (size_t c = 59; c < 65; ++c) number += chars[c];
        EXPECT_EQ(chars[65], "│") << lines[i + 9];
        EXPECT_EQ(number.find_first_not_of(' '), number.find_last_of(' ') + 1) << lines[i + 9];
        numbers.insert(rt::trim(number));
        std::string name;
        for (size_t c = 18; c < 43; ++c) name += chars[c];
        if (number == "     1") {
            EXPECT_EQ(name, "Grażyna Żółkiewska-Ścibor") << lines[i + 9];
        }
    }
    EXPECT_GE(numbers.size(), 2u);
}

TEST_F(Pit40Run, TextPrintGivesThreePagesForEachEmployeeWhoseChecksPass) {
    rt::vars().assign("pl_edekl", 1);
    keys(opening() + employees() + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::vector<std::string> files = filesBelow("WYDRUKI");
    ASSERT_EQ(files.size(), 1u);
    auto p = pages(formtest::readFile(out("WYDRUKI/" + files[0])));
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.size() % 3, 0u);
    // Kowalski's amounts: the rows, the totals and the overpayment.
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0].find("brak pliku"), std::string::npos);
    const std::string page2 = "kowalski_" + support::twoDigits(newest().number) + "_page2.txt";
    EXPECT_EQ(p[1], formtest::expectedFile("pit40", page2, p[1]));
    EXPECT_NE(p[0].find("Numer PESEL                  75031401078         ."), std::string::npos);
    // Edition 22 on names the kind of a foreign number and its issuing
    // country.
    const std::string foreignId = "Rodzaj numeru: numer identyfikacyjny TIN   Kraj wydania: Niemcy";
    EXPECT_TRUE(std::any_of(p.begin(), p.end(),
                            [&](const std::string& page) { return page.find(foreignId) != std::string::npos; }));
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

// A plant name of two lines is one name in the declaration: the lines
// joined by one blank, not by the padding of the first, and the REGON
// after the last comma.
TEST_F(Pit40Run, PayerNameOfTwoLinesIsJoinedByOneBlank) {
    rt::vars().assign("pl_roznica", "R5");
    formtest::setPlantSecondLine("Oddzial Polnocny");
    keys(opening() + employees() + placeholder() + summary());
    run(newest());
    formtest::setPlantSecondLine("");
    EXPECT_EQ(notAsked(), kNone);
    std::string kowalski = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-40.xml"));
    EXPECT_NE(kowalski.find("<PelnaNazwa>Kompleks &amp; Partnerzy Sp. z o.o. - Centrala Oddzial Polnocny</PelnaNazwa>"),
              std::string::npos)
        << kowalski;
    EXPECT_NE(kowalski.find("<REGON>"), std::string::npos);
}

// Editions 19 to 21 check the payer's address before their questions:
// without the post office the clerk is told that nothing will be printed,
// and nobody is walked.  Edition 22 checks it no more: its run asks on.
TEST_F(Pit40Run, EditionsUpTo21RefuseAPayerWithoutPostOffice) {
    const std::set<int> checking = {19, 20, 21};
    // The dismissed employee alone, left out by the answer: nobody is walked.
    rt::vars().assign("ky_zakres", 3);
    rt::vars().assign("ky_tab", "    9");
    formtest::setPlantField("POCZTA", "");
    for (const auto& e : forms::pit40::kEditions) {
        SCOPED_TRACE(e.runName);
        const auto screen = out(std::string(e.runName) + ".txt");
        headless_->setScreenFile(screen.string());
        std::filesystem::remove_all(out("WYDRUKI"));
        const bool refused = checking.count(e.number) > 0;
        // The year; the message, or the dismissed no, the filing, the
        // print to a file and the end (where no message may come).
        keys(refused ? kYear + answer("Brak wymaganych danych adresowych płatnika", "SNAP ENTER")
                     : opening() + answer("- podsumowanie", "SNAP ENTER"));
        run(e);
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = formtest::readFile(screen);
        EXPECT_EQ(shown.find("Brak wymaganych danych adresowych płatnika. Sprawdź:") != std::string::npos, refused)
            << shown;
        if (refused) {
            EXPECT_NE(shown.find("Wydruk nie zostanie wykonany!"), std::string::npos) << shown;
        }
    }
    formtest::setPlantField("POCZTA", "Warszawa");
}

TEST_F(Pit40Run, Edition21CorrectionPrintsItsJustificationAfterThePages) {
    // A correction with two justification lines in the window titled for
    // them (Ctrl-W keeps them), the print to a file; edition 21 asks more
    // of its employees (Müller's and Novak's foreign addresses: the
    // message and the stop question).
    rt::vars().assign("pl_edekl", 1);
    keys(kYear + answer(kDismissed, "\"N\"") + answer("Cel złożenia formularza", "DOWN ENTER") +
         answer("Uzasadnienie przyczyn korekty", "\"Bledna kwota\" ENTER \"w marcu\" CTRL-W") + kDiskFile +
         employees() + summary());
    run(21);
    EXPECT_EQ(notAsked(), kNone);
    std::vector<std::string> files = filesBelow("WYDRUKI");
    ASSERT_EQ(files.size(), 1u);
    auto p = pages(formtest::readFile(out("WYDRUKI/" + files[0])));
    ASSERT_GE(p.size(), 4u);
    EXPECT_NE(p[0].find("PIT-40(21)"), std::string::npos);
    EXPECT_NE(p[3].find("ORD-ZU (2)"), std::string::npos);
    EXPECT_NE(p[3].find("Bledna kwota"), std::string::npos);
    // Edition 21 prints the kind's digit: Shevchenko's passport is "3".
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& page) {
        return page.find("Shevchenko") != std::string::npos &&
               page.find("Rodzaj numeru: 3   Kraj") != std::string::npos;
    }));
    EXPECT_EQ(p.size() % 4, 0u);
    // The country dictionary its tables do not hold was opened for its
    // employees and is closed with the run.
    EXPECT_EQ(db::areas().find("sl_kraj"), nullptr);
}

TEST_F(Pit40Run, Edition21AskedForDeclarationsSaysOnceThatItMakesNone) {
    rt::vars().assign("pl_roznica", "R5");
    const auto screen = out("edition21.txt");
    headless_->setScreenFile(screen.string());
    // Kowalski's grosze warning, then the message after his print; then
    // Kowalczyk's season tickets, Müller's and Novak's foreign addresses
    // (the message and the stop question each) and Jankowski's three
    // messages and stop question: nobody is told again.
    keys(opening() + answer(kNoDeclaration, "SNAP ENTER") + employees() + summary());
    run(21);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(timesShown(formtest::readFile(screen), kNoDeclaration), 1u);
    // The differences are written as in the newest edition.
    std::vector<std::string> rows = differences("R5");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "    1 -2747.00"), rows.end());
}

// The window's text with its frame and the wrapping of its lines taken
// away: what the clerk reads, one blank between the words.
std::string readAsOneLine(const std::string& screens) {
    std::string text;
    std::istringstream lines(screens);
    for (std::string line; std::getline(lines, line);) {
        const size_t from = line.find("│"), to = line.rfind("│");
        if (from == std::string::npos || to == from) continue;
        std::istringstream words(line.substr(from + 3, to - from - 3));
        for (std::string w; words >> w;) text += w + " ";
    }
    return text;
}

// The run again after the clerk changed an employee's data so that his
// checks fail: DANE_WE keeps no difference the first run wrote for him,
// and the window names its amount; the others' rows are as the first run
// left them.  Every edition, through its one routine.  A run stopped at an
// employee keeps his row, and those of the employees after him, whom it did
// not reach (though their data changed too), and a row another program
// wrote stays.
TEST_F(Pit40Run, ARunAgainRemovesTheEarlierDifferenceOfAnEmployeeItWritesNoneFor) {
    struct {
        int edition;
        const char* item;
        std::vector<const char*> changed;  // those whose town is blanked before the second run
        bool stopAtSecond = false;         // "Tak" to the stop question at the second of them
        bool anotherSource = false;        // the first run's row of employee 1 taken by another program
        std::vector<const char*> gone;     // whose rows the second run removes
    } cases[] = {
        {19, "P1", {"    1"}, false, false, {"    1"}},
        {20, "P2", {"    1"}, false, false, {"    1"}},
        {21, "P3", {"    1"}, false, false, {"    1"}},
        {22, "P4", {"    1"}, false, false, {"    1"}},
        {22, "P5", {"    1", "    2", "    3"}, true, false, {"    1"}},
        {22, "P6", {"    1"}, false, true, {}},
    };
    rt::vars().assign("pl_edekl", 1);
    const std::string removed = "usunięto różnicę -2 747,00 zł z wcześniejszego wykonania";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.edition) + " " + c.item);
        emptyPayrollInput();  // the cases' items are not each other's earlier ones
        rt::vars().assign("pl_roznica", c.item);
        std::filesystem::remove_all(out("WYDRUKI"));
        keys(opening() + employees() + summary());
        run(c.edition);
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> first = differences(c.item);
        ASSERT_NE(std::find(first.begin(), first.end(), "    1 -2747.00"), first.end());
        if (c.anotherSource) {
            giveRowToThePayroll("    1", c.item);
            if (HasFatalFailure()) return;
        }
        std::vector<rt::Value> towns;
        for (const char* nr : c.changed)
            towns.push_back(formtest::putEmployeeField("MAIN_2", nr, "MIASTO", rt::Value(std::string())));

        std::filesystem::remove_all(out("WYDRUKI"));
        watchScreen();
        // Stopped: "Nie" at the first, "Tak" at the second; those after
        // them are not asked about.
        const std::string answers = c.stopAtSecond ? answer(kStopAll, "\"N\"", 1) + answer(kStopAll, "\"T\"") +
                                                         support::optionalAnswers(employees())
                                                   : employees();
        keys(opening() + answers + summary("SNAP ENTER"));
        run(c.edition);
        for (size_t i = 0; i < towns.size(); ++i)
            formtest::putEmployeeField("MAIN_2", c.changed[i], "MIASTO", towns[i]);
        EXPECT_EQ(notAsked(), kNone);
        std::vector<std::string> expected;
        for (const std::string& row : first)
            if (std::none_of(c.gone.begin(), c.gone.end(), [&](const char* nr) { return row.substr(0, 5) == nr; }))
                expected.push_back(row);
        EXPECT_EQ(differences(c.item), expected);
        const std::string shown = readAsOneLine(screens());
        EXPECT_EQ(shown.find(removed) != std::string::npos, !c.gone.empty()) << shown;
        EXPECT_NE(shown.find("1 Kowalski Jan - brak wymaganych danych"), std::string::npos) << shown;
    }
}

// A run under another payroll item than the run before it: the earlier
// run's differences of the same month under the first item are asked
// about once, before the walk, naming DANE_WE, the item, how many
// employees and the sum.  "Tak" leaves only the second item's rows, "Nie"
// leaves both and the window names each of the first item's as left for
// the payroll; a row of another source under the first item stays either
// way, and is not counted.
TEST_F(Pit40Run, ARunUnderAnotherItemAsksOnceAboutTheFirstItemsDifferences) {
    const std::string question = "Czy usunąć te różnice z DANE_WE";
    struct {
        const char* first;
        const char* second;
        const char* answer;
        bool removed;
    } cases[] = {{"K1", "K2", "\"T\"", true}, {"L1", "L2", "\"N\"", false}, {"M1", "M2", "ESC", false}};
    rt::vars().assign("pl_edekl", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        emptyPayrollInput();  // from a DANE_WE without the rows of the cases before
        rt::vars().assign("pl_roznica", c.first);
        std::filesystem::remove_all(out("WYDRUKI"));
        keys(opening() + employees() + summary());
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> first = differences(c.first);
        ASSERT_GT(first.size(), 2u);
        // Employee 2's row taken over by another program.
        giveRowToThePayroll("    2", c.first);
        if (HasFatalFailure()) return;
        std::vector<std::string> others;  // the first item's rows of this program
        for (const std::string& row : first)
            if (row.substr(0, 5) != "    2") others.push_back(row);

        rt::vars().assign("pl_roznica", c.second);
        std::filesystem::remove_all(out("WYDRUKI"));
        watchScreen();
        keys(opening() + answer(question, std::string("SNAP ") + c.answer) + employees() + summary("SNAP ENTER"));
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(differences(c.second), first);  // the same amounts under the new item
        EXPECT_EQ(differences(c.first),
                  c.removed ? std::vector<std::string>{"    2 -2318.00"} : first);  // another program's stays
        const std::string shown = readAsOneLine(screens());
        EXPECT_NE(shown.find("pod składnikiem " + std::string(c.first) + " (teraz wybrany jest " + c.second +
                             "): " + std::to_string(others.size()) + " pracowników, razem -1 247,00 zł."),
                  std::string::npos)
            << shown;
        const std::string kowalski = std::string(c.removed ? "usunięto" : "pozostawiono dla listy płac") +
                                     " różnicę -2 747,00 zł zapisaną wcześniej pod składnikiem " + c.first;
        EXPECT_NE(shown.find(kowalski), std::string::npos) << shown;
        EXPECT_EQ(shown.find("W DANE_WE pozostają różnice pod innym składnikiem") != std::string::npos, !c.removed)
            << shown;
        // A third run under the second item finds nothing to ask about
        // where the first item's rows went; where they stayed, asks again.
        std::filesystem::remove_all(out("WYDRUKI"));
        keys(opening() + (c.removed ? std::string() : answer(question, "\"N\"")) + employees() + summary());
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
    }
}

// Müller, a non-resident with a foreign number and no NIP: his
// declaration names him by the placeholder NIP only while the payroll
// holds no PESEL of his, and the window then names the file under
// "Numery do sprawdzenia"; given his PESEL, he is named by it.
TEST_F(Pit40Run, AForeignerIsNamedByThePlaceholderNipOnlyWithoutAPesel) {
    rt::vars().assign("ky_zakres", 3);
    rt::vars().assign("ky_tab", "   18");
    const std::string toCheck =
        "NIP 9999999999 w miejsce PESEL i NIP (jest tylko numer zagraniczny 12345678901); sprawdź numer przed "
        "wysłaniem pliku";
    struct {
        const char* pesel;
        const char* identifier;  // the element Podmiot2 names him by
        bool named;              // under "Numery do sprawdzenia"
    } cases[] = {{"", "<NIP>9999999999</NIP>", true}, {"70060612341", "<PESEL>70060612341</PESEL>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pesel);
        const rt::Value pesel =
            formtest::putEmployeeField("MAIN_2", "   18", "NR_PESEL", rt::Value(std::string(c.pesel)));
        std::filesystem::remove_all(out("EDEKLAR"));
        std::filesystem::remove_all(out("WYDRUKI"));
        watchScreen();
        keys(opening() + support::optionalAnswers(employees() + placeholder()) + summary("SNAP ENTER"));
        run(newest());
        formtest::putEmployeeField("MAIN_2", "   18", "NR_PESEL", pesel);
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> files = filesBelow("EDEKLAR");
        ASSERT_EQ(files.size(), 1u);
        const std::string doc = formtest::readFile(out("EDEKLAR") / files[0]);
        const std::string person = doc.substr(doc.find("<Podmiot2"));
        EXPECT_NE(person.find(c.identifier), std::string::npos) << person;
        EXPECT_NE(person.find(">12345678901</NrId>"), std::string::npos) << person;
        EXPECT_EQ(person.find("9999999999") != std::string::npos, c.named) << person;
        const std::string shown = readAsOneLine(screens());
        EXPECT_EQ(shown.find(toCheck) != std::string::npos, c.named) << shown;
    }
}

// Another run (of this enterprise, or of another keeping its declarations
// in the same folder) writing the same files while this one works: a file
// made there since this run looked is not replaced, nor is one made since
// the run began, whatever the clerk answered about the files of earlier
// runs; one this run wrote and another replaced since is not counted.  Each
// such file is named with why, and the window counts only the run's own
// files on the disk.  The other run is stood for by F9 in the window of an
// employee's extra data, which comes before his declaration is looked at.
TEST_F(Pit40Run, AFileAnotherRunPutsThereMeanwhileIsNeverTakenForTheRunsOwn) {
    auto& v = rt::vars();
    v.assign("pl_sposob", 3);  // the extra data always: a window for each employee
    v.assign("ky_zakres", 2);
    v.declarePrivate("three", rt::Value::array({rt::Value("    1"), rt::Value("    2"), rt::Value("    3")}));
    v.assign("ky_tab", "three");
    v.assign("ky_index", "NR_PRAC");
    const std::string year = (out("EDEKLAR") / "2022").string();
    // Kowalski, Nowak, Wiśniewska: the files by their names' beginnings.
    const auto fileOf = [&](const char* begins) {
        for (const std::string& f : filesBelow("EDEKLAR"))
            if (f.rfind(std::string("2022/") + begins, 0) == 0) return out("EDEKLAR") / f;
        return std::filesystem::path(year) / (std::string(begins) + "_PIT-40.xml");
    };
    const char* const people[] = {"Kowalski_Jan_", "Nowak_Anna_", "Wi"};
    // Another writer's file, put in place in one step.
    const auto putAnother = [](const std::filesystem::path& path, const std::string& text) {
        const std::filesystem::path other = path.parent_path() / "inny.tmp";
        std::ofstream(other, std::ios::binary) << text;
        std::filesystem::rename(other, path);
    };
    // The names the run gives them, from a run of its own.
    std::filesystem::remove_all(out("EDEKLAR"));
    const std::string extra = answer(kContributions, "ENTER ENTER") + answer(kDeductions, "ENTER ENTER ENTER ENTER");
    keys(opening() + kGrosze + extra + placeholder() + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::vector<std::filesystem::path> names;
    for (const char* p : people) names.push_back(fileOf(p));
    ASSERT_EQ(filesBelow("EDEKLAR").size(), 3u);

    const std::string kept = "plik zapisał w międzyczasie inny program lub inne wykonanie; pozostawiono go";
    const std::string replaced = "w międzyczasie plik zastąpił inny program lub inne wykonanie";
    struct {
        const char* what;
        bool earlierFiles;               // an earlier run's files stand before the run
        int hookAt;                      // the employee (1 to 3) at whose window the other run writes
        std::vector<int> othersWrites;   // whose files the other run writes then (0 to 2)
        bool waitFirst;                  // the run's files written so far are on the disk first
        std::vector<bool> ours;          // whose files are the run's own at the end
        std::vector<std::string> named;  // how each employee is named ("" not)
    } cases[] = {
        {"made between the look and the write", false, 2, {1, 2}, false, {true, false, false}, {"", kept, kept}},
        {"made since the run began, the earlier files replaced at Tak",
         true,
         2,
         {1},
         false,
         {true, false, true},
         {"", kept, ""}},
        {"written by the run, replaced since", false, 3, {0}, true, {false, true, true}, {replaced, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(out("EDEKLAR"));
        std::filesystem::remove_all(out("WYDRUKI"));
        if (c.earlierFiles) {
            std::filesystem::create_directories(year);
            for (const auto& n : names) std::ofstream(n) << "<stary/>";
        }
        tui::setKey(tui::key::F9, [&](const tui::KeyContext&) {
            if (c.waitFirst) rt::waitForBackgroundWrites();
            std::filesystem::create_directories(year);
            for (int i : c.othersWrites) putAnother(names[static_cast<size_t>(i)], "<inny/>");
        });
        std::string windows;
        for (int at = 1; at <= 3; ++at)
            windows += answer(kContributions, at == c.hookAt ? "F9 ENTER ENTER" : "ENTER ENTER", 1);
        watchScreen();
        keys(opening() + kGrosze + windows + answer(kDeductions, "ENTER ENTER ENTER ENTER") +
             (c.earlierFiles ? answer(kFileThere, "\"T\"") : std::string()) + placeholder() + summary("SNAP ENTER"));
        run(newest());
        tui::setKey(tui::key::F9, tui::KeyHandler());
        EXPECT_EQ(notAsked(), kNone);
        size_t own = 0;
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(people[i]);
            const std::string doc = formtest::readFile(names[i]);
            EXPECT_EQ(doc.find("<Deklaracja") != std::string::npos, c.ours[i]) << doc;
            own += c.ours[i];
        }
        const std::string shown = readAsOneLine(screens());
        EXPECT_NE(shown.find("E-deklaracje do wglądu: " + std::to_string(own) + ","), std::string::npos) << shown;
        const char* const who[] = {"1 Kowalski Jan - e-deklaracja: ", "2 Nowak Anna - e-deklaracja: ",
                                   "3 Wiśniewska Magdalena - e-deklaracja: "};
        for (size_t i = 0; i < 3; ++i)
            if (!c.named[i].empty()) EXPECT_NE(shown.find(who[i] + c.named[i]), std::string::npos) << who[i] << shown;
            else EXPECT_EQ(shown.find(who[i]), std::string::npos) << who[i] << shown;
    }
}

TEST_F(Pit40Run, OfficialFormIsPrintedAndNoTextOrDeclarationIsMade) {
    // The official run chooses no device: the year, dismissed no, filing.
    // Not the Windows printer, so no question between the employees.
    rt::vars().assign("p_lpt", 1);
    // The employees' questions (the stop question no) and their notices,
    // and the run's end (which tells where the forms were kept).
    keys(kYear + answer(kDismissed, "\"N\"") + kFiling + employees() + summary());
    run(newest(), true);
    std::vector<std::string> files = filesBelow("WYDRUKI");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) EXPECT_EQ(f.substr(0, 4), std::string(newest().formCode) + "-") << f;
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    std::vector<std::string> rows = differences();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "    1 -2747.00"), rows.end());
}

}  // namespace

namespace {

// Editions 19 and 20: one layout without the residence; the address taken
// as a Polish one, so Müller's and Novak's foreign addresses fail the
// check as in edition 21, and so does their identifier: they have neither
// PESEL nor NIP (two messages and the stop question); Jankowski, without his tax data, lacks it as well.  Shevchenko
// has no PESEL: her forms and edition 20's file name her by her NIP.
TEST_F(Pit40Run, Editions19And20WriteTheDifferenceOnceAndEdition20ItsDeclaration) {
    rt::vars().assign("pl_roznica", "R4");
    // Edition 20's files cannot be filed.
    keys(opening() + employees() + formtest::placeholderNoticeOf(forms::pit40::pit40Edition(20)) + summary());
    run(20);
    EXPECT_EQ(notAsked(), kNone);
    const std::vector<std::string> first = differences("R4");
    EXPECT_NE(std::find(first.begin(), first.end(), "    1 -2747.00"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "    2 -2318.00"), first.end());
    for (const auto& row : first) EXPECT_NE(row.substr(0, 5), "   20") << row;  // Jankowski's checks failed
    const std::string kowalski = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-40.xml"));
    EXPECT_TRUE(formtest::wellFormed(kowalski));
    EXPECT_EQ(kowalski, expected("kowalski_20.xml"));
    const std::vector<std::string> files = filesBelow("EDEKLAR");
    const auto shevchenko = std::find_if(
        files.begin(), files.end(), [](const std::string& f) { return f.find("Shevchenko") != std::string::npos; });
    ASSERT_NE(shevchenko, files.end());
    EXPECT_NE(shevchenko->find("5261267041"), std::string::npos) << *shevchenko;
    EXPECT_NE(
        formtest::readFile(out("EDEKLAR/" + *shevchenko)).find("<NIP>5261267041</NIP>\n      <ImiePierwsze>Olena"),
        std::string::npos);
    std::vector<std::string> prints = filesBelow("WYDRUKI");
    ASSERT_EQ(prints.size(), 1u);
    auto p = pages(formtest::readFile(out("WYDRUKI/" + prints[0])));
    ASSERT_GE(p.size(), 3u);
    EXPECT_NE(p[0].find("PIT-40(20)"), std::string::npos) << p[0];
    EXPECT_EQ(p[0].find("Rezydencja"), std::string::npos) << p[0];
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& page) {
        return page.find("Identyfikator podatkowy NIP          526-126-70-41") != std::string::npos;
    }));

    // Edition 19 the same employees again: the same differences, replaced
    // and not added to; no file, and the clerk told once that the edition
    // has none (Shevchenko's refusal is no longer asked).
    const auto screen = out("edition19.txt");
    headless_->setScreenFile(screen.string());
    std::filesystem::remove_all(out("EDEKLAR"));
    // Edition 20's print is there: kept ("Nie").
    keys(opening() + answer(kPrintThere, "\"N\"") + answer(kNoDeclaration, "SNAP ENTER") + employees() + summary());
    run(19);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences("R4"), first);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(timesShown(formtest::readFile(screen), "E-deklaracja: PIT-40 (wzór 19)"), 1u);
}

}  // namespace

namespace {

// Employee 1 with four months of income at the archive's widest amount:
// his tax, and so his difference, is wider than DANE_WE's KWOTA holds.
// Employee 2 as in the suite above.
class Pit40WideDifference : public Pit40Run {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit40wide");
        {
            FixtureTable alg("ALGORYTM", true);
            for (const auto& it : kItems) formtest::algorithmRow(alg, it.key, it.kod);
        }
        {
            FixtureTable items("DANEPLAC", false);
            for (const auto& it : kItems) formtest::payrollItem(items, it.kod, it.kod);
        }
        {
            FixtureTable arch("ARCHIW", false);
            formtest::archiveRow(arch, "    1", "Q1", "999999999.00");
            for (const char* month : {"M02", "M03", "M04"}) arch.money(month, "999999999.00");
            formtest::archiveRow(arch, "    1", "Q2", "3000.00");
            for (const auto& a : kAmounts)
                if (std::string(a.nr) == "    2") formtest::archiveRow(arch, a.nr, a.kod, a.amount);
        }
    }

    void SetUp() override {
        Pit40Run::SetUp();
        rt::vars().assign("ky_zakres", 2);
        rt::vars().declarePrivate("lista", rt::Value::array({rt::Value("    1"), rt::Value("    2")}));
        rt::vars().assign("ky_tab", "lista");
        rt::vars().assign("ky_index", "NR_PRAC");
    }
};

// The difference DANE_WE cannot hold stops nothing: the clerk is told that
// it could not be handed to DANE_WE, employee 1 keeps his print and file,
// employee 2 gets his difference, and the run's end names employee 1.
TEST_F(Pit40WideDifference, IsToldAndTheRunGoesOnNamingTheEmployeeAtItsEnd) {
    watchScreen();
    // The file's notice, employee 1's refused difference; the end.
    const std::string refused = answer("Wystąpił błąd w czasie przekazywania danej do bazy DANE_WE", "SNAP ENTER");
    keys(opening() + placeholder() + refused + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences(), std::vector<std::string>{"    2 -2318.00"});
    const std::vector<std::string> files = filesBelow("EDEKLAR");
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(pages(formtest::readFile(out("WYDRUKI/rozlicz.prn"))).size(), 6u);
    const std::string shown = screens();
    EXPECT_NE(shown.find("Wystąpił błąd w czasie przekazywania danej do bazy DANE_WE !"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 Kowalski Jan - różnica nie została zapisana w DANE_WE: kwota nie"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("mieści się w polu KWOTA"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("nie mieści się w polu KWOTA\""), std::string::npos) << shown;  // no error of the run
}

// Without a payroll item for the difference the run says so once, at its
// start, with where to connect one; nothing is written into DANE_WE, and
// its end says so again.
TEST_F(Pit40WideDifference, WithoutAnItemTheRunSaysAtItsStartThatNoDifferenceIsWritten) {
    rt::vars().assign("pl_roznica", "  ");
    rt::vars().assign("ky_zakres", 3);
    rt::vars().assign("ky_tab", "    2");
    // The suite's data set is shared: what a test before this one wrote
    // stays as it is.
    const std::vector<std::string> before = differences();
    watchScreen();
    // The notice; the file's notice; the end.
    keys(answer("Nie podłączono składnika płacowego różnicy rocznego", "SNAP ENTER") + opening() + placeholder() +
         summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(differences(), before);
    const std::string shown = screens();
    EXPECT_NE(shown.find("Nie podłączono składnika płacowego różnicy rocznego rozliczenia:"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("różnice podatku nie zostaną zapisane w DANE_WE."), std::string::npos) << shown;
    EXPECT_NE(shown.find("'Algorytmy podatkowe/Składnik różnicy rocznej'."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Różnic nie zapisano w DANE_WE: nie podłączono składnika różnicy rocznej."), std::string::npos)
        << shown;
    // An edition with no official schema: its file is counted apart, as
    // one only to be read.
    const bool published = formtest::publishedShape(newest());
    EXPECT_NE(shown.find(published ? "E-deklaracje: 1, plik" : "E-deklaracje do wglądu: 1, plik"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("E:\\EDEKLAR\\2022\\Nowak_Anna_82110201142_PIT-40.xml"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("nie do złożenia: brak oficjalnego schematu e-deklaracji") == std::string::npos, published)
        << shown;
    EXPECT_EQ(shown.find(published ? "E-deklaracje do wglądu: " : "E-deklaracje: "), std::string::npos) << shown;
}

}  // namespace

namespace {

// The dismissed question decides whether a dismissed employee (9, status
// 0) is walked: answered yes, he gets his form; no, and he is left out.
TEST_F(Pit40Run, ADismissedEmployeeIsWalkedOnlyWhenTheRunAskedForTheDismissed) {
    rt::vars().assign("ky_zakres", 3);
    rt::vars().assign("ky_tab", "    9");
    const struct {
        const char* dismissed;
        std::string notice;  // the e-declaration's, before his file
        size_t files;
    } cases[] = {{"\"N\"", "", 0}, {"\"T\"", placeholder(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dismissed);
        std::filesystem::remove(out("WYDRUKI/rozlicz.prn"));  // no question whether to replace it
        keys(kYear + answer(kDismissed, c.dismissed) + kFiling + kDiskFile + c.notice + summary());
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> files = filesBelow("EDEKLAR");
        ASSERT_EQ(files.size(), c.files);
        if (c.files) {
            EXPECT_NE(files[0].find("Zieli"), std::string::npos) << files[0];
        }
    }
}

}  // namespace
