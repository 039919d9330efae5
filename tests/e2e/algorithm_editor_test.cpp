// The algorithm editor end to end, in the started program on the demo data
// set: a component of PIT-11 box E1.1 added, changed and deleted through the
// screens, the rows found in ALGORYTM, and a PIT-11 of edition 27 for one
// employee carrying the changed component.  The editor's screens take their
// keys in a row: what each key does where it is pressed is what these tests
// check; the form run answers what it asks by its text.

#include "startup_fixture.h"

#include <algorithm>

#include "db/work_areas.h"
#include "declaration/declaration_tree.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/register_vevevez.h"
#include "rt/text.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

struct Row {
    std::string znak, kod, sLubL;
    int mp, rp, mk, rk;
};

class AlgorithmEditor : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        forms::registerVevevez(rt::functions());
        declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
    }

    // The rows of a key in ALGORYTM (deleted ones too, marked), and the
    // table's record count, read from the file as it stands.
    static std::vector<Row> rowsOf(const std::string& key, uint32_t* records = nullptr, int* deleted = nullptr) {
        const family::TableDef& def = *family::findTable("ALGORYTM");
        auto& wa = db::areas();
        db::AreaGuard keep;
        EXPECT_EQ(wa.use(family::tablePath(def), "__alg", db::OpenMode::Shared, -1).message(), "");
        db::Table& t = wa.cur();
        std::vector<Row> rows;
        if (records) *records = t.recCount();
        if (deleted) *deleted = 0;
        for (t.goTop(); !t.eof(); t.skip(1)) {
            if (deleted && t.deleted()) ++*deleted;
            if (t.textOr("POZYCJA") != key) continue;
            auto n = [&](const char* f) { return static_cast<int>(t.get(f).asNum()); };
            rows.push_back({t.textOr("ZNAK"), t.textOr("KOD"), t.textOr("S_LUB_L"), n("MIES_POCZ"), n("ROK_POCZ"),
                            n("MIES_KONC"), n("ROK_KONC")});
        }
        wa.close(wa.current());
        return rows;
    }

    // Takes a box's rows out of ALGORYTM, so that a test starts on an empty
    // box whatever the demo's default algorithms hold for it.
    static void emptyBox(const std::string& key) {
        const family::TableDef& def = *family::findTable("ALGORYTM");
        auto& wa = db::areas();
        db::AreaGuard keep;
        ASSERT_EQ(wa.use(family::tablePath(def), "__empty", db::OpenMode::Exclusive, -1).message(), "");
        db::Table& t = wa.cur();
        for (const auto& o : def.orders) t.addIndex(family::indexPath(def, o));
        for (t.goTop(); !t.eof(); t.skip(1))
            if (t.textOr("POZYCJA") == key) t.deleteRecord();
        t.pack();
        t.commit();
        wa.close(wa.current());
    }

    // Appends a row to a family table with its index files kept up.
    static void append(const char* logical, const std::vector<std::pair<const char*, rt::Value>>& fields) {
        const family::TableDef& def = *family::findTable(logical);
        auto& wa = db::areas();
        db::AreaGuard keep;
        ASSERT_EQ(wa.use(family::tablePath(def), "__add", db::OpenMode::Shared, -1).message(), "");
        db::Table& t = wa.cur();
        for (const auto& o : def.orders) t.addIndex(family::indexPath(def, o));
        ASSERT_TRUE(t.appendBlank());
        for (const auto& [f, v] : fields) t.put(f, v);
        t.commit();
        t.unlock();
        wa.close(wa.current());
    }

    // Sets `field` of the rows of a family table whose `where` is `equals`,
    // its index files kept up.
    static void setWhere(const char* logical, const char* where, const char* equals, const char* field,
                         const rt::Value& v) {
        const family::TableDef& def = *family::findTable(logical);
        auto& wa = db::areas();
        db::AreaGuard keep;
        ASSERT_EQ(wa.use(family::tablePath(def), "__set", db::OpenMode::Exclusive, -1).message(), "");
        db::Table& t = wa.cur();
        for (const auto& o : def.orders) t.addIndex(family::indexPath(def, o));
        for (t.goTop(); !t.eof(); t.skip(1))
            if (t.textOr(where) == equals) t.put(field, v);
        t.commit();
        wa.close(wa.current());
    }
    static void appendComponent(const char* key, const char* znak, const char* kod, const char* sLubL) {
        append("ALGORYTM", {{"POZYCJA", rt::Value(key)},
                            {"ZNAK", rt::Value(znak)},
                            {"KOD", rt::Value(kod)},
                            {"S_LUB_L", rt::Value(sLubL)},
                            {"MIES_POCZ", rt::Value(1)},
                            {"ROK_POCZ", rt::Value(0)},
                            {"MIES_KONC", rt::Value(12)},
                            {"ROK_KONC", rt::Value(0)}});
    }

    // The screens SNAP took, what lies outside the outer frame of each line
    // dropped, the frames blanked and the lines joined by blanks: a text a
    // window wrapped is found whole.
    std::string flatSnaps() const {
        std::string out;
        std::istringstream in(snaps());
        const std::string frame = "│";
        for (std::string line; std::getline(in, line);) {
            const size_t first = line.find(frame), last = line.rfind(frame);
            if (first != last) line = line.substr(first, last + frame.size() - first);
            for (size_t at; (at = line.find(frame)) != std::string::npos;) line.replace(at, frame.size(), " ");
            const size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
            if (a != std::string::npos) out += line.substr(a, b - a + 1) + " ";
        }
        return out;
    }

    // The screens that SNAP took while an entry function ran, as UTF-8.
    std::vector<std::string> snapsOf(const std::string& entry, const std::string& script) {
        headless_->setScreenFile(snapFile());
        keys(script);
        call(entry);
        std::vector<std::string> out;
        std::string all = snaps();
        for (size_t at = all.find("=== SNAP"); at != std::string::npos;) {
            size_t next = all.find("=== ", at + 4);
            out.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next != std::string::npos && all.compare(next, 8, "=== SNAP") == 0 ? next : std::string::npos;
        }
        return out;
    }
};

