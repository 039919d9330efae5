// Named algorithm sets, the annual-difference item, the tax table and the
// legacy social-insurance parameters, in the started program on the demo
// data set: the screens driven by key scripts, the files they leave read
// back from the disk.  The screens take their keys in a row: what each key
// does where it is pressed is what these tests check.

#include "startup_fixture.h"

#include <fstream>

#include "algorithms/algorithms.h"
#include "algorithms/sets/algorithm_sets.h"
#include "algorithms/sets/sets.h"
#include "algorithms/unsaved_edits.h"
#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "rt/text.h"
#include "shell/params/annual_difference.h"
#include "shell/params/parameter_file.h"
#include "support/answers.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

namespace fs = std::filesystem;
using algorithms::sets::SetRow;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AlgorithmSets : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        algorithms::registerAlgorithms(rt::functions());
        start();
    }

    fs::path spec() const { return rt::Path::toHost(algorithms::sets::specPath("")); }
    fs::path algorytm() const { return spec() / "ALGORYTM.DBF"; }

    static std::string dos(const std::string& file) { return algorithms::sets::specPath(file); }

    // A set file in the algorithm table's structure holding these rows.
    static void writeSet(const std::string& dosPath, const std::vector<SetRow>& rows) {
        db::Table::create(dosPath, family::findTable("ALGORYTM")->fields);
        auto& wa = db::areas();
        db::AreaGuard keep;
        ASSERT_EQ(wa.use(dosPath, "__set", db::OpenMode::Exclusive, -1).message(), "");
        algorithms::sets::fillAlgorithmTable(wa.cur(), rows);
        wa.close(wa.current());
        // The table's own order file follows whatever was written over it.
        family::reindex("ALGORYTM");
    }

    // An archive row written as another program (or an older version) may
    // have left it.
    static void archiveRow(const std::string& nazwa, const std::string& opis, const std::string& pit) {
        ASSERT_TRUE(family::openSet("ARCH_ALG", "E"));
        db::Table& t = *db::areas().find("arch_alg");
        ASSERT_TRUE(t.appendBlank());
        t.put("NAZWA", rt::Value(nazwa));
        t.put("OPIS", rt::Value(opis));
        t.put("PIT", rt::Value(pit));
        t.put("WZOR", rt::Value(false));
        t.commit();
        family::closeSet("ARCH_ALG");
    }

    struct ArchiveRow {
        std::string nazwa, opis, pit;
    };
    static std::vector<ArchiveRow> archive() {
        std::vector<ArchiveRow> out;
        EXPECT_TRUE(family::openSet("ARCH_ALG", "E"));
        db::Table& t = *db::areas().find("arch_alg");
        for (t.goTop(); !t.eof(); t.skip(1))
            if (!t.deleted()) out.push_back({t.textOr("NAZWA"), t.textOr("OPIS"), t.textOr("PIT")});
        family::closeSet("ARCH_ALG");
        return out;
    }

    // ALGORYTM's rows with `pit`, as the file holds them.
    static std::vector<std::pair<SetRow, std::string>> tableRows() {
        std::vector<std::pair<SetRow, std::string>> out;
        auto rows = algorithms::sets::readSetFile(family::tablePath(*family::findTable("ALGORYTM")));
        EXPECT_TRUE(rows) << rows.message();
        EXPECT_TRUE(family::openSet("ALGORYTM", "E"));
        db::Table& t = *db::areas().find("algorytm");
        t.setOrder(0);
        size_t i = 0;
        for (t.goTop(); !t.eof(); t.skip(1))
            if (!t.deleted() && i < rows->size()) out.push_back({(*rows)[i++], t.textOr("PIT")});
        family::closeSet("ALGORYTM");
        return out;
    }

    // The table edited and not saved as a set, as the editor marks it.
    static void setModified() { algorithms::markTableEdited(); }
    static bool modified() { return algorithms::tableHoldsUnsavedEdits(); }
};

