// The annual difference written into DANE_WE: replaced, never added to;
// nothing written for a difference that is not known to be right, and then
// no row this program wrote before left standing; a row another user holds
// locked is left alone and the user is told.

#include <filesystem>

#include "db/table.h"
#include "form_fixture.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit40/difference_write.h"
#include "rt/text.h"
#include "support/files.h"

namespace {

using forms::pit40::DifferenceToWrite;
using forms::pit40::EarlierDifference;
using forms::pit40::WriteBack;
using forms::pit40::writeDifference;

// The message that a difference could not be handed to DANE_WE, closed.
const std::string kTold = support::answer("Wystąpił błąd w czasie przekazywania danej do bazy DANE_WE", "ENTER");

class Pit40WriteBack : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("pit40wb"); }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        ASSERT_TRUE(family::openSet("MAIN | DANE_WE", "SS"));
    }

    // The amounts of item `kod` of an employee, one per DANE_WE row.
    static std::vector<std::string> rows(const std::string& nr, const std::string& kod) {
        db::Table* dw = db::areas().find("dane_we");
        std::vector<std::string> r;
        for (dw->goTop(); !dw->eof(); dw->skip(1))
            if (dw->get("NR_PRAC").asText() == nr && dw->get("KOD").asText() == kod)
                r.push_back(rt::trim(dw->fieldText(static_cast<size_t>(dw->fieldIndex("KWOTA")))));
        return r;
    }
};

TEST_F(Pit40WriteBack, ReplacedOnEveryWriteNeverAdded) {
    DifferenceToWrite d{"R1", "    1", rt::Money::parse("-2747.00")};
    EXPECT_EQ(writeDifference(d), WriteBack::Written);
    EXPECT_EQ(writeDifference(d), WriteBack::Written);  // "Powto`rz", or the run again
    EXPECT_EQ(rows("    1", "R1"), std::vector<std::string>{"-2747.00"});
    d.difference = rt::Money::parse("333.00");  // the data corrected, the run again
    EXPECT_EQ(writeDifference(d), WriteBack::Written);
    EXPECT_EQ(rows("    1", "R1"), std::vector<std::string>{"333.00"});
}

TEST_F(Pit40WriteBack, NothingWrittenForADifferenceNotKnownToBeRight) {
    struct {
        DifferenceToWrite d;
        WriteBack expected;
    } cases[] = {
        {{"  ", "    2", rt::Money::parse("10.00")}, WriteBack::NoItem},
        {{"R2", "     ", rt::Money::parse("10.00")}, WriteBack::NoEmployee},
        {{"R2", "    2", rt::Money::parse("10.00"), false, true}, WriteBack::ChecksFailed},
        {{"R2", "    2", rt::Money::parse("-4000.00"), true, false}, WriteBack::TaxUnknown},
        {{"R2", "    2", rt::Money::parse("-4000.00"), true, true, false}, WriteBack::FormNotMade},
        // The run stopped at him after his forms: it ends before his difference.
        {{"R2", "    2", rt::Money::parse("-4000.00"), true, true, true, true}, WriteBack::RunStopped},
    };
    for (const auto& c : cases) EXPECT_EQ(writeDifference(c.d), c.expected);
    EXPECT_TRUE(rows("    2", "R2").empty());
    EXPECT_TRUE(rows("     ", "R2").empty());
}