TEST_F(AlgorithmEditor, ComponentAddedChangedAndDeletedReachesThePit11) {
    start();
    ASSERT_EQ(rowsOf("50511  ").size(), 1u);  // the demo's PRZ.OPOD

    // The 2021 set: PIT-11, box 2.E1.1., column kind 1.
    const std::string toBrowse = "DOWN ENTER ENTER ENTER ";
    // A number, January to December of the previous year (the proposals).
    const std::string add = "INS ENTER ENTER \"1000\" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ";
    // The new row is current: 1000 becomes 2000, the period stays.
    const std::string change = "ENTER ENTER ENTER \"2000\" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ";
    // Up to the demo's item, deleted ("no" is proposed).
    const std::string remove = "UP DEL \"T\" ";
    keys(toBrowse + add + change + remove + "ESC ESC ESC ESC");
    call("AKT_ALG_21");

    uint32_t records = 0;
    int deleted = -1;
    std::vector<Row> rows = rowsOf("50511  ", &records, &deleted);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].znak, "+");
    EXPECT_EQ(rows[0].kod, "  ");
    EXPECT_EQ(rt::trim(rows[0].sLubL), "2000");
    EXPECT_EQ(rows[0].mp, 1);
    EXPECT_EQ(rows[0].rp, 0);
    EXPECT_EQ(rows[0].mk, 12);
    EXPECT_EQ(rows[0].rk, 0);
    EXPECT_EQ(deleted, 0) << "leaving the editor packs the table";
    EXPECT_TRUE(var("modyfikacja").isLogical() && var("modyfikacja").asBool());
    EXPECT_EQ(db::areas().find("algorytm"), nullptr) << "the editor closes the table";

    // The information of employee 1 as an electronic declaration: box E1.1's
    // income is now the number alone, twelve months of it.
    rt::vars().assign("pl_edekl", rt::Value(3));
    rt::vars().assign("pl_edkat", rt::Value("C:\\EDEKLAR"));
    rt::vars().assign("ky_zakres", rt::Value(3));
    rt::vars().assign("ky_tab", rt::Value("    1"));
    // The year (the editor left input confirmation on, so the full field
    // waits for Enter), number 1, no dismissed, no zero forms, a filing;
    // the window that ends the run.
    keys(answer("Rok uzyskania dochodów", "\"2022\" ENTER") + answer("Numer informacji", "ENTER") +
         answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") + answer("deklaracje dla zerowych kwot", "\"N\"") +
         answer("Cel złożenia formularza", "ENTER") + answer("- podsumowanie", "ENTER"));
    call(support::newestEdition(forms::pit11::kEditions).runName, {rt::Value(false)});  // the edition filed for 2022
    EXPECT_EQ(notAsked(), std::vector<std::string>{});
    const fs::path xml = root_ / "EDEKLAR" / "2022" / "Kowalski_Jan_75031401078_PIT-11.xml";
    ASSERT_TRUE(fs::exists(xml)) << tui::screen().textUtf8();
    std::ifstream in(xml);
    std::stringstream doc;
    doc << in.rdbuf();
    EXPECT_NE(doc.str().find("<P_29>24000.00</P_29>"), std::string::npos) << doc.str();
}

