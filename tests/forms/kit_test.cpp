// The shared kit of the form runs, where a fault would reach every form:
// the order a key list is walked in, where the walks end on a stop, the
// employee's record lock another user meets, and the payer's name as the
// tables hold it.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "db/field_list.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/annual_run.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/income_year.h"
#include "forms/kit/payer.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "forms/kit/walk_support.h"
#include "forms/kit/walks.h"
#include "forms/pit11/pit11_run.h"
#include "forms/pit11_fixture.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/pit8ar/pit8ar_run.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "rt/error.h"
#include "rt/ops.h"
#include "rt/vars.h"
#include "rt/wait.h"

namespace pit11test {
namespace {

// MAIN in its first order: the records of its first `most` employees, and
// their numbers set as the key list the walks read (`ky_tab` naming the
// variable `lista`, `ky_index` the order).
std::vector<uint32_t> listFirstEmployees(db::Table& main, size_t most) {
    main.setOrder(1);
    std::vector<uint32_t> all;
    std::vector<rt::Value> keys;
    for (main.goTop(); !main.eof() && all.size() < most; main.skip(1)) {
        all.push_back(main.recNo());
        keys.emplace_back(forms::fieldText("main", "nr_prac"));
    }
    auto& v = rt::vars();
    v.declarePrivate("lista", rt::Value::array(keys));
    v.assign("ky_tab", "lista");
    v.assign("ky_index", "NR_PRAC");
    return all;
}

// The family names the order of a key list by its tag or by its key
// expression, in any case and with blanks; a name it does not know leaves
// the order as it was.
TEST_F(Pit11Test, KeyListOrderByTagOrKeyExpression) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    struct Case {
        const char* index;
        int before, want;
    } cases[] = {
        {"MAIN2", 1, 2}, {"NR_PRAC", 2, 1}, {" upper(nazwisko+imie) ", 1, 2}, {"NIEMA", 2, 2}, {"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        main.setOrder(c.before);
        forms::selectKeyListOrder(main, c.index);
        EXPECT_EQ(main.order(), c.want);
    }
}

// The run's stop asked for in an employee's step ends every walk with
// him: nobody after him is stepped, whether the walk of all tests its end
// before the move to the next record (the annual forms) or after it (the
// employer's declarations), and the key-list walk whether its list is the
// variable `ky_tab` names or the value of `ky_tab` as an expression.  The
// report names every employee after him as not reached, each once (the
// key list names its first employee again at its end, taken already), or
// nobody where the run sums them into one declaration it now makes none
// of.  A step that cannot finish (rt::Break) stops the run the same way
// and still leaves the walk; so does an error in it (rt::Error), which
// names the employee at hand as the one it failed at.
TEST_F(Pit11Test, TheRunsStopEndsEveryWalkWithTheEmployeeAtHand) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    const std::vector<uint32_t> all = listFirstEmployees(main, SIZE_MAX);
    ASSERT_GE(all.size(), 3u);
    {
        rt::Array list = rt::vars().get("lista").asArray();
        list.push_back(list.front());
        rt::vars().assign("lista", rt::Value::array(list));
    }
    enum Stop { Asked, Breaks, Fails };
    struct Case {
        const char* name;
        bool keyList;
        forms::WalkRules rules;
        Stop stop = Asked;
    } cases[] = {
        {"all, stop before the move", false, {.stopTestedAfterMove = false}},
        {"all, stop after the move", false, {.stopTestedAfterMove = true}},
        {"key list by name", true, {.keyListFrom = forms::KeyListFrom::VariableNamed}},
        {"key list as an expression", true, {.keyListFrom = forms::KeyListFrom::Expression}},
        {"all, a break", false, {}, Breaks},
        {"key list, a break", true, {}, Breaks},
        {"all, an error", false, {}, Fails},
        {"key list, an error", true, {}, Fails},
        {"all, summed", false, {.stopTestedAfterMove = true, .sumsIntoDeclaration = true}},
        {"key list, summed, a break", true, {.sumsIntoDeclaration = true}, Breaks},
        {"all, summed, an error", false, {.sumsIntoDeclaration = true}, Fails},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::RunContext context("Test");
        context.dismissed = true;
        std::vector<uint32_t> seen;
        const forms::EmployeeStep step = [&] {
            seen.push_back(main.recNo());
            if (seen.size() < 2) return;
            if (c.stop == Breaks) throw rt::Break();
            if (c.stop == Fails) throw rt::Error("Baza uszkodzona");
            context.stop();
        };
        const auto walk = [&] {
            if (c.keyList) forms::walkKeyList(context, step, c.rules);
            else forms::walkAll(context, step, c.rules);
        };
        if (c.stop == Breaks) EXPECT_THROW(walk(), rt::Break);
        else if (c.stop == Fails) EXPECT_THROW(walk(), rt::Error);
        else walk();
        EXPECT_EQ(seen, std::vector<uint32_t>(all.begin(), all.begin() + 2));
        EXPECT_TRUE(context.report().stopped());
        const auto& passed = context.report().passedOver();
        if (c.rules.sumsIntoDeclaration) {
            EXPECT_TRUE(passed.empty());
            continue;
        }
        const size_t first = c.stop == Fails ? 1 : 2;
        ASSERT_EQ(passed.size(), all.size() - first);
        for (size_t i = 0; i < passed.size(); ++i) {
            main.goTo(all[i + first]);
            EXPECT_EQ(passed[i].who, forms::employeeNamed());
            EXPECT_EQ(passed[i].why,
                      std::vector<std::string>{i + first == 1 ? "wykonanie przerwano z powodu bl`e`du"
                                                              : "wykonanie przerwano, zanim do niego doszl`o"});
        }
    }
}

// The clerk's stop key in the walk of a declaration summed over its
// employees (Esc after an employee, "Tak" to "Czy przerwać wykonywanie ?"):
// before the last employee of the range it stops the run, which makes no
// declaration of part of them, names nobody as not reached and says how far
// it came; after the last one it only ends the walk, as the walks test for
// the stop key after every record.  The walk of all and the key-list walk
// alike.
TEST_F(Pit11Test, TheClerksStopMakesNoDeclarationOfPartOfTheRange) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    const size_t employees = listFirstEmployees(main, SIZE_MAX).size();
    listFirstEmployees(main, 3);
    const forms::WalkRules rules{.stopKey = true, .stopTestedAfterMove = true, .sumsIntoDeclaration = true};
    struct Case {
        const char* name;
        bool keyList;
        size_t stopAfter;  // the employee after whom the clerk stops
        const char* told;  // the window's line; none: the walk ended whole
    } cases[] = {
        {"all, after the second", false, 2, "Deklaracji nie wykonano: objęłaby tylko 2 z 30 pracowników."},
        {"all, after the last", false, employees, nullptr},
        {"key list, after the second", true, 2, "Deklaracji nie wykonano: objęłaby tylko 2 z 3 pracowników."},
        {"key list, after the last", true, 3, nullptr},
    };
    ASSERT_EQ(employees, 30u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::RunContext context("Test");
        context.dismissed = true;
        std::string polls;
        for (size_t i = 1; i < c.stopAfter; ++i) polls += "POLL 0 ";
        keys(polls + "POLL ESC\n" + support::answer("Czy przerwać wykonywanie", "\"T\""));
        size_t summed = 0;
        const forms::EmployeeStep step = [&] { ++summed; };
        if (c.keyList) forms::walkKeyList(context, step, rules);
        else forms::walkAll(context, step, rules);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(summed, c.stopAfter);
        EXPECT_EQ(context.stopped(), c.told != nullptr);
        EXPECT_TRUE(context.report().passedOver().empty());
        std::vector<std::string> shown;
        for (const std::string& l : context.report().lines()) shown.push_back(rt::cp852ToUtf8(l));
        if (c.told) EXPECT_NE(std::find(shown.begin(), shown.end(), c.told), shown.end()) << shown.front();
    }
}

