// The employee pickers and the print device on the demo data set: the
// interactive picker walks the chosen employees and stops on the private
// stop flag, the range choice sets the range variables, and a text print
// lands in the print directory.

#include "screen_fixture.h"

#include "rt/error.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "db/work_areas.h"
#include "demo_data/demo_data.h"
#include "document/run_files.h"
#include "family/context.h"
#include "family/fun_tables.h"
#include "family/screen/args.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/lock_check.h"
#include "family/screen/print_front.h"
#include "family/table_sets.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/keys.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;

class Block : public rt::Callable {
public:
    explicit Block(std::function<rt::Value()> f) : f_(std::move(f)) {}
    rt::Value call(rt::Args&) override { return f_(); }

private:
    std::function<rt::Value()> f_;
};

rt::Value block(std::function<rt::Value()> f) { return rt::Value(rt::BlockRef(std::make_shared<Block>(std::move(f)))); }

class ScreenPickers : public ScreenTest {
protected:
    static void SetUpTestSuite() {
        g_root = (fs::temp_directory_path() / ("family_screen_" + std::to_string(getpid()))).string();
        fs::remove_all(g_root);
        family::DemoOptions o;
        o.employees = 6;
        o.months = 2;
        ASSERT_EQ(family::makeDemo(g_root, o), "");
    }
    static void TearDownTestSuite() {
        family::closeAllSets();
        db::areas().closeAll();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(g_root);
    }
    void SetUp() override {
        ScreenTest::SetUp();
        family::setFamilyRoot(g_root);
        ASSERT_TRUE(family::iniFirm());
    }
    void TearDown() override { family::closeAllSets(); }

    // The run's device variables, as a run declares them for WYB_URZ.
    static void declareDeviceVars(bool eject) {
        auto& v = rt::vars();
        for (const char* n : {"dev_ss", "dev_ll", "dev_lp"}) v.declarePrivate(n);
        v.declarePrivate("urzadzenie", rt::Value(0));
        v.declarePrivate("rap_file", rt::Value(std::string("PIT-4  ")));
        v.declarePrivate("p_eject", rt::Value(eject));
    }
    static std::string nrPrac() {
        rt::Value v = db::areas().find("main")->get("NR_PRAC");
        return v.asText();
    }
};

// The lines of the screens SNAP wrote into a file.
std::vector<std::string> snapLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST_F(ScreenPickers, GenPlaceWalksChosenEmployeesAndStopsOnTheFlag) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    std::vector<std::string> walked;
    int ends = 0;
    rt::Value step = block([&] {
        walked.push_back(nrPrac());
        if (walked.size() == 2) rt::vars().assign("___przerwanie", rt::Value(true));
        return rt::Value();
    });
    rt::Value end = block([&] {
        ++ends;
        return rt::Value();
    });
    // Mark the first three, run them: the flag set on the second ends it.
    // A marked row shows a check mark (not the letter byte 0xFB is in 852).
    fs::path snap = fs::path(g_root) / "marks_snap.txt";
    headless_->setScreenFile(snap.string());
    keys("SPACE SPACE SPACE SNAP ENTER");
    call("GEN_PLACE", {"podatki", 9, 60, step, end, false, "Wydruk"});
    int ticked = 0;
    for (const auto& l : snapLines(snap)) {
        ticked += l.find("\u221A") != std::string::npos;
        EXPECT_EQ(l.find("\u0171"), std::string::npos) << l;
    }
    EXPECT_EQ(ticked, 3);
    EXPECT_EQ(snapLines(snap).back(), "Spacja-Zaznacz i w dół  +/- Wszyscy/Nikt  Enter-Wykonaj  Esc-Koniec");
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_NE(walked[0], walked[1]);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(rt::vars().find("___przerwanie"), nullptr);  // the picker's own private

    // Without marks Enter takes the employee under the bar; the picker comes
    // back until Esc.
    walked.clear();
    ends = 0;
    rt::Value step2 = block([&] {
        walked.push_back(nrPrac());
        return rt::Value();
    });
    keys("DOWN ENTER DOWN ENTER ESC");
    call("GEN_PLACE", {"podatki", 9, 60, step2, end, false, "Wydruk"});
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(ends, 1);
}