// Where nothing is written for an employee the run came to, the row this
// program wrote him before (for his item and open month) is removed and
// its amount told; a row of another program, and the row of one at whom
// the run was stopped, stay.
TEST_F(Pit40WriteBack, WhereNoneIsWrittenTheEarlierRowOfThisProgramGoes) {
    using Fate = EarlierDifference::Fate;
    const rt::Money earlier = rt::Money::parse("-913.00");
    struct {
        const char* item;
        const char* source;  // who wrote the row there before: nullptr none
        DifferenceToWrite d;
        WriteBack expected;
        Fate fate;
        std::vector<std::string> left;
    } cases[] = {
        // clang-format off
        {"E1", "VEVEVEZ", {"E1", "    1", rt::Money::parse("10.00"), false}, WriteBack::ChecksFailed, Fate::Removed, {}},
        {"E2", "VEVEVEZ", {"E2", "    1", rt::Money::parse("10.00"), true, false}, WriteBack::TaxUnknown,
         Fate::Removed, {}},
        {"E3", "VEVEVEZ", {"E3", "    1", rt::Money::parse("10.00"), true, true, false}, WriteBack::FormNotMade,
         Fate::Removed, {}},
        {"E4", "VEVEVEZ", {"E4", "    1", rt::Money::parse("-100000000.00")}, WriteBack::TooWide, Fate::Removed, {}},
        // Stopped at him: he is left as the employees the run did not reach.
        {"E5", "VEVEVEZ", {"E5", "    1", rt::Money::parse("10.00"), false, true, true, true}, WriteBack::ChecksFailed,
         Fate::None, {"-913.00"}},
        {"E6", "PLACE", {"E6", "    1", rt::Money::parse("10.00"), false}, WriteBack::ChecksFailed, Fate::None,
         {"-913.00"}},
        {"E7", nullptr, {"E7", "    1", rt::Money::parse("10.00"), false}, WriteBack::ChecksFailed, Fate::None, {}},
        {"E8", "VEVEVEZ", {"E8", "    1", rt::Money::parse("10.00")}, WriteBack::Written, Fate::None, {"10.00"}},
        // clang-format on
    };
    db::Table* dw = db::areas().find("dane_we");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        if (c.source) {
            ASSERT_EQ(writeDifference({c.item, "    1", earlier}), WriteBack::Written);
            dw->rlock();
            dw->put("ZRODLO", rt::Value(std::string(c.source)));
            dw->commit();
            dw->unlock();
        }
        keys(c.expected == WriteBack::TooWide ? kTold : "");
        EarlierDifference what;
        EXPECT_EQ(writeDifference(c.d, &what), c.expected);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(what.fate, c.fate);
        if (c.fate == Fate::Removed) {
            EXPECT_EQ(what.amount.toString(), "-913.00");
        }
        EXPECT_EQ(rows("    1", c.item), c.left);
    }
}

// A difference wider than DANE_WE's KWOTA (N(12,2): 999 999 999,99 at
// most, -99 999 999,99 below 0) is refused before anything is written,
// the clerk is told, and the next difference is written as usual.
TEST_F(Pit40WriteBack, ADifferenceTooWideForTheTableIsToldAndNothingIsWritten) {
    struct {
        const char* amount;
        WriteBack expected;
    } cases[] = {
        {"288527345657.00", WriteBack::TooWide},
        {"-100000000.00", WriteBack::TooWide},
        {"999999999.99", WriteBack::Written},
        {"-99999999.99", WriteBack::Written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        keys(c.expected == WriteBack::TooWide ? kTold : "");  // the message, only then
        EXPECT_EQ(writeDifference({"R4", "    1", rt::Money::parse(c.amount)}), c.expected);
        EXPECT_EQ(notAsked(), kNone);
        const std::vector<std::string> written = rows("    1", "R4");
        if (c.expected == WriteBack::Written) {
            EXPECT_EQ(written, std::vector<std::string>{c.amount});
        } else {
            EXPECT_TRUE(written.empty() || written.front() != c.amount);
        }
    }
    EXPECT_EQ(forms::pit40::notWrittenReason(WriteBack::TooWide), "kwota nie mies`ci sie` w polu KWOTA");
}

// The walk's rows go into DANE_WE together when its write holds are given
// back: when the file refuses them then, the clerk is told which
// employees' differences were not written.
TEST_F(Pit40WriteBack, RowsTheFileRefusesAtTheHoldsEndAreToldByEmployee) {
    const std::string file = db::areas().find("dane_we")->path();
    db::areas().takeWarnings();
    keys(kTold);  // the warning, where it is shown
    {
        db::DeferredSync onDisk;  // as the run's
        db::KeptWriteBatches kept;
        EXPECT_EQ(writeDifference({"R5", "    1", rt::Money::parse("10.00")}), WriteBack::Written);
        EXPECT_EQ(writeDifference({"R5", "    2", rt::Money::parse("20.00")}), WriteBack::Written);
        support::withFileSizeLimit(std::filesystem::file_size(file), [&] { kept.giveBack(); });
    }
    const std::vector<std::string> told = db::areas().takeWarnings();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("DANE_WE"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("pracownik 1, pracownik 2"), std::string::npos) << told[0];
}

// The same refusal as the run's report tells it: the employees whose rows
// were left out after their routines counted them written are passed over
// as not written, with the system's reason, beside what the report said
// of them before; an employee whose row was written, or who was not noted
// by the run, is not named.  The differences in DANE_WE are counted without
// those left out (an employee written twice once), and named when asked.
TEST_F(Pit40WriteBack, RowsTheFileRefusesAtTheHoldsEndArePassedOverInTheRunsReport) {
    const std::string file = db::areas().find("dane_we")->path();
    db::Table* main = db::areas().find("main");
    const auto standOn = [main](const std::string& nr) {
        for (main->goTop(); !main->eof(); main->skip(1))
            if (main->get("NR_PRAC").asText() == nr) return;
        FAIL() << nr;
    };
    keys(kTold);  // the warning, where it is shown
    forms::RunReport report;
    forms::pit40::WrittenDifferences differences;
    {
        db::DeferredSync onDisk;  // as the run's
        db::KeptWriteBatches kept;
        standOn("    3");  // written in a batch of its own, twice ("Powto`rz")
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(writeDifference({"R6", "    3", rt::Money::parse("5.00")}), WriteBack::Written);
            differences.written("    3");
        }
        kept.giveBack();
        for (const char* nr : {"    1", "    2"}) {
            standOn(nr);
            EXPECT_EQ(writeDifference({"R6", nr, rt::Money::parse("10.00")}), WriteBack::Written);
            differences.written(nr);
        }
        report.passOver(forms::PassOver::NoForm, "e-deklaracja nie zostal`a zapisana");              // employee 2's own
        EXPECT_EQ(writeDifference({"R6", "    4", rt::Money::parse("30.00")}), WriteBack::Written);  // not noted
        support::withFileSizeLimit(std::filesystem::file_size(file), [&] { kept.giveBack(); });
    }
    db::areas().takeWarnings();
    differences.tell(report, true);
    std::string lines;
    for (const std::string& l : report.lines()) lines += l + "\n";
    ASSERT_EQ(report.passedOver().size(), 2u) << lines;
    EXPECT_EQ(report.passedOver()[0].who.substr(0, 2), "2 ") << lines;
    EXPECT_EQ(report.passedOver()[0].why.size(), 2u) << lines;  // the declaration and the difference
    EXPECT_EQ(report.passedOver()[1].who.substr(0, 2), "1 ") << lines;
    EXPECT_NE(lines.find(forms::display("ro`x`nica nie zostal`a zapisana w DANE_WE: Bl`a`d zapisu pliku")),
              std::string::npos)
        << lines;
    standOn("    3");
    EXPECT_NE(lines.find(forms::display("Ro`x`nice roczne zapisane w DANE_WE: 1, dla pracowniko`w:\n  " +
                                        forms::employeeNamed() + "\n")),
              std::string::npos)
        << lines;
}

