// The built program on the demo data set, headless, from its menu: the
// PIT-4R of the newest edition (the group's first entry) as the electronic
// declaration of all employees.  Skipped when the program has not been
// built.

#include "forms/pit4r/pit4r_edition_table.h"
#include "program_run.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, Pit4rDeclarationFromTheMenu) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    const auto& newest = support::newestEdition(forms::pit4r::kEditions);
    SCOPED_TRACE("the newest PIT-4R edition: " + std::to_string(newest.number));
    int status = p.run("DOWN ENTER ENTER DOWN ENTER\n"  // PIT-4R, the newest edition, text print / e-declaration
                       "\"2022\" ENTER ENTER\n"          // year (full: leaves by itself), filing, no dismissed
                       "ENTER\n"                         // the run's end
                       "SNAP ESC ESC ESC \"T\"\n");      // back out of the three menus, leave: yes
    EXPECT_EQ(status, 0) << p.screen();

    const fs::path file = p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-4R.xml";
    ASSERT_TRUE(fs::exists(file)) << p.screen();
    const std::string doc = e2e::readAll(file);
    EXPECT_NE(doc.find("<KodFormularza kodSystemowy=\"PIT-4R (" + std::to_string(newest.number) + ")\""),
              std::string::npos);
    EXPECT_NE(doc.find("<Rok>2022</Rok>"), std::string::npos);
    EXPECT_NE(doc.find("<P_" + std::to_string(newest.items.back().last) + ">"), std::string::npos);  // the last month's
    // The rows as a firm's books hold them (the positions of the newest
    // edition): row 2, the advances of art. 33 to 35, carries October's
    // 1 027 zł of the PIT-4's other columns (a co-operative, the Labour
    // Fund, a stipend, the guaranteed-benefits fund, a pension body's
    // benefits, other sources) and nothing in January; row 3, those of
    // art. 13, October's mandate contracts, supervisory board and
    // management contract; row 4, activation agreements, nothing.
    EXPECT_NE(doc.find("<P_34>0</P_34>"), std::string::npos);    // row 2, January
    EXPECT_NE(doc.find("<P_43>1027</P_43>"), std::string::npos); // row 2, October
    EXPECT_NE(doc.find("<P_55>1539</P_55>"), std::string::npos); // row 3, October
    EXPECT_NE(doc.find("<P_58>0</P_58>"), std::string::npos);    // row 4, January
}

// The same declaration from a read-only copy of the data set: the run only
// reads its tables.
TEST(VevevezProgram, Pit4rDeclarationFromAReadOnlyDataSet) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_pit4r_ro");
    ASSERT_EQ(p.error(), "");
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    if (!p.makeReadOnly()) GTEST_SKIP() << "running as root without setpriv";
    const fs::path mainDbf = p.root() / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF";
    const std::string mainBefore = e2e::readAll(mainDbf);
    int status = p.run("DOWN ENTER ENTER DOWN ENTER \"2022\" ENTER ENTER ENTER ESC ESC ESC \"T\"\n");
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_TRUE(fs::exists(p.root() / "EDEKLAR" / "2022" / "KOMPLEKSPIT-4R.xml")) << p.screen();
    EXPECT_EQ(e2e::readAll(mainDbf), mainBefore);
}

}  // namespace