TEST_F(AlgorithmEditor, AMonthThatCannotBeIsRefusedWithTheReason) {
    start();
    headless_->setScreenFile(snapFile());
    // PIT-11 box 2.E1.1., kind 1: a number row whose starting month 13 is
    // refused (the message closed with Enter) and 12 taken.
    keys(
        "DOWN ENTER ENTER ENTER INS ENTER ENTER \"1000\" ENTER \"13\" ENTER SNAP ENTER \"12\" ENTER "
        "ENTER ENTER ENTER ENTER ENTER ESC ESC ESC ESC");
    call("AKT_ALG_21");
    EXPECT_NE(snaps().find("Miesiąc to liczba od 1 do 12."), std::string::npos) << snaps();
    int month = 0;
    for (const Row& r : rowsOf("50511  "))
        if (rt::trim(r.sLubL) == "1000") month = r.mp;
    EXPECT_EQ(month, 12);
}

TEST_F(AlgorithmEditor, StoredCodeIsTheItemOfTheFinalTextAndBadTextsStoreNothing) {
    emptyBox("4024   ");
    start();
    // The 2021 set: PIT-4R, box 1.C2 (the highlight skips the second line of
    // C1), kind 4 (the first the box offers).
    const std::string toBrowse = "ENTER DOWN ENTER ENTER ";
    // An empty box: Enter and Del are refused with their messages.
    const std::string empty = "ENTER ENTER DEL ENTER ";
    // A text that is neither an item nor a number, passed without the
    // picker: refused at the end of the line (the message closed with
    // Enter), then the line left with Esc.
    const std::string unknown = "INS ENTER ENTER \"12A\" DOWN ENTER ENTER ENTER ENTER ENTER ENTER ENTER ESC ";
    // PREMIA picked, then NAGRODA typed over it and passed with Down: the
    // row takes NAGRODA's code, not the stale pick's.
    const std::string stale =
        "INS ENTER ENTER \"PREMIA\" ENTER ENTER UP \"NAGRODA\" DOWN ENTER ENTER ENTER ENTER ENTER ENTER ";
    keys(toBrowse + empty + unknown + stale + "ESC ESC ESC ESC");
    call("AKT_ALG_21");
    std::vector<Row> rows = rowsOf("4024   ");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kod, "03");
    EXPECT_EQ(rt::trim(rows[0].sLubL), "NAGRODA");
}

