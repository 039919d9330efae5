// The engine over real tables: ALGORYTM and ARCHIW as DBF files with their
// orders, MAIN positioned on the employee, the functions reached by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "algorithms/algorithms.h"
#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "family/data_model.h"
#include "rt/functions.h"
#include "rt/settings.h"
#include "rt/vars.h"

namespace algorithms {
namespace {

// Each test builds four real tables in its own temporary directory, declares the variables the
// functions read, and then goes through call() or a RunEngine. Work areas, settings and variables
// are process-wide, so SetUp starts by closing whatever is open and TearDown puts things back. The
// expected amounts follow from the few rows written here: changing a row, a period or kav_data
// moves the figures in several tests.
class TableEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name into this buffer, so it has to be a writable array and
        // not a pointer to a literal; dir_ keeps its own copy.
        char tmpl[] = "/tmp/algtestXXXXXX";
        dir_ = mkdtemp(tmpl);
        db::areas().closeAll();
        db::areas().select(1);
        // DeletedRowsDoNotCount changes the global settings, so they are kept here for TearDown to
        // restore.
        saved_ = rt::settings();
        registerEngine(rt::functions());
        // The frame must exist before the first declarePrivate: the variables declared here and in
        // the tests belong to it until TearDown resets it.
        frame_ = std::make_unique<rt::PrivateFrame>();
        rt::vars().declarePrivate("kav_data", rt::Value(rt::Date::fromYmd(2026, 3, 15)));
        rt::vars().declarePrivate("czy_algorytm", rt::Value(true));
        rt::vars().declarePrivate("zaglarch", rt::Value(24));

        // Employee 00001 archived up to February 2026: the open month is March.
        db::Table& m = open("MAIN");
        add(m, {{"NR_PRAC", "00001"}}, {{"MIES_ARC", "2"}, {"ROK_ARC", "2026"}});
        add(m, {{"NR_PRAC", "00002"}}, {{"MIES_ARC", "11"}, {"ROK_ARC", "2024"}});  // too old

        // Item 01 last archived in February 2026: M01 February, M02 January, ...
        db::Table& a = open("ARCHIW");
        add(a, {{"NR_PRAC", "00001"}, {"KOD", "01"}},
            {{"ROK", "2026"}, {"MIES", "2"}, {"M01", "100.01"}, {"M02", "200.02"}, {"M03", "300.03"}});
        // Item 02 last written in December 2025.
        add(a, {{"NR_PRAC", "00001"}, {"KOD", "02"}},
            {{"ROK", "2025"}, {"MIES", "12"}, {"M01", "-50.00"}, {"M02", "7.00"}});

        // Key 50511 gets two rows with another key's row between them, so a reader that only
        // walked neighbouring records would miss the second. 505111 and 40111 extend shorter keys
        // and carry 1000, which makes a wrong prefix match show at once in the total.
        db::Table& g = open("ALGORYTM");
        row(g, "50511  ", "+", "01", "WZ", 1, 1, 12, 1);
        row(g, "4011   ", "+", "01", "WZ", 1, 1, 12, 1);
        row(g, "50511  ", "-", "02", "PR", 1, 0, 12, 0);  // after a row of another key
        row(g, "505111 ", "+", "  ", "1000", 1, 1, 1, 1);
        row(g, "40111  ", "+", "  ", "1000", 1, 1, 1, 1);
        row(g, "50621  ", "+", "01", "WZ", 2, 1, 2, 1);
        row(g, "50621  ", "+", "  ", "5", 1, 1, 2, 1);

        db::Table& s = open("SLOWNIK");
        add(s, {{"KOD", "ZUS1"}, {"SKROT", "chor."}, {"NAZWA", "Zasil`ek chorobowy"}}, {});

        // The two arrays are parallel: a code's position in the first is its name's position in
        // the second. The blanks around the first name are there to be trimmed.
        rt::vars().declarePrivate("dplac_kod", rt::Value::array({rt::Value("01"), rt::Value("02")}));
        rt::vars().declarePrivate("dplac_nazwa",
                                  rt::Value::array({rt::Value("  Wynagrodzenie  "), rt::Value("Premia")}));
        // Comes last because opening a table selects its area, while onEmployee has to leave "sl"
        // selected for the test.
        onEmployee("00001");
    }
    // The tables are closed before their directory is removed, and area 1 is selected again so
    // that the next test starts from a known area.
    void TearDown() override {
        frame_.reset();
        db::areas().closeAll();
        db::areas().select(1);
        rt::settings() = saved_;
        std::filesystem::remove_all(dir_);
    }