TEST_F(ScreenPickers, BreakInsideTheClosureReachesTheCaller) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    rt::Value step = block([]() -> rt::Value { throw rt::Break(rt::Value(1)); });
    keys("ENTER");
    EXPECT_THROW(call("GEN_PLACE", {"podatki", 9, 60, step, rt::Value(), false, "Wydruk"}), rt::Break);
    EXPECT_EQ(rt::vars().find("___przerwanie"), nullptr);
}

TEST_F(ScreenPickers, RangeChoiceSetsTheRangeVariables) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("ky_zakres", rt::Value(1));
    rt::vars().declarePrivate("ky_tab", rt::Value(false));
    rt::vars().declarePrivate("ky_index", rt::Value(std::string()));
    // One employee: the second of the list.
    keys("DOWN DOWN ENTER DOWN ENTER");  // the range list, then the employee
    call("WYB_ZAKRES");
    EXPECT_EQ(rt::vars().get("ky_zakres").asNum(), 3);
    ASSERT_TRUE(rt::vars().get("ky_tab").isText());
    EXPECT_EQ(rt::vars().get("ky_tab").asText().size(), 5u);
    // A list of two in the order marked: third, then first.
    keys("UP ENTER DOWN DOWN SPACE UP UP UP SPACE ENTER");  // the list starts on the range in force
    call("WYB_ZAKRES");
    EXPECT_EQ(rt::vars().get("ky_zakres").asNum(), 2);
    EXPECT_EQ(rt::vars().get("ky_tab").asText(), "ky_lista");
    EXPECT_EQ(rt::vars().get("ky_index").asText(), "NR_PRAC");
    rt::Value list = rt::vars().get("ky_lista");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.asArray().size(), 2u);
    EXPECT_GT(list.asArray()[0].asText(), list.asArray()[1].asText());
    // Esc keeps what was chosen.
    keys("ESC");
    call("WYB_ZAKRES");
    EXPECT_EQ(rt::vars().get("ky_zakres").asNum(), 2);
    keys("END ENTER");
    call("WYB_ZAKRES");
    EXPECT_EQ(rt::vars().get("ky_zakres").asNum(), 4);
    EXPECT_FALSE(rt::vars().get("ky_tab").asBool());
    // Every MAIN the range choice opened for itself is closed again.
    EXPECT_EQ(db::areas().areaOf("main"), 0);
}

TEST_F(ScreenPickers, WybPracReturnsTheKeyAndLeavesMainOnIt) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    keys("DOWN DOWN ENTER");
    rt::Value k = call("WYB_PRAC", {"    0", -1, -1, rt::Value::array(0)});
    EXPECT_EQ(k.asText(), nrPrac());
    keys("ESC");
    rt::Value again = call("WYB_PRAC", {k, -1, -1, rt::Value::array(0)});
    EXPECT_EQ(again.asText(), k.asText());
    EXPECT_EQ(tui::lastKey(), tui::key::Esc);
}

// The screen column of a text in a UTF-8 screen row (characters, not bytes).
int shownColumn(const std::string& row, const std::string& what) {
    size_t at = row.find(what);
    if (at == std::string::npos) return -1;
    int col = 0;
    for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
    return col;
}

