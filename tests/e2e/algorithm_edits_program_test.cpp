// The built program run twice on one data set, as two clerks (or one
// clerk on two days) would: the algorithm edits of the first run are known
// to the second, whose read of a set asks before it replaces them.
// Skipped when the program has not been built.

#include <filesystem>
#include <string>

#include "program_run.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

TEST(VevevezProgram, AlgorithmEditsOfAnEarlierRunAreAskedAboutByAReadOfASet) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_alg_edits");
    ASSERT_EQ(p.error(), "");
    const fs::path spec = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC";
    const fs::path table = spec / "ALGORYTM.DBF", marker = spec / "ALGORYTM.ZMN";

    // The first run: the 2021 editor, box 1.C1, column /1/, its only
    // component deleted; back in the menu, the program left: told once
    // (a second notice has no answer and fails the run).
    int status = p.run("\"AKT_ALG_21\" ENTER ENTER ENTER ENTER DEL \"T\" ESC ESC ESC ESC\n" +
                       e2e::leaveFromTheMenuAnswers() + answer("zmiany niezapisane w żadnym zestawie", "ENTER", 1));
    EXPECT_EQ(status, 0) << p.screen();
    ASSERT_TRUE(fs::exists(marker));
    const std::string edited = e2e::readAll(table);

    // The second run reads the model set: the question comes though this
    // run edited nothing; "Nie" keeps the table byte for byte, and leaving
    // tells nothing (the edits are not this run's).
    status = p.run("\"ODCZYT\" ENTER ENTER\n" + answer("Baza algorytmów była modyfikowana", "\"N\"", 1) +
                   answer("Wybierz zbiór", "ESC") + e2e::leaveFromTheMenuAnswers());
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_EQ(e2e::readAll(table), edited);
    EXPECT_TRUE(fs::exists(marker));

    // "Tak" reads it: the set's rows are back, and nothing is left to ask
    // about.
    status = p.run("\"ODCZYT\" ENTER ENTER\n" + answer("Baza algorytmów była modyfikowana", "\"T\"", 1) +
                   e2e::leaveFromTheMenuAnswers());
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_NE(e2e::readAll(table), edited);
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