// Which of `records` of the table at `path` another process finds locked
// (bit n for records[n]).
int lockedForAnotherUser(const std::string& path, const std::vector<uint32_t>& records) {
    const pid_t pid = fork();
    if (pid == 0) {
        int locked = 100;
        // Tables of its own: inherited handles would share our locks.
        if (db::areas().use(path, "__other", db::OpenMode::Shared, -1)) {
            db::Table& t = db::areas().cur();
            locked = 0;
            for (size_t n = 0; n < records.size(); ++n) {
                t.goTo(records[n]);
                if (!t.rlock()) locked |= 1 << n;
            }
        }
        _exit(locked);  // no destructors: the parent's tables are not ours to close
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another user meets each employee locked while his forms run (a walk of
// all keeps the lock to its batch's end, the key-list walk gives it back
// with his forms); a wait for the clerk between employees, and the walk's
// end, a stop amid a batch among them, leave nothing of ours locked.  An
// employee another user holds is refused, his forms are made all the same,
// and the other user keeps him.
TEST_F(Pit11Test, AnEmployeeIsLockedWhileHisFormsRunAndNeverAfterTheWalk) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    const std::vector<uint32_t> all = listFirstEmployees(main, 4);
    ASSERT_EQ(all.size(), 4u);
    const std::string path = family::tablePath(*family::findTable("MAIN"));
    // The other user, in this process through an open of his own, holds
    // the second employee.
    ASSERT_EQ(db::areas().use(path, "__peer", db::OpenMode::Shared, -1).message(), "");
    db::Table& peer = db::areas().cur();
    peer.goTo(all[1]);
    ASSERT_TRUE(peer.rlock());
    const int peers = 1 << 1;
    for (const bool keyList : {false, true}) {
        SCOPED_TRACE(keyList ? "key list" : "all");
        forms::RunContext context("Test");
        context.dismissed = true;
        std::vector<int> whileHisForms, afterAWait;
        std::vector<std::vector<uint32_t>> oursAfterHisForms;
        const forms::EmployeeStep step = [&] {
            {
                forms::EmployeeLock lock;
                ASSERT_TRUE(lock);
                whileHisForms.push_back(lockedForAnotherUser(path, all));
            }
            oursAfterHisForms.push_back(main.lockedRecords());
            // A question to the clerk between employees.
            rt::beforeWait();
            afterAWait.push_back(lockedForAnotherUser(path, all));
            if (whileHisForms.size() == 3) context.stop();
        };
        if (keyList) forms::walkKeyList(context, step, {});
        else forms::walkAll(context, step, {});
        ASSERT_EQ(whileHisForms.size(), 3u);
        for (size_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(whileHisForms[n], (1 << n) | peers);
            EXPECT_EQ(afterAWait[n], peers);
        }
        const std::vector<uint32_t> kept{all[0]};
        EXPECT_EQ(oursAfterHisForms[0], keyList ? std::vector<uint32_t>{} : kept);
        EXPECT_TRUE(oursAfterHisForms[1].empty());  // refused: never ours
        EXPECT_EQ(lockedForAnotherUser(path, all), peers);
        EXPECT_TRUE(main.lockedRecords().empty());
    }
    // Kept over a batch and no wait: the walk's end gives them back.
    {
        forms::RunContext context("Test");
        context.dismissed = true;
        size_t seen = 0;
        forms::walkAll(context,
                       [&] {
                           forms::EmployeeLock lock;
                           if (++seen == 3) context.stop();
                       },
                       {});
        EXPECT_EQ(seen, 3u);
        EXPECT_EQ(lockedForAnotherUser(path, all), peers);
        EXPECT_TRUE(main.lockedRecords().empty());
    }
    peer.unlock();
}

// The cells keep the name as the table holds it: "&" is escaped once, by
// the XML writer, never in the cells (it would show as "&amp;" on the
// printed form and be escaped twice in the file).
TEST_F(Pit11Test, PayerNameKeepsItsAmpersandInTheCells) {
    keys(opening() + summary());
    Seen s = run(newest().number, false, false);
    ASSERT_EQ(s.dane.size(), 1u);
    const std::string name = s.dane[0][5].asText();
    EXPECT_NE(name.find("Kompleks & Partnerzy"), std::string::npos) << name;
    EXPECT_EQ(name.find("&amp;"), std::string::npos) << name;
}

// The income year offered first is the one the algorithm rows read (the
// year before the working date, 2023 in the demo), brought into the years
// the edition is filed for; an edition whose years are not known takes
// any year but 0.
TEST_F(Pit11Test, IncomeYearOfferedAndServed) {
    struct Case {
        forms::IncomeYears years;
        int offered;
        const char* text;
        std::vector<int> served, refused;
    } cases[] = {
        {{0, 0}, 2022, "", {1, 2014, 2022, 2031}, {0}},
        {{2021, 0}, 2022, "od roku 2021", {2021, 2022, 2030}, {0, 2020}},
        {{2020, 2020}, 2020, "za rok 2020", {2020}, {2019, 2021}},
        {{2019, 2020}, 2020, "za lata 2019-2020", {2019, 2020}, {2018, 2021}},
        {{2024, 0}, 2024, "od roku 2024", {2024}, {2023}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(forms::offeredIncomeYear(c.years), c.offered);
        EXPECT_EQ(c.years.text(), c.text);
        for (int y : c.served) EXPECT_TRUE(c.years.serves(y)) << y;
        for (int y : c.refused) EXPECT_FALSE(c.years.serves(y)) << y;
    }
}

// A refused year says why: the years the edition is filed for, a year 0
// where they are not established, or a year after the working date's
// (2023 in the demo), whose income cannot be declared yet.
TEST_F(Pit11Test, IncomeYearRefusalSaysWhy) {
    struct Case {
        forms::IncomeYears years;
        int year;
        const char* refusal;  // stored notation; "" when taken
    } cases[] = {
        {{2020, 0}, 2022, ""},
        {{2020, 0}, 2023, ""},
        {{2020, 0}, 9999, "Rok 9999 jest po`z`niejszy nix` rok daty roboczej (2023)."},
        {{2020, 0}, 2019, "PIT-4R wzo`r nr (11) dotyczy dochodo`w od roku 2020."},
        {{2019, 2019}, 2020, "PIT-4R wzo`r nr (11) dotyczy dochodo`w za rok 2019."},
        {{0, 0}, 0, "Rok 0 nie jest rokiem uzyskania dochodo`w: podaj rok, za kto`ry jest deklaracja."},
        {{0, 0}, 2024, "Rok 2024 jest po`z`niejszy nix` rok daty roboczej (2023)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::incomeYearRefusal(c.years, c.year, "PIT-4R wzo`r nr (11)"), c.refusal) << c.year;
}

// The algorithm rows count their years from the working date (20.01.2023
// in the demo): a year other than the one the amounts come from is refused
// with that year and the working date that fixes it, also where the
// edition's years are not known; an edition filed for none of those years
// is told so at once.  Rows of no year say nothing.
TEST_F(Pit11Test, IncomeYearRefusalNamesTheAmountsYear) {
    const forms::AmountYears of2022{2022, 2022, "20.01.2023"}, of2021to2022{2021, 2022, "20.01.2023"};
    const std::string why2022 =
        "Kwoty pochodza` z roku 2022: lata algorytmo`w podatkowych\n"
        "licza` sie` od daty roboczej (20.01.2023).\n";
    struct Case {
        forms::IncomeYears years;
        forms::AmountYears amounts;
        int year;
        std::string refusal;  // stored notation; "" when taken
    } cases[] = {
        {{0, 0}, of2022, 2022, ""},
        {{0, 0}, of2022, 2018, why2022 + "Podaj rok 2022."},
        {{0, 0}, of2022, 2023, why2022 + "Podaj rok 2022."},
        {{2020, 0}, of2022, 2020, why2022 + "Podaj rok 2022."},
        {{2020, 2020}, of2022, 2020, why2022 + "PIT-11 wzo`r nr (26) dotyczy dochodo`w za rok 2020."},
        {{2020, 2020}, of2022, 2022, "PIT-11 wzo`r nr (26) dotyczy dochodo`w za rok 2020."},
        {{0, 0}, of2021to2022, 2021, ""},
        {{0, 0},
         of2021to2022,
         2020,
         "Kwoty pochodza` z lat 2021-2022: lata algorytmo`w podatkowych\n"
         "licza` sie` od daty roboczej (20.01.2023).\nPodaj rok od 2021 do 2022."},
        {{0, 0}, {}, 2018, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::incomeYearRefusal(c.years, c.year, "PIT-11 wzo`r nr (26)", c.amounts), c.refusal) << c.year;
    // The year offered is the amounts' year, brought into the edition's.
    EXPECT_EQ(forms::offeredIncomeYear({0, 0}, of2021to2022), 2022);
    EXPECT_EQ(forms::offeredIncomeYear({2020, 2020}, of2022), 2020);
    EXPECT_EQ(forms::offeredIncomeYear({0, 0}, {2023, 2023, "20.01.2023"}), 2023);
}

// The payer's name and REGON as the runs join them: the REGON follows the
// last comma, so commas inside the name stay in the name.
// A run reads a field by its names for every employee; when the alias
// comes to name another table (the one closed, another opened), the field
// is read from the table the alias names now, or is not there.
TEST_F(Pit11Test, FieldsFollowTheTableTheirAliasNames) {
    db::WorkAreas& wa = db::areas();
    const family::TableDef* main = family::findTable("MAIN");
    const family::TableDef* plant = family::findTable("ZAKLAD");
    ASSERT_TRUE(main && plant);
    ASSERT_TRUE(wa.use(family::tablePath(*main), "t", db::OpenMode::Shared, -1));
    const int area = wa.areaOf("t");
    wa.find("t")->goTop();
    EXPECT_FALSE(forms::fieldTrim("t", "nazwisko").empty());
    EXPECT_TRUE(forms::field("t", "nazwa").isNil());
    wa.close(area);
    EXPECT_TRUE(forms::field("t", "nazwisko").isNil());
    ASSERT_TRUE(wa.use(family::tablePath(*plant), "t", db::OpenMode::Shared, area));
    db::Table& t = *wa.find("t");
    t.goTop();
    EXPECT_TRUE(forms::field("t", "nazwisko").isNil());
    EXPECT_EQ(forms::fieldText("t", "nazwa"), t.get(static_cast<size_t>(t.fieldIndex("NAZWA"))).asText());
    EXPECT_FALSE(forms::fieldTrim("t", "nazwa").empty());
    wa.close(area);
}

// A field list follows the tables as field() does: read again after the
// table its alias named was closed and another opened under the alias,
// and nothing while there is none.
TEST_F(Pit11Test, AFieldListFollowsTheTableItsAliasNames) {
    db::WorkAreas& wa = db::areas();
    const family::TableDef* main = family::findTable("MAIN");
    const family::TableDef* plant = family::findTable("ZAKLAD");
    ASSERT_TRUE(main && plant);
    const db::FieldList fields("t", {"nazwisko", "nazwa", "status"});
    const size_t surname = 0, name = 1, status = 2;
    EXPECT_TRUE(fields.value(surname).isNil());
    EXPECT_EQ(fields.place(surname).length, 0u);
    ASSERT_TRUE(wa.use(family::tablePath(*main), "t", db::OpenMode::Shared, -1));
    const int area = wa.areaOf("t");
    db::Table& people = *wa.find("t");
    for (people.goTop(); !people.eof(); people.skip(1)) {
        ASSERT_GT(fields.place(surname).length, 0u);
        EXPECT_EQ(fields.text(surname), forms::fieldText("t", "nazwisko"));
        EXPECT_EQ(fields.value(surname).asText(), forms::fieldText("t", "nazwisko"));
    }
    EXPECT_TRUE(fields.value(name).isNil());
    // A field of another kind has no place in the record to give, but its value.
    people.goTop();
    EXPECT_EQ(fields.place(status).length, 0u);
    EXPECT_TRUE(fields.value(status).isNumber());
    wa.close(area);
    EXPECT_EQ(fields.place(surname).length, 0u);
    ASSERT_TRUE(wa.use(family::tablePath(*plant), "t", db::OpenMode::Shared, area));
    wa.find("t")->goTop();
    EXPECT_EQ(fields.place(surname).length, 0u);
    ASSERT_GT(fields.place(name).length, 0u);
    EXPECT_EQ(fields.text(name), forms::fieldText("t", "nazwa"));
    wa.close(area);
}

// Fields read by their kept positions read as the by-name reads do, and
// follow the table their alias names when it is closed and another one
// opened under it.
TEST_F(Pit11Test, KeptFieldsFollowTheTableTheirAliasNames) {
    db::WorkAreas& wa = db::areas();
    const family::TableDef* main = family::findTable("MAIN");
    const family::TableDef* plant = family::findTable("ZAKLAD");
    ASSERT_TRUE(main && plant);
    const db::FieldList kept("t", {"nazwisko", "nazwa", "nr_prac"});
    auto sameAsByName = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t k = 0; k < 3; ++k) {
            const char* name = k == 0 ? "nazwisko" : k == 1 ? "nazwa" : "nr_prac";
            EXPECT_EQ(kept.text(k), forms::fieldText("t", name)) << name;
            EXPECT_EQ(kept.trimmed(k), forms::fieldTrim("t", name)) << name;
            EXPECT_TRUE(rt::exactEqual(kept.value(k), forms::field("t", name))) << name;
            EXPECT_EQ(kept.number(k), forms::fieldNum("t", name)) << name;
        }
    };
    sameAsByName("nothing open");
    ASSERT_TRUE(wa.use(family::tablePath(*main), "t", db::OpenMode::Shared, -1));
    const int area = wa.areaOf("t");
    wa.find("t")->goTop();
    EXPECT_FALSE(kept.trimmed(0).empty());
    sameAsByName("MAIN");
    wa.find("t")->skip(1);
    sameAsByName("MAIN, the next record");
    wa.close(area);
    EXPECT_TRUE(kept.text(0).empty());
    ASSERT_TRUE(wa.use(family::tablePath(*plant), "t", db::OpenMode::Shared, area));
    wa.find("t")->goTop();
    EXPECT_FALSE(kept.trimmed(1).empty());
    sameAsByName("ZAKLAD");
    wa.close(area);
}

// Cells written in place end as the cells setCell, setPair, setWhole and
// tick make, whatever they held before; a cell past the vector's end is
// refused as setCell refuses it.
// A run's end names the folders its files went to, each once, in the order
// first written to, however the files of two folders came in turn; a
// lone folder is named as the run's one folder.
TEST(RunReportFiles, EachFolderNamedOnceInTheOrderFirstWrittenTo) {
    const std::string a = "/srv/firma/EDEKLAR/2022/", b = "/srv/firma/KOPIE/2022/";
    forms::RunReport report;
    for (const std::string& f : {a + "1.xml", a + "2.xml", b + "3.xml", a + "4.xml", b + "5.xml", a + "6.xml"})
        document::noteWritten(document::FileKind::EDeclaration, f);
    for (const std::string& f : {b + "1.prn", b + "2.prn"}) document::noteWritten(document::FileKind::TextPrint, f);
    std::vector<std::string> lines = report.lines();
    std::string shown;
    for (const std::string& l : lines) shown += l + "\n";
    const auto folderOf = [](const std::string& host) {
        std::string dos = rt::Path::toDos(host.substr(0, host.size() - 1));
        return dos + (dos.empty() || dos.back() != '\\' ? "\\" : "");
    };
    const size_t declarations = shown.find("E-deklaracje: 6, katalogi:");
    ASSERT_NE(declarations, std::string::npos) << shown;
    const size_t first = shown.find(folderOf(a), declarations), second = shown.find(folderOf(b), declarations);
    ASSERT_NE(first, std::string::npos) << shown;
    ASSERT_NE(second, std::string::npos) << shown;
    EXPECT_LT(first, second) << shown;
    EXPECT_EQ(shown.find(folderOf(a), first + 1), std::string::npos) << shown;
    EXPECT_EQ(shown.find(folderOf(b), second + 1), std::string::npos) << shown;
    EXPECT_NE(shown.find(forms::display("Wydruki tekstowe: 2, katalog ") + folderOf(b)), std::string::npos) << shown;
}

// Of a run's text prints, those made for a printer that none took are told
// to be only in their files: all of them in one line, some by their names;
// a print written again since (to a file) is told as it is now.
TEST(RunReportFiles, TheTextPrintsNoPrinterTookAreTold) {
    const std::string dir = "/srv/firma/WYDRUKI/";
    struct Case {
        const char* what;
        std::vector<const char*> notPrinted;  // of PIT-4.prn and PRZELEW.prn, both written
        std::vector<const char*> rewritten;   // written again afterwards, for a file
        std::vector<const char*> lines;       // shown, in display form
    };
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"both", {"PIT-4.prn", "PRZELEW.prn"}, {}, {"  Brak drukarki: wydruków nie wydrukowano, są tylko w plikach."}},
        {"one", {"PRZELEW.prn"}, {}, {"  Brak drukarki: wydruku PRZELEW.prn nie wydrukowano, jest tylko w pliku."}},
        {"one, written again", {"PRZELEW.prn"}, {"PRZELEW.prn"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::RunReport report;
        for (const char* f : {"PIT-4.prn", "PRZELEW.prn"})
            document::noteWritten(document::FileKind::TextPrint, dir + f);
        for (const char* f : c.notPrinted) document::noteNotPrinted(dir + f);
        for (const char* f : c.rewritten) document::noteWritten(document::FileKind::TextPrint, dir + f);
        std::vector<std::string> told;
        for (const std::string& l : report.lines())
            if (l.find("Brak drukarki") != std::string::npos) told.push_back(rt::cp852ToUtf8(l));
        EXPECT_EQ(told, std::vector<std::string>(c.lines.begin(), c.lines.end()));
    }
}

TEST(CellWriter, CellsEndAsTheValuesMadeForThem) {
    rt::PrivateFrame frame;
    const std::vector<rt::Value> before = {rt::Value(),
                                           rt::Value(3.0),
                                           rt::Value("a text longer than the short form"),
                                           rt::Value(std::string()),
                                           rt::Value(rt::Date::fromYmd(2024, 2, 29)),
                                           rt::Value(true)};
    const rt::Money amount = rt::Money::fromDouble(-1234.56);
    for (const rt::Value& old : before) {
        SCOPED_TRACE(std::string(1, old.typeLetter()));
        rt::vars().declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(8, old)));
        forms::setCell(1, rt::Value("Opole"));
        forms::setPair(2, amount);
        forms::setWhole(4, amount);
        forms::setCell(5, rt::Value(forms::tick(2)));
        forms::setCell(6, rt::Value(forms::tick(-1)));
        forms::setCell(7, rt::Value(forms::tick(12)));
        const rt::Array want = forms::dane();
        rt::vars().declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(8, old)));
        forms::annual::CellWriter w;
        w.text(1, "Opole");
        w.pair(2, amount);
        w.whole(4, amount);
        w.tick(5, 2);
        w.tick(6, -1);
        w.tick(7, 12);
        for (size_t i = 1; i <= 7; ++i) {
            EXPECT_TRUE(rt::exactEqual(forms::dane()[i - 1], want[i - 1])) << i;
            EXPECT_EQ(w.textOf(i), forms::cellText(i)) << i;
        }
        EXPECT_TRUE(rt::exactEqual(forms::dane()[7], old));
        EXPECT_THROW(w.text(9, "x"), rt::Error);
        EXPECT_THROW(w.text(0, "x"), rt::Error);
        EXPECT_THROW(w.pair(8, amount), rt::Error);
        EXPECT_EQ(forms::dane()[7].asNum(), -1234);  // the pair's first cell is written, as setPair writes it
        EXPECT_TRUE(w.textOf(9).empty());
    }
}