    // Creates an empty table from the data model's definition, so the name must be one findTable
    // knows. The index is made before any record exists, and rows added later have to enter it as
    // they are written. ADD_FAILURE is used because ASSERT macros need a function returning void.
    db::Table& open(const char* logical) {
        const family::TableDef* def = family::findTable(logical);
        std::string path = dir_ + "/" + def->file;
        db::Table::create(path, def->fields);
        if (rt::Status st = db::areas().use(path, def->alias, db::OpenMode::Exclusive, -1); !st)
            ADD_FAILURE() << st.message();
        db::Table& t = db::areas().cur();
        if (!def->orders.empty()) t.createIndex(dir_ + "/" + def->orders[0].file, def->orders[0].key);
        return t;
    }
    // Appends one record and commits it, leaving the table positioned on it. Numbers are passed as
    // text, so an amount such as 100.01 is given digit by digit. A failed append leaves only this
    // helper; the calling test goes on.
    void add(db::Table& t, std::initializer_list<std::pair<const char*, const char*>> texts,
             std::initializer_list<std::pair<const char*, const char*>> numbers) {
        ASSERT_TRUE(t.appendBlank());
        for (auto& [f, v] : texts) t.put(f, rt::Value(v));
        for (auto& [f, v] : numbers) t.putNumberText(static_cast<size_t>(t.fieldIndexOrThrow(f)), v);
        t.commit();
    }
    void row(db::Table& t, const char* poz, const char* znak, const char* kod, const char* s, int mp, int rp, int mk,
             int rk) {
        auto n = [](int x) { return std::to_string(x); };
        // The strings made by n() are temporaries that live until the end of this whole statement,
        // so their c_str() pointers hold while add() runs; moving them into a list declared
        // earlier would leave them dangling.
        add(t, {{"POZYCJA", poz}, {"ZNAK", znak}, {"KOD", kod}, {"S_LUB_L", s}},
            {{"MIES_POCZ", n(mp).c_str()},
             {"ROK_POCZ", n(rp).c_str()},
             {"MIES_KONC", n(mk).c_str()},
             {"ROK_KONC", n(rk).c_str()}});
    }
    // Walks MAIN from the top and stops on the matching record; a number that is not there leaves
    // MAIN at its end.
    void onEmployee(const char* nr) {
        db::Table& m = *db::areas().find("main");
        for (m.goTop(); !m.eof(); m.skip(1))
            if (m.get("NR_PRAC").asText() == nr) break;
        db::areas().select("sl");  // the caller's area: not one the engine reads
    }
    // Calls go through here so that each one is also checked for restoring the selected work area.
    rt::Value call(const char* name, std::initializer_list<rt::Value> args = {}) {
        int before = db::areas().current();
        rt::Value v = rt::functions().call(name, args);
        EXPECT_EQ(db::areas().current(), before) << name << " left another work area selected";
        return v;
    }
    static double num(const rt::Value& v) { return v.asNum(); }

    std::string dir_;
    rt::Settings saved_;
    std::unique_ptr<rt::PrivateFrame> frame_;
};

// January and February 2026 of item 01 (March is the open month: nothing
// archived), minus the whole of 2025 of item 02 (December -50, November 7).
constexpr double kE11 = 200.02 + 100.01 - (-50.00 + 7.00);