TEST_F(AlgorithmEditor, ChangedRowKeepsItsItemAmongEqualAbbreviations) {
    emptyBox("4024   ");
    start();
    // A second item under the abbreviation PREMIA, and a component of it.
    append("DANEPLAC",
           {{"KOD", rt::Value("41")}, {"SKROT", rt::Value("PREMIA")}, {"NAZWA", rt::Value("Premia druga")}});
    append("ALGORYTM", {{"POZYCJA", rt::Value("4024   ")},
                        {"ZNAK", rt::Value("+")},
                        {"KOD", rt::Value("41")},
                        {"S_LUB_L", rt::Value("PREMIA")},
                        {"MIES_POCZ", rt::Value(1)},
                        {"ROK_POCZ", rt::Value(0)},
                        {"MIES_KONC", rt::Value(12)},
                        {"ROK_KONC", rt::Value(0)}});
    // PIT-4R box 1.C2, kind 4: the row changed in its first month only, the
    // abbreviation passed with Down.
    keys("ENTER DOWN ENTER ENTER ENTER ENTER ENTER DOWN \"3\" ENTER ENTER ENTER ENTER ENTER ENTER ESC ESC ESC ESC");
    call("AKT_ALG_21");
    std::vector<Row> rows = rowsOf("4024   ");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kod, "41");
    EXPECT_EQ(rows[0].mp, 3);
}

TEST_F(AlgorithmEditor, MenusOfEveryShapeOnTheScreen) {
    start();
    // Esc on the first menu: the screen, the status line and the colour set
    // as they were.
    const std::string before = tui::screen().textUtf8();
    const int set = ui::currentSet();
    keys("ESC");
    call("AKT_ALG_21");
    EXPECT_EQ(tui::screen().textUtf8(), before);
    EXPECT_EQ(ui::currentSet(), set);
    EXPECT_EQ(db::areas().find("algorytm"), nullptr);

    // The PIT-8AR box menu of the 2020 A set is one column wider than its
    // place: its frame moves to column 0 and the rows keep every character.
    std::vector<std::string> s = snapsOf("AKT_ALG20A", "DOWN DOWN ENTER END SNAP ESC ESC");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0].find("\n\u2502"
                        "3.C22. Kwoty"),
              std::string::npos)
        << s[0];
    EXPECT_NE(s[0].find("\n\u2502"
                        "3.C30. "),
              std::string::npos)
        << s[0];
    // PIT-11 box E4 goes through its sub-positions; the column-kind menu is
    // titled with the one chosen.
    s = snapsOf("AKT_ALG_21", "DOWN ENTER DOWN DOWN DOWN DOWN DOWN ENTER DOWN ENTER SNAP ESC ESC ESC");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0].find("Wybierz rodzaj kolumny dla poz. 2.E4.2."), std::string::npos) << s[0];
    // In the older sets most entries are boxes themselves: the column-kind
    // menu at once, titled with the entry's label, never with a cut word of
    // its description.
    s = snapsOf("AKT_ALG_19", "DOWN ENTER SNAP ESC ESC");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0].find("Wybierz rodzaj kolumny dla poz. (2)\n"), std::string::npos) << s[0];
    EXPECT_EQ(s[0].find("dla poz. (2)  N"), std::string::npos) << s[0];
    // A box whose label is shorter than seven characters: "1.C1", not "1.C1 Za".
    s = snapsOf("AKT_ALG_21", "ENTER ENTER SNAP ESC ESC ESC");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NE(s[0].find("Wybierz rodzaj kolumny dla poz. 1.C1\n"), std::string::npos) << s[0];
    EXPECT_EQ(s[0].find("dla poz. 1.C1 Za"), std::string::npos) << s[0];

    // A component of sub-position E4.2, kind 1, lands under its key.
    keys(
        "DOWN ENTER DOWN DOWN DOWN DOWN DOWN ENTER DOWN ENTER ENTER "
        "INS ENTER ENTER \"100\" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ESC ESC ESC ESC");
    call("AKT_ALG_21");
    std::vector<Row> rows = rowsOf("5056671");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rt::trim(rows[0].sLubL), "100");

    // _RAMKA with the corners alone: a double frame in bright white.
    rt::functions().call("_RAMKA", {rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(6)});
    EXPECT_NE(tui::screen().rowUtf8(1).find("\u2554\u2550\u2550\u2550\u2557"), std::string::npos);
    EXPECT_NE(tui::screen().rowUtf8(3).find("\u255A\u2550\u2550\u2550\u255D"), std::string::npos);
}

