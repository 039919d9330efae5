// The built program on a demo data set whose main table is damaged: the
// user is told which file and why instead of landing back in the menu
// without a word.  Skipped when the program has not been built.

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

TEST(VevevezProgram, ADamagedTableIsNamedOnTheScreen) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_open_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path root = dir / "root";
    ASSERT_EQ(family::makeDemo(root.string()), "");
    rt::writeSavedVariablesFile((root / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt").string(),
                                {{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // Cut inside the field descriptors: the header no longer holds together.
    fs::resize_file(root / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF", 100);
    {
        std::ofstream k(dir / "keys.txt");
        k << "ENTER ENTER DOWN ENTER SNAP\n"
             "ESC ESC ESC ESC ESC ESC \"T\"\n";
    }
    std::string cmd = "timeout 120 '" + program.string() + "' --root '" + root.string() + "' --keys '" +
                      (dir / "keys.txt").string() + "' --screen '" + (dir / "screen.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string screen = readAll(dir / "screen.txt");
    const std::string snap = screen.substr(0, screen.find("=== SNAP 1") == std::string::npos ? screen.size()
                                                                                              : screen.find("=== EXIT"));
    EXPECT_NE(snap.find("MAIN"), std::string::npos) << screen;
    EXPECT_NE(snap.find("damaged"), std::string::npos) << screen;
    fs::remove_all(dir);
}

}  // namespace