TEST_F(TableEngineTest, KwotaByName) {
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511  "})), kE11);
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511"})), kE11 + 1000);  // the shorter key takes "505111 "
    // This is January 200.02 plus February 100.01. M03 holds the same figure, but December 2025
    // lies outside the row's period.
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"4011   "})), 300.03);     // not "40111  "
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50591  "})), 0);
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511  ", 1})), kE11) << "a numeric flag is no flag";

    rt::Value b = call("KWOTA", {"50621  ", true});
    ASSERT_TRUE(b.isArray());
    ASSERT_EQ(b.asArray().size(), 2u);
    EXPECT_DOUBLE_EQ(num(b.asArray()[0].asArray()[0]), 100.01);
    EXPECT_EQ(b.asArray()[0].asArray()[1].asText(), "Wynagrodzenie");
    // The number 5 counts once for each month of its period: January and February give 10.
    EXPECT_DOUBLE_EQ(num(b.asArray()[1].asArray()[0]), 10);
    EXPECT_EQ(b.asArray()[1].asArray()[1].asText(), "");

    onEmployee("00002");
    rt::Value old = call("KWOTA", {"50621  ", true});
    ASSERT_TRUE(old.isNumber()) << "a too old archive gives the plain 0";
    EXPECT_EQ(num(old), 0);
}

// With deleted records hidden, as the family's working context sets it, a
// deleted component and a deleted archive row count for nothing.
TEST_F(TableEngineTest, DeletedRowsDoNotCount) {
    rt::settings().deleted = true;
    db::Table& g = *db::areas().find("algorytm");
    row(g, "50511  ", "+", "  ", "7", 1, 1, 1, 1);
    // row() leaves the table on the record it has just appended, so this deletes the extra number
    // 7 and not a fixture row. Were it counted, the sum would be 350.03.
    g.deleteRecord();
    g.commit();
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511  "})), kE11);
    db::Table& a = *db::areas().find("archiw");
    for (a.goTop(); !a.eof(); a.skip(1))
        if (a.get("KOD").asText() == "02") break;
    ASSERT_FALSE(a.eof());
    a.deleteRecord();
    a.commit();
    // Without item 02 its 43.00 drops out and 300.03 remains, although the previous call had
    // already used that record.
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511  "})), 200.02 + 100.01);
}

TEST_F(TableEngineTest, Kwota2ByName) {
    rt::Value v = call("KWOTA2", {"50511  "});
    ASSERT_TRUE(v.isArray());
    const rt::Array& a = v.asArray();
    // Item 01: January, February, March (open, 0); item 02: the twelve months
    // of 2025 negated, added from the first element on.
    ASSERT_EQ(a.size(), 12u);
    EXPECT_DOUBLE_EQ(num(a[0]), 200.02);
    EXPECT_DOUBLE_EQ(num(a[1]), 100.01);
    EXPECT_DOUBLE_EQ(num(a[2]), 0);
    // Elements 11 and 12 come from item 02 alone, as item 01 stops at the open month: November's
    // 7.00 and December's -50.00 with their signs turned.
    EXPECT_DOUBLE_EQ(num(a[10]), -7.00);
    EXPECT_DOUBLE_EQ(num(a[11]), 50.00);

    rt::vars().assign("czy_algorytm", rt::Value(false));
    rt::vars().declarePrivate("_mies", rt::Value(2));  // January 2026: M02 of item 01
    // With czy_algorytm false the function returns a plain number, not an array.
    EXPECT_DOUBLE_EQ(num(call("KWOTA2", {"4011   "})), 200.02);
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"40111  "})), 1000) << "depth 1 lies within zaglarch";
}

TEST_F(TableEngineTest, RunEngineKeepsTheCallerArea) {
    RunEngine run;  // the context from the run's variables
    int before = db::areas().current();
    EXPECT_EQ(run.amount("50511  "), rt::Money::parse("343.03"));
    EXPECT_EQ(run.monthlyAmounts("4011   ").months.size(), 3u);
    EXPECT_EQ(db::areas().current(), before);
    // By name inside the run: the same engine, the same amounts.
    EXPECT_DOUBLE_EQ(num(call("KWOTA", {"50511  "})), kE11);

    // The employee's record changed where it stands: his archive is now
    // too old, and the engine reads him again.
    db::Table& m = *db::areas().find("main");
    m.putNumberText(static_cast<size_t>(m.fieldIndexOrThrow("ROK_ARC")), "2024");
    m.commit();
    EXPECT_EQ(run.amount("50511  "), rt::Money());
    m.putNumberText(static_cast<size_t>(m.fieldIndexOrThrow("ROK_ARC")), "2026");
    m.commit();
    // NR_PRAC is the same in all three calls, so an engine that noticed only a change of employee
    // would still answer with the earlier amount.
    EXPECT_EQ(run.amount("50511  "), rt::Money::parse("343.03"));
}

