// The demo data set made by the same code as make_demo, opened and used
// through the family's table sets and payroll services.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "db/table.h"
#include "db/work_areas.h"
#include "demo_data/demo_data.h"
#include "family/context.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/register_data.h"
#include "family/table_sets.h"
#include "family/text_helpers.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace fs = std::filesystem;
using rt::Money;

namespace {

std::string g_root;

class DataSet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_root = (fs::temp_directory_path() / ("family_demo_" + std::to_string(getpid()))).string();
        fs::remove_all(g_root);
        family::DemoOptions o;
        o.employees = 30;
        o.months = 24;
        ASSERT_EQ(family::makeDemo(g_root, o), "");
        family::registerFamilyData(rt::functions());
    }
    static void TearDownTestSuite() {
        family::closeAllSets();
        db::areas().closeAll();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(g_root);
    }
    void SetUp() override {
        family::setFamilyRoot(g_root);
        ASSERT_TRUE(family::iniFirm());
    }
    void TearDown() override {
        family::closeAllSets();
        family::releaseFunctionTables();
    }
};

double call(const char* name, std::initializer_list<rt::Value> args) {
    rt::Value v = rt::functions().call(name, args);
    return v.isNumber() ? v.asNum() : -999999;
}

TEST_F(DataSet, WorkingContextFromTheConfiguration) {
    auto& v = rt::vars();
    EXPECT_EQ(v.get("p_przds").asText(), "0001");
    EXPECT_EQ(v.get("p_zkld").asText(), "0001");
    EXPECT_EQ(v.get("kav_data").asDate(), rt::Date::fromYmd(2023, 1, 20));
    EXPECT_EQ(v.get("_path_spec").asText(), "C:\\VOVOR\\PRZEDS\\0001\\SPEC\\");
    EXPECT_EQ(v.get("p_lpt").asNum(), 10);
    EXPECT_EQ(v.get("dev_b_on").asText(),
              "\x1b"
              "E");
    EXPECT_EQ(v.get("zaglarch").asNum(), 24);
    EXPECT_EQ(v.get("esc").asNum(), 27);
    // The relative folder "SPEC\" is `_path_spec`.
    EXPECT_TRUE(fs::exists(rt::Path::toHost("SPEC\\ALGORYTM.DBF")));
}

TEST_F(DataSet, EveryPayrollItemKeepsItsWholeName) {
    // In the stored notation a Polish letter takes two characters: a name
    // longer than the field would be cut there, and the pickers show it so.
    ASSERT_TRUE(family::openSet("DANEPLAC", "S"));
    db::Table* t = db::areas().find("daneplac");
    ASSERT_NE(t, nullptr);
    std::map<std::string, std::string> stored;
    for (t->goTop(); !t->eof(); t->skip(1)) stored[t->textOr("KOD")] = rt::trimRight(t->textOr("NAZWA"));
    family::closeSet("DANEPLAC");
    const auto items = family::demoPayrollItems();
    ASSERT_FALSE(items.empty());
    for (const auto& [kod, nazwa] : items) EXPECT_EQ(stored[kod], nazwa) << kod;
}

TEST_F(DataSet, EverySetAPartNamesOpensAndClosesWhole) {
    struct Case {
        const char* list;
        const char* modes;
    };
    const Case cases[] = {
        {"MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS |ZAKLAD | WLASNOSC | SKARBOWY ",
         "SSSsSSSSSS"},
        {"MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY | "
         "SL_KRAJ",
         "SSSsSSSSSSSS"},
        {"MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY",
         "SSSsSSSSSSS"},
        {"MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | "
         "SKARBOWY ",
         "SSSSsSSSSSSS"},
        {"MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | "
         "SKARBOWY | SL_KRAJ",
         "SSSSsSSSSSSSS"},
        {"MAIN | SLOWNIK | STATUS | PODATNIK | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC", "SSsSSSSS"},
        {"MAIN | MIRTMAIN | SLOWNIK | PRZEDS | ZAKLAD | MAIN_2 | SKARBOWY | SL_KRAJ", "SSSSSSSS"},
        {"ALGORYTM | ARCH_ALG", "EE"},
        {"ALGORYTM", "E"},
        {"ARCH_ALG", "E"},
        {"SLOWNIK", "E"},
        {"SL_KRAJ", "S"},
    };
    auto& wa = db::areas();
    for (const auto& c : cases) {
        auto names = family::splitTableList(c.list);
        rt::Status opened = family::openSet(c.list, c.modes);
        ASSERT_TRUE(opened) << c.list << ": " << opened.message();
        for (const auto& n : names) EXPECT_NE(wa.areaOf(family::findTable(n)->alias), 0) << n;
        // The first table is selected, on its first order.
        EXPECT_EQ(wa.current(), wa.areaOf(family::findTable(names.front())->alias));
        family::closeSet(names.front());
        for (const auto& n : names) EXPECT_EQ(wa.areaOf(family::findTable(n)->alias), 0) << n;
    }
}

TEST_F(DataSet, AFailedOpenLeavesNothingOfTheSetOpen) {
    auto& wa = db::areas();
    rt::Status opened = family::openSet("MAIN | SLOWNIK | NIEMA_TAKIEJ", "SSS");
    EXPECT_FALSE(opened);
    EXPECT_EQ(wa.areaOf("main"), 0);
    EXPECT_EQ(wa.areaOf("sl"), 0);
    EXPECT_FALSE(opened.message().empty());
    // A table already open counts as open and stays out of the new set:
    // closing that set leaves it to its own.
    ASSERT_TRUE(family::openSet("SL_KRAJ", "S"));
    ASSERT_TRUE(family::openSet("MAIN | SL_KRAJ", "SS"));
    family::closeSet("MAIN");
    EXPECT_EQ(wa.areaOf("main"), 0);
    EXPECT_NE(wa.areaOf("sl_kraj"), 0);
    family::closeSet("SL_KRAJ");
    EXPECT_EQ(wa.areaOf("sl_kraj"), 0);
}