// The person's row under the run's window: the name with its Polish
// letters shown, cut at 41 columns by the letters shown (a letter at the end
// of the first name included), then the number in its own column.
TEST_F(Pit11Test, PersonRowShowsPolishLettersInItsColumns) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    main.goTop();
    const std::string nr = forms::fieldText("main", "nr_prac");
    auto rename = [&main](const std::string& imie, const std::string& nazwisko) {
        ASSERT_TRUE(main.rlock());
        main.put("IMIE", rt::Value(imie));
        main.put("NAZWISKO", rt::Value(nazwisko));
        main.commit();
        main.unlock();
    };
    // The suite's other tests read this employee: his name is put back.
    struct PutBack {
        std::function<void()> put;
        ~PutBack() { put(); }
    } putBack{[&, imie = forms::fieldText("main", "imie"), nazwisko = forms::fieldText("main", "nazwisko")] {
        rename(imie, nazwisko);
    }};
    struct Case {
        const char *imie, *nazwisko, *shown;
    } cases[] = {
        {"Zdzisl`aw", "Go`rski",
         "Zdzis\x88"
         "aw G\xA2rski"},
        {"Pawel`", "Xak", "Pawe\x88 Xak"},
        {"Maksymilian-Bartl`om", "Wis`niewska-Zaja`czkowska-Do`l",
         "Maksymilian-Bart\x88om Wi\x98niewska-Zaj\xA5"
         "czkows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imie);
        rename(c.imie, c.nazwisko);
        std::string want = c.shown;
        want.resize(41, ' ');
        EXPECT_EQ(forms::employeeRow(), want + " " + nr);
    }
}