TEST_F(AlgorithmSets, SetSavedListedReadBackAndDeleted) {
    const std::string original = bytesOf(algorytm());
    setModified();
    // Name typed in capitals, a description, PIT11 taken from the list
    // that entering the symbol field shows.
    keys("\"Moje\" ENTER \"Moj zestaw\" ENTER ENTER ENTER");
    call("ZAPIS");
    EXPECT_FALSE(modified());
    ASSERT_TRUE(fs::exists(spec() / "moje.alg"));
    EXPECT_EQ(bytesOf(spec() / "moje.alg"), original);
    std::vector<ArchiveRow> rows = archive();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nazwa, "moje    ");
    EXPECT_EQ(rt::trim(rows[0].opis), "Moj zestaw");
    EXPECT_EQ(rows[0].pit, "PIT11 ");

    // The table changed since: reading "moje" (first by name) asks once,
    // then puts the saved rows back.
    writeSet(family::tablePath(*family::findTable("ALGORYTM")), {{"9999999", "+", "01", "X", 1, 0, 12, 0}});
    setModified();
    keys("ENTER \"T\"");
    call("ODCZYT");
    EXPECT_FALSE(modified());
    auto back = algorithms::sets::readSetFile(dos("moje.alg"));
    ASSERT_TRUE(back);
    std::vector<std::pair<SetRow, std::string>> now = tableRows();
    ASSERT_EQ(now.size(), back->size());
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].first.pozycja, (*back)[i].pozycja) << i;
        EXPECT_EQ(now[i].first.kod, (*back)[i].kod) << i;
    }
    EXPECT_TRUE(fs::exists(spec() / "ALGORYTM.NTX"));

    // Deleted: its row and its file go; the template stays.
    keys("DEL \"T\" ESC");
    call("ODCZYT");
    EXPECT_FALSE(fs::exists(spec() / "moje.alg"));
    rows = archive();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::trim(rows[0].nazwa), "wzorzec");
}

// F2 edits the description over its column: the row reads the same while
// it is edited as before.
TEST_F(AlgorithmSets, TheDescriptionIsEditedOverItsColumn) {
    headless_->setScreenFile(snapFile());
    keys("SNAP F2 SNAP ENTER ESC");
    call("ODCZYT");
    std::vector<std::vector<std::string>> screens;
    std::istringstream in(snaps());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== SNAP", 0) == 0) screens.emplace_back();
        else if (!screens.empty()) screens.back().push_back(line);
    }
    ASSERT_EQ(screens.size(), 2u);
    ASSERT_GT(screens[0].size(), 7u);
    ASSERT_GT(screens[1].size(), 7u);
    const std::string& row = screens[0][7];  // the template set, the only one
    EXPECT_NE(row.find("wzorzec"), std::string::npos) << row;
    EXPECT_EQ(screens[1][7], row);
}

// The description column is as wide as the field shows: a first row with
// Polish letters, each two characters stored, does not narrow it for the
// rows below, whose descriptions fill the field.
TEST_F(AlgorithmSets, TheDescriptionColumnIsAsWideAsTheField) {
    archiveRow("aaa", "Zax`o`l`c` ge`s`la` jaz`n`", "PIT11");
    const std::string full = "Zestaw na rok 2022 dla wszystkich zakladow i calej firmy XYZ";
    ASSERT_EQ(full.size(), 60u);
    archiveRow("bbb", full, "PIT11");
    headless_->setScreenFile(snapFile());
    keys("SNAP ESC");
    call("ODCZYT");
    const std::string shown = snaps();
    EXPECT_NE(shown.find("Zażółć gęślą jaźń"), std::string::npos) << shown;
    EXPECT_NE(shown.find(full), std::string::npos) << shown;
}

TEST_F(AlgorithmSets, ADescriptionWithPolishLettersIsStoredInTheirNotation) {
    keys("\"polskie\" ENTER \"Zestaw ąćęłńóśźżĄĆĘŁŃÓŚŹŻ\" ENTER ENTER ENTER");
    call("ZAPIS");
    std::string opis;
    for (const ArchiveRow& r : archive())
        if (r.nazwa == "polskie ") opis = rt::trim(r.opis);
    EXPECT_EQ(opis, "Zestaw a`c`e`l`n`o`s`z`x`A`C`E`L`N`O`S`Z`X`");
}

