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

namespace {

// An amount of the payroll archive that another program wrote with a comma:
// the run stops on it with a message naming the table, record and field,
// and no declaration is written from the wrong amount.
TEST(VevevezProgram, AnAmountThatDoesNotParseStopsTheRun) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_amount_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path root = dir / "root";
    ASSERT_EQ(family::makeDemo(root.string()), "");
    rt::writeSavedVariablesFile((root / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt").string(),
                                {{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // Every month's amount of every archive record, as "1234,56".
    const fs::path archiw = root / "VOVOR" / "PRZEDS" / "0001" / "ARCHIW.DBF";
    {
        std::fstream f(archiw, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char h[32];
        f.read(reinterpret_cast<char*>(h), 32);
        const uint32_t count = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<uint32_t>(h[7]) << 24);
        const size_t headerLen = h[8] | (h[9] << 8), recLen = h[10] | (h[11] << 8);
        size_t off = 1;
        for (size_t d = 32; d + 32 <= headerLen; d += 32) {
            char fd[32];
            f.seekg(static_cast<std::streamoff>(d));
            f.read(fd, 32);
            if (fd[0] == 0x0D) break;
            const size_t len = static_cast<unsigned char>(fd[16]);
            if (fd[0] == 'M' && fd[1] >= '0' && fd[1] <= '9' && fd[11] == 'N' && len >= 7) {
                std::string bad(len, ' ');
                bad.replace(len - 7, 7, "1234,56");
                for (uint32_t r = 0; r < count; ++r) {
                    f.seekp(static_cast<std::streamoff>(headerLen + r * recLen + off));
                    f.write(bad.data(), static_cast<std::streamsize>(len));
                }
            }
            off += len;
        }
    }
    {
        std::ofstream k(dir / "keys.txt");
        // A snapshot after every key: the message is on one of them.
        k << "ENTER ENTER DOWN ENTER\n"
             "\"2022\" SNAP ENTER SNAP ENTER SNAP ENTER SNAP ENTER SNAP\n"
             "\"N\" SNAP \"N\" SNAP \"N\" SNAP \"N\" SNAP \"N\" SNAP \"N\" SNAP\n"
             "ESC ESC ESC ESC \"T\"\n";
    }
    std::string cmd = "timeout 120 '" + program.string() + "' --root '" + root.string() + "' --keys '" +
                      (dir / "keys.txt").string() + "' --screen '" + (dir / "screen.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string screen = readAll(dir / "screen.txt");
    EXPECT_NE(screen.find("ARCHIW.DBF"), std::string::npos) << screen;
    EXPECT_NE(screen.find("1234,56"), std::string::npos) << screen;
    size_t files = 0;
    if (fs::exists(root / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(root / "EDEKLAR")) files += e.is_regular_file();
    EXPECT_EQ(files, 0u) << screen;
    fs::remove_all(dir);
}

}  // namespace
