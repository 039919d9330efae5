// The terminal back end for real: the demo program runs inside tmux, keys
// are sent with send-keys and the screen is read with capture-pane.  Skipped
// where tmux or the demo program is missing.  Every wait is bounded.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Plays a user at a terminal: starts the demo in a tmux server, types keys, and compares the drawn
// screen and the line the demo writes to its output file with expected text. The fixture's screen,
// keys and text helpers go through run, which yields an empty string when the pipe cannot be
// opened. The demo is a separate process, so the tests poll for each screen before typing the next
// keys. SetUp has to choose the socket and output paths before start uses them.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

std::string demoPath() { return std::string(TORVELA_BINARY_DIR) + "/tools/tui_demo/tui_demo"; }

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        if (access(demoPath().c_str(), X_OK) != 0) GTEST_SKIP() << "tools/tui_demo is not built";
        std::string base = ::testing::TempDir() + "tui_test_" + std::to_string(getpid());
        socket_ = base + ".sock";
        out_ = base + ".out";
        // A leftover file from an earlier process with the same number would satisfy waitForOutput
        // at once.
        std::remove(out_.c_str());
    }
    void TearDown() override {
        if (started_) run(tmux("kill-server") + " 2>/dev/null");
        std::remove(out_.c_str());
        std::remove(socket_.c_str());
    }

    // A server of the test's own, on a socket of its own.
    std::string tmux(const std::string& args) const { return "tmux -S " + socket_ + " -f /dev/null " + args; }

    // The sleep keeps the pane open after the demo ends, so that its last screen can still be
    // captured. A failed launch leaves started_ false, on which the tests skip and TearDown leaves
    // the server alone.
    void start(int width, int height) {
        std::string cmd = tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " '" +
                               demoPath() + " " + out_ + "; sleep 20'");
        started_ = std::system(cmd.c_str()) == 0;
    }
    std::string screen() { return run(tmux("capture-pane -p")); }
    void keys(const std::string& k) { run(tmux("send-keys " + k)); }
    // With -l the text is typed literally instead of being looked up as key names. It is wrapped
    // in single quotes for the shell, so it must not contain one.
    void text(const std::string& t) { run(tmux("send-keys -l '" + t + "'")); }

    // Waits (at most 10 s, for a loaded machine) until the screen shows the text.
    bool waitFor(const std::string& what) {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(what) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::string waitForOutput() {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_);
            std::stringstream ss;
            ss << in.rdbuf();
            // The closing newline marks the line as complete; a half-written file is read again on
            // the next turn.
            if (!ss.str().empty() && ss.str().back() == '\n') return ss.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    std::string socket_, out_;
    bool started_ = false;
};

TEST_F(TerminalTest, FormPickListAndKeysThroughNcurses) {
    start(80, 25);
    if (!started_) GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(waitFor("Nazwisko:")) << screen();
    std::string s = screen();
    EXPECT_NE(s.find("Demo ekranu: zażółć gęślą jaźń"), std::string::npos) << s;
    EXPECT_NE(s.find("╔═════"), std::string::npos) << s;
    text("kowalski żółw");
    keys("Enter");
    text("1234.5");
    keys("Enter");
    text("00950");  // fills the last field, which ends the read
    ASSERT_TRUE(waitFor("Wybierz:")) << screen();
    s = screen();
    EXPECT_NE(s.find("Nazwisko: KOWALSKI ŻÓŁW"), std::string::npos) << s;
    // The form shows the amount grouped and with two decimals, while the output line below carries
    // the plain 1234.5.
    EXPECT_NE(s.find("Kwota:          1 234.50"), std::string::npos) << s;
    EXPECT_NE(s.find("Kod:      00-950"), std::string::npos) << s;
    keys("Down");
    keys("Enter");
    ASSERT_TRUE(waitFor("Klawisze")) << screen();
    // The order here is the order of the codes in the expected line: F2 gives -1, F10 gives -9,
    // and so on to C-w with 23; the letter typed afterwards adds 165.
    for (const char* k : {"F2", "F10", "F12", "C-PPage", "C-NPage", "C-Left", "Home", "End", "IC", "DC", "BTab",
                          "BSpace", "M-a", "Up", "C-w"})
        keys(k);
    text("ą");
    keys("Escape");
    std::string out = waitForOutput();
    // The name is padded to 20 characters. The Escape that ends the key list leaves no code of its
    // own.
    EXPECT_EQ(out, "KOWALSKI ŻÓŁW       |1234.5|00-950|3|0|-1,-9,-41,31,30,26,1,6,22,7,271,8,286,5,23,165,\n");
}

TEST_F(TerminalTest, SmallTerminalGetsAMessageUntilItGrows) {
    start(60, 20);
    if (!started_) GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(waitFor("potrzeba 80x25")) << screen();
    // The form must not be drawn behind the message while the window is too small.
    EXPECT_EQ(screen().find("Nazwisko"), std::string::npos);
    run(tmux("resize-window -x 80 -y 25"));
    ASSERT_TRUE(waitFor("Nazwisko:")) << screen();
    keys("Escape");  // ends the read
    ASSERT_TRUE(waitFor("Wybierz:"));
    keys("Enter");
    ASSERT_TRUE(waitFor("Klawisze"));
    keys("Escape");
    EXPECT_EQ(waitForOutput(), "                    |0|      |1|1|\n");
}

}  // namespace