// The employee picker: first names line up whatever Polish letters the
// surnames hold; a typed number is shown and moves the bar only to an
// employee it matches, and one that matches nothing is said and moves
// nothing, so Enter takes the employee shown.
TEST_F(ScreenPickers, EmployeePickerColumnsAndTypedNumber) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    fs::path snap = fs::path(g_root) / "picker_snap.txt";
    headless_->setScreenFile(snap.string());
    keys("SNAP \"3\" SNAP \"5\" SNAP SPACE ENTER");
    rt::Value k = call("WYB_PRAC", {"    0", -1, -1, rt::Value::array(0)});
    EXPECT_EQ(k.asText(), "    3");
    EXPECT_EQ(keysLeft(), 0u);
    auto lines = snapLines(snap);
    int jan = -1, magdalena = -1;
    bool typedShown = false, saidNone = false;
    for (const auto& l : lines) {
        if (l.find("Kowalski") != std::string::npos) jan = shownColumn(l, "Jan");
        if (l.find("Wiśniewska") != std::string::npos) magdalena = shownColumn(l, "Magdalena");
        typedShown |= l.find("Szukaj: 3") != std::string::npos;
        saidNone |= l.find("Brak pracownika o numerze lub nazwisku \"35\"") != std::string::npos;
    }
    EXPECT_GT(jan, 0);
    EXPECT_EQ(magdalena, jan);
    EXPECT_TRUE(typedShown);
    EXPECT_TRUE(saidNone);
}

// The payroll-item picker: a short name with Polish letters keeps the
// column of the full names.
TEST_F(ScreenPickers, PayrollItemColumnsAsShown) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("dplac_kod", rt::Value::array({"01", "02"}));
    rt::vars().declarePrivate("dplac_skrot", rt::Value::array({"ZASIL`EK", "PREMIA"}));
    rt::vars().declarePrivate("dplac_nazwa", rt::Value::array({"Zasil`ek", "Premia roczna"}));
    fs::path snap = fs::path(g_root) / "items_snap.txt";
    headless_->setScreenFile(snap.string());
    keys("SNAP ESC");
    call("SEL_SKL", {5});
    int a = -1, b = -1;
    for (const auto& l : snapLines(snap)) {
        if (l.find("ZASIŁEK") != std::string::npos) a = shownColumn(l, "Zasiłek");
        if (l.find("PREMIA") != std::string::npos) b = shownColumn(l, "Premia roczna");
    }
    EXPECT_GT(a, 0);
    EXPECT_EQ(a, b);
}

// The print file of the run's device variables, with none left by a test
// before.
fs::path freshPrintFile() {
    fs::path file = fs::path(rt::Path::toHost(rt::Path::join(rt::varText("_path_spec"), "WYDRUKI"))) / "PIT-4.prn";
    fs::remove(file);
    return file;
}

TEST_F(ScreenPickers, TextPrintGoesToThePrintDirectory) {
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    declareDeviceVars(true);
    const fs::path file = freshPrintFile();
    keys("DOWN ENTER");  // the disk file
    EXPECT_TRUE(call("WYB_URZ").asBool());
    EXPECT_EQ(v.get("urzadzenie").asNum(), 3);
    ASSERT_TRUE(call("DEV_OPEN").asBool());
    call("DEV_LINIA", {"Pierwsza strona"});
    call("DEV_EJECT");
    call("DEV_LINIA", {"Druga\nstrona"});
    ASSERT_TRUE(call("DEV_CLOSE").asBool());
    ASSERT_TRUE(fs::exists(file)) << file;
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "Pierwsza strona\r\n\fDruga\r\nstrona\r\n\f");

    // The printer goes through the configured spooler as well; the file
    // stays in the print directory.
    fs::path spooler = fs::path(g_root) / "spool.sh";
    {
        std::ofstream sh(spooler);
        sh << "#!/bin/sh\ncp \"$1\" \"$1.spooled\"\n";
    }
    fs::permissions(spooler, fs::perms::owner_all);
    v.declarePrivate("p_spooler", rt::Value(spooler.string()));
    keys("ENTER");  // the printer
    EXPECT_TRUE(call("WYB_URZ").asBool());
    EXPECT_EQ(v.get("urzadzenie").asNum(), 2);
    keys("\"T\"");  // the print before replaced
    ASSERT_TRUE(call("DEV_OPEN").asBool());
    call("DEV_LINIA", {"Na drukarke"});
    ASSERT_TRUE(call("DEV_CLOSE").asBool());
    EXPECT_TRUE(fs::exists(file.string() + ".spooled"));

    // Esc in the choice: no device, urzadzenie stays.
    v.get("urzadzenie") = rt::Value(0);
    keys("ESC");
    EXPECT_FALSE(call("WYB_URZ").asBool());
    EXPECT_EQ(v.get("urzadzenie").asNum(), 0);
}