TEST_F(TableEngineTest, ComponentsOfTheCurrentRow) {
    db::Table& g = *db::areas().find("algorytm");
    // These functions take the row ALGORYTM stands on, even though another area is selected. They
    // must also leave it there, since the skip below counts from this row.
    ASSERT_TRUE(g.seek(rt::Value("50621  "), false));
    EXPECT_DOUBLE_EQ(num(call("SKLADNIK")), 100.01);
    rt::Value v = call("SKLADNIK2");
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.asArray().size(), 1u);
    EXPECT_DOUBLE_EQ(num(v.asArray()[0]), 100.01);
    g.skip(1);
    EXPECT_DOUBLE_EQ(num(call("SKLADNIK")), 10);
    rt::vars().declarePrivate("_mies", rt::Value(1));
    // One period takes the number once, so 5, where SKLADNIK above multiplied it by the two
    // months.
    EXPECT_DOUBLE_EQ(num(call("MOJ_SKLADNIK")), 5);
}

TEST_F(TableEngineTest, ArchiveAndDictionaryLookups) {
    rt::vars().declarePrivate("_mies", rt::Value(3));  // December 2025
    db::Table& a = *db::areas().find("archiw");
    a.goTop();
    uint32_t rec = a.recNo();
    EXPECT_DOUBLE_EQ(num(call("DAJ_Z_ARCH", {"00001", "  "})), 0);
    EXPECT_EQ(a.recNo(), rec) << "a blank code does not move the archive";
    // The same _mies reaches different columns: item 02 was last written in December 2025, so that
    // month is its M01, while item 01 runs to February 2026 and has it in M03.
    EXPECT_DOUBLE_EQ(num(call("DAJ_Z_ARCH", {"00001", "02"})), -50.00) << "no sign change";
    EXPECT_DOUBLE_EQ(num(call("DAJ_Z_ARCH", {"00001", "01"})), 300.03);
    EXPECT_DOUBLE_EQ(num(call("DAJ_Z_ARCH", {"00009", "01"})), 0);

    // The flag chooses SKROT over NAZWA, and the text keeps its trailing blanks, hence the substr
    // below. A code not found gives an empty string, not blanks.
    EXPECT_EQ(call("DAJ_Z_SL", {"ZUS1", true}).asText(), "chor.     ");
    EXPECT_EQ(call("DAJ_Z_SL", {"ZUS1", false}).asText().substr(0, 18), "Zasil`ek chorobowy");
    EXPECT_EQ(call("DAJ_Z_SL", {"ZUS9", true}).asText(), "");
    EXPECT_EQ(call("DAJ_Z_SL", {"ZUS9", false}).asText(), "");
}

TEST_F(TableEngineTest, BenefitGroupsAndTheNumberTest) {
    // Each of the three codes belongs to a different function's group, so the crossed calls show
    // that one group does not accept another's code.
    rt::vars().declarePrivate("zsx_zus1", rt::Value("31"));
    rt::vars().declarePrivate("zsx_zus4", rt::Value("44"));
    rt::vars().declarePrivate("zsx_zus14", rt::Value("55"));
    EXPECT_TRUE(call("CZY_CH_ZUS", {"31"}).asBool());
    EXPECT_FALSE(call("CZY_CH_ZUS", {"31 "}).asBool()) << "exactly equal: one blank longer is another code";
    EXPECT_FALSE(call("CZY_CH_ZUS", {"3"}).asBool());
    EXPECT_TRUE(call("CZY_OBL", {"44"}).asBool());
    EXPECT_FALSE(call("CZY_OBL", {"31"}).asBool());
    EXPECT_TRUE(call("CZY_CH_ZK", {"55"}).asBool());
    EXPECT_FALSE(call("CZY_CH_ZK", {"44"}).asBool());
    // Surrounding blanks and leading zeros are accepted, a decimal point is not.
    EXPECT_TRUE(call("CZY_LICZBA", {" 007 "}).asBool());
    EXPECT_FALSE(call("CZY_LICZBA", {"1.5"}).asBool());
}

}  // namespace
}  // namespace algorithms
