// cairo and the forms' font loaded ahead on a thread of their own
// (document::startCairo): a form drawn while that still runs waits for it
// and comes out byte for byte as a form drawn in a process that loaded
// nothing ahead; a program ended meanwhile ends, without waiting for it or
// tripping over it.  Each test runs in a process of its own (CTest), so
// cairo is not loaded yet when it begins.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/cairo_loader.h"
#include "document/form_layout.h"
#include "document/form_template.h"
#include "rt/codepage.h"
#include "rt/program_end.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// The form of PIT-11 (27) with a name of Polish letters, put together from
// its blank; empty when it cannot be drawn.
std::string pit11Form() {
    auto layout = document::FormLayout::load(fs::path(TORVELA_SOURCE_DIR) / "data" / "forms" / "M27.txt");
    if (!layout) return {};
    auto blank = document::FormTemplate::build(*layout, 0, 0);
    if (!blank) return {};
    rt::Array cells(200);
    for (size_t c = 0; c < cells.size(); ++c) cells[c] = rt::Value(rt::utf8ToCp852("Żółć " + std::to_string(c)));
    document::FormRenderOptions options;
    options.title = rt::utf8ToCp852("PIT-11 wzór nr (27)");
    return blank->render(cells, options).value_or(std::string());
}

// Waits for a child at most a minute; its exit status, or -1 when it was
// killed or had to be.
int endOf(pid_t pid) {
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

TEST(CairoStart, AFormDrawnWhileCairoLoadsIsTheFormDrawnWithout) {
    support::TempDir dir;
    const fs::path without = dir.path / "without.pdf";
    // The form as a process draws it that loads nothing ahead.
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string pdf = pit11Form();
        std::ofstream(without, std::ios::binary) << pdf;
        ::_exit(pdf.empty() ? 1 : 0);
    }
    ASSERT_EQ(endOf(child), 0);
    document::startCairo();
    const std::string drawn = pit11Form();  // at once: the loading has only begun
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, support::readFile(without));
    document::waitForCairo();
    EXPECT_EQ(pit11Form(), drawn);
}

// Ended at once, or a few milliseconds into the loading: in the dynamic
// loader, in fontconfig's start, reading the font.
TEST(CairoStart, AProgramEndedWhileCairoLoadsEnds) {
    for (int ms : {0, 1, 2, 4, 8, 16}) {
        const pid_t child = ::fork();
        if (child == 0) {
            document::startCairo();
            ::usleep(static_cast<useconds_t>(ms) * 1000);
            rt::endProgram(0);
        }
        EXPECT_EQ(endOf(child), 0) << "ended " << ms << " ms after the loading began";
    }
}
