// The PIT-4R runs on the demo data with our algorithm rows: the monthly
// sums of all employees, the electronic declaration, the text print of the
// older editions, the hand entries and the stop questions.  What is not
// one edition's own is run in the newest edition, the one filed for the
// demo's year (its positions are those these tests name); an edition's
// own on a year it is filed for.
//
// Employees 1 and 2 give, in 2022 (unrounded): taxpayers January 2 and
// December 1; row 1 January 700.00 and December 400.45; zalicz2 February
// 100; zalicz9 March 200; zalicz10 March 50; zalicz4 January 20; zalicz5
// January 10; podat6 April 30 and May 40; nadpl7 February 500.  So the
// advances due are January 690, February -400 (shown 0), March 250, April
// 30, May 40, December 400.45; with the 0.3 per cent remuneration January
// 2, March 1, December 1.

#include "pit4r_fixture.h"

#include "family/screen/print_front.h"

namespace pit4rtest {
namespace {

using formtest::kDiskFile;
using formtest::wellFormed;
using support::answer;

// The run's opening questions answered: the year (typed in full, the field
// leaves by itself; Enter takes the one offered), the purpose (`purpose`,
// the keys of its choice: a filing), no dismissed employees.
std::string opening(const std::string& year = "\"2022\"", const char* purpose = "ENTER") {
    return answer("Rok uzyskania dochodów", year) + answer("Cel złożenia formularza", purpose) +
           answer("Czy uwzględniać pracowników zwolnionych", "\"N\"");
}
// Go on past the grosze in the advances of employee 1 (December 400.45).
const std::string kGoOnWithGrosze = answer("wykryto grosze", "\"N\"");
// The opening of a filing for 2022, on past the grosze.
const std::string kFiling = opening() + kGoOnWithGrosze;

// The newest edition's declaration whole, as its expected file
// (kompleks_<edition>.xml) has it.
TEST_F(Pit4rTest, NewestEditionForAllEmployees) {
    keys(kFiling + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-4R.xml"});
    std::string doc = readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml"));
    EXPECT_TRUE(wellFormed(doc));
    EXPECT_TRUE(asExpected("declaration", doc, formtest::newestExpectedName("pit4r"), true));
}

// A plant name of two lines is one name in the declaration: the lines
// joined by one blank, not by the padding of the first.
TEST_F(Pit4rTest, PayerNameOfTwoLinesIsJoinedByOneBlank) {
    formtest::setPlantSecondLine("Oddzial Polnocny");
    keys(kFiling + summary());
    run(newest());
    formtest::setPlantSecondLine("");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(),
                      "<PelnaNazwa>Kompleks &amp; Partnerzy Sp. z o.o. - Centrala Oddzial Polnocny</PelnaNazwa>"));
}

// The year offered is the one whose payroll the algorithm rows read (the
// year before the working date), within the years the edition is filed
// for: Enter takes it, in every edition.
TEST_F(Pit4rTest, YearOfferedIsTheYearTheAmountsComeFrom) {
    for (const auto& e : forms::pit4r::kEditions) {
        SCOPED_TRACE(e.number);
        // Edition 09 serves 2019 only: the payroll of that year for it.
        const int year = yearOf(e.number);
        formtest::ArchivedYear payroll(year);
        fs::remove_all(out("EDEKLAR"));
        fs::remove_all(out("WYDRUKI"));
        // A text print goes into the disk file; an edition whose files
        // cannot be filed shows its notice, which summary() closes.
        keys(opening("ENTER") + (e.textPrint ? kDiskFile : std::string()) + kGoOnWithGrosze + summary());
        run(e);
        EXPECT_EQ(notAsked(), kNone);
        const std::string file = std::to_string(year) + "/KOMPLEKSPIT-4R.xml";
        ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{file});
        EXPECT_TRUE(holds(readFile(out("EDEKLAR/" + file)), "<Rok>" + std::to_string(year) + "</Rok>"));
    }
}