// The device a run holds in its scope: a fault on the way out closes it
// too, so that the next run does not find a device left open (it would
// print into the old one), and the pages printed so far, not the whole
// print, never take the place of the print that was there.
TEST_F(ScreenPickers, TheRunsDeviceIsClosedOnEveryWayOut) {
    rt::PrivateFrame frame;
    declareDeviceVars(false);
    const fs::path file = freshPrintFile();
    fs::create_directories(file.parent_path());
    { std::ofstream(file, std::ios::binary) << "the print before"; }
    const auto entries = [&file] {
        return std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
    };
    const auto before = entries();
    keys("DOWN ENTER");  // the disk file
    ASSERT_TRUE(family::screen::chooseDevice());
    try {
        family::screen::DeviceScope device;
        keys("\"T\"");  // the print before to be replaced
        ASSERT_TRUE(device.open());
        family::screen::deviceLine("Przed bl`e`dem");
        throw rt::Error("damaged");
    } catch (const rt::Error&) {}
    EXPECT_EQ(family::screen::openPrintDevice(), nullptr);
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "the print before");
    EXPECT_EQ(entries(), before);  // nothing of it left beside

    // The normal end closes it once; the scope then has nothing left.
    {
        family::screen::DeviceScope device;
        keys("\"T\"");  // the print before replaced
        ASSERT_TRUE(device.open());
        device.close();
        EXPECT_EQ(family::screen::openPrintDevice(), nullptr);
    }
}

// Several forms print under one file name: a print already there is
// replaced only at the clerk's word, asked once a run (no run: every time)
// before its first such print.  "Nie" keeps it: the pages go nowhere and
// the run's record keeps the file; a print the run wrote itself is not
// asked about again.
TEST_F(ScreenPickers, AnExistingPrintIsReplacedOnlyWhenTheClerkSaysSo) {
    rt::PrivateFrame frame;
    declareDeviceVars(false);
    const fs::path file = freshPrintFile();
    fs::create_directories(file.parent_path());
    auto printWith = [](const char* line) {
        family::screen::DeviceScope device;
        ASSERT_TRUE(device.open());
        family::screen::deviceLine(line);
        device.close();
    };
    auto held = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ofstream(file, std::ios::binary) << "PIT-4R\r\n";
    const fs::path snap = fs::path(g_root) / "replace_snap.txt";
    headless_->setScreenFile(snap.string());
    keys("DOWN ENTER");  // the disk file
    ASSERT_TRUE(family::screen::chooseDevice());
    {
        document::RunFiles run;
        keys("SNAP ENTER");  // "Nie", the answer offered
        printWith("PIT-4 pierwszy");
        printWith("PIT-4 drugi");  // not asked again: kept again
        EXPECT_EQ(keysLeft(), 0u);
        EXPECT_EQ(held(), "PIT-4R\r\n");
        EXPECT_EQ(run.keptFiles(document::FileKind::TextPrint), std::vector<std::string>{file.native()});
        EXPECT_TRUE(run.files(document::FileKind::TextPrint).empty());
    }
    {
        document::RunFiles run;
        keys("\"T\"");
        printWith("PIT-4 pierwszy");
        printWith("PIT-4 drugi");  // the run's own print: not asked about
        EXPECT_EQ(keysLeft(), 0u);
        EXPECT_EQ(held(), "PIT-4 drugi\r\n");
        EXPECT_EQ(run.files(document::FileKind::TextPrint), std::vector<std::string>{file.native()});
    }
    std::string shown;
    for (const auto& l : snapLines(snap)) shown += l + "\n";
    EXPECT_NE(shown.find("Czy zastąpić istniejący wydruk ?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("PIT-4.prn"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nie: zostawi je, a tych wydruków nie zapisze."), std::string::npos) << shown;
}