TEST_F(AlgorithmSets, ACharacterTheNameCannotTakeIsToldAndTheTypingGoesOn) {
    // "ab/c*?": the name takes letters and digits only; each other
    // character is refused with the reason on the status line, which the
    // next key puts back.
    headless_->setScreenFile(snapFile());
    keys("\"ab/\" SNAP \"c\" SNAP \"*?\" ENTER \"Opis\" ENTER ENTER ENTER");
    call("ZAPIS");
    const std::string all = snaps();
    const size_t second = all.find("=== SNAP 2 ===");
    ASSERT_NE(second, std::string::npos) << all;
    EXPECT_NE(all.substr(0, second).find("Znak \"/\" jest tu niedozwolony: w tym polu tylko litery i cyfry."),
              std::string::npos)
        << all.substr(0, second);
    EXPECT_EQ(all.substr(second).find("niedozwolony"), std::string::npos) << all.substr(second);
    bool saved = false;
    for (const ArchiveRow& r : archive()) saved = saved || r.nazwa == "abc     ";
    EXPECT_TRUE(saved);
}

TEST_F(AlgorithmSets, SaveOverTemplateIsRefusedAndFailedCopyKeepsTheOldSet) {
    // The template cannot be overwritten: refused, then left with Esc.
    const std::string wzorzec = bytesOf(spec() / "wzorzec.alg");
    writeSet(family::tablePath(*family::findTable("ALGORYTM")), {{"4011   ", "+", "01", "X", 1, 0, 12, 0}});
    keys("\"WZORZEC\" ENTER ENTER ENTER ENTER ENTER ESC");
    call("ZAPIS");
    EXPECT_EQ(bytesOf(spec() / "wzorzec.alg"), wzorzec);

    // An existing set overwritten while the table's file vanishes (F10 here
    // takes it away before the copy): the old set and its row stay whole.
    archiveRow("stary   ", "Stary opis", "PIT4R ");
    fs::copy_file(spec() / "wzorzec.alg", spec() / "stary.alg");
    const std::string old = bytesOf(spec() / "stary.alg");
    tui::setKey(tui::key::F10, [&](const tui::KeyContext&) { fs::rename(algorytm(), spec() / "away.dbf"); });
    keys("\"stary\" F10 ENTER \"Nowy\" ENTER ENTER ENTER ENTER ENTER");
    call("ZAPIS");
    tui::setKey(tui::key::F10, tui::KeyHandler());
    fs::rename(spec() / "away.dbf", algorytm());
    EXPECT_EQ(bytesOf(spec() / "stary.alg"), old);
    for (const auto& r : archive()) {
        if (rt::trim(r.nazwa) == "stary") {
            EXPECT_EQ(rt::trim(r.opis), "Stary opis");
        }
    }
    for (const auto& e : fs::directory_iterator(spec()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(AlgorithmSets, OldSetIsConvertedBySymbol) {
    writeSet(dos("stary.alg"), {{" 114   ", "+", "01", "PL.ZASADN", 1, 0, 12, 0},
                                {"2615   ", "-", "02", "PREMIA", 1, 0, 12, 0},
                                {"1811   ", "+", "  ", "100", 1, 2, 12, 1}});
    archiveRow("stary   ", "Zestaw 2019", "");
    // No question (not modified); the conversion accepted, PIT-4R chosen,
    // the closing message read.
    keys("ENTER ENTER ENTER ENTER");
    call("ODCZYT");
    // The converted table is in no set yet: a later read asks first.
    EXPECT_TRUE(modified());
    std::vector<std::pair<SetRow, std::string>> rows = tableRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first.pozycja, "4054   ");
    EXPECT_EQ(rows[0].second, "PIT4R ");
    EXPECT_EQ(rows[0].first.sLubL, "PL.ZASADN  ");
    EXPECT_EQ(rows[1].first.pozycja, "2615   ") << "a PIT-8AR box has no PIT-4R row";
    EXPECT_EQ(rows[1].second, "      ");
    EXPECT_EQ(rows[2].first.pozycja, "1811   ");
    EXPECT_EQ(rows[2].first.rokPocz, 2);
}

// The conversion's message says how many rows took a new key and names
// each row left with its old one (it feeds no box of the new forms); Esc
// at the form converts nothing, and the message says so.  The questions
// answered by their text.
TEST_F(AlgorithmSets, ConversionNamesTheRowsItLeftOrThatItConvertedNothing) {
    const std::vector<SetRow> set = {{" 114   ", "+", "01", "PL.ZASADN", 1, 0, 12, 0},
                                     {"2615   ", "-", "02", "PREMIA", 1, 0, 12, 0},
                                     {"999    ", "+", "  ", "100", 1, 0, 12, 0}};
    archiveRow("stary   ", "Zestaw 2019", "");
    headless_->setScreenFile(snapFile());
    struct Case {
        const char* form;  // the keys at "Plik dla formularza:"
        std::vector<std::string> shown, notShown;
        std::vector<std::string> keys;  // the table's keys after the read
    } cases[] = {
        {"ENTER",
         {"Konwersja skończona (PIT-4R): nowe klucze ma wierszy: 1 z 3.",
          "Stary klucz, który nie zasila żadnej rubryki nowych formularzy, mają:", "klucz 2615: - PREMIA",
          "klucz 999: + 100", "Popraw je albo usuń przed zapisem."},
         {"klucz 114"},
         {"4054   ", "2615   ", "999    "}},
        {"ESC",
         {"Konwersja przerwana !", "Żaden wiersz nie został przekonwertowany (nie wybrano formularza).",
          "Odczytane algorytmy dotyczą deklaracji sprzed stycznia 2020"},
         {"Konwersja skończona"},
         {" 114   ", "2615   ", "999    "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        writeSet(dos("stary.alg"), set);
        std::filesystem::remove(snapFile());
        // Each case reads into a table saved as a set: the previous case's
        // conversion is no edit to ask about here.
        algorithms::markTableSaved();
        // The set read (the first row); its closing message kept.
        keys("ENTER" + support::answer("Czy wykonać konwersję?", "\"T\"") +
             support::answer("Plik dla formularza:", c.form) + support::answerNotices("SNAP ENTER"));
        call("ODCZYT");
        EXPECT_TRUE(notAsked().empty());
        const std::string shown = snaps();
        for (const std::string& line : c.shown) EXPECT_NE(shown.find(line), std::string::npos) << line;
        for (const std::string& line : c.notShown) EXPECT_EQ(shown.find(line), std::string::npos) << line;
        std::vector<std::pair<SetRow, std::string>> rows = tableRows();
        ASSERT_EQ(rows.size(), c.keys.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].first.pozycja, c.keys[i]) << i;
    }
}

TEST_F(AlgorithmSets, BadSetOrNameLeavesTheTableUnchanged) {
    // Names sort: "../evil", "damaged", "foreign", "missing", "wzorzec".
    archiveRow("../evil ", "", "PIT11");
    archiveRow("damaged ", "", "PIT11");
    archiveRow("foreign ", "", "PIT11");
    archiveRow("missing ", "", "PIT11");
    // A good set outside the data directory, where "../evil" would lead.
    writeSet(rt::Path::join(algorithms::sets::specPath(""), "..\\evil.alg"),
             {{"4011   ", "+", "01", "X", 1, 0, 12, 0}});
    std::ofstream(spec() / "damaged.alg", std::ios::binary) << "not a table at all";
    fs::copy_file(spec() / "kasa.dbf", spec() / "foreign.alg");
    const std::string before = bytesOf(algorytm());
    for (int row = 0; row < 4; ++row) {
        std::string down;
        for (int i = 0; i < row; ++i) down += "DOWN ";
        keys(down + "ENTER ENTER ESC");
        call("ODCZYT");
        EXPECT_EQ(bytesOf(algorytm()), before) << "row " << row;
    }
}

TEST_F(AlgorithmSets, SetFileCutShortLeavesTheTableUnchanged) {
    // The template with its second half lost (a copy broken off, a full
    // disk): its header still counts every row.
    archiveRow("short   ", "", "PIT11");
    const std::string whole = bytesOf(spec() / "wzorzec.alg");
    std::ofstream(spec() / "short.alg", std::ios::binary) << whole.substr(0, whole.size() / 2);
    const std::string before = bytesOf(algorytm());
    keys("ENTER ENTER ESC");  // chosen, the damage told, left
    call("ODCZYT");
    EXPECT_EQ(bytesOf(algorytm()), before);
}

TEST_F(AlgorithmSets, DerivedConversionTableIsTheDemoOne) {
    auto file = algorithms::sets::readConversionTable(dos("alg_konw.dbf"));
    ASSERT_TRUE(file) << file.message();
    std::vector<algorithms::sets::ConversionRow> derived = algorithms::sets::deriveConversionRows();
    ASSERT_EQ(file->size(), derived.size());
    for (size_t i = 0; i < derived.size(); ++i) {
        EXPECT_EQ(rt::trim((*file)[i].pit), derived[i].pit) << i;
        EXPECT_EQ((*file)[i].pozOld, derived[i].pozOld) << i;
        EXPECT_EQ((*file)[i].pozycja, derived[i].pozycja) << i;
    }
}

TEST_F(AlgorithmSets, LegacyItemIsTakenOverEvenWhenLeftWithEsc) {
    writeSet(family::tablePath(*family::findTable("ALGORYTM")),
             {{"*****  ", "+", "40", "", 0, 0, 0, 0}, {"4011   ", "+", "01", "X", 1, 0, 12, 0}});
    headless_->setScreenFile(snapFile());
    keys("SNAP ESC");
    call("INNE");
    EXPECT_EQ(text("pl_roznica"), "40");
    EXPECT_EQ(stored("pl_roznica").asText(), "40");
    std::vector<std::pair<SetRow, std::string>> rows = tableRows();
    ASSERT_EQ(rows.size(), 1u) << "the legacy row is gone";
    // The item shown whole inside its frame: the abbreviation's padding
    // does not push the name's end out.
    const std::string shown = "Podłączona dana płacowa: ROZN.PIT - Różnica z rocznego obliczenia podatku│";
    EXPECT_NE(snaps().find(shown), std::string::npos) << snaps();

    // F8 answered yes disconnects at once and erases the item up to the
    // frame; the pick after it is not kept.
    keys("F8 \"T\" SNAP ENTER");
    call("INNE");
    EXPECT_EQ(stored("pl_roznica").asText(), "  ");
    const std::string afterF8 = snaps().substr(snaps().find("=== SNAP 2 ==="));
    EXPECT_NE(afterF8.find("Podłączona dana płacowa:" + std::string(49, ' ') + "│"), std::string::npos) << afterF8;
    // A pick is kept (the first input item).
    keys("ENTER");
    call("INNE");
    EXPECT_EQ(stored("pl_roznica").asText(), "02");
}

// A legacy row (an older set read back) where the clerk has chosen
// another item: asked about, "Nie" offered first; Esc or "Nie", then Esc
// in the picker, keep the chosen item (and the row, asked about again the
// next time); "Tak" takes the row's item over.
TEST_F(AlgorithmSets, ALegacyItemReplacesAChosenOneOnlyAtTheClerksWord) {
    writeSet(family::tablePath(*family::findTable("ALGORYTM")),
             {{"*****  ", "+", "02", "", 0, 0, 0, 0}, {"4011   ", "+", "01", "X", 1, 0, 12, 0}});
    rt::vars().assign("pl_roznica", rt::Value("40"));
    ASSERT_TRUE(shell::saveParameters({"pl_roznica"}));
    const std::string question = "Czy zastąpić wybrany składnik składnikiem z tabeli algorytmów";
    const std::string picker = support::answer("Składnik różnicy rocznej", "ESC");
    for (const char* answer : {"ESC", "\"N\""}) {
        SCOPED_TRACE(answer);
        headless_->setScreenFile(snapFile());
        keys(support::answer(question, std::string("SNAP ") + answer) + picker);
        call("INNE");
        EXPECT_EQ(notAsked(), std::vector<std::string>{});
        EXPECT_EQ(text("pl_roznica"), "40");
        EXPECT_EQ(stored("pl_roznica").asText(), "40");
        EXPECT_EQ(tableRows().size(), 2u) << "the legacy row stays";
        EXPECT_NE(snaps().find("02 PREMIA - Premia"), std::string::npos) << snaps();
        EXPECT_NE(snaps().find("40 ROZN.PIT - Różnica z rocznego obliczenia podatku"), std::string::npos) << snaps();
    }
    keys(support::answer(question, "\"T\"") + picker);
    call("INNE");
    EXPECT_EQ(stored("pl_roznica").asText(), "02");
    EXPECT_EQ(tableRows().size(), 1u) << "the legacy row is gone";
}

TEST_F(AlgorithmSets, TaxTableKeepsItsNameWhenTheChooserIsLeft) {
    rt::vars().assign("pl_tabela", rt::Value("SKALA2022"));
    keys("ESC");
    call("TABELA");
    EXPECT_EQ(stored("pl_tabela").asText(), "SKALA2022");
    keys("END ENTER");
    call("TABELA");
    EXPECT_EQ(stored("pl_tabela").asText(), "SKALA2023");
    EXPECT_EQ(shell::params::joinForDisplay("  ", "abc"), std::string(5, ' '));
    EXPECT_EQ(shell::params::joinForDisplay("A", "B"), "AB");
}

TEST_F(AlgorithmSets, LegacyParametersComeFromZasZusUntilSaved) {
    std::vector<rt::SavedVariable> zas;
    for (int n = 1; n <= 16; ++n) zas.push_back({"zsx_pl" + std::to_string(n), rt::Value("P" + std::to_string(n))});
    for (int n = 1; n <= 16; ++n) zas.push_back({"zsx_dni" + std::to_string(n), rt::Value("D" + std::to_string(n))});
    zas.push_back({"zsx_zus1", rt::Value("Z1")});
    rt::writeSavedVariablesFile(spec() / "zas.zus", zas);
    const fs::path podat = spec() / "podat.zus";

    keys("ESC \"N\"");  // declined: nothing written, the next start converts again
    call("LOAD_KOD");
    EXPECT_FALSE(fs::exists(podat));

    keys("ESC ENTER");  // Yes is proposed
    call("LOAD_KOD");
    ASSERT_TRUE(fs::exists(podat));
    auto saved = rt::readSavedVariablesFile(podat);
    EXPECT_EQ(saved.size(), 54u);
    auto value = [&](const std::string& n) {
        for (const auto& v : saved)
            if (v.name == n) return v.value.asText();
        return std::string("<none>");
    };
    EXPECT_EQ(value("zsp_pl16"), "P16");
    const char* days[] = {"D1", "D2", "D4", "D10", "D14", "D15", "D16", "D8", "D9", "D10"};
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(value("zsp_dni" + std::to_string(r)), days[r - 1]) << r;
    EXPECT_EQ(value("zsp_slow1"), "");
    EXPECT_EQ(value("zsp_s914"), "");

    // From now on "podat.zus" wins; Del clears a cell of table 2 and the
    // save keeps the rest.
    keys("RIGHT DEL ESC ENTER");
    call("LOAD_KOD");
    saved = rt::readSavedVariablesFile(podat);
    EXPECT_EQ(value("zsp_pl1"), "");
    EXPECT_EQ(value("zsp_pl2"), "P2");

    // A damaged file is told about, and declining the save keeps it.
    std::ofstream(podat, std::ios::binary | std::ios::trunc) << "damaged";
    keys("ENTER ESC \"N\"");
    call("LOAD_KOD");
    EXPECT_EQ(bytesOf(podat), "damaged");
}

struct NameCase {
    const char* nazwa;
    const char* file;  // "" refused
};

TEST(AlgorithmSetNames, ArchiveNamesBecomeFileNamesOnlyWhenPlain) {
    const NameCase cases[] = {{"Moje    ", "moje.alg"},
                              {"  ab_1-2", "ab_1-2.alg"},
                              {"../evil ", ""},
                              {"a\\b", ""},
                              {"c:x", ""},
                              {"a b", ""},
                              {"        ", ""},
                              {"x.alg", ""},
                              {"\x86\x61", ""}};
    for (const auto& c : cases) {
        auto r = algorithms::sets::setFileName(c.nazwa);
        EXPECT_EQ(r ? *r : std::string(), c.file) << c.nazwa;
    }
    EXPECT_EQ(algorithms::sets::normalisedName(" MoJe "), "moje    ");
}

TEST(AlgorithmSetNames, SymbolsAndLegacyDayNumbers) {
    using algorithms::sets::refusedSymbolChar;
    EXPECT_EQ(refusedSymbolChar(" PIT11 "), std::nullopt);
    EXPECT_EQ(refusedSymbolChar("PIT-4R"), '-');
    EXPECT_EQ(refusedSymbolChar("PIT 4"), ' ');
    EXPECT_EQ(refusedSymbolChar("pit"), 'p');
    const int expected[] = {1, 2, 4, 10, 14, 15, 16, 8, 9, 10};
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(algorithms::sets::legacyDayNumber(r), expected[r - 1]) << r;
}

}  // namespace
