// The built program on a demo data set whose main table is damaged: the
// user is told which file and why instead of landing back in the menu
// without a word.  Skipped when the program has not been built.

#include <fstream>
#include <string>

#include "program_run.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

TEST(VevevezProgram, ADamagedTableIsNamedOnTheScreen) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_open");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
    // Cut inside the field descriptors: the header no longer holds together.
    fs::resize_file(root / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF", 100);
    // PIT-11, the newest edition, e-declarations: its window snapped and
    // closed, back out of the menus, leave.
    ASSERT_NE(p.run(e2e::kPit11FromTheMenu + answer("- podsumowanie", "SNAP ESC ESC ESC ESC") + e2e::leaveAnswer()),
              -1);  // ended by itself
    const std::string screen = p.screen();
    const std::string snap =
        screen.substr(0, screen.find("=== SNAP 1") == std::string::npos ? screen.size() : screen.find("=== EXIT"));
    EXPECT_NE(snap.find("MAIN"), std::string::npos) << screen;
    EXPECT_NE(snap.find("uszkodzona"), std::string::npos) << screen;
}

}  // namespace

namespace {

// An amount of the payroll archive that another program wrote with a comma:
// the run stops on it with a message naming the table, record and field,
// and no declaration is written from the wrong amount.
TEST(VevevezProgram, AnAmountThatDoesNotParseStopsTheRun) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_amount");
    ASSERT_EQ(p.error(), "");
    const fs::path root = p.root();
    p.saveParameters({{"pl_edekl", rt::Value(3)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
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
    // PIT-11, the newest edition, e-declarations, answered as on the sound
    // data set: the message is in its window, snapped.
    const int status = p.run(e2e::kPit11FromTheMenu + e2e::pit11ToTheEnd("SNAP ENTER ESC ESC ESC"));
    ASSERT_NE(status, -1);  // ended by itself
    const std::string screen = p.screen();
    EXPECT_NE(screen.find("ARCHIW.DBF"), std::string::npos) << screen;
    EXPECT_NE(screen.find("1234,56"), std::string::npos) << screen;
    size_t files = 0;
    if (fs::exists(root / "EDEKLAR"))
        for (auto& e : fs::recursive_directory_iterator(root / "EDEKLAR")) files += e.is_regular_file();
    EXPECT_EQ(files, 0u) << screen;
}

}  // namespace
