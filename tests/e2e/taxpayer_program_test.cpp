// The built program, headless, from its menu: Parametry, then the
// taxpayer data of the first employee, saved with Ctrl-W.  Skipped when the
// program has not been built.

#include <string>

#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "program_run.h"
#include "rt/text.h"
#include "support/answers.h"

namespace {

TEST(VevevezProgram, TaxpayerDataFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_taxpayer");
    ASSERT_EQ(p.error(), "");
    // Parametry (third from the end), its last entry: the taxpayer data.
    // In the picker the first employee; in his data a second name, saved;
    // in the picker again, back out of the menus; leave.
    int status = p.run("END UP UP ENTER END ENTER\n" + support::answer("Wybierz pracownika", "ENTER", 1) +
                       support::answer("Nr pracownika:", "\"Zenon\" CTRL-W") +
                       support::answer("Wybierz pracownika", "ESC ESC ESC") + e2e::leaveAnswer());
    EXPECT_EQ(status, 0) << p.screen();

    auto& wa = db::areas();
    ASSERT_TRUE(wa.use(family::tablePath(*family::findTable("MAIN_2")), "__m2", db::OpenMode::ReadOnly, -1));
    int area = wa.current();
    std::string second;
    for (wa.cur().goTop(); !wa.cur().eof(); wa.cur().skip(1))
        if (wa.cur().textOr("NR_PRAC") == "    1") second = rt::trim(wa.cur().textOr("IMIE_2"));
    wa.close(area);
    EXPECT_EQ(second, "Zenon");
}

}  // namespace