// Edition 09 serves 2019 only, the demo's amounts are of 2022: the year
// offered is refused with both, and Esc then ends the run, which would
// otherwise carry a year its amounts are not of.
TEST_F(Pit4rTest, EscAfterARefusedYearOfferedEndsTheRun) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    keys(answer("Rok uzyskania dochodów", "ENTER", 1) + answer("Kwoty pochodzą z roku", "SNAP ENTER") +
         answer("Rok uzyskania dochodów", "ESC"));
    run(9);
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = readFile(screen);
    EXPECT_NE(shown.find("Kwoty pochodzą z roku 2022"), std::string::npos) << shown;
    EXPECT_NE(shown.find("PIT-4R (wzór 09) dotyczy dochodów za rok 2019."), std::string::npos) << shown;
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(db::areas().find("main"), nullptr);  // the tables are closed
}

// The pages of the text print, split at the page ends.
const auto pages = formtest::printPages;

TEST_F(Pit4rTest, Edition05PrintsItsPagesThenWritesItsDeclaration) {
    keys(kFiling + kDiskFile + summary());
    run(5);
    EXPECT_EQ(notAsked(), kNone);
    std::string prn = readFile(out("WYDRUKI/PIT-4.prn"));
    auto p = pages(prn);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(asExpected("page 1", p[0], "kompleks_05_page1.txt"));
    // A filing prints no justification page.
    EXPECT_EQ(prn.find("ORD-ZU"), std::string::npos);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-4R.xml"});
    std::string doc = readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml"));
    EXPECT_TRUE(wellFormed(doc));
    EXPECT_TRUE(asExpected("declaration", doc, "kompleks_05.xml"));
}

bool has(const std::string& doc, const std::string& what) { return doc.find(what) != std::string::npos; }

TEST_F(Pit4rTest, Edition05CorrectionCarriesItsJustification) {
    // "Korekta informacji", two lines of justification confirmed with
    // Ctrl-W, then the disk file as the device.
    keys(opening("\"2022\"", "DOWN ENTER") +
         answer("Uzasadnienie przyczyn korekty", "\"Bledna kwota\" ENTER \"w marcu\" CTRL-W") + kDiskFile +
         kGoOnWithGrosze + summary());
    run(5);
    EXPECT_EQ(notAsked(), kNone);
    std::string prn = readFile(out("WYDRUKI/PIT-4.prn"));
    auto p = pages(prn);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(has(p[4], "ORD-ZU (2)"));
    EXPECT_TRUE(has(p[4], " Bledna kwota   "));
    EXPECT_TRUE(has(p[4], " w marcu   "));
    EXPECT_TRUE(has(p[4], ", NIP: 526-025-02-74"));  // the NIP as the form holds it
    std::string doc = declaration();
    EXPECT_TRUE(holds(doc, formtest::employerPurpose(editionRow(5), "2")));
    EXPECT_TRUE(holds(doc, "<Zalaczniki>\n    <P_13>Bledna kwota w marcu </P_13>\n  </Zalaczniki>"));
    EXPECT_TRUE(lacks(doc, "<P_7>"));
}

