// The built program on the demo data set, headless, from its menu: the
// PIT-4R of edition 11 as the electronic declaration of all employees.
// Skipped when the program has not been built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "family/demo_data.h"
#include "rt/memfile.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(VevevezProgram, Pit4rDeclarationFromTheMenu) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_pit4r_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path root = dir / "root";
    ASSERT_EQ(family::makeDemo(root.string()), "");
    rt::writeSavedVariablesFile((root / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt").string(),
                                {{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    {
        std::ofstream k(dir / "keys.txt");
        k << "DOWN ENTER ENTER DOWN ENTER\n"  // PIT-4R, edition 11, text print / e-declaration
             "\"2022\" ENTER ENTER\n"          // year (full: leaves by itself), filing, no dismissed
             "\"N\"\n"                         // the grosze in the demo's advances: go on
             "SNAP ESC ESC ESC \"T\"\n";       // back out of the three menus, leave: yes
    }
    std::string cmd = "timeout 120 '" + program.string() + "' --root '" + root.string() + "' --keys '" +
                      (dir / "keys.txt").string() + "' --screen '" + (dir / "screen.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(dir / "screen.txt");

    const fs::path file = root / "EDEKLAR" / "2022" / "KOMPLEKSPIT-4R.xml";
    ASSERT_TRUE(fs::exists(file)) << readAll(dir / "screen.txt");
    const std::string doc = readAll(file);
    EXPECT_NE(doc.find("<KodFormularza kodSystemowy=\"PIT-4R (11)\""), std::string::npos);
    EXPECT_NE(doc.find("<Rok>2022</Rok>"), std::string::npos);
    EXPECT_NE(doc.find("<P_157>"), std::string::npos);
    // Every monthly row of the demo has an amount: no row is all zeros.
    EXPECT_EQ(doc.find("<P_34>0</P_34>"), std::string::npos);  // zalicz2, January
    EXPECT_EQ(doc.find("<P_58>0</P_58>"), std::string::npos);  // zalicz10, January
    fs::remove_all(dir);
}

}  // namespace