TEST_F(ScreenPickers, PageChooser) {
    rt::Value page(1);
    struct Case {
        const char* keys;
        int result;
        int page;
    };
    const Case cases[] = {{"ENTER", 1, 1}, {"RIGHT ENTER", 2, 2}, {"END ENTER", 3, 3}, {"ESC", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        keys(c.keys);
        rt::Args a;
        a.pushRef(&page);
        a.push("Deklaracja PIT-40");
        a.push(3);
        a.push(false);
        if (std::string(c.keys) == "ENTER") page = rt::Value(1);
        EXPECT_EQ(call("KTORA_STRONA", a).asNum(), c.result);
        EXPECT_EQ(page.asNum(), c.page);
    }
}

TEST_F(ScreenPickers, EntryLockRefusesASecondHolder) {
    // Another process holds entry 3: this one is refused (with a message),
    // entry 2 is free.
    std::string spec = rt::vars().get("_path_spec").asText();
    std::string dir = rt::Path::toHost(spec);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    pid_t pid = fork();
    if (pid == 0) {
        family::screen::entryLocked(3, dir);
        char c = 1;
        (void)!write(up[1], &c, 1);
        char d;
        (void)!read(down[0], &d, 1);  // holds the lock until the parent is done
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(up[0], &c, 1), 1);
    keys("SPACE");
    EXPECT_TRUE(call("BLOKADA", {3}).asBool());
    EXPECT_FALSE(call("BLOKADA", {2}).asBool());
    EXPECT_FALSE(call("BLOKADA", {2}).asBool());  // held by us: still ours
    char d = 0;
    (void)!write(down[1], &d, 1);
    int status;
    waitpid(pid, &status, 0);
    for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
    family::screen::releaseEntryLocks();
    EXPECT_FALSE(call("BLOKADA", {3}).asBool());
    family::screen::releaseEntryLocks();
}

TEST_F(ScreenPickers, TaxTableChoiceAndEdit) {
    ASSERT_TRUE(family::prepareFunctionTables());
    auto names = family::preparedTableNames();
    family::releaseFunctionTables();
    ASSERT_GE(names.size(), 2u);
    rt::Value name(std::string("nieznana"));
    auto ftEdit = [&](const char* script) {
        keys(script);
        rt::Args a;
        a.pushRef(&name);
        return call("FT_EDIT", a).asBool();
    };
    EXPECT_FALSE(ftEdit("ESC"));
    EXPECT_EQ(name.asText(), "nieznana");  // leaving without a choice keeps it
    EXPECT_TRUE(ftEdit("DOWN ENTER"));
    EXPECT_EQ(name.asText(), names[1].first);

    // F4 edits the table under the bar: the second bracket goes, Ctrl-W
    // saves, and the prepared table has one bracket less.
    ASSERT_TRUE(family::prepareFunctionTables());
    size_t before = family::preparedTable(names[1].first)->rows.size();
    family::releaseFunctionTables();
    ASSERT_GE(before, 2u);
    EXPECT_TRUE(ftEdit("F4 DOWN DEL \"t\" CTRL-W ENTER"));
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_TRUE(family::prepareFunctionTables());
    EXPECT_EQ(family::preparedTable(names[1].first)->rows.size(), before - 1);
    family::releaseFunctionTables();

    // A rate of 150 % is refused with the reason (a message the next key
    // closes); 17 % is taken and saved.
    EXPECT_TRUE(ftEdit("F4 ENTER DOWN \"150\" ENTER ENTER \"17\" ENTER ENTER ENTER ENTER CTRL-W ENTER"));
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_TRUE(family::prepareFunctionTables());
    EXPECT_EQ(family::preparedTable(names[1].first)->rows[0].rateBp, 1700);
    family::releaseFunctionTables();
}

TEST_F(ScreenPickers, DictionaryAndPayrollItemPickers) {
    ASSERT_TRUE(family::openSet("SL_KRAJ", "S"));
    db::Table* kraj = db::areas().find("sl_kraj");
    keys("DOWN ENTER");
    rt::Value code = call("POBSLOWO", {10, 4, 8, "KRAJ", true, "PL", false, "SL_KRAJ"});
    ASSERT_TRUE(code.isText());
    EXPECT_EQ(code.asText(), rt::trim(kraj->get("SKROT").asText()));
    EXPECT_NE(code.asText(), "PL");
    uint32_t at = kraj->recNo();
    keys("DOWN DOWN ESC");
    call("POBSLOWO", {10, 4, 8, "KRAJ", true, code, false, "SL_KRAJ"});
    EXPECT_EQ(kraj->recNo(), at);  // Esc leaves the table where it stood
    EXPECT_EQ(tui::lastKey(), tui::key::Esc);

    rt::PrivateFrame frame;
    rt::vars().declarePrivate("dplac_kod", rt::Value::array({"01", "02", "03"}));
    rt::vars().declarePrivate("dplac_skrot", rt::Value::array({"PODST", "PREMIA", "CHOR"}));
    rt::vars().declarePrivate("dplac_nazwa", rt::Value::array({"Podstawa", "Premia", "Chorobowe"}));
    keys("DOWN ENTER");
    EXPECT_EQ(call("SEL_SKL", {5, "02"}).asNum(), 3);  // starts on the code given
    keys("ESC");
    EXPECT_EQ(call("SEL_SKL", {4}).asNum(), 0);
}

TEST_F(ScreenPickers, FilteredBrowseHandsKeysToItsHandler) {
    ASSERT_TRUE(family::openSet("SL_KRAJ", "S"));
    db::areas().select("sl_kraj");
    call("CMFILTER", {"SKROT = 'D'"});
    db::Table* t = db::areas().find("sl_kraj");
    int visible = 0;
    for (t->goTop(); !t->eof(); t->skip(1)) {
        EXPECT_EQ(t->get("SKROT").asText().substr(0, 1), "D");
        ++visible;
    }
    EXPECT_GT(visible, 0);
    std::vector<int> keysSeen;
    rt::functions().add("T_OBSLUGA", [&](rt::Args& a) -> rt::Value {
        if (a[0].asNum() != 4) return rt::Value(1);
        keysSeen.push_back(tui::lastKey());
        return rt::Value(tui::lastKey() == tui::key::Esc ? 0 : 1);
    });
    t->goTop();
    keys("DOWN SPACE ESC");
    call("E_DBEDIT", {10, 4, 17, 75, rt::Value::array({"SKROT", "NAZWA"}), "t_obsluga", "",
                      rt::Value::array({"Kod", "Nazwa"}), "\xC4\xC2\xC4"});
    EXPECT_EQ(keysSeen, (std::vector<int>{tui::key::Space, tui::key::Esc}));
    call("CMFILTER");
    int all = 0;
    for (t->goTop(); !t->eof(); t->skip(1)) ++all;
    EXPECT_GT(all, visible);
}

}  // namespace

// The period picker shows every month's name whole, the longest among
// them ("październik") too.
TEST_F(ScreenPickers, PeriodPickerShowsTheMonthNamesWhole) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("kav_data", rt::Value(rt::Date::fromYmd(2022, 10, 20)));
    const std::string file = g_root + "/period_screen.txt";
    headless_->setScreenFile(file);
    keys("SNAP ENTER");
    rt::Value chosen = call("WYB_OKRESU", {5, 10, 0});
    headless_->setScreenFile(std::string());
    EXPECT_TRUE(chosen.asBool());
    std::ifstream in(file);
    std::string shot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shot.find("10.2022  październik"), std::string::npos) << shot;
    EXPECT_NE(shot.find("09.2022  wrzesień"), std::string::npos) << shot;
}