TEST_F(Pit4rTest, CovidMonthsAndTheKindOfCorrection) {
    rt::vars().get("pl_03_2020") = 1;
    rt::vars().get("pl_12_2020") = 1;
    struct Case {
        int edition;
        bool march, december;
    } cases[] = {{9, false, false}, {10, true, false}, {11, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        const int year = yearOf(c.edition);
        formtest::ArchivedYear payroll(year);
        fs::remove_all(out("EDEKLAR"));
        // A correction of the kind "tax avoidance".
        keys(opening("\"" + std::to_string(year) + "\"", "DOWN ENTER") + answer("Rodzaj korekty", "DOWN ENTER") +
             kGoOnWithGrosze + summary());
        run(c.edition);
        EXPECT_EQ(notAsked(), kNone);
        std::string doc = readFile(out("EDEKLAR/" + std::to_string(year) + "/KOMPLEKSPIT-4R.xml"));
        EXPECT_TRUE(holds(doc, "<PozycjeSzczegolowe>\n    <P_7>2</P_7>\n    <P_10>2</P_10>"));
        EXPECT_TRUE(holds(doc, "<P_159>1</P_159>", c.march));
        EXPECT_TRUE(holds(doc, "<P_164>1</P_164>", c.december));
        if (c.edition != 9) {  // where these numbers are no monthly items
            EXPECT_TRUE(lacks(doc, "<P_160>"));
            EXPECT_TRUE(lacks(doc, "<P_163>"));
        }
    }
}

TEST_F(Pit4rTest, MonthlyValuesEnteredByHand) {
    rt::vars().get("pl_sposob") = 3;
    // PFRON: 100 in January; the counts and the remuneration as computed;
    // the explanations as they are.
    keys(kFiling + answer("Wprowadź kwoty podatku na PFRON", "\"100\" ENTER CTRL-W") +
         answer("Wprowadź liczbę podatników", "CTRL-W") + answer("Wprowadź kwoty wynagr.", "CTRL-W") +
         answer("Wyjaśnienia dotyczące wpłaty", "CTRL-W") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string doc = declaration();
    EXPECT_TRUE(holds(doc, "<P_110>100</P_110>"));
    EXPECT_TRUE(holds(doc, "<P_122>590</P_122>"));  // 690 less the PFRON tax
    EXPECT_TRUE(holds(doc, "<P_134>2</P_134>"));    // 0.3 % of 590 is 1.77
    EXPECT_TRUE(holds(doc, "<P_146>588</P_146>"));
    EXPECT_TRUE(holds(doc, "<P_10>2</P_10>"));
}

TEST_F(Pit4rTest, AnOlderParameterFilesLogicalAsksForTheExtraData) {
    // pl_sposob true, as an older parameter file keeps it, asks; "N" takes
    // no hand entries and the parameter stays a number.
    rt::vars().get("pl_sposob") = true;
    keys(kFiling + answer("Czy wypełnić dane dodatkowe?", "\"N\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(rt::vars().get("pl_sposob").identical(rt::Value(2)));
    EXPECT_TRUE(holds(declaration(), "<P_110>0</P_110>"));
}

TEST_F(Pit4rTest, EscInTheLastWindowAsksWhetherToStop) {
    rt::vars().get("pl_sposob") = 3;
    rt::vars().get("pl_pit4") = false;
    // Esc leaves the counts' window; "T" stops: no declaration at all.
    const std::string leaveTheCounts = answer("Wprowadź liczbę podatników", "ESC");
    keys(kFiling + answer("Wprowadź kwoty podatku na PFRON", "CTRL-W") + leaveTheCounts +
         answer("Czy przerwać wydruk deklaracji", "\"T\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    // "N" goes on with what was entered.
    keys(kFiling + answer("Wprowadź kwoty podatku na PFRON", "\"7\" CTRL-W") + leaveTheCounts +
         answer("Czy przerwać wydruk deklaracji", "\"N\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), "<P_110>7</P_110>"));
}

TEST_F(Pit4rTest, NaturalPersonPayerOfTheSecondEnterprise) {
    // The demo's second enterprise belongs to a natural person; its own
    // algorithm table is the demo's, whose advances hold no grosze.
    family::WorkingContext ctx = family::currentContext();
    for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
    family::applyContext(ctx);
    keys(opening() + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    // The file is named after the chosen enterprise; the payer is its owner,
    // the NIP the plant's.
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/PIEKARNIAPIT-4R.xml"});
    std::string doc = readFile(out("EDEKLAR/2022/PIEKARNIAPIT-4R.xml"));
    EXPECT_TRUE(holds(doc, formtest::secondEnterprisesOwner(newest())));
    EXPECT_TRUE(holds(doc, "<KodUrzedu>3021</KodUrzedu>"));
}

TEST_F(Pit4rTest, EscAtThePurposeQuestionEndsTheRun) {
    keys(answer("Rok uzyskania dochodów", "\"2022\"") + answer("Cel złożenia formularza", "ESC"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(db::areas().find("main"), nullptr);  // the table set is closed
}

TEST_F(Pit4rTest, WalksOfOneEmployeeAndOfAKeyList) {
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    2";
    keys(opening() + formtest::kOfTheChosen + summary());  // employee 2 has no grosze
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string doc = declaration();
    EXPECT_TRUE(holds(doc, "<P_10>1</P_10>"));
    EXPECT_TRUE(holds(doc, "<P_16>300</P_16>"));

    // A key twice in the list: its employee twice.
    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate("klucze", rt::Value::array({rt::Value("    2"), rt::Value("    2"), rt::Value("  999")}));
    const std::string replace = answer("W katalogu e-deklaracji jest już plik", "\"T\"");
    keys(opening() + formtest::kOfTheChosen + replace + summary());  // the first run's declaration replaced
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    doc = declaration();
    EXPECT_TRUE(holds(doc, "<P_10>2</P_10>"));
    EXPECT_TRUE(holds(doc, "<P_16>600</P_16>"));

    // The PIT-4R takes its list as the value of the text evaluated as an
    // expression, not only as the name of a variable.
    rt::vars().get("ky_tab") = "{\"    2\"}";
    keys(opening() + formtest::kOfTheChosen + replace + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(holds(declaration(), "<P_16>300</P_16>"));
}

// A declaration over the range the menu holds asks first, naming the
// range and its share of the employees the walk of all would take: "Nie",
// offered first (Enter, Esc too), makes nothing and shows no window.  A
// key list is named by how many of its employees the walk takes, each
// once (not the dismissed, at "Nie" to them); at "Tak" the window says it.
TEST_F(Pit4rTest, ARangeTheMenuHoldsIsAskedAboutFirst) {
    const std::string chosen = "Czy wykonać deklarację tylko dla wybranych pracowników";
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    2";
    watchScreen();
    for (const char* no : {"\"N\"", "ENTER", "ESC"}) {
        SCOPED_TRACE(no);
        keys(opening() + answer(chosen, std::string("SNAP ") + no));
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    }
    std::string shown = formtest::unwrapped(screens());
    EXPECT_NE(shown.find("W menu 'Zakres pracowników' wybrano jednego pracownika: 2 Nowak Anna."), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Deklaracja obejmie 1 z 27 pracowników."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("podsumowanie"), std::string::npos) << shown;

    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate(
        "klucze", rt::Value::array({rt::Value("    2"), rt::Value("    2"), rt::Value("    9"), rt::Value("  999")}));
    keys(opening() + answer(chosen, "SNAP \"T\"") + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-4R.xml"});
    shown = formtest::unwrapped(screens());
    EXPECT_NE(shown.find("W menu 'Zakres pracowników' wybrano listę pracowników. Deklaracja obejmie 1 z 27"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Deklaracja obejmuje wybranych pracowników: 1 z 27."), std::string::npos) << shown;
}

// The family's picker of employees (ky_zakres 4), on the window of the
// employee it stands on: the first one marked (Space) and the next taken
// (Enter); asked again, Esc ends the picking.
const std::string kPickTheFirst = answer("Miejsce zamieszkania", "SPACE ENTER", 1);
const std::string kEndThePicking = answer("Miejsce zamieszkania", "ESC");

TEST_F(Pit4rTest, ThePickersStopMakesNoDeclarationFromPartialSums) {
    rt::vars().get("ky_zakres") = 4;
    // Employee 1 picked; "N" to his grosze question; Esc ends the picking
    // and so asks whether to stop ("N"): the declaration of him alone.
    keys(opening() + kPickTheFirst + kGoOnWithGrosze + kEndThePicking +
         answer("Czy przerwać wydruk deklaracji", "\"N\"") + summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string doc = declaration();
    EXPECT_TRUE(holds(doc, "<P_10>1</P_10>"));
    EXPECT_TRUE(holds(doc, "<P_16>400</P_16>"));
    // Employees 1 and 2 picked, then the third taken: "T" to the grosze
    // question stops the run, the picker offers nobody more, and no
    // declaration is made from what was summed before the stop.
    fs::remove_all(out("EDEKLAR"));
    keys(opening() + answer("Miejsce zamieszkania", "SPACE SPACE ENTER", 1) + answer("wykryto grosze", "\"T\"") +
         summary());
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
}

TEST_F(Pit4rTest, Edition05UnderThePickerPrintsOnADeviceOfItsOwn) {
    rt::vars().get("ky_zakres") = 4;
    // The run opens no device under the picker; the text print chooses one
    // (the disk file) when it starts.
    const std::string picking = opening() + kPickTheFirst + kGoOnWithGrosze + kEndThePicking +
                                answer("Czy przerwać wydruk deklaracji", "\"N\"");
    keys(picking + kDiskFile + summary());
    run(5);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(pages(readFile(out("WYDRUKI/PIT-4.prn"))).size(), 4u);
    EXPECT_TRUE(holds(declaration(), "<P_9>1</P_9>"));
    EXPECT_EQ(family::screen::openPrintDevice(), nullptr);

    // A device that cannot be opened (the print directory is a file) is
    // said; the declaration is still made.
    fs::remove_all(out("WYDRUKI"));
    fs::remove_all(out("EDEKLAR"));
    std::ofstream(out("WYDRUKI")) << "x";
    keys(picking + kDiskFile + answer("Nie można otworzyć urządzenia wydruku", "ENTER") + summary());
    run(5);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(family::screen::openPrintDevice(), nullptr);
    EXPECT_TRUE(holds(declaration(), "<P_9>1</P_9>"));
}

// Editions 05 to 08 put the REGON after the name of two lines.
TEST_F(Pit4rTest, PayerNameOfTwoLinesWithTheRegon) {
    formtest::setPlantSecondLine("Oddzial Polnocny");
    keys(kFiling + summary());
    run(8);
    formtest::setPlantSecondLine("");
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = declaration();
    EXPECT_TRUE(holds(doc, "PelnaNazwa>Kompleks &amp; Partnerzy Sp. z o.o. - Centrala Oddzial Polnocny</"));
    EXPECT_TRUE(holds(doc, "REGON>012345675</"));
}

// The run's end says what it wrote: the one e-declaration by its file,
// summed over every employee but the dismissed the answer left out, who
// are named; without the payer's tax office no declaration, and why.
TEST_F(Pit4rTest, TheRunsEndSaysWhatWasWrittenOrWhyNothing) {
    watchScreen();
    keys(kFiling + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(notAsked(), kNone);
    std::string shown = screens();
    const std::string title = "PIT-4R (wzór " + support::twoDigits(newest().number) + ") - podsumowanie";
    EXPECT_NE(shown.find(title), std::string::npos) << shown;
    // A file of an edition whose shape is not published is only to be read.
    const bool published = formtest::publishedShape(newest());
    const std::string written = published ? "E-deklaracje" : "E-deklaracje do wglądu";
    EXPECT_NE(shown.find(written + ": 1, plik E:\\EDEKLAR\\2022\\KOMPLEKSPIT-4R.xml"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("nie do złożenia: brak oficjalnego schematu e-deklaracji") == std::string::npos, published)
        << shown;
    EXPECT_EQ(shown.find("Pominięci pracownicy: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Pominięci pracownicy zwolnieni (odpowiedź na pytanie: Nie): 3"), std::string::npos) << shown;

    fs::remove_all(out("EDEKLAR"));
    formtest::setPlantField("SKARBOWY", "");
    keys(kFiling + answer("Nie przypisano urzędu skarbowego płatnika", "ENTER") + summary("SNAP ENTER"));
    run(newest());
    formtest::setPlantField("SKARBOWY", "  1");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    shown = screens();
    EXPECT_NE(shown.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Deklaracja nie została wykonana: nie przypisano urzędu skarbowego"), std::string::npos)
        << shown;
}

TEST_F(Pit4rTest, OfficialFormOnly) {
    rt::vars().get("pl_wyd_org") = false;
    keys(kFiling + summary());  // the end, which tells where the form was kept (no spooler)
    run(newest(), true);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_EQ(filesBelow("WYDRUKI"), std::vector<std::string>{std::string(newest().formCode) + "-001.pdf"});
    EXPECT_FALSE(rt::vars().get("pl_wyd_org").asBool());
}

// Rows that compute other than they read keep their amounts, and the run
// tells of them: in a notice after the employee whose boxes met them, and
// in its end window.  Kowalski alone (his advances January 400, December
// 400.45; zalicz2 February 100).
TEST_F(Pit4rTest, RowsThatComputeOtherThanTheyReadAreToldAndComputedAsBefore) {
    struct Case {
        const char* what;
        const char* key;
        std::vector<formtest::AlgorithmComponent> rows;
        const char* told;  // the line, as the screen shows it
        std::vector<const char*> pieces;
    };
    const Case cases[] = {
        {"a number with minus is added",
         "4024   ",
         {{"+", "P3", "P3", 1, 0, 12, 0}, {"-", "  ", "25", 1, 0, 1, 0}},
         "Pozycja 4024: liczba 25 ze znakiem - jest dodawana, bo liczbę algorytm zawsze dodaje; odjąć można "
         "składnik płacowy ze znakiem -.",
         {"<P_34>25</P_34>", "<P_35>100</P_35>"}},
        {"digits whose code is an item's are the number",
         "4024   ",
         {{"+", "P3", "P3", 1, 0, 12, 0}, {"+", "P3", "25", 1, 0, 1, 0}},
         "Pozycja 4024: wpis 25 liczony jako liczba, choć wiersz wskazuje też składnik płacowy o kodzie P3: P3.",
         {"<P_34>25</P_34>", "<P_35>100</P_35>"}},
        {"the advances split in July: December's lands in June",
         "4014   ",
         {{"+", "P2", "P2", 1, 0, 6, 0}, {"+", "P2", "P2", 7, 0, 12, 0}},
         "Pozycja 4014: okresy jej składników zaczynają się w różnych miesiącach; kwoty miesięczne każdego "
         "składnika są wpisywane od stycznia, od pierwszego miesiąca okresu każdego składnika (składnik od "
         "lipca trafia w styczeń).",
         {"<P_16>400</P_16>", "<P_21>400</P_21>", "<P_33>0</P_33>"}},
    };
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        formtest::BoxRows box(c.key, c.rows);
        fs::remove_all(out("EDEKLAR"));
        watchScreen();
        // The notice closed once: the end window repeats its words.
        keys(kFiling + formtest::kOfTheChosen +
             answer("Algorytmy podatkowe liczą niektóre wiersze inaczej", "SNAP ENTER", 1) + summary("SNAP ENTER"));
        run(newest());
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = formtest::unwrapped(screens());
        const size_t notice = shown.find(c.told), window = shown.find("- podsumowanie");
        ASSERT_NE(notice, std::string::npos) << shown;
        EXPECT_LT(notice, window) << shown;
        EXPECT_NE(shown.find(c.told, window), std::string::npos) << "the end window names it too\n" << shown;
        EXPECT_NE(shown.find("Kwoty policzono jak dotychczas"), std::string::npos) << shown;
        const std::string doc = declaration();
        for (const char* piece : c.pieces) EXPECT_TRUE(holds(doc, piece));
    }
    // The fixture's own rows compute as they read: nothing is told.
    fs::remove_all(out("EDEKLAR"));
    watchScreen();
    keys(kFiling + formtest::kOfTheChosen + summary("SNAP ENTER"));
    run(newest());
    EXPECT_EQ(screens().find("Algorytmy podatkowe liczą"), std::string::npos) << screens();
    EXPECT_TRUE(holds(declaration(), "<P_33>400</P_33>"));
}

}  // namespace
}  // namespace pit4rtest
