// The PIT-4 and the PIT-4 DW on the fixture's December 2022: every box of
// the declaration (through a template that prints each cell), the proof's
// export file, PDF copy and transfer order, and the faults they mend.
//
// Employees 1 and 2 give, in December 2022 (the archive month):
//   column 1: income 5000.00 + 3000.50, advances 400 + 300, two taxpayers;
//   column 2: employee 2, 1000.00 and 80; column 3: employee 1's income of
//   200.00 without an advance; column 4: employee 1's advance of 50 without
//   income; column 5 nothing; column 6: employee 2, 700.00 and 60; column
//   7: employee 1, 1500.25 and 270; column 8: employee 2, 100.00 and 9;
//   the additional amounts 20, 10, 30.45, 15.10, 5.00 and 12.
// So the advances sum to 1169; with a PFRON tax of 12 the tax collected is
// 1169 - 20 + 10 + 30.45 - 15.10 - 5.00 - 12 + 12 = 1169.35, the 0.3 per
// cent remuneration 3.508, so 4, and the amount due 1165.35.
// Over the algorithms' periods employee 1's advance of column 1 adds his
// November's 100.

#include "pit4_fixture.h"

#include <algorithm>
#include <map>
#include <set>

#include "algorithms/table_sources.h"
#include "db/file_handle.h"
#include "family/screen/print_front.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "forms/kit/payer.h"
#include "rt/text.h"