// The earlier rows as the run's report tells them, each on its employee's
// entry with its amount: one an earlier run wrote, removed; one this run
// wrote him before it came to him again, removed, and he is no longer
// counted among the differences written; one another user holds locked,
// kept.  An employee written again after his removal is counted.
TEST_F(Pit40WriteBack, EarlierRowsAreToldWithTheirAmountsOnTheirEmployeesEntries) {
    using Fate = EarlierDifference::Fate;
    db::Table* main = db::areas().find("main");
    const auto standOn = [main](const std::string& nr) {
        for (main->goTop(); !main->eof(); main->skip(1))
            if (main->get("NR_PRAC").asText() == nr) return forms::employeeNamed();
        ADD_FAILURE() << nr;
        return std::string();
    };
    forms::RunReport report;
    forms::pit40::WrittenDifferences differences;
    const std::string first = standOn("    1");
    report.passOver(forms::PassOver::DifferenceNotWritten);
    differences.earlier("    1", {Fate::Removed, rt::Money::parse("-2747.00")});
    const std::string second = standOn("    2");
    differences.written("    2");
    report.passOver(forms::PassOver::DifferenceNotWritten);
    differences.earlier("    2", {Fate::Removed, rt::Money::parse("1234567.05")});
    const std::string third = standOn("    3");
    report.passOver(forms::PassOver::DifferenceNotWritten);
    differences.earlier("    3", {Fate::Kept, rt::Money::parse("0.40")});
    standOn("    4");
    differences.earlier("    4", {Fate::Removed, rt::Money::parse("-5.00")});
    differences.written("    4");
    differences.tell(report, true);

    const std::string notWritten = "ro`x`nica nie zostal`a zapisana w DANE_WE";
    const std::vector<forms::RunReport::Entry> expected = {
        {first, {notWritten, "usunie`to ro`x`nice` -2 747,00 zl` z wczes`niejszego wykonania"}},
        {second, {notWritten, "usunie`to ro`x`nice` 1 234 567,05 zl` zapisana` wczes`niej w tym wykonaniu"}},
        {third,
         {notWritten, "nie usunie`to wczes`niejszej ro`x`nicy 0,40 zl`: wiersz zablokowany przez innego ux`ytkownika"}},
        {standOn("    4"), {"usunie`to ro`x`nice` -5,00 zl` z wczes`niejszego wykonania"}},
    };
    ASSERT_EQ(report.passedOver().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.passedOver()[i].who, expected[i].who);
        EXPECT_EQ(report.passedOver()[i].why, expected[i].why);
    }
    std::string lines;
    for (const std::string& l : report.lines()) lines += l + "\n";
    EXPECT_NE(lines.find(forms::display("Ro`x`nice roczne zapisane w DANE_WE: 1, dla pracowniko`w:\n  " +
                                        standOn("    4") + "\n")),
              std::string::npos)
        << lines;
}