// A scoped set is closed however its scope is left, and a failed open
// leaves nothing for the guard to close: not even a table of the same
// first name that was open before.
TEST_F(DataSet, AScopedSetIsClosedOnEveryWayOut) {
    auto& wa = db::areas();
    try {
        family::TableSet set("MAIN | ZAKLAD", "SS");
        ASSERT_TRUE(set.isOpen());
        EXPECT_NE(wa.areaOf("zaklad"), 0);
        throw rt::Error("a fault inside the run");
    } catch (const rt::Error&) {}
    EXPECT_EQ(wa.areaOf("main"), 0);
    EXPECT_EQ(wa.areaOf("zaklad"), 0);

    ASSERT_TRUE(family::openSet("MAIN", "S"));
    {
        family::TableSet set("MAIN | NIEMA_TAKIEJ", "SS");
        EXPECT_FALSE(set.isOpen());
    }
    EXPECT_NE(wa.areaOf("main"), 0);
    family::closeSet("MAIN");
}

// An index file whose key would act (a crafted header) is rebuilt from the
// data set's definition when the set is opened, and the user is told.
TEST_F(DataSet, IndexWithAForbiddenKeyIsRebuiltFromTheDefinition) {
    fs::path idx = rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\MAIN2.NTX");
    {
        std::fstream f(idx, std::ios::in | std::ios::out | std::ios::binary);
        const std::string key = "UPPER(NAZWISKO)+SPRAWDZ_KAT('X')";
        f.seekp(22);
        f.write(key.c_str(), static_cast<std::streamsize>(key.size() + 1));
    }
    std::vector<std::string> shown;
    family::setMessageHook(
        [&](const std::vector<std::string>& lines) { shown.insert(shown.end(), lines.begin(), lines.end()); });
    rt::Status opened = family::openSet("MAIN", "S");
    family::setMessageHook(nullptr);
    ASSERT_TRUE(opened) << opened.message();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NE(shown[0].find("MAIN2.NTX"), std::string::npos) << shown[0];
    db::Table& t = *db::areas().find("main");
    ASSERT_TRUE(t.setOrder("MAIN2"));
    EXPECT_EQ(t.orderKey(0), "UPPER(NAZWISKO+IMIE)");
    family::closeSet("MAIN");
}

TEST_F(DataSet, MissingIndexIsRebuilt) {
    fs::path idx = rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\MAIN2.NTX");
    fs::remove(idx);
    EXPECT_TRUE(family::reindex("MAIN"));
    EXPECT_TRUE(fs::exists(idx));
    fs::remove(idx);
    std::vector<std::string> shown;
    family::setMessageHook(
        [&](const std::vector<std::string>& lines) { shown.insert(shown.end(), lines.begin(), lines.end()); });
    rt::Status opened = family::openSet("MAIN", "S");
    family::setMessageHook(nullptr);
    ASSERT_TRUE(opened) << opened.message();
    EXPECT_TRUE(fs::exists(idx));
    EXPECT_EQ(shown, (std::vector<std::string>{"Brak indeksu C:\\VOVOR\\PRZEDS\\0001\\MAIN2.NTX bazy MAIN",
                                               "Indeks odbudowano z definicji bazy MAIN."}));
    family::closeSet("MAIN");
    EXPECT_TRUE(family::baseExist("MIRTMAIN"));
    EXPECT_FALSE(family::baseExist("NIEMA"));
}