namespace pit4test {
namespace {

using formtest::kDiskFile;
using support::answer;

// The month pickers, each a list of months under a title of its own
// (`which`), answered by `keys`; December 2022 is the second month offered
// (the working date's month comes first).
std::string month(const char* which, const char* keys) { return support::answerIf("12.2022 grudzień", which, keys); }
const char* const kSettlement = "Wybierz miesiąc rozliczeniowy";
const char* const kArchive = "Wybierz miesiąc archiwum danych płacowych";
const std::string kNoDismissed = answer("Czy uwzględniać pracowników zwolnionych", "\"N\"");
const std::string kPfron = "Wprowadź kwotę pobranego podatku przekazanego na PFRON";
const std::string kPfron12 = answer(kPfron, "\"12\" ENTER");
// December 2022 as the settlement month and as the archive month, no
// dismissed employees, a PFRON tax of 12.
const std::string kOpening = month(kSettlement, "DOWN ENTER") + month(kArchive, "DOWN ENTER") + kNoDismissed + kPfron12;
// The count of the taxpayers of the first column, as summed.
const std::string kCount = "Liczba podatników zatrudnionych na umowę o pracę";
const std::string kCountAsSummed = answer(kCount, "ENTER");

// The cells as the test template prints them ("17=[2]"), blanks dropped.
std::map<int, std::string> cellsOf(const std::string& print) {
    std::map<int, std::string> cells;
    std::istringstream in(print);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find("=["), end = line.rfind(']');
        if (eq == std::string::npos || end == std::string::npos) continue;
        std::string v;
        for (char c : line.substr(eq + 2, end - eq - 2))
            if (c != ' ') v += c;
        cells[std::stoi(line.substr(0, eq))] = v;
    }
    return cells;
}

std::string noBlanks(const std::string& s) {
    std::string v;
    for (char c : s)
        if (c != ' ') v += c;
    return v;
}

class Pit4Declaration : public Pit4Test {
protected:
    void SetUp() override {
        Pit4Test::SetUp();
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit4");
    }
    std::map<int, std::string> printedCells() { return cellsOf(readFile(out("WYDRUKI/PIT-4.prn"))); }
};

struct BoxCase {
    int cell;
    const char* value;
};

// The boxes of December 2022 worked out by hand (see the top of the file).
const BoxCase kDecemberBoxes[] = {
    {2, "12"},    {3, "2022"},  {5, "@1"},    {17, "2"},
    {18, "8000"}, {19, "50"},   {20, "700"},  {21, "1"},
    {22, "1000"}, {23, "0"},    {24, "80"},   {25, "1"},
    {26, "200"},  {27, "0"},    {28, "0"},    {29, "1"},
    {30, "0"},    {31, "0"},    {32, "50"},   {33, "0"},
    {34, "0"},    {35, "0"},    {36, "0"},    {37, "1"},
    {38, "700"},  {39, "0"},    {40, "60"},   {41, "1"},
    {42, "1500"}, {43, "25"},   {44, "270"},  {45, "1"},
    {46, "100"},  {47, "0"},    {48, "9"},    {49, "1169"},
    {50, "20"},   {51, "10"},   {52, "30"},   {53, "45"},
    {54, "15"},   {55, "10"},   {56, "5"},    {57, "0"},
    {58, "12"},   {59, "12"},   {60, "1169"}, {61, "35"},
    {62, "4"},    {63, "1165"}, {64, "35"},   {65, "Uwzgle`dniono potra`cone wynagrodzenie pl`atnika"},
    {66, ""},     {67, ""},     {68, "Anna"}, {69, "Kadrowa"},
};

TEST_F(Pit4Declaration, EveryBoxOfAMonthFromTheArchive) {
    keys(kOpening + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    ASSERT_EQ(cells.size(), 69u);
    for (const auto& b : kDecemberBoxes)
        EXPECT_EQ(cells[b.cell], noBlanks(rt::fromBackquote(b.value))) << "cell " << b.cell;
    // The payer's cells of the demo's first plant: its office, name and
    // address, the postcode laid out.
    EXPECT_FALSE(cells[1].empty());
    EXPECT_FALSE(cells[4].empty());
    EXPECT_FALSE(cells[6].empty());
    EXPECT_EQ(cells[15].size(), 6u) << cells[15];
    EXPECT_EQ(cells[15][2], '-');
}

TEST_F(Pit4Declaration, AMonthFromTheAlgorithmsAsksNoArchiveMonth) {
    rt::vars().get("pl_czy_alg") = true;
    // "T": the period from the algorithms; the settlement month only.
    keys(answer("Czy okres dla danych ma być brany z algorytmów", "\"T\"") + month(kSettlement, "DOWN ENTER") +
         kNoDismissed + kPfron12 + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[20], "800");  // employee 1's November adds in
    EXPECT_EQ(cells[49], "1269");
    EXPECT_EQ(cells[60], "1269");
    EXPECT_EQ(cells[61], "35");
}

TEST_F(Pit4Declaration, TheCountOfTheFirstColumnAsCorrected) {
    keys(kOpening + kDiskFile + answer(kCount, "\"5\" ENTER") + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[17], "5");
    EXPECT_EQ(cells[21], "1");
}

// Each window of the run names its keys on the bottom line while it
// waits: the two months, the PFRON amount, the count of taxpayers.
TEST_F(Pit4Declaration, ItsWindowsNameTheirKeys) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    keys(month(kSettlement, "SNAP DOWN ENTER") + month(kArchive, "SNAP DOWN ENTER") + kNoDismissed +
         answer(kPfron, "SNAP \"12\" ENTER") + kDiskFile + answer(kCount, "SNAP ENTER") + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    // The last of the 25 rows under each snapshot's heading.
    std::vector<std::string> bottom;
    std::istringstream in(readFile(screen));
    int row = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== SNAP", 0) == 0) row = 0;
        else if (row >= 0 && ++row == 25) bottom.push_back(line);
    }
    const std::string pick = "Enter-Wyb\xC3\xB3r  Esc-Rezygnacja", type = "Enter-Zatwierd\xC5\xBA  Esc-Rezygnacja";
    EXPECT_EQ(bottom, (std::vector<std::string>{pick, pick, type, type}));
}

TEST_F(Pit4Declaration, ARemunerationRaisedAboveTheTaxLeavesNothingDue) {
    // The payment data always: the amount to the office kept, the
    // remuneration raised to 2000.
    rt::vars().get("pl_sposob") = 3;
    keys(kOpening + kDiskFile + kCountAsSummed + answer("Dane o uiszczeniu należności", "ENTER \"2000\" ENTER") +
         summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[62], "2000");
    EXPECT_EQ(cells[63], "0");
    EXPECT_EQ(cells[64], "0");
}

TEST_F(Pit4Declaration, WithoutTheRemunerationParameterTheAmountDueIsTheTax) {
    rt::vars().get("pl_pit4") = false;
    keys(kOpening + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[62], "0");
    EXPECT_EQ(cells[63], "1169");
    EXPECT_EQ(cells[64], "35");
    EXPECT_EQ(cells[65], "");
}

TEST_F(Pit4Declaration, OneEmployeeAndAKeyList) {
    rt::vars().get("ky_zakres") = 3;
    rt::vars().get("ky_tab") = "    2";
    keys(kOpening + formtest::kOfTheChosen + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[17], "1");
    EXPECT_EQ(cells[18], "3000");
    EXPECT_EQ(cells[19], "50");

    // A key twice in the list: its employee twice; a key no one has, nothing.
    rt::vars().get("ky_zakres") = 2;
    rt::vars().get("ky_tab") = "klucze";
    rt::vars().get("ky_index") = "NR_PRAC";
    rt::vars().declarePrivate("klucze", rt::Value::array({rt::Value("    2"), rt::Value("  999"), rt::Value("    2")}));
    // The first run's print is there: replaced.
    keys(kOpening + formtest::kOfTheChosen + kDiskFile + answer("W katalogu wydruków jest już plik", "\"T\"") +
         kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    cells = printedCells();
    EXPECT_EQ(cells[17], "2");
    EXPECT_EQ(cells[18], "6001");
    EXPECT_EQ(cells[20], "600");
}

TEST_F(Pit4Declaration, EscAtAMonthEndsTheRunAndNoRangeGivesZeros) {
    // Esc at the settlement month, then at the archive month.
    for (const std::string& answers :
         {month(kSettlement, "ESC"), month(kSettlement, "DOWN ENTER") + month(kArchive, "ESC")}) {
        keys(answers);
        run("PIT4_17");
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_TRUE(filesBelow("WYDRUKI").empty());
        EXPECT_EQ(db::areas().find("main"), nullptr);  // the table set is closed
    }
    // A range that walks nobody: the declaration all the same, every
    // amount 0 and nobody counted.
    rt::vars().get("ky_zakres") = 5;
    keys(kOpening + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    for (int c : {17, 18, 20, 49, 60, 62, 63}) EXPECT_EQ(cells[c], "0") << c;
    EXPECT_EQ(cells[58], "12");
}

// A PFRON amount the form's box cannot hold (nine nines with grosze round
// to 1 000 000 000 zł) is refused with the reason and read again; Esc
// after it leaves the amount 0, never the refused one.
TEST_F(Pit4Declaration, APfronAmountTheBoxCannotHoldIsAskedAgain) {
    const fs::path screen = out("screen.txt");
    headless_->setScreenFile(screen.string());
    // The full field leaves by itself; the refusal, closed; the amount
    // asked again.
    const std::string refused = month(kSettlement, "DOWN ENTER") + month(kArchive, "DOWN ENTER") + kNoDismissed +
                                answer(kPfron, "\"999999999.99\"", 1) + answer("nie mieści się w polu", "SNAP ENTER");
    keys(refused + kPfron12 + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[58], "12");
    EXPECT_EQ(cells[60], "1169");
    const std::string shown = readFile(screen);
    EXPECT_NE(shown.find("Kwota 1 000 000 000 z\xC5\x82 (po zaokr\xC4\x85gleniu do pe\xC5\x82nych z\xC5\x82otych)"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("nie mie\xC5\x9B"
                         "ci si\xC4\x99 w polu 49 formularza: najwy\xC5\xBC"
                         "ej 999 999 999 z\xC5\x82."),
              std::string::npos)
        << shown;

    fs::remove_all(out("WYDRUKI"));  // no question about replacing the first print
    keys(refused + answer(kPfron, "ESC") + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    cells = printedCells();
    EXPECT_EQ(cells[58], "0");
    EXPECT_EQ(cells[60], "1181");  // 1169.35 with no PFRON tax taken off
}

TEST_F(Pit4Declaration, UnderThePickerTheFinalStepPrintsOnADeviceOfItsOwn) {
    rt::vars().get("ky_zakres") = 4;
    // No device before the walk; employee 2 picked (the second row), Esc
    // ends the picking (no stop question follows: it would find no
    // answer); the count; the text print chooses its device (the disk
    // file).
    keys(kOpening + answer("Miejsce zamieszkania", "DOWN SPACE ENTER", 1) + answer("Miejsce zamieszkania", "ESC") +
         kCountAsSummed + kDiskFile + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::map<int, std::string> cells = printedCells();
    EXPECT_EQ(cells[17], "1");
    EXPECT_EQ(cells[18], "3000");
    EXPECT_EQ(family::screen::openPrintDevice(), nullptr);
}

// 0.50 of an advance in the first column of employee 1, in the archive
// while it lives.
// The question about grosze in the advances of the archive.
const std::string kGrosze = "W archiwum wykryto grosze w zaliczkach";

struct GroszeAdvance {
    GroszeAdvance() {
        formtest::FixtureTable arch("ARCHIW", false);
        formtest::archiveRow(arch, "    1", "B8", "0.50");
    }
    ~GroszeAdvance() {
        formtest::FixtureTable arch("ARCHIW", false);
        for (arch->goTop(); !arch->eof(); arch->skip(1))
            if (arch->get(arch->fieldIndexOrThrow("KOD")).asText() == "B8" &&
                arch->get(arch->fieldIndexOrThrow("NR_PRAC")).asText() == "    1")
                arch->deleteRecord();
    }
};

TEST_F(Pit4Declaration, AGroszeWarningAnsweredYesPrintsNothing) {
    const GroszeAdvance grosze;
    keys(kOpening + kDiskFile + answer(kGrosze, "\"T\"") + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(fs::exists(out("WYDRUKI/PIT-4.prn")));
    // "N" goes on, and the rounded advance is in column 8 (the stopped run
    // left no print to be replaced).
    keys(kOpening + kDiskFile + answer(kGrosze, "\"N\"") + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(printedCells()[48], "10");  // 9.50 rounded
}

// A keyboard of a key script whose reads wait as a terminal's do, checking
// first whether another user could change MAIN and ARCHIW: the walk of
// every employee reads them in batches of employees, which must be given
// back while a question waits for the user.
class WaitingScript : public tui::Headless {
public:
    bool readsWait() const override { return true; }
    std::optional<int> readKey(int timeoutMs) override {
        const bool free = othersMayWrite("MAIN") && othersMayWrite("ARCHIW");
        (timeoutMs == 0 ? looks : waits).push_back(free);
        return Headless::readKey(timeoutMs);
    }
    std::vector<bool> looks, waits;

private:
    static bool othersMayWrite(const char* table) {
        const family::TableDef& def = *family::findTable(table);
        db::FileHandle other;
        if (!other.open(rt::Path::toHost(family::indexPath(def, def.orders.front())), db::FileHandle::Mode::ReadWrite))
            return false;
        const bool got = other.tryLock(db::lockbase::kIndex, 1, true);
        if (got) other.unlock(db::lockbase::kIndex, 1);
        return got;
    }
};

TEST_F(Pit4Declaration, TheGroszeQuestionInTheWalkLeavesTheTablesToOtherUsers) {
    const GroszeAdvance grosze;
    WaitingScript script;
    script.feed(kOpening + kDiskFile + answer(kGrosze, "\"N\"") + kCountAsSummed + summary());
    tui::Backend* before = tui::screen().backend();
    tui::screen().setBackend(&script);
    run("PIT4_17");
    tui::screen().setBackend(before);
    EXPECT_EQ(script.answersNotGiven(), kNone);
    // Every wait, the grosze question's among them, found the tables free;
    // a look between two employees did not: the batch was held then.
    EXPECT_EQ(std::count(script.waits.begin(), script.waits.end(), false), 0);
    EXPECT_GT(std::count(script.looks.begin(), script.looks.end(), false), 0);
    EXPECT_EQ(printedCells()[48], "10");  // 9.50 rounded
}

TEST_F(Pit4Test, TheRealTextPrintHasTwoPages) {
    keys(kOpening + kDiskFile + kCountAsSummed + summary());
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    std::string prn = readFile(out("WYDRUKI/PIT-4.prn"));
    EXPECT_EQ(formtest::printPages(prn).size(), 2u);
    EXPECT_NE(prn.find("Strona 1/2"), std::string::npos);
    EXPECT_NE(prn.find("Strona 2/2"), std::string::npos);
    EXPECT_NE(prn.find("1 169"), std::string::npos);
}

TEST_F(Pit4Test, TheOfficialFormChoosesNoDevice) {
    // The count, then the run's end (which tells where the form was kept);
    // no device question.
    keys(kOpening + kCountAsSummed + summary());
    run("PIT4_17", true);
    EXPECT_EQ(notAsked(), kNone);
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 3), "U6-");
    // The PIT-4 leaves the official-form flag alone.
    EXPECT_FALSE(rt::vars().get("pl_wyd_org").asBool());
}

// ---- the demo's own algorithm rows ----------------------------------------------

// The PIT-4 reads the older keys, its proof from 2020 on the current ones:
// on the demo's rows what the proof reads under a key (column 1, the
// advances of art. 33 to 35 of column 2, those of activation agreements of
// column 8, and the additional amounts the proof keeps; its set-off of
// the year before's overpayment takes the refund in cash too, which the
// PIT-4 keeps apart) the PIT-4 reads under its keys of the same advances
// (the columns 2 to 8 for the second and the last), over the same months,
// and no item is read under two keys of the PIT-4, so that the two forms
// of one month agree on the advances, the tax collected and the amount
// due (pit4_agreement_test.cpp holds them to it).  The boxes of what the
// demo pays (employment, the advances of art. 33 to 35 and of art. 13,
// the refund in cash) read items; activation agreements, the limited
// advances and the annual settlement's tax read none in either.
class Pit4OnTheDemo : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("pit4demo"); }
    static void TearDownTestSuite() { removeDataSet(); }
};

TEST_F(Pit4OnTheDemo, TheDeclarationAndItsProofReadTheSameItems) {
    family::TableSet set("ALGORYTM", "S");
    ASSERT_TRUE(set.isOpen());
    auto rowsOf = [](const std::vector<const char*>& keys) {
        std::vector<std::string> items;
        for (const char* key : keys) {
            std::vector<algorithms::AlgorithmRow> rows;
            algorithms::TableRows().rowsOf(key, rows);
            for (const auto& r : rows)
                items.push_back(r.znak + r.kod + " " + std::to_string(r.miesPocz) + "/" + std::to_string(r.rokPocz) +
                                "-" + std::to_string(r.miesKonc) + "/" + std::to_string(r.rokKonc));
        }
        std::sort(items.begin(), items.end());
        return items;
    };
    const forms::pit4::KeySet& older = forms::pit4::olderKeys();
    const forms::pit4::KeySet& current = forms::pit4::currentKeys();
    const std::set<std::string> paid = {current.income[0], current.advance[0], current.advance[1],
                                        current.additional[3], current.additional[5]};
    auto same = [&](std::vector<const char*> o, std::vector<const char*> c) {
        SCOPED_TRACE(std::string("\"") + o.front() + "\" / \"" + c.front() + "\"");
        for (const char* key : c) EXPECT_EQ(rowsOf({key}).empty(), !paid.count(key)) << key;
        EXPECT_EQ(rowsOf(o), rowsOf(c));
    };
    same({older.income[0]}, {current.income[0]});
    same({older.advance[0]}, {current.advance[0]});
    // The proof's other columns: no income; their advances together.
    std::vector<const char*> otherColumns(older.advance.begin() + 1, older.advance.end()), currentColumns;
    for (size_t k = 1; k < 8; ++k) {
        EXPECT_EQ(current.income[k], nullptr);
        if (current.advance[k]) currentColumns.push_back(current.advance[k]);
    }
    same(otherColumns, currentColumns);
    for (size_t k = 0; k < 6; ++k)
        if (k == 3) same({older.additional[3], older.additional[4]}, {current.additional[3]});
        else if (current.additional[k]) same({older.additional[k]}, {current.additional[k]});

    // Every item the PIT-4 reads, under one key only: among the incomes,
    // and among the advances and additional amounts.
    auto once = [&](std::vector<const char*> keys) {
        std::map<std::string, std::string> keyOf;
        for (const char* key : keys) {
            std::vector<algorithms::AlgorithmRow> rows;
            algorithms::TableRows().rowsOf(key, rows);
            for (const auto& r : rows) {
                auto [at, fresh] = keyOf.emplace(r.kod, key);
                EXPECT_TRUE(fresh) << "item " << r.kod << " under \"" << at->second << "\" and \"" << key << "\"";
            }
        }
    };
    once({older.income.begin(), older.income.end()});
    std::vector<const char*> taxes(older.advance.begin(), older.advance.end());
    taxes.insert(taxes.end(), older.additional.begin(), older.additional.end());
    once(taxes);
}

// ---- the proof ------------------------------------------------------------------

// The proof of December 2022 reads the current keys: column 1 has
// 6000.00 + 4000.00 and 500 + 410; the additional amounts 25 (limited),
// 40 (the annual settlement's tax) and 7 (art. 13).  With the PFRON tax of
// 12: 910 - 25 + 0 + 40 - 0 - 0 - 12 + 7 = 920 collected, 2.76 so 3 for
// the payer, 917 due.
// The question whether to send the proof to the client zone, and its "yes".
const std::string kExport = "Czy przesłać dokument wewnętrzny do strefy klienta";
const std::string kExportYes = answer(kExport, "\"T\"");

// The window's lines of the export: each file written, and why the
// export file is not there after a "Nie" to the offer.
const std::string kIniWritten = "Eksport do strefy klienta: 1, plik";
const std::string kPdfWritten = "Kopie PDF formularzy: 1, plik";
const std::string kFolder = "C:\\VOVOR\\PRZEDS\\0001\\EKSPORT\\2022\\12\\";
const std::string kOfferRefused = "Pliku PIT4.ini do strefy klienta nie zapisano (odpowiedź: Nie)";

class Pit4Proof : public Pit4Test {
protected:
    void SetUp() override {
        Pit4Test::SetUp();
        fs::remove_all(exportFolder());
    }
    std::string ini() const { return readFile(exportFolder() / "PIT4.ini"); }
    // The lines of the windows snapped, each without the frame and the
    // blanks around it, joined by line ends: a file's line, and the path
    // the window puts on the line under it.
    std::string windowText() const {
        std::string joined;
        std::istringstream in(screens());
        const std::string side = "\u2502";
        for (std::string line; std::getline(in, line);) {
            const size_t from = line.find(side), to = line.rfind(side);
            if (from == std::string::npos || to == from) continue;
            std::string inner = line.substr(from + side.size(), to - from - side.size());
            const size_t b = inner.find_first_not_of(' '), e = inner.find_last_not_of(' ');
            joined += (b == std::string::npos ? std::string() : inner.substr(b, e - b + 1)) + "\n";
        }
        return joined;
    }
};

TEST_F(Pit4Proof, TheExportFileHoldsEveryCellInOrder) {
    putMarker();
    // The export answered yes; the run's end.
    watchScreen();
    keys(kOpening + kCountAsSummed + kExportYes + summary("SNAP ENTER"));
    run("PIT4DW_1", false);
    EXPECT_EQ(notAsked(), kNone);
    // The window names both files of the export.
    const std::string shown = windowText();
    EXPECT_NE(shown.find(kIniWritten + "\n" + kFolder + "PIT4.ini\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(kPdfWritten + "\n" + kFolder + "PIT4.PDF\n"), std::string::npos) << shown;
    // Every cell of the proof, worked out by hand: the demo's first plant
    // (its name with the REGON, town, street, house, no flat), column 1 and
    // the additional amounts, every other column 0, the office last.
    std::vector<std::string> cells(53, "0");
    const std::pair<int, const char*> known[] = {
        {1, "526-025-02-74"},
        {2, "12"},
        {3, "2022"},
        {4, "@1"},
        {5, "Kompleks & Partnerzy Sp. z o.o. - Centrala, 012345675"},
        {6, "Warszawa"},
        {7,
         "\xC5\xBB"
         "elazna"},
        {8, "12"},
        {9, ""},
        {10, "2"},
        {11, "10000"},
        {12, "0"},
        {13, "910"},
        {42, "910"},
        {43, "25"},
        {45, "40"},
        {48, "12"},
        {49, "7"},
        {50, "920"},
        {51, "3"},
        {52, "917"},
        {53,
         "Pierwszy Urz\xC4\x85"
         "d Skarbowy Warszawa-\xC5\x9Ar\xC3\xB3"
         "dmie\xC5\x9B"
         "cie"},
    };
    for (const auto& [cell, value] : known) cells[static_cast<size_t>(cell - 1)] = value;
    std::string expected = "[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\n";
    for (size_t n = 1; n <= 53; ++n) expected += "P_" + std::to_string(n) + "=" + cells[n - 1] + "\r\n";
    EXPECT_EQ(ini(), expected);
    // The PDF copy beside it.
    EXPECT_TRUE(fs::exists(exportFolder() / "PIT4.PDF"));
}

TEST_F(Pit4Proof, TheAmountDueAsThePaymentDataLeaveIt) {
    putMarker();
    rt::vars().get("pl_sposob") = 3;
    // The count; the payment data: 900 to the office, the remuneration
    // kept; the export: yes; the run's end.
    keys(kOpening + kCountAsSummed + answer("Dane o uiszczeniu należności", "\"900\" ENTER ENTER") + kExportYes +
         summary());
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    const std::string text = ini();
    EXPECT_NE(text.find("\r\nP_50=920\r\nP_51=3\r\nP_52=900\r\n"), std::string::npos) << text;
}

TEST_F(Pit4Proof, ANaturalPersonsProofNamesTheOwner) {
    // The demo's second enterprise belongs to a natural person; a range
    // that walks nobody, so that only the payer's cells are read.
    family::WorkingContext ctx = family::currentContext();
    for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
    family::applyContext(ctx);
    rt::vars().get("ky_zakres") = 5;
    putMarker();
    keys(kOpening + kCountAsSummed + kExportYes + summary());
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    const fs::path folder = fs::path(rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0002\\EKSPORT\\2022\\12"));
    const std::string text = readFile(folder / "PIT4.ini");
    fs::remove_all(folder.parent_path().parent_path());
    EXPECT_NE(text.find("\r\nP_4=@2\r\nP_5=S\xC5\x82owik, Ryszard, 22.04.1965\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nP_53=Pierwszy Urz\xC4\x85"
                        "d Skarbowy w Poznaniu\r\n"),
              std::string::npos)
        << text;
}

// Without the marker file nothing of the export is written, asked (an
// unanswered question fails the run) or told.
TEST_F(Pit4Proof, WithoutTheMarkerNeitherExportNorCopy) {
    watchScreen();
    keys(kOpening + kCountAsSummed + summary("SNAP ENTER"));
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(fs::exists(exportFolder()));
    // The official form all the same.
    auto printed = filesBelow("WYDRUKI");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].substr(0, 3), "C1-");
    const std::string shown = windowText();
    EXPECT_NE(shown.find("Formularze urzędowe (PDF): 1, plik"), std::string::npos) << shown;
    for (const char* word : {"PIT4", "EKSPORT", "Eksport", "strefy klienta", "Kopi"})
        EXPECT_EQ(shown.find(word), std::string::npos) << word << "\n" << shown;
}

// "Nie" to the offer: the PDF copy alone, in a folder made for it, and the
// window says why the export file is not there.
TEST_F(Pit4Proof, TheExportRefusedStillCopiesThePdfIntoAFolderMadeForIt) {
    putMarker();
    watchScreen();
    keys(kOpening + kCountAsSummed + answer(kExport, "\"N\"") + summary("SNAP ENTER"));
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(fs::exists(exportFolder() / "PIT4.ini"));
    EXPECT_EQ(readFile(exportFolder() / "PIT4.PDF").substr(0, 5), "%PDF-");
    const std::string shown = windowText();
    EXPECT_NE(shown.find(kPdfWritten + "\n" + kFolder + "PIT4.PDF\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(kOfferRefused + ".\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(kIniWritten), std::string::npos) << shown;
}

// A month's export already there (the proof as an earlier run sent or
// printed it) is replaced only at "Tak" to one question, asked once;
// "Nie" keeps every file of it byte for byte, writes neither file of this
// run and the window names what it kept.  Nothing there to replace asks
// nothing.  An earlier PIT4.ini that a "Nie" to the offer leaves there is
// named, beside this run's PIT4.PDF where the run wrote one.
TEST_F(Pit4Proof, AnExportAlreadyThereIsReplacedOnlyAtTheClerksWord) {
    putMarker();
    const std::string question = "Czy zastąpić istniejące pliki eksportu ?";
    const std::string oldIni = "[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\nP_1=stary\r\n", oldPdf = "%PDF-stary";
    struct Case {
        const char* what;
        bool iniThere, pdfThere, send;
        const char* replace;  // the answer to the question; nullptr: not asked
    } cases[] = {
        {"both there, sent, kept", true, true, true, "\"N\""},
        {"both there, sent, replaced", true, true, true, "\"T\""},
        {"both there, sent, Esc keeps", true, true, true, "ESC"},
        {"the copy there, not sent, kept", false, true, false, "\"N\""},
        {"the copy there, sent, kept: no export file beside the old copy", false, true, true, "\"N\""},
        {"the export file there, not sent: the copy replaces nothing", true, false, false, nullptr},
        {"the export file there, sent, replaced", true, false, true, "\"T\""},
        {"both there, not sent, the copy replaced", true, true, false, "\"T\""},
        {"both there, not sent, kept", true, true, false, "\"N\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(exportFolder());
        fs::create_directories(exportFolder());
        if (c.iniThere) std::ofstream(exportFolder() / "PIT4.ini", std::ios::binary) << oldIni;
        if (c.pdfThere) std::ofstream(exportFolder() / "PIT4.PDF", std::ios::binary) << oldPdf;
        watchScreen();
        keys(kOpening + kCountAsSummed + answer(kExport, c.send ? "\"T\"" : "\"N\"") +
             (c.replace ? answer(question, c.replace, 1) : std::string()) + summary("SNAP ENTER"));
        run("PIT4DW_1");
        EXPECT_EQ(notAsked(), kNone);
        const bool replaced = !c.replace || std::string(c.replace) == "\"T\"";
        const std::string ini = fs::exists(exportFolder() / "PIT4.ini") ? this->ini() : "(none)";
        const std::string pdf =
            fs::exists(exportFolder() / "PIT4.PDF") ? readFile(exportFolder() / "PIT4.PDF") : "(none)";
        const std::string shown = windowText();
        if (replaced) {
            // This run's export file, or the old one left alone.
            if (c.send)
                EXPECT_EQ(ini.rfind("[Deklaracja]\r\nwzor=1\r\n\r\n[Pola]\r\nP_1=526-025-02-74\r\n", 0), 0u) << ini;
            else EXPECT_EQ(ini, c.iniThere ? oldIni : "(none)");
            EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
            EXPECT_NE(pdf, oldPdf);
            EXPECT_NE(shown.find(kPdfWritten), std::string::npos) << shown;
            EXPECT_EQ(shown.find(kIniWritten) != std::string::npos, c.send) << shown;
            EXPECT_EQ(shown.find("pozostawiono"), std::string::npos) << shown;
        } else {
            // Byte for byte as they were, and the window names each.
            EXPECT_EQ(ini, c.iniThere ? oldIni : "(none)");
            EXPECT_EQ(pdf, c.pdfThere ? oldPdf : "(none)");
            EXPECT_EQ(shown.find(kPdfWritten), std::string::npos) << shown;
            EXPECT_EQ(shown.find(kIniWritten), std::string::npos) << shown;
            const bool both = c.iniThere && c.send && c.pdfThere;
            std::string kept = both ? "Eksportu nie zapisano, pozostawiono istniejące pliki:\n" + kFolder +
                                          "PIT4.ini\n" + kFolder + "PIT4.PDF\n"
                                    : "Eksportu nie zapisano, pozostawiono istniejący plik\n" + kFolder + "PIT4.PDF\n";
            EXPECT_NE(shown.find(kept), std::string::npos) << shown;
        }
        EXPECT_EQ(shown.find(kOfferRefused) != std::string::npos, !c.send) << shown;
        // Not sent: why, and the earlier export file that stays.
        if (!c.send) {
            const std::string refused = !c.iniThere ? kOfferRefused + ".\n"
                                                    : kOfferRefused + "; w katalogu\n" + kFolder +
                                                          "\npozostał plik PIT4.ini z wcześniejszego wykonania" +
                                                          (replaced ? ", obok nowego PIT4.PDF.\n" : ".\n");
            EXPECT_NE(shown.find(refused), std::string::npos) << refused << "\n" << shown;
        }
        // The proof itself is printed whatever the answer.
        EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);
        fs::remove_all(out("WYDRUKI"));
        fs::remove(out("screen.txt"));
    }
}

// The run's plant (`p_zkld`) while it lives: the demo's first enterprise
// has two, which share its NIP and its export folder.
class PlantChosen {
public:
    explicit PlantChosen(const char* plant) : before_(family::currentContext()) {
        family::WorkingContext ctx = before_;
        ctx.zaklad = plant;
        family::applyContext(ctx);
    }
    ~PlantChosen() { family::applyContext(before_); }
    PlantChosen(const PlantChosen&) = delete;
    PlantChosen& operator=(const PlantChosen&) = delete;

private:
    family::WorkingContext before_;
};

// Two plants' proofs of one month: the second plant's run names the first
// plant's proof it finds in the folder, whose it is, not an earlier run's
// (the PIT4.ini by its payer's name, the PDF copy by the subject its print
// gave it), keeps it at "Nie" saying whose it kept, replaces it at "Tak";
// its own proof then is its earlier run's.  The sums of either are the
// enterprise's whatever the plant, and each plant's window says so, plant
// by plant, in the PIT-4 too.
TEST_F(Pit4Proof, TwoPlantsProofsOfOneMonth) {
    putMarker();
    const std::string first = "Kompleks & Partnerzy Sp. z o.o. - Centrala, 012345675";
    const std::string second = "Kompleks & Partnerzy Sp. z o.o. - Zakład w Krakowie, 012345675";
    const char* const others = "Czy zastąpić eksport innego zakładu ?";
    const auto sums = [](const char* plant) {
        return std::string("Kwoty dowodu zakładu ") + plant +
               " obejmują pracowników także innych zakładów:\n"
               "0001 Kompleks & Partnerzy Sp. z o.o. - Centrala: pracowników 23\n"
               "0002 Kompleks & Partnerzy Sp. z o.o. - Zakład w Krakowie: pracowników 4\n"
               "Dowód innego zakładu za ten miesiąc ma te same kwoty; podatek wpłać raz.\n";
    };
    const auto payerOfIni = [this] {
        const std::string text = ini();
        const size_t at = text.find("\r\nP_5=");
        return at == std::string::npos ? std::string() : text.substr(at + 6, text.find('\r', at + 2) - at - 6);
    };
    struct Case {
        const char* plant;
        const char* send;
        const char* question;  // the question asked (nullptr: none), answered by `replace`
        const char* replace;
        std::string iniOf;  // P_5 after the run
        std::vector<std::string> shown, notShown;
    } cases[] = {
        {"0001", "\"T\"", nullptr, nullptr, first, {sums("0001")}, {}},
        // The first plant's export file there: whose it is, kept.
        {"0002",
         "\"T\"",
         others,
         "\"N\"",
         first,
         {"PIT4.ini\nz dowodem wewnętrznym za ten miesiąc innego zakładu, NIP 5260250274:\n" + first,
          "Pozostawiony eksport to dowód wewnętrzny innego zakładu, NIP 5260250274:\n" + first, sums("0002")},
         {"wcześniejsze wykonanie"}},
        // Not sent: the first plant's copy, named by its subject, replaced;
        // its export file stays, named as its.
        {"0002",
         "\"N\"",
         others,
         "\"T\"",
         first,
         {"PIT4.PDF\nz dowodem wewnętrznym za ten miesiąc innego zakładu, NIP 5260250274:\n" + first,
          "pozostał plik PIT4.ini z dowodem innego zakładu, obok nowego PIT4.PDF.\n" + first},
         {"wcześniejszego wykonania"}},
        {"0002",
         "\"T\"",
         others,
         "\"T\"",
         second,
         {"Tak: usunie go i zapisze w jego miejsce pliki tego zakładu;"},
         {"Pozostawiony eksport"}},
        // Its own export: an earlier run's.
        {"0002",
         "\"T\"",
         "Czy zastąpić istniejące pliki eksportu ?",
         "\"T\"",
         second,
         {"zapisany przez wcześniejsze wykonanie dla tego miesiąca."},
         {"innego zakładu ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plant) + " " + c.send + " " + (c.question ? c.question : "") + " " +
                     (c.replace ? c.replace : ""));
        PlantChosen plant(c.plant);
        fs::remove(out("screen.txt"));
        watchScreen();
        keys(kOpening + kCountAsSummed + answer(kExport, c.send) +
             (c.question ? answer(c.question, std::string("SNAP ") + c.replace, 1) : std::string()) +
             summary("SNAP ENTER"));
        run("PIT4DW_1");
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(payerOfIni(), c.iniOf);
        const std::string shown = windowText();
        for (const std::string& s : c.shown) EXPECT_NE(shown.find(s), std::string::npos) << s << "\n" << shown;
        for (const std::string& s : c.notShown) EXPECT_EQ(shown.find(s), std::string::npos) << s << "\n" << shown;
        fs::remove_all(out("WYDRUKI"));
    }
    // The PIT-4 of the second plant: the same words of its declaration.
    PlantChosen plant("0002");
    watchScreen();
    keys(kOpening + kDiskFile + kCountAsSummed + summary("SNAP ENTER"));
    run("PIT4_17");
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_NE(windowText().find("Kwoty deklaracji zakładu 0002 obejmują pracowników także innych zakładów:\n0001 "),
              std::string::npos)
        << windowText();
}

// The words about the plants come only where an employee summed is
// another plant's than the run's (an employee without a plant counts as
// one).
TEST(Pit4Plants, OtherPlantsAreNamedOnlyWhereTheSumsHoldThem) {
    const auto none = [](const std::string&) { return std::string(); };
    struct Case {
        std::map<std::string, int> plants;
        const char* plant;
        bool told;
    } cases[] = {
        {{}, "0001", false},
        {{{"0001", 3}}, "0001", false},
        {{{"0001", 3}}, "0002", true},
        {{{"0001", 3}, {"0002", 1}}, "0002", true},
        {{{"", 1}, {"0001", 3}}, "0001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plant + std::to_string(c.plants.size()));
        EXPECT_EQ(forms::pit4::otherPlantsLines(c.plants, c.plant, true, none).empty(), !c.told);
    }
    const std::vector<std::string> lines = forms::pit4::otherPlantsLines({{"", 1}, {"0001", 3}}, "0001", false, none);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Kwoty deklaracji zakl`adu 0001 obejmuja` pracowniko`w takx`e innych zakl`ado`w:",
                         "  bez zakl`adu: pracowniko`w 1", "  0001: pracowniko`w 3",
                         "Deklaracja innego zakl`adu za ten miesia`c ma te same kwoty; podatek wpl`ac` raz."}));
}

// A folder that cannot be made takes neither file, and the window says
// so of each, with why; the proof itself is printed.
TEST_F(Pit4Proof, AnExportFolderThatCannotBeMadeIsTold) {
    putMarker();
    // A file where the export folders should be.
    const fs::path blocker = fs::path(rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001")) / "EKSPORT";
    fs::remove_all(blocker);
    std::ofstream(blocker) << "x";
    watchScreen();
    keys(kOpening + kCountAsSummed + kExportYes + summary("SNAP ENTER"));
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    fs::remove(blocker);
    const std::string shown = windowText();
    for (const std::string& told :
         {"Eksport do strefy klienta nie został zapisany:\n" + kFolder +
              "PIT4.ini\nnie można utworzyć katalogu eksportu",
          "Kopia PDF formularza nie została zapisana:\n" + kFolder + "PIT4.PDF\nnie można utworzyć katalogu eksportu"})
        EXPECT_NE(shown.find(told), std::string::npos) << told << "\n" << shown;
    EXPECT_EQ(shown.find(kIniWritten), std::string::npos) << shown;
    EXPECT_EQ(shown.find(kPdfWritten), std::string::npos) << shown;
    EXPECT_EQ(filesBelow("WYDRUKI").size(), 1u);
}

// The accounts of the demo's first plant and of its office.
const char* const kPlantAccount = "84 1020 1026 0000 1202 0345 6789";
const char* const kOfficeAccount = "82 1010 1010 0014 7122 2300 0000";

TEST_F(Pit4Proof, TheTransferOrderAfterTheProof) {
    rt::vars().get("pl_przelp4") = 2;
    // The count, the transfer's device (a disk file), the run's end.
    keys(kOpening + kCountAsSummed + kDiskFile + summary());
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    std::string order = rt::cp852ToUtf8(readFile(out("WYDRUKI/PRZELEW.prn")));
    for (const std::string want :
         {std::string("rachunek odbiorcy: ") + kOfficeAccount, std::string("917 zł 00 gr"), std::string("PLN"),
          std::string("rachunek zleceniodawcy: ") + kPlantAccount, std::string("22M12"), std::string("PIT-4R"),
          std::string("Zapłaty za"), std::string("podatek za miesiąc 12.2022"), std::string("20.01.2023")})
        EXPECT_NE(order.find(want), std::string::npos) << want << "\n" << order;
}

// An order that cannot be paid as printed is printed all the same, and the
// run's end says which account it lacks, to be filled in by hand: the
// office's (an office typed in without one, the demo's sixth), the
// plant's, or both.
TEST_F(Pit4Proof, ATransferOrderWithoutAnAccountIsToldToBeCompletedByHand) {
    rt::vars().get("pl_przelp4") = 2;
    const std::string office = "Przelew bez rachunku urzędu skarbowego: należy go uzupełnić ręcznie.";
    const std::string payer = "Przelew bez rachunku zleceniodawcy: należy go uzupełnić ręcznie.";
    struct Case {
        const char* office;
        const char* account;
        bool officeTold, payerTold;
    } cases[] = {
        {"  1", kPlantAccount, false, false},
        {"  6", kPlantAccount, true, false},
        {"  1", "", false, true},
        {"  6", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("office ") + c.office + ", plant's account [" + c.account + "]");
        formtest::setPlantField("SKARBOWY", c.office);
        formtest::setPlantField("KONTO", c.account);
        watchScreen();
        keys(kOpening + kCountAsSummed + kDiskFile + summary("SNAP ENTER"));
        run("PIT4DW_1");
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = screens();
        EXPECT_NE(shown.find("Wydruki tekstowe: 1, plik"), std::string::npos) << shown;
        EXPECT_EQ(shown.find(office) != std::string::npos, c.officeTold) << shown;
        EXPECT_EQ(shown.find(payer) != std::string::npos, c.payerTold) << shown;
        const std::string order = rt::cp852ToUtf8(readFile(out("WYDRUKI/PRZELEW.prn")));
        EXPECT_NE(order.find("917 zł 00 gr"), std::string::npos) << order;
        fs::remove_all(out("WYDRUKI"));
        fs::remove(out("screen.txt"));
    }
    formtest::setPlantField("SKARBOWY", "  1");
    formtest::setPlantField("KONTO", kPlantAccount);
}

// Sets the account of the demo's office "  1" (the first plant's), through
// the family's table set.
void setOfficeAccount(const char* text) {
    ASSERT_TRUE(family::openSet("SKARBOWY", "S"));
    db::Table& t = *db::areas().find("skarbowy");
    for (t.goTop(); !t.eof(); t.skip(1))
        if (t.get("SKARBOWY").asText() == "  1") {
            ASSERT_TRUE(t.rlock());
            t.put("KONTO", rt::Value(text));
            t.commit();
            t.unlock();
        }
    family::closeSet("SKARBOWY");
}

// The demo's accounts as they were, whatever a test left in them.
struct DemoAccounts {
    ~DemoAccounts() {
        setOfficeAccount(kOfficeAccount);
        formtest::setPlantField("KONTO", kPlantAccount);
    }
};

// An account that is not a Polish account number (26 digits once blanks
// and dashes are left out, after "PL" where it is written, check digits
// right by the IBAN rule) would make the bank refuse the order: it is told
// at the run's end as a missing one is, naming which account and how it
// is stored, for the office as for the plant (the originator).
TEST_F(Pit4Test, AnAccountABankWouldRefuseIsTold) {
    DemoAccounts restore;
    enum Told { Right, Blank, Wrong };
    const struct {
        const char* account;
        Told told;
    } accounts[] = {
        {"", Blank},
        {"   ", Blank},
        {"AB CDEF GHIJ KLMN OPQR STUV WXYZ", Wrong},
        {"82 1010 1010 0014 7122 2300 000", Wrong},   // 25 digits
        {"821010101000147122230000000", Wrong},       // 27 digits
        {"83 1010 1010 0014 7122 2300 0000", Wrong},  // a wrong check digit
        {"82 1010 1010 0014 7122 2300 0001", Wrong},  // a digit of the number wrong
        {"PL83101010100014712223000000", Wrong},
        {"DE82101010100014712223000000", Wrong},
        {"82 1010 1010 0014 7122 2300 0000", Right},
        {"82101010100014712223000000", Right},
        {"82-1010-1010-0014-7122-2300-0000", Right},
        // With the country code (as much as the field's 32 characters hold).
        {"PL82101010100014712223000000", Right},
        {"PL 8210101010 0014712223000000", Right},
        {"pl82 1010101000147122 2300 0000", Right},
    };
    for (const bool office : {true, false}) {
        for (const auto& a : accounts) {
            SCOPED_TRACE(std::string(office ? "office" : "plant") + " [" + a.account + "]");
            setOfficeAccount(office ? a.account : kOfficeAccount);
            formtest::setPlantField("KONTO", office ? kPlantAccount : a.account);
            family::TableSet tables("ZAKLAD | PODATNIK | SKARBOWY | WLASNOSC | PRZEDS", "sssss");
            ASSERT_TRUE(tables.isOpen());
            ASSERT_TRUE(forms::findChosenPlant());
            ASSERT_TRUE(family::screen::prepareOriginator());
            const std::vector<std::vector<std::string>> told =
                family::screen::missingAccounts(forms::pit4::transferOrderFor(
                    rt::Money::parse("917.00"), rt::Date::fromYmd(2023, 1, 20), true, "12", "2022"));
            const std::string whose = office ? "urze`du skarbowego" : "zleceniodawcy";
            std::vector<std::vector<std::string>> expected;
            if (a.told == Blank) expected = {{"Przelew bez rachunku " + whose + ": nalex`y go uzupel`nic` re`cznie."}};
            if (a.told == Wrong)
                expected = {{"Przelew z bl`e`dnym rachunkiem " + whose + ":",
                             "  " + rt::trim(a.account) + " - nalex`y go poprawic` re`cznie."}};
            EXPECT_EQ(told, expected);
        }
    }
}

// The run: both accounts wrong, the order printed with them as stored, and
// the window names each.
TEST_F(Pit4Proof, AnOrderWithWrongAccountsIsPrintedAsStoredAndTold) {
    DemoAccounts restore;
    rt::vars().get("pl_przelp4") = 2;
    setOfficeAccount("83 1010 1010 0014 7122 2300 0000");
    formtest::setPlantField("KONTO", "AB CDEF GHIJ");
    watchScreen();
    keys(kOpening + kCountAsSummed + kDiskFile + summary("SNAP ENTER"));
    run("PIT4DW_1");
    EXPECT_EQ(notAsked(), kNone);
    const std::string order = rt::cp852ToUtf8(readFile(out("WYDRUKI/PRZELEW.prn")));
    EXPECT_NE(order.find("rachunek odbiorcy: 83 1010 1010 0014 7122 2300 0000"), std::string::npos) << order;
    EXPECT_NE(order.find("rachunek zleceniodawcy: AB CDEF GHIJ"), std::string::npos) << order;
    const std::string shown = windowText();
    for (const char* told :
         {"Przelew z błędnym rachunkiem urzędu skarbowego:\n83 1010 1010 0014 7122 2300 0000 - należy go poprawić "
          "ręcznie.\n",
          "Przelew z błędnym rachunkiem zleceniodawcy:\nAB CDEF GHIJ - należy go poprawić ręcznie.\n"})
        EXPECT_NE(shown.find(told), std::string::npos) << told << "\n" << shown;
}

// A text print made for "Drukarka" with no printer to take it is only in
// its file, and the run's end says so of every text print: the PIT-4's, and
// the transfer order after the proof, which chooses its device on its own
// (the proof itself is an official form).  Made for a disk file, nothing
// is said.
TEST_F(Pit4Proof, ATextPrintForAPrinterThatIsNotThereIsToldToBeOnlyInItsFile) {
    rt::vars().get("pl_przelp4") = 2;
    const std::string printer = answer("Wybierz urządzenie wydruku", "ENTER");
    struct Case {
        const char* run;
        std::string device;
        bool printer;
    };
    const Case cases[] = {
        {"PIT4_17", printer, true},
        {"PIT4_17", kDiskFile, false},
        {"PIT4DW_1", printer, true},
        {"PIT4DW_1", kDiskFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.run) + (c.printer ? ", Drukarka" : ", Plik dyskowy"));
        watchScreen();
        keys(kOpening + kCountAsSummed + c.device + summary("SNAP ENTER"));
        run(c.run);
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = screens();
        const auto has = [&shown](const char* part) { return shown.find(part) != std::string::npos; };
        EXPECT_TRUE(has("Wydruki tekstowe: 1, plik")) << shown;
        EXPECT_EQ(has("Brak drukarki: wydruku nie wydrukowano, jest tylko w pliku."), c.printer) << shown;
        fs::remove_all(out("WYDRUKI"));
        fs::remove(out("screen.txt"));
    }
}

// A company whose enterprise was a natural person's in 2020: the PIT-4 and
// the proof of December 2022 warn that no owner is set for the year, the
// year right after the words (ten characters, right-aligned), as these
// forms word it; the payer counts as the company.
TEST_F(Pit4Proof, TheOwnerWarningGivesTheYearRightAfterItsWords) {
    formtest::setOwnership(2021, "0001");
    watchScreen();
    for (const char* name : {"PIT4_17", "PIT4DW_1"}) {
        SCOPED_TRACE(name);
        const bool declaration = std::string(name) == "PIT4_17";
        keys(month(kSettlement, "DOWN ENTER") + answer("Nie określono właściciela na rok", "SNAP ENTER") +
             month(kArchive, "DOWN ENTER") + kNoDismissed + kPfron12 + kCountAsSummed +
             (declaration ? kDiskFile : std::string()) + summary());
        run(name);
        EXPECT_EQ(notAsked(), kNone);
        const std::string shown = screens();
        EXPECT_NE(shown.find("Nie określono właściciela na rok      2022"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("na rok       2022"), std::string::npos) << shown;
        EXPECT_NE(shown.find("kopiowanie udziałów właściciela:"), std::string::npos) << shown;
        fs::remove_all(out("WYDRUKI"));
        fs::remove(out("screen.txt"));
    }
    formtest::setOwnership(2000, "9999");
}

TEST_F(Pit4Test, TheOrderOfANaturalPersonsProofComesFromTheOwner) {
    // The demo's second enterprise belongs to a natural person.
    family::WorkingContext ctx = family::currentContext();
    for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
    family::applyContext(ctx);
    family::TableSet tables("ZAKLAD | PODATNIK | SKARBOWY | WLASNOSC | PRZEDS", "sssss");
    ASSERT_TRUE(tables.isOpen());
    ASSERT_TRUE(forms::findChosenPlant());
    ASSERT_TRUE(forms::payerIsNaturalPerson(2022));
    ASSERT_TRUE(family::screen::prepareOriginator());
    EXPECT_TRUE(rt::vars().get("pro_orygin").asBool());
    auto order =
        forms::pit4::transferOrderFor(rt::Money::parse("100.00"), rt::Date::fromYmd(2023, 1, 20), false, "12", "2022");
    rt::Array cells = family::screen::transferCells(order);
    EXPECT_EQ(cells[0].asText(), "Pierwszy Urza`d Skarbowy w Poznaniu");  // the owner's office
    EXPECT_EQ(cells[2].asText(), "100 zl` 00 gr");
    EXPECT_EQ(cells[4].asText(), "Ryszard Sl`owik");
    EXPECT_EQ(cells[6].asText(), "N");
    EXPECT_EQ(cells[7].asText(), "7770000005");
    EXPECT_EQ(cells[8].asText(), "22M12");
    EXPECT_EQ(cells[1].asText(), "12 1010 1010 0030 2122 2300 0000");   // the owner's office's account
    EXPECT_EQ(cells[13].asText(), "18 1050 0099 7890 1234 0000 1111");  // the bakery's own
}

TEST(Pit4TransferOrder, TheArgumentsHandedToThePrinter) {
    rt::PrivateFrame frame;
    struct Case {
        bool wide, spolka;
        int przelkw;
        const char* mp;
        const char* rok;
        const char* tmpl;
        int kind, year;
        const char* month;
        const char* title;
    } cases[] = {
        {false, true, 1, "03", "2021", "przel4.txt", 1, 2021, "03", "podatek za miesia`c 03.2021"},
        {true, false, 3, "01", "2021", "przel2.txt", 2, 2021, "01", "podatek za miesia`c 01.2021"},
        {false, true, 2, "x", "y", "przel4.txt", 1, 0, "00", "podatek za miesia`c x.y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        rt::vars().declarePrivate("p_10_cali", c.wide);
        rt::vars().declarePrivate("pl_przelkw", c.przelkw);
        auto o = forms::pit4::transferOrderFor(rt::Money::parse("907.50"), rt::Date::fromYmd(2023, 1, 20), c.spolka,
                                               c.mp, c.rok);
        EXPECT_EQ(o.templateName, c.tmpl);
        EXPECT_EQ(o.currency, "PLN");
        EXPECT_EQ(o.payerKind, c.kind);
        EXPECT_EQ(o.title1, "Zapl`aty za");
        EXPECT_EQ(o.title2, c.title);
        EXPECT_EQ(o.year, c.year);
        EXPECT_EQ(o.periodType, "M");
        EXPECT_EQ(o.month, c.month);
        EXPECT_EQ(o.formSymbol, "PIT-4R");
        EXPECT_EQ(o.amountForm, c.przelkw);
        EXPECT_EQ(o.amount, rt::Money::parse("907.50"));
    }
}

}  // namespace
}  // namespace pit4test