// The entry line stores only what will be computed as it shows.  The
// demo's item 29 (INNE.PRZ) given the abbreviation 13.  PIT-4R box 1.C2,
// kind 4; the keys of one line: Ins, yes, the sign, the text, the first
// month, its year (the list, Enter), the last month, its year.
TEST_F(AlgorithmEditor, EntriesThatWouldComputeOtherThanShownAreAskedOrRefused) {
    emptyBox("4024   ");
    setWhere("DANEPLAC", "KOD", "29", "SKROT", rt::Value("13"));
    start();
    headless_->setScreenFile(snapFile());
    const std::string toBrowse = "ENTER DOWN ENTER ENTER ";
    const std::string rest = "ENTER ENTER ENTER ENTER ENTER ENTER ";  // the period as proposed
    // A number with "-": refused (the message closed), the sign made "+"
    // and the line ended again.
    const std::string minus = "INS ENTER \"-\" ENTER \"25\" ENTER " + rest + "SNAP ENTER \"+\" ENTER ENTER " + rest;
    // 13 asked about: the number meant; then the item meant, refused, and
    // the line left.
    const std::string number = "INS ENTER ENTER \"13\" ENTER " + rest + "SNAP ENTER ";
    const std::string item = "INS ENTER ENTER \"13\" ENTER " + rest + "RIGHT ENTER SNAP ENTER ESC ";
    keys(toBrowse + minus + number + item + "ESC ESC ESC ESC");
    call("AKT_ALG_21");
    const std::string shown = flatSnaps();
    EXPECT_NE(shown.find("Liczba w algorytmie jest zawsze dodawana: znak - jej nie odejmuje."), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Aby odjąć kwotę, wpisz składnik płacowy ze znakiem -."), std::string::npos) << shown;
    EXPECT_NE(shown.find("13 to także skrót składnika płacowego Inne przychody (nagrody,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Wpis 13: liczba czy składnik płacowy?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Składnika o skrócie 13 nie można wpisać: wpis z samych cyfr jest liczony jako"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Nadaj składnikowi w katalogu składników płacowych skrót z literą."), std::string::npos)
        << shown;
    std::vector<Row> rows = rowsOf("4024   ");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].znak, "+");
    EXPECT_EQ(rt::trim(rows[0].sLubL), "25");
    EXPECT_EQ(rows[1].kod, "  ") << "the number stored as a number";
    EXPECT_EQ(rt::trim(rows[1].sLubL), "13");
}

// Rows a set kept from before, which compute other than they read, are
// named when the editor opens the table, each box by its key and, where
// the set offers it, its menus' label; the table as it was.
TEST_F(AlgorithmEditor, StoredRowsThatComputeOtherThanTheyReadAreNamedAtTheStart) {
    appendComponent("4024   ", "-", "  ", "25");
    appendComponent("4014   ", "+", "29", "13");
    appendComponent(" 91    ", "-", "  ", "7");
    start();
    headless_->setScreenFile(snapFile());
    const size_t before = rowsOf("4024   ").size();
    keys("SNAP ENTER ESC");
    call("AKT_ALG_21");
    const std::string shown = flatSnaps();
    for (const char* line : {
             "Algorytmy podatkowe liczą niektóre wiersze inaczej, niż je zapisano:",
             "Pozycja 4024 (1.C2, kolumna /4/): liczba 25 ze znakiem - jest dodawana",
             "Pozycja 4014 (1.C1, kolumna /4/): wpis 13 liczony jako liczba, choć wiersz wskazuje",
             "Pozycja 91: liczba 7 ze znakiem - jest dodawana",
             "Wiersze można poprawić w edycji ich pozycji (Enter na składniku).",
         })
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    EXPECT_EQ(rowsOf("4024   ").size(), before);
    // Without such rows the editor opens at once: its first key is the menu's.
    emptyBox("4024   ");
    emptyBox("4014   ");
    emptyBox(" 91    ");
    keys("ESC");
    call("AKT_ALG_21");
}

// A box read month by month whose rows come to start in different months
// is named when its row is written; a box summed over its periods is not.
TEST_F(AlgorithmEditor, AMonthByMonthBoxSplitByMonthsIsNamedWhenSaved) {
    emptyBox("4024   ");
    start();
    headless_->setScreenFile(snapFile());
    // PIT-4R box 1.C2, kind 4: 100 January to June, then 200 July to
    // December of the previous year.
    const std::string toBrowse = "ENTER DOWN ENTER ENTER ";
    const std::string first = "INS ENTER ENTER \"100\" ENTER ENTER ENTER ENTER \"06\" ENTER ENTER ENTER ";
    const std::string second = "INS ENTER ENTER \"200\" ENTER \"07\" ENTER ENTER ENTER ENTER ENTER ENTER SNAP ENTER ";
    // PIT-11 box 2.E1.1., kind 1, beside the demo's row: 300 from July.
    const std::string summed = "ESC ESC ESC DOWN ENTER ENTER ENTER INS ENTER ENTER \"300\" ENTER \"07\" ENTER " +
                               std::string("ENTER ENTER ENTER ENTER ENTER ");
    keys(toBrowse + first + second + summed + "ESC ESC ESC ESC");
    call("AKT_ALG_21");
    const std::string shown = flatSnaps();
    EXPECT_NE(shown.find("Pozycja 4024: okresy jej składników zaczynają się w różnych miesiącach"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Aby kwoty zostały w swoich miesiącach, nie dziel pozycji według miesięcy: składnik płacowy "
                         "wpisz raz na cały okres"),
              std::string::npos)
        << shown;
    std::vector<Row> rows = rowsOf("4024   ");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].mk, 6);
    EXPECT_EQ(rows[1].mp, 7);
    EXPECT_EQ(rowsOf("50511  ").size(), 2u);
    EXPECT_EQ(rowsOf("50511  ")[1].mp, 7);
}