// The catalogue DANEPLAC reads at the start comes through the same open:
// an index file holding another order's key is rebuilt, with word to the
// user, and the catalogue is read in code order.
TEST_F(DataSet, TheCatalogueIndexIsComparedWithTheDefinition) {
    fs::path idx = rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\DANEPLAC.NTX");
    fs::copy_file(rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\SKROT.NTX"), idx, fs::copy_options::overwrite_existing);
    std::vector<std::string> shown;
    family::setMessageHook(
        [&](const std::vector<std::string>& lines) { shown.insert(shown.end(), lines.begin(), lines.end()); });
    int items = family::loadPayrollCatalogue(1);
    family::setMessageHook(nullptr);
    ASSERT_GT(items, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Indeks C:\\VOVOR\\PRZEDS\\0001\\DANEPLAC.NTX zawiera klucz UPPER(SKROT) zamiast KOD");
    EXPECT_EQ(shown[1], "Indeks odbudowano z definicji bazy DANEPLAC.");
    const rt::Array& kody = rt::vars().get("dplac_kod").asArray();
    for (size_t i = 1; i < kody.size(); ++i) EXPECT_LT(kody[i - 1].asText(), kody[i].asText());
    db::Table& t = *db::areas().find("daneplac");
    ASSERT_TRUE(t.setOrder("DANEPLAC"));
    EXPECT_EQ(t.orderKey(0), "KOD");
    db::areas().close(db::areas().areaOf("daneplac"));
}

// When the index cannot be rebuilt (another user has the table open), the
// table is used for reading only, in record order, with a message; the
// payroll write then refuses rather than leave the index behind the data.
TEST_F(DataSet, AnIndexThatCannotBeRebuiltLeavesRecordOrderForReading) {
    const std::string dataPath = "C:\\VOVOR\\PRZEDS\\0001\\DANE_WE.DBF";
    fs::path idx = rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\DANE_WE.NTX");
    const std::string saved = [&] {
        std::ifstream in(idx, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::ofstream(idx, std::ios::binary | std::ios::trunc) << saved.substr(0, 200);
    int other = 0;
    {
        db::AreaGuard keep;
        ASSERT_TRUE(db::areas().use(dataPath, "INNY_UZYTKOWNIK", db::OpenMode::Shared, -1));
        other = db::areas().current();
    }
    std::vector<std::string> shown;
    family::setMessageHook(
        [&](const std::vector<std::string>& lines) { shown.insert(shown.end(), lines.begin(), lines.end()); });
    rt::Status opened = family::openSet("DANE_WE", "S");
    family::setMessageHook(nullptr);
    ASSERT_TRUE(opened) << opened.message();
    db::Table& t = *db::areas().find("dane_we");
    EXPECT_EQ(t.orderCount(), 0u);
    EXPECT_EQ(t.mode(), db::OpenMode::ReadOnly);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find("DANE_WE.NTX jest uszkodzony"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("przez innego"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], "Baza DANE_WE be`dzie ux`ywana tylko do odczytu, w kolejnos`ci rekordo`w.");
    EXPECT_EQ(family::writePayrollInput("40", "    1", Money::fromGrosze(100), 1, 2023), 2);
    family::closeSet("DANE_WE");
    db::areas().close(other);
    // Alone again, the next open rebuilds it.
    ASSERT_TRUE(family::openSet("DANE_WE", "S"));
    EXPECT_EQ(db::areas().find("dane_we")->orderCount(), 1u);
    family::closeSet("DANE_WE");
}

// Several processes writing the same payroll items at once leave one row
// per item: the key is held from the seek to the append.  `kept`: every
// other writer writes as a walk does (db::KeptWriteBatches).
void concurrentPayrollWritesLeaveOneRowPerKey(bool kept) {
    const int writers = 4, employees = 6, months = 12;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            int rc = family::openSet("DANE_WE", "S") ? 0 : 10;
            char c;
            if (::read(go[0], &c, 1) != 0) rc = 11;  // all start together, when the pipe closes
            // Every other writer writes as a walk does: its rows gathered in
            // kept batches of a few, their flush left to the walk's end.
            std::optional<db::DeferredSync> onDisk;
            std::optional<db::KeptWriteBatches> batches;
            if (kept && w % 2 == 1) onDisk.emplace(), batches.emplace();
            for (int m = 1; m <= months && rc == 0; ++m)
                for (int e = 1; e <= employees && rc == 0; ++e) {
                    std::string nr = "    " + std::to_string(e);
                    if (int r = family::writePayrollInput("97", nr, Money::fromGrosze(100 * w + m), m, 2030); r != 0)
                        rc = 20 + r;
                    if (batches && e % 4 == 0) batches->giveBack();
                }
            batches.reset();
            onDisk.reset();
            family::closeAllSets();
            ::_exit(rc);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_TRUE(family::openSet("DANE_WE", "E"));
    db::Table& t = *db::areas().find("dane_we");
    std::map<std::string, int> rows;
    for (t.goTop(); !t.eof(); t.skip(1)) {
        if (t.get("KOD").asText() != "97") continue;
        ++rows[t.get("NR_PRAC").asText() + "/" + std::to_string(static_cast<int>(t.get("MIES").asNum()))];
        t.deleteRecord();
    }
    EXPECT_EQ(rows.size(), static_cast<size_t>(employees * months));
    for (const auto& [key, n] : rows) EXPECT_EQ(n, 1) << key;
    t.pack();
    family::closeSet("DANE_WE");
}

TEST_F(DataSet, ConcurrentPayrollWritesLeaveOneRowPerKey) { concurrentPayrollWritesLeaveOneRowPerKey(false); }

TEST_F(DataSet, ConcurrentPayrollWritesInKeptBatchesLeaveOneRowPerKey) {
    concurrentPayrollWritesLeaveOneRowPerKey(true);
}

TEST_F(DataSet, ArchiveVectorStartsWithTheOpenMonth) {
    ASSERT_TRUE(family::openSet("MAIN | ARCHIW", "SS"));
    auto& wa = db::areas();
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("tablica", rt::Value::array(25));
    struct Case {
        const char* nr;
        const char* kod;
        int index;
        double value;
    };
    const Case cases[] = {
        {"    1", "01", 1, 0},        // January 2023, the open month: nothing yet
        {"    1", "01", 2, 6500},     // December 2022
        {"    1", "01", 3, 4333.33},  // November 2022 (ten days of sickness)
        {"    1", "01", 25, 6500},    // January 2021
        {"    1", "18", 14, 43.76},   // December 2021
        {"    9", "01", 1, 0},        // dismissed in June 2022: July is the open month
        {"    9", "01", 2, 6100},     // June 2022
    };
    for (const auto& c : cases) {
        db::Table* main = wa.find("main");
        ASSERT_TRUE(main->seek(rt::Value(c.nr), false));
        db::Table* ar = wa.find("archiw");
        ASSERT_TRUE(ar->seek(rt::Value(std::string(c.nr) + c.kod), false)) << c.nr << c.kod;
        rt::functions().call("POB_RC_AR", {rt::Value("tablica")});
        const rt::Array& t = rt::vars().get("tablica").asArray();
        ASSERT_EQ(t.size(), 25u);
        EXPECT_DOUBLE_EQ(t[static_cast<size_t>(c.index - 1)].asNum(), c.value)
            << c.nr << " " << c.kod << " " << c.index;
    }
    // POB_AR counts months back from the working date (January 2023).
    db::Table* main = wa.find("main");
    ASSERT_TRUE(main->seek(rt::Value("    1"), false));
    ASSERT_TRUE(wa.find("archiw")->seek(rt::Value("    101"), false));
    EXPECT_DOUBLE_EQ(call("POB_AR", {1, false}), 6500);
    EXPECT_DOUBLE_EQ(call("POB_AR", {2, false}), 4333.33);
    EXPECT_DOUBLE_EQ(call("POB_AR", {0, false}), 0);
    EXPECT_DOUBLE_EQ(call("POB_AR", {30, false}), 0);
}

// The working context hides deleted records: a deleted employee, archive
// row or algorithm row is not reached by a walk or a seek.
TEST_F(DataSet, DeletedRowsAreHidden) {
    ASSERT_TRUE(family::openSet("MAIN | ARCHIW | ALGORYTM", "SSS"));
    auto& wa = db::areas();
    auto rows = [](db::Table* t) {
        int n = 0;
        for (t->goTop(); !t->eof(); t->skip(1)) ++n;
        return n;
    };
    struct Case {
        const char* alias;
        const char* key;
    };
    const Case cases[] = {{"main", "    1"}, {"archiw", "    101"}, {"algorytm", ""}};
    for (const auto& c : cases) {
        db::Table* t = wa.find(c.alias);
        int before = rows(t);
        if (*c.key) {
            ASSERT_TRUE(t->seek(rt::Value(c.key), false)) << c.alias;
        } else {
            t->goTop();
        }
        uint32_t rec = t->recNo();
        ASSERT_TRUE(t->rlock());
        t->deleteRecord();
        t->commit();
        EXPECT_EQ(rows(t), before - 1) << c.alias;
        if (*c.key) {
            EXPECT_FALSE(t->seek(rt::Value(c.key), false)) << c.alias;
        }
        // Put the shared demo data back for the other tests.
        rt::SettingsGuard all;
        rt::settings().deleted = false;
        t->goTo(rec);
        ASSERT_TRUE(t->rlock());
        t->recall();
        t->commit();
        t->unlock();
    }
}

// Every identifier of the demo passes the program's own checks, so a clerk
// trying the demo is not stopped by its data.
TEST_F(DataSet, DemoIdentifiersAreValid) {
    auto regonValid = [](const std::string& r) {
        static const int w[] = {8, 9, 2, 3, 4, 5, 6, 7};
        if (r.size() != 9) return false;
        int sum = 0;
        for (int i = 0; i < 8; ++i) sum += (r[static_cast<size_t>(i)] - '0') * w[i];
        return (sum % 11) % 10 == r[8] - '0';
    };
    // A bank account (NRB): "CC BBBB ...", 26 digits in groups, whose IBAN
    // ("PL" and the digits) leaves 1 divided by 97.
    auto accountValid = [](const std::string& a) {
        static const std::regex written("[0-9]{2}( [0-9]{4}){6}");
        if (!std::regex_match(a, written)) return false;
        std::string digits;
        for (char c : a)
            if (c != ' ') digits += c;
        int rest = 0;
        for (char c : digits.substr(2) + "2521" + digits.substr(0, 2)) rest = (rest * 10 + (c - '0')) % 97;
        return rest == 1;
    };
    ASSERT_TRUE(family::openSet("PRZEDS | ZAKLAD | PODATNIK | MAIN_2 | SKARBOWY", "SSSSS"));
    struct Case {
        const char* alias;
        const char* nip;
        const char* pesel;
        const char* regon;
        const char* account;
    };
    const Case cases[] = {{"przeds", "NIP", "", "REGON", ""},
                          {"zaklad", "NIP", "", "REGON", "KONTO"},
                          {"podatnik", "NIP", "PESEL", "", ""},
                          {"main_2", "NR_NIP", "NR_PESEL", "", ""},
                          {"skarbowy", "", "", "", "KONTO"}};
    for (const auto& c : cases) {
        db::Table* t = db::areas().find(c.alias);
        for (t->goTop(); !t->eof(); t->skip(1)) {
            std::string nip = *c.nip ? rt::trim(t->get(c.nip).asText()) : std::string();
            if (!nip.empty()) {
                EXPECT_TRUE(family::nipValid(nip)) << c.alias << " " << nip;
            }
            if (*c.account) {
                const std::string account = rt::trim(t->get(c.account).asText());
                if (!account.empty()) {
                    EXPECT_TRUE(accountValid(account)) << c.alias << " " << account;
                }
            }
            if (*c.pesel) {
                std::string pesel = rt::trim(t->get(c.pesel).asText());
                if (!pesel.empty()) {
                    EXPECT_TRUE(family::peselValid(pesel)) << c.alias << " " << pesel;
                }
            }
            if (*c.regon) {
                EXPECT_TRUE(regonValid(rt::trim(t->get(c.regon).asText()))) << c.alias;
            }
        }
    }
}

TEST_F(DataSet, PayrollInputIsReplacedNotAdded) {
    ASSERT_TRUE(family::openSet("MAIN | DANE_WE", "SS"));
    EXPECT_EQ(call("CHG_SKL", {"40", "", "    1", 100.5, 0, 0, false, true}), 0);
    EXPECT_EQ(call("CHG_SKL", {"40", "", "    1", -200.25, 0, 0, false, true}), 0);
    EXPECT_EQ(call("CHG_SKL", {"40", "", "    2", 7.0, 0, 0, false, true}), 0);
    EXPECT_EQ(call("CHG_SKL", {"", "", "    2", 7.0, 0, 0, false, true}), 1);
    db::Table* dw = db::areas().find("dane_we");
    int rows = 0;
    for (dw->goTop(); !dw->eof(); dw->skip(1)) {
        ++rows;
        if (dw->get("NR_PRAC").asText() == "    1") {
            EXPECT_EQ(dw->fieldText(static_cast<size_t>(dw->fieldIndex("KWOTA"))), "     -200.25");
            EXPECT_EQ(dw->get("MIES").asNum(), 1);  // the open month, January 2023
            EXPECT_EQ(dw->get("ROK").asNum(), 2023);
        }
    }
    EXPECT_EQ(rows, 2);
}

TEST_F(DataSet, PayerKindAndOwner) {
    ASSERT_TRUE(family::openSet("PODATNIK | WLASNOSC", "SS"));
    EXPECT_TRUE(family::enterpriseIsCompany("0001", 2022));
    EXPECT_FALSE(family::enterpriseIsCompany("0002", 2022));
    EXPECT_EQ(db::areas().find("podatnik")->get("NAZWISKO").asText().substr(0, 9), "Sl`owik  ");
    EXPECT_TRUE(family::enterpriseIsCompany("0002", 2005));  // before the owner's years
    EXPECT_TRUE(family::enterpriseIsCompany("0009", 2022));
}

// The family's start (iniFirm) on the configuration with each text `from`
// replaced by its `to`; the file is given back its own text afterwards.
rt::Status startWith(std::initializer_list<std::pair<const char*, const char*>> changes) {
    fs::path ini = rt::Path::toHost(family::kIniFile);
    std::string saved;
    {
        std::ifstream in(ini, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string changed = saved;
    for (const auto& [from, to] : changes) changed.replace(changed.find(from), std::string_view(from).size(), to);
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << changed;
    rt::Status started = family::iniFirm();
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << saved;
    return started;
}
const std::pair<const char*, const char*> kSecondEnterprise = {"PRZEDS=0001", "PRZEDS=0002"};

TEST_F(DataSet, TheOtherEnterpriseIsANaturalPersons) {
    rt::Status started = startWith({kSecondEnterprise});
    ASSERT_TRUE(started) << started.message();
    EXPECT_EQ(rt::vars().get("_path_vovor").asText(), "C:\\VOVOR\\PRZEDS\\0002\\");
    ASSERT_TRUE(family::openSet("MAIN | PODATNIK | WLASNOSC | ZAKLAD", "SSSS"));
    EXPECT_EQ(db::areas().find("main")->recCount(), 4u);
    EXPECT_FALSE(rt::functions().call("SPOLKA", {rt::vars().get("p_przds"), false, 2022}).asBool());
    EXPECT_EQ(db::areas().find("podatnik")->get("IMIE1").asText().substr(0, 7), "Ryszard");
    family::closeSet("MAIN");
    // A plant the enterprise does not have is refused at start.
    started = startWith({kSecondEnterprise, {"ZAKLAD=0001", "ZAKLAD=0007"}});
    EXPECT_NE(started.message().find("0007"), std::string::npos) << started.message();
}

// The second enterprise reads as a firm's own: its plant carries its
// REGON, not the first firm's, and each of its people's PESEL tells the
// birth date the register holds and the sex the first name does (the
// tenth digit even for a woman, whose Polish first name ends in "a").
// Each enterprise's ZAKLAD, in its own folder, holds its plants alone.
TEST_F(DataSet, TheSecondEnterprisesPlantAndPeopleAreItsOwn) {
    ASSERT_TRUE(family::openSet("PRZEDS", "S"));
    std::map<std::string, std::string> regonOf;
    db::Table* przeds = db::areas().find("przeds");
    for (przeds->goTop(); !przeds->eof(); przeds->skip(1))
        regonOf[przeds->get("PRZEDS").asText()] = rt::trim(przeds->get("REGON").asText());
    ASSERT_NE(regonOf["0001"], regonOf["0002"]);
    family::closeAllSets();
    const std::map<std::string, size_t> plantsOf = {{"0001", 2}, {"0002", 1}};
    for (const auto& [code, plants] : plantsOf) {
        SCOPED_TRACE("enterprise " + code);
        const std::string line = "PRZEDS=" + code;
        rt::Status started = startWith({{"PRZEDS=0001", line.c_str()}});
        ASSERT_TRUE(started) << started.message();
        ASSERT_TRUE(family::openSet("ZAKLAD", "S"));
        db::Table* zaklad = db::areas().find("zaklad");
        EXPECT_EQ(zaklad->recCount(), plants);
        for (zaklad->goTop(); !zaklad->eof(); zaklad->skip(1)) {
            EXPECT_EQ(zaklad->get("PRZEDS").asText(), code);
            EXPECT_EQ(rt::trim(zaklad->get("REGON").asText()), regonOf[code]) << zaklad->get("ZAKLAD").asText();
        }
        family::closeAllSets();
    }

    rt::Status started = startWith({kSecondEnterprise});
    ASSERT_TRUE(started) << started.message();
    ASSERT_TRUE(family::openSet("MAIN | MAIN_2", "SS"));
    db::Table* main = db::areas().find("main");
    db::Table* main2 = db::areas().find("main_2");
    int people = 0;
    for (main->goTop(); !main->eof(); main->skip(1), ++people) {
        const std::string name = rt::trim(main->get("IMIE").asText());
        SCOPED_TRACE(name);
        ASSERT_TRUE(main2->seek(main->get("NR_PRAC"), false));
        const std::string pesel = rt::trim(main2->get("NR_PESEL").asText());
        ASSERT_EQ(pesel.size(), 11u);
        EXPECT_TRUE(family::peselValid(pesel));
        EXPECT_EQ((pesel[9] - '0') % 2 == 0, name.back() == 'a') << pesel;
        const rt::Date born = main->get("DATA_UR").asDate();
        char date[8];
        std::snprintf(date, sizeof date, "%02d%02d%02d", born.year() % 100,
                      born.month() + (born.year() >= 2000 ? 20 : 0), born.dayOfMonth());
        EXPECT_EQ(pesel.substr(0, 6), date) << pesel;
    }
    EXPECT_EQ(people, 4);
    family::closeAllSets();
    ASSERT_TRUE(family::iniFirm());
}

TEST_F(DataSet, CatalogueDictionariesAndStatus) {
    EXPECT_EQ(call("DANEPLAC", {1}), 58);
    EXPECT_EQ(rt::vars().get("dplac_kod").asArray().size(), 58u);
    EXPECT_EQ(rt::vars().get("dplac_kod").asArray()[0].asText(), "01");
    EXPECT_EQ(db::areas().find("daneplac")->orderName(db::areas().find("daneplac")->order()), "SKROT");
    EXPECT_EQ(call("DANEPLAC", {15}), 3);
    db::areas().close(db::areas().areaOf("daneplac"));

    ASSERT_TRUE(family::openSet("SL_KRAJ | STATUS", "Ss"));
    EXPECT_TRUE(family::findDictionaryEntry("KRAJ", "DE", "SL_KRAJ"));
    EXPECT_EQ(db::areas().find("sl_kraj")->get("NAZWA").asText().substr(0, 6), "Niemcy");
    EXPECT_FALSE(family::findDictionaryEntry("KRAJ", "XX", "SL_KRAJ"));
    EXPECT_FALSE(family::findDictionaryEntry("KRAJ", "", "SL_KRAJ"));
    EXPECT_FALSE(family::findDictionaryEntry("KRAJ", "DEU", "SL_KRAJ"));
    EXPECT_EQ(family::employmentStatusText(0), "zwolniony");
    EXPECT_EQ(family::employmentStatusText(4), "umowa cywilnoprawna");
}

TEST_F(DataSet, IncomeTaxFromTheStoredTables) {
    EXPECT_TRUE(rt::functions().call("INIT_FUN_TABL", {}).asBool());
    EXPECT_DOUBLE_EQ(call("OBLICZ_FT", {"SKALA2022", 130000.0}), 14000);
    EXPECT_DOUBLE_EQ(call("OBLICZ_FT", {"skala2018 ", 100000.0}), 19664.09);
    EXPECT_DOUBLE_EQ(call("OBLICZ_FT", {"SKALA2020", 13000.0}), 1684.88);
    EXPECT_DOUBLE_EQ(call("OBLICZ_FT", {"NIEMA", 13000.0}), 0);
    rt::functions().call("REL_FUN_TABL", {});
    rt::functions().call("REL_FUN_TABL", {});  // harmless twice
    EXPECT_EQ(family::taxByFunctionTable("SKALA2023", Money::fromGrosze(5000000)), Money::fromGrosze(240000));
    // An edited table replaces the stored one, and only that one.
    family::TaxTable flat{"SKALA2023", "Test", {{Money(), 1000, Money(), Money(), Money()}}};
    ASSERT_TRUE(family::storeFunTable(flat));
    EXPECT_EQ(family::taxByFunctionTable("SKALA2023", Money::fromGrosze(5000000)), Money::fromGrosze(500000));
    EXPECT_EQ(family::taxByFunctionTable("SKALA2022", Money::fromGrosze(13000000)), Money::fromGrosze(1400000));
    for (const auto& t : family::statutoryTables()) {
        if (t.name == "SKALA2023") {
            ASSERT_TRUE(family::storeFunTable(t));
        }
    }
}

TEST_F(DataSet, DirectoriesAndCopiesStayWhereTheyAreSent) {
    EXPECT_TRUE(family::ensureDirectory("C:\\EDEKL\\2022\\PDF"));
    EXPECT_TRUE(fs::is_directory(rt::Path::toHost("C:\\EDEKL\\2022\\PDF")));
    std::ofstream(rt::Path::toHost("C:\\EDEKL\\2022\\KOWJAP11.xml")) << "<a/>";
    EXPECT_TRUE(family::longCopy("C:\\EDEKL\\2022\\", "KOWJAP11.xml", "C:\\EDEKL\\2022\\",
                                 "Kowalski_Jan_44051401359_PIT-11.xml"));
    EXPECT_TRUE(fs::exists(rt::Path::toHost("C:\\EDEKL\\2022\\Kowalski_Jan_44051401359_PIT-11.xml")));
    // A name that tries to climb out lands in the directory it was sent to.
    EXPECT_TRUE(family::longCopy("C:\\EDEKL\\2022\\", "KOWJAP11.xml", "C:\\EDEKL\\2022\\", "..\\..\\x.xml"));
    EXPECT_TRUE(fs::exists(rt::Path::toHost("C:\\EDEKL\\2022\\x.xml")));
    EXPECT_FALSE(fs::exists(rt::Path::toHost("C:\\x.xml")));
    EXPECT_FALSE(family::longCopy("C:\\EDEKL\\2022\\", "brak.xml", "C:\\EDEKL\\2022\\", "y.xml"));
}

// Another archived year moves the payroll's dates and the archive's years
// with the working date (the algorithm rows count their years from it) and
// pays each month under the rules of the year it is moved to: the same
// people and pay, the health contribution deducted up to 2021, the youth
// relief from August 2019.
TEST(DemoArchivedYear, MovesTheDatesAndPaysUnderTheRulesOfItsYear) {
    auto snapshot = [](int archivedYear) {
        const fs::path root = fs::temp_directory_path() / ("family_moved_" + std::to_string(getpid()));
        fs::remove_all(root);
        family::DemoOptions o;
        o.employees = 30;
        o.months = 12;
        o.archivedYear = archivedYear;
        EXPECT_EQ(family::makeDemo(root.string(), o), "");
        family::setFamilyRoot(root.string());
        EXPECT_TRUE(family::iniFirm());
        std::map<std::string, std::string> seen;
        seen["kav_data"] = rt::dtos(rt::vars().get("kav_data").asDate());
        EXPECT_TRUE(family::openSet("MAIN", "S"));
        db::Table& main = *db::areas().find("main");
        main.goTop();
        seen["main"] = std::to_string(static_cast<int>(main.get("ROK_ARC").asNum())) + " " +
                       rt::dtos(main.get("DATA_PRZY").asDate());
        family::closeSet("MAIN");
        EXPECT_TRUE(family::openSet("ARCHIW", "S"));
        db::Table& arch = *db::areas().find("archiw");
        // M01 is December, M12 January of the archived year.
        auto amount = [&arch](const char* month) {
            const rt::Value v = arch.get(month);
            return v.isNumber() ? v.asNum() : 0.0;
        };
        double healthDeducted = 0, mandateHealthDeducted = 0, exemptInJanuary = 0;
        std::string pay;
        for (arch.goTop(); !arch.eof(); arch.skip(1)) {
            seen["rok"] = std::to_string(static_cast<int>(arch.get("ROK").asNum()));
            const std::string kod = arch.get("KOD").asText();
            if (kod == "01") pay += std::to_string(amount("M01")) + "|";
            if (kod == "15") healthDeducted += amount("M01");
            if (kod == "59") mandateHealthDeducted += amount("M01");
            if (kod == "07") exemptInJanuary += amount("M12");
        }
        seen["pay"] = pay;
        seen["health deducted"] = healthDeducted > 0 ? "yes" : "no";
        seen["mandate health deducted"] = mandateHealthDeducted > 0 ? "yes" : "no";
        seen["youth relief in January"] = exemptInJanuary > 0 ? "yes" : "no";
        family::closeSet("ARCHIW");
        db::areas().closeAll();
        fs::remove_all(root);
        return seen;
    };
    struct Year {
        int archived;
        const char* kavData;
        const char* main;  // ROK_ARC and the first hired's DATA_PRZY
        const char* healthDeducted;
        const char* youthReliefInJanuary;
    };
    const Year years[] = {{2022, "20230120", "2022 20220101", "no", "yes"},
                          {2020, "20210120", "2020 20200101", "yes", "yes"},
                          {2019, "20200120", "2019 20190101", "yes", "no"}};
    const auto of2022 = snapshot(2022);
    EXPECT_FALSE(of2022.at("pay").empty());
    for (const Year& y : years) {
        SCOPED_TRACE(y.archived);
        auto seen = y.archived == 2022 ? of2022 : snapshot(y.archived);
        EXPECT_EQ(seen["kav_data"], y.kavData);
        EXPECT_EQ(seen["main"], y.main);
        EXPECT_EQ(seen["rok"], std::to_string(y.archived));
        EXPECT_EQ(seen["pay"], of2022.at("pay"));
        EXPECT_EQ(seen["health deducted"], y.healthDeducted);
        EXPECT_EQ(seen["mandate health deducted"], y.healthDeducted);
        EXPECT_EQ(seen["youth relief in January"], y.youthReliefInJanuary);
    }
}

// The variant of the form-output compares differs from the demo only in
// what it is made for: the plants' second name lines, the first
// enterprise's natural-person owner (complete, as the forms read him) and
// the two more taxpayers abroad; the company variant keeps the owner
// table.  Read from the files' bytes, so that nothing else moves unseen
// (the payroll, the PESELs, the indexes of the unchanged tables).
TEST(DemoVariant, DiffersFromTheDemoOnlyWhereMeant) {
    using Files = std::map<std::string, std::string>;
    // A table's file: its own, or a saved algorithm set (a copy of one).
    auto isTable = [](const std::string& file) {
        std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return ext == ".dbf" || ext == ".alg";
    };
    auto make = [&isTable](const char* name, bool variant, bool naturalPerson) {
        const fs::path root = fs::temp_directory_path() / (std::string("family_") + name + std::to_string(getpid()));
        fs::remove_all(root);
        family::DemoOptions o;
        o.secondNameLines = o.moreTaxpayersAbroad = variant;
        o.naturalPersonPayer = naturalPerson;
        EXPECT_EQ(family::makeDemo(root.string(), o), "");
        db::areas().closeAll();
        Files files;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string file = fs::relative(e.path(), root).generic_string();
            if (isTable(file) && bytes.size() > 4) bytes.replace(1, 3, 3, '\0');  // its date of last update
            files[file] = bytes;
        }
        fs::remove_all(root);
        return files;
    };
    // The fields of a table's records, "FILE#record FIELD=text" (an added
    // record, whole), where the two tables differ.
    auto fieldChanges = [](const std::string& file, const std::string& a, const std::string& b,
                           std::vector<std::string>& out) {
        auto u16 = [](const std::string& t, size_t at) {
            return static_cast<size_t>(static_cast<unsigned char>(t[at])) |
                   static_cast<size_t>(static_cast<unsigned char>(t[at + 1])) << 8;
        };
        struct F {
            std::string name;
            size_t offset, len;
        };
        std::vector<F> fields;
        for (size_t at = 32, offset = 1; at + 32 <= b.size() && b[at] != 0x0d; at += 32) {
            const size_t len = static_cast<unsigned char>(b[at + 16]);
            fields.push_back({std::string(b.c_str() + at), offset, len});
            offset += len;
        }
        const size_t head = u16(b, 8), size = u16(b, 10);
        for (size_t r = 0; head + (r + 1) * size <= b.size(); ++r) {
            const size_t at = head + r * size;
            const bool added = head + (r + 1) * size > a.size();
            for (const F& f : fields) {
                const std::string now = rt::trimRight(b.substr(at + f.offset, f.len));
                if (added || now != rt::trimRight(a.substr(at + f.offset, f.len)))
                    out.push_back(file + "#" + std::to_string(r + 1) + " " + f.name + "=" + now);
            }
        }
    };
    auto changes = [&](const Files& demo, const Files& variant) {
        std::vector<std::string> out;
        EXPECT_EQ(demo.size(), variant.size());
        for (const auto& [file, bytes] : variant) {
            auto before = demo.find(file);
            if (before == demo.end() || before->second == bytes) continue;
            if (isTable(file)) fieldChanges(file, before->second, bytes, out);
            else out.push_back(file);
        }
        return out;
    };
    const Files demo = make("demo", false, false);
    const std::vector<std::string> plants = {
        "VOVOR/PRZEDS/0001/ZAKLAD.DBF#1 NAZWA2=Biuro Kadr & Pl`ac, Oddzial` Wola",
        "VOVOR/PRZEDS/0001/ZAKLAD.DBF#2 NAZWA2=Oddzial` Mal`opolski",
    };
    const std::vector<std::string> abroad = {
        // Shevchenko has gone home, her Polish address kept; Kovalenko is
        // taxed as a non-resident at his.
        "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 KRAJ=Ukraina",        "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 KRAJ_KOD=UA",
        "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 STREET=Khreshchatyk", "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 HOUSE_NO=17",
        "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 CITY=Kyiv",           "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 ZIPCODE=01001",
        "VOVOR/PRZEDS/0001/MAIN_2.DBF#16 REZYDENT=2",          "VOVOR/PRZEDS/0001/MAIN_2.DBF#17 REZYDENT=2",
    };
    std::vector<std::string> company = plants;
    company.insert(company.end(), abroad.begin(), abroad.end());
    std::vector<std::string> owner = {
        "VOVOR/PRZEDS.DBF#1 FORMA=2",
        "VOVOR/WLASNOSC.DBF#1 FIZYCZNA=T",
        "VOVOR/WLASNOSC.DBF#1 NR_PODAT=    2",
    };
    std::vector<std::string> person = company;
    person.insert(person.end(), owner.begin(), owner.end());
    person.push_back("VOVOR/PODATNIK.NTX");

    std::vector<std::string> seen = changes(demo, make("variant", true, true));
    std::vector<std::string> ownerRecord;
    for (const std::string& c : seen)
        if (c.rfind("VOVOR/PODATNIK.DBF#2 ", 0) == 0) ownerRecord.push_back(c);
    std::erase_if(seen, [](const std::string& c) { return c.rfind("VOVOR/PODATNIK.DBF#2 ", 0) == 0; });
    std::sort(seen.begin(), seen.end());
    std::sort(person.begin(), person.end());
    EXPECT_EQ(seen, person);
    // The owner, every field filled (the owner table names him "    2").
    ASSERT_EQ(ownerRecord.size(), 19u);
    for (const std::string& field : ownerRecord) EXPECT_NE(field.back(), '=') << field;
    EXPECT_NE(std::find(ownerRecord.begin(), ownerRecord.end(), "VOVOR/PODATNIK.DBF#2 NR_PODAT=    2"),
              ownerRecord.end());

    seen = changes(demo, make("company", true, false));
    std::sort(seen.begin(), seen.end());
    std::sort(company.begin(), company.end());
    EXPECT_EQ(seen, company);
}

// Every data set the tools make keeps each enterprise's plants in its own
// folder and none in the system directory, also where it replaces a data
// set that kept them there.
TEST(DemoLayout, EachEnterpriseKeepsItsPlantsInItsFolder) {
    struct Case {
        const char* name;
        family::DemoOptions options;
    };
    family::DemoOptions variant, company, archived;
    variant.secondNameLines = variant.naturalPersonPayer = variant.moreTaxpayersAbroad = true;
    company.secondNameLines = company.moreTaxpayersAbroad = true;
    archived.archivedYear = 2020;
    const Case cases[] = {{"demo", {}}, {"variant", variant}, {"variant_company", company}, {"archived", archived}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = fs::temp_directory_path() / (std::string("family_layout_") + std::to_string(getpid()));
        fs::remove_all(root);
        // A data set laid out the old way, replaced.
        fs::create_directories(root / "VOVOR");
        for (const char* stale : {"ZAKLAD.DBF", "ZAKLAD.NTX"}) std::ofstream(root / "VOVOR" / stale) << "stale";
        ASSERT_EQ(family::makeDemo(root.string(), c.options), "");
        EXPECT_FALSE(fs::exists(root / "VOVOR" / "ZAKLAD.DBF"));
        EXPECT_FALSE(fs::exists(root / "VOVOR" / "ZAKLAD.NTX"));
        for (const char* code : {"0001", "0002"}) {
            const std::string dos = std::string("C:\\VOVOR\\PRZEDS\\") + code + "\\ZAKLAD.DBF";
            db::AreaGuard keep;
            ASSERT_TRUE(db::areas().use(dos, "PLANTS", db::OpenMode::ReadOnly, -1)) << dos;
            const int area = db::areas().current();
            db::Table& t = db::areas().cur();
            EXPECT_GT(t.recCount(), 0u) << dos;
            for (t.goTop(); !t.eof(); t.skip(1)) EXPECT_EQ(t.get("PRZEDS").asText(), code) << dos;
            db::areas().close(area);
            EXPECT_TRUE(fs::exists(root / "VOVOR" / "PRZEDS" / code / "ZAKLAD.NTX")) << code;
        }
        db::areas().closeAll();
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(root);
    }
}

TEST(Configuration, MissingOrDamagedIsAMessage) {
    fs::path root = fs::temp_directory_path() / ("family_cfg_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "SYS_TOR");
    family::setFamilyRoot(root.string());
    family::WorkingContext c;
    std::string err = family::loadContext(c, rt::Date::fromYmd(2023, 1, 1)).message();
    EXPECT_NE(err.find("VOVOR.INI"), std::string::npos) << err;
    struct Case {
        const char* text;
        const char* needle;
    };
    const Case cases[] = {
        {"[Default]\nSYSTEM=C:\\VOVOR\n[TORVELA\nPRZEDS=1\n", "wiersz 3"},
        {"[Default]\nSYSTEM=C:\\VOVOR\n[TORVELA]\nPRZEDS=0001\nZAKLAD=0001\nDATA=2023-02-30\n", "DATA"},
        {"[Default]\nSYSTEM=C:\\VOVOR\n[TORVELA]\nPRZEDS=0001\nZAKLAD=0001\nP_LPT=x\n", "P_LPT"},
        {"[Default]\n[TORVELA]\nPRZEDS=0001\nZAKLAD=0001\n", "SYSTEM"},
        {"[Default]\nSYSTEM=C:\\VOVOR\n[TORVELA]\nPRZEDS=0001\nZAKLAD=0001\n", "C:\\VOVOR\\"},
        {"\x01\x02garbage", "wiersz 1"},
        {"[Default]\nSYSTEM=C:\\\n[TORVELA]\nPRZEDS=0001\nZAKLAD=0001\n", "PRZEDS\\0001"},
    };
    for (const auto& k : cases) {
        std::ofstream(root / "SYS_TOR" / "VOVOR.INI", std::ios::trunc) << k.text;
        err = family::loadContext(c, rt::Date::fromYmd(2023, 1, 1)).message();
        EXPECT_NE(err.find(k.needle), std::string::npos) << k.text << " -> " << err;
    }
    fs::remove_all(root);
}

}  // namespace
