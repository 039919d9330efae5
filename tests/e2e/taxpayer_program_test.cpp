// The built program, headless, from its menu: Parametry, then the
// taxpayer data of the first employee, saved with Ctrl-W.  Skipped when the
// program has not been built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/demo_data.h"
#include "family/table_sets.h"
#include "rt/text.h"
#include "taxpayer_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, TaxpayerDataFromTheMenu) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_taxpayer_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path root = dir / "root";
    ASSERT_EQ(family::makeDemo(root.string()), "");
    {
        std::ofstream k(dir / "keys.txt");
        k << "END UP UP ENTER END ENTER\n"  // Parametry (third from the end), its last entry: the taxpayer data
             "ENTER \"Zenon\" CTRL-W\n"      // the first employee: a second name, saved
             "ESC ESC ESC \"T\"\n";          // the picker, the menus, and leave: yes
    }
    std::string cmd = "timeout 60 '" + program.string() + "' --root '" + root.string() + "' --keys '" +
                      (dir / "keys.txt").string() + "' --screen '" + (dir / "screen.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << taxpayertest::readFile(dir / "screen.txt");

    auto& wa = db::areas();
    ASSERT_TRUE(wa.use(family::tablePath(*family::findTable("MAIN_2")), "__m2", db::OpenMode::ReadOnly, -1));
    int area = wa.current();
    std::string second;
    for (wa.cur().goTop(); !wa.cur().eof(); wa.cur().skip(1))
        if (wa.cur().textOr("NR_PRAC") == "    1") second = rt::trim(wa.cur().textOr("IMIE_2"));
    wa.close(area);
    EXPECT_EQ(second, "Zenon");
    fs::remove_all(dir);
}

}  // namespace