TEST_F(AlgorithmEditor, F9RecordsTheChoicesOfAKeyInTheAidTable) {
    start();
    const std::string aid = "OPC_ALG.DBF";  // in the working directory
    db::Table::create(
        aid, {{"POZYCJA", 'C', 7}, {"OPC", 'C', 40}, {"OPC2", 'C', 70}, {"OPC3", 'C', 70}, {"OPC2A", 'C', 60}});
    // PIT-11 box E4, sub-position E4.6., kind 2: F9 adds a row; F9 again,
    // declining to overwrite and agreeing to add, adds a second.
    keys(
        "DOWN ENTER DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN ENTER "
        "DOWN ENTER F9 ENTER F9 \"N\" ENTER ESC ESC ESC ESC");
    call("AKT_ALG_21");
    auto& wa = db::areas();
    db::AreaGuard keep;
    ASSERT_EQ(wa.use(aid, "__aid", db::OpenMode::Shared, -1).message(), "");
    db::Table& t = wa.cur();
    int n = 0;
    for (t.goTop(); !t.eof(); t.skip(1), ++n) {
        EXPECT_EQ(t.textOr("POZYCJA"), "5056662");
        EXPECT_EQ(rt::trim(t.textOr("OPC")), "(2)  Informacja PIT-11");
        EXPECT_EQ(t.textOr("OPC2").substr(0, 8), "2.E4    ");
        EXPECT_EQ(t.textOr("OPC3").substr(0, 6), "/2/ Ko");
        EXPECT_EQ(t.textOr("OPC2A").substr(0, 6), "E4.6. ");
    }
    EXPECT_EQ(n, 2);
    wa.close(wa.current());
}

}  // namespace