// DANE_WE open only for reading (a data set on a read-only share): the
// row an earlier run wrote the employee cannot be removed where this run
// writes him none, nor replaced by a write the table refuses; it stays,
// and the run's report names it with its amount and why, as a locked row.
TEST_F(Pit40WriteBack, AnEarlierRowInATableThatCannotBeWrittenIsToldKept) {
    ASSERT_EQ(writeDifference({"R7", "    1", rt::Money::parse("120.00")}), WriteBack::Written);
    auto& wa = db::areas();
    wa.close(wa.areaOf("dane_we"));
    rt::Status opened = family::openFamilyTable(*family::findTable("DANE_WE"), db::OpenMode::ReadOnly, "dane_we");
    ASSERT_TRUE(opened) << opened.message();
    ASSERT_EQ(wa.find("dane_we")->mode(), db::OpenMode::ReadOnly);
    struct {
        DifferenceToWrite d;
        WriteBack expected;
    } cases[] = {
        {{"R7", "    1", rt::Money::parse("10.00"), false}, WriteBack::ChecksFailed},
        {{"R7", "    1", rt::Money::parse("10.00")}, WriteBack::Failed},  // the refusal told
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        keys(c.expected == WriteBack::Failed ? kTold : "");
        EarlierDifference what;
        EXPECT_EQ(writeDifference(c.d, &what), c.expected);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(what.fate, EarlierDifference::Fate::NotWritable);
        EXPECT_EQ(what.amount.toString(), "120.00");
        EXPECT_EQ(rows("    1", "R7"), std::vector<std::string>{"120.00"});
    }
    // No row of the program's there: nothing to tell.
    EarlierDifference none;
    EXPECT_EQ(writeDifference({"R8", "    1", rt::Money::parse("10.00"), false}, &none), WriteBack::ChecksFailed);
    EXPECT_EQ(none.fate, EarlierDifference::Fate::None);

    forms::RunReport report;
    forms::pit40::WrittenDifferences differences;
    db::Table* main = wa.find("main");
    for (main->goTop(); !main->eof() && main->get("NR_PRAC").asText() != "    1"; main->skip(1)) {}
    differences.earlier("    1", {EarlierDifference::Fate::NotWritable, rt::Money::parse("120.00")});
    differences.tell(report, false);
    ASSERT_EQ(report.passedOver().size(), 1u);
    EXPECT_EQ(report.passedOver()[0].why,
              std::vector<std::string>{
                  "nie usunie`to wczes`niejszej ro`x`nicy 120,00 zl`: bazy DANE_WE nie mox`na otworzyc` do zapisu"});
}

TEST_F(Pit40WriteBack, ARowLockedByAnotherUserIsLeftWholeAndTheUserTold) {
    DifferenceToWrite d{"R3", "    1", rt::Money::parse("120.00")};
    ASSERT_EQ(writeDifference(d), WriteBack::Written);

    auto& wa = db::areas();
    int keep = wa.current();
    rt::Status opened = wa.use(family::tablePath(*family::findTable("DANE_WE")), "other", db::OpenMode::Shared, -1);
    ASSERT_TRUE(opened) << opened.message();
    db::Table& other = wa.cur();
    int otherArea = wa.current();
    bool locked = false;
    for (other.goTop(); !other.eof(); other.skip(1))
        if (other.get("NR_PRAC").asText() == "    1" && other.get("KOD").asText() == "R3") {
            locked = other.rlock();
            break;
        }
    ASSERT_TRUE(locked);
    wa.select(keep);

    keys(kTold);  // the message
    d.difference = rt::Money::parse("-55.00");
    EarlierDifference earlier;
    EXPECT_EQ(writeDifference(d, &earlier), WriteBack::Failed);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_EQ(rows("    1", "R3"), std::vector<std::string>{"120.00"});
    // Nor can it be removed: it stays, and what it holds is told.
    EXPECT_EQ(earlier.fate, EarlierDifference::Fate::Kept);
    EXPECT_EQ(earlier.amount.toString(), "120.00");

    other.unlock();
    wa.close(otherArea);
    EXPECT_EQ(writeDifference(d), WriteBack::Written);  // the run again completes it
    EXPECT_EQ(rows("    1", "R3"), std::vector<std::string>{"-55.00"});
}

}  // namespace
