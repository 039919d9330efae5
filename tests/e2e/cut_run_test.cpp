// The built program cut off in the middle of a run of official forms (its
// key script runs out, as a closed terminal ends it): the forms still being
// drawn are written on the way out, and the program ends with the status
// of a key script run out.  It once reached, on that way, what the exit had
// already destroyed: it hung or broke its heap more often than not.
// Skipped when the program has not been built.

#include "program_run.h"
#include "tui/headless.h"

namespace {

TEST(VevevezProgram, KeysRunningOutAmongOfficialFormsEndTheProgramCleanly) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    // PIT-11 of edition 27 on the official form: the year, number 1, no
    // dismissed, no zero forms, a filing, then the forms of the first
    // employees with the questions between them, cut off after a dozen.
    std::string keys = "\"PIT11_27(.T.)\" ENTER \"2022\" ENTER ENTER ENTER ENTER ENTER*8 \"N\" ENTER*24\n";
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        e2e::ProgramRun p("vevevez_cut_forms");
        ASSERT_EQ(p.error(), "");
        EXPECT_EQ(p.run(keys), tui::kKeysExhaustedStatus) << p.screen();
    }
}

}  // namespace