// The plant's long name on every form that prints it, when the second name
// line is blank (blanks only): the forms with a long-name cell beside the
// name leave it empty and keep the name, alone or with the REGON, in their
// name cell; the PIT-2 statement's one name cell takes the first line.
TEST_F(Pit11Test, LongNameUnderABlankSecondLineOnEveryForm) {
    const std::string first = "Kompleks & Partnerzy Sp. z o.o. - Centrala";
    formtest::setPlantSecondLine("   ");
    std::optional<family::TableSet> tables(std::in_place, "PRZEDS | ZAKLAD | PODATNIK | SKARBOWY", "ssss");
    ASSERT_TRUE(tables->isOpen());
    ASSERT_TRUE(forms::findChosenPlant());
    const std::string withRegon = first + ", " + forms::fieldTrim("zaklad", "regon");
    struct Case {
        std::string form;
        forms::PayerCells cells;
    };
    std::vector<Case> cases;
    for (const auto& e : forms::pit11::kEditions)
        cases.push_back({"PIT-11 " + std::to_string(e.number), forms::pit11::payerCells(e)});
    for (const auto& e : forms::pit4r::kEditions)
        cases.push_back({"PIT-4R " + std::to_string(e.number), forms::pit4r::payerCells(e)});
    for (const auto& e : forms::pit8ar::kEditions)
        cases.push_back({"PIT-8AR " + std::to_string(e.number), forms::pit8ar::payerCells(e)});
    for (const auto& e : forms::pit40::kEditions)
        cases.push_back({"PIT-40 " + std::to_string(e.number), forms::annual::payerCells(e.run)});
    for (const auto& e : forms::pit8c::kEditions)
        cases.push_back({"PIT-8C " + std::to_string(e.number), forms::annual::payerCells(e.run)});
    for (const auto& e : forms::pit4::kMonthlyEditions) cases.push_back({e.runName, e.payer});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        constexpr size_t kCells = 500;
        rt::vars().declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(kCells, rt::Value(std::string()))));
        EXPECT_EQ(forms::fillPayerCells(c.cells, false), "");
        const rt::Array& dane = rt::vars().get("dane").asArray();
        if (c.cells.appendLongName) {
            ASSERT_EQ(dane.size(), kCells + 1);
            EXPECT_EQ(dane.back().asText(), "");
        } else {
            EXPECT_EQ(dane.size(), kCells);
        }
        EXPECT_EQ(dane[c.cells.name - 1].asText(), c.cells.regonInName ? withRegon : first);
    }
    {
        SCOPED_TRACE("PIT-2");
        EXPECT_EQ(forms::plantLongName(forms::pit2::pit2Edition().blankSecondLine), first);
    }
    tables.reset();
    formtest::setPlantSecondLine("");
}

// The two name lines joined by one blank and trimmed at both ends, also
// when the first line is blank: no blank leads the name.
TEST_F(Pit11Test, LongNameJoinsTheTwoLines) {
    using forms::BlankSecondLine;
    const std::string first = "Kompleks & Partnerzy Sp. z o.o. - Centrala";
    struct Case {
        const char *nazwa, *nazwa2;
        BlankSecondLine blank;
        std::string want;
    } cases[] = {
        {first.c_str(), "Oddzial Polnocny", BlankSecondLine::NoLongName, first + " Oddzial Polnocny"},
        {first.c_str(), "Oddzial Polnocny", BlankSecondLine::FirstLineAlone, first + " Oddzial Polnocny"},
        {first.c_str(), "", BlankSecondLine::NoLongName, ""},
        {first.c_str(), "", BlankSecondLine::FirstLineAlone, first},
        {"", "Oddzial Polnocny", BlankSecondLine::NoLongName, "Oddzial Polnocny"},
        {"", "Oddzial Polnocny", BlankSecondLine::FirstLineAlone, "Oddzial Polnocny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nazwa) + "|" + c.nazwa2);
        formtest::setPlantField("NAZWA", c.nazwa);
        formtest::setPlantSecondLine(c.nazwa2);
        family::TableSet tables("PRZEDS | ZAKLAD", "ss");
        ASSERT_TRUE(tables.isOpen());
        ASSERT_TRUE(forms::findChosenPlant());
        EXPECT_EQ(forms::plantLongName(c.blank), c.want);
    }
    formtest::setPlantField("NAZWA", first.c_str());
    formtest::setPlantSecondLine("");
}

TEST(DeclarationParts, NameAndRegonSplitAtTheLastComma) {
    struct Case {
        const char* joined;
        const char* name;
        const char* regon;
    } cases[] = {
        {"Kompleks Sp. z o.o., 012345678", "Kompleks Sp. z o.o.", "012345678"},
        {"Nowak, Kowalski i Wspólnicy, 012345678", "Nowak, Kowalski i Wspólnicy", "012345678"},
        {"Kompleks Sp. z o.o., ", "Kompleks Sp. z o.o.", ""},
        {"Kompleks Sp. z o.o.", "Kompleks Sp. z o.o.", ""},
    };
    for (const Case& c : cases) {
        forms::NameAndRegon n = forms::splitRegon(c.joined);
        EXPECT_EQ(n.name, c.name);
        EXPECT_EQ(n.regon, c.regon);
    }
}

}  // namespace
}  // namespace pit11test
