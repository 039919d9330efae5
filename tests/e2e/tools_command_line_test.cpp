// Every tool and script answers `--help` with its usage on standard output
// (status 0) and an option it does not know with a message on standard
// error (status 2), and neither makes anything: a tool that takes a
// directory once made its data set in one named "--help".

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
    bool madeNothing = false;
};

// Runs `command ARG` in an empty directory of its own.
Outcome run(const std::string& command, const std::string& arg) {
    const fs::path dir = fs::temp_directory_path() / ("tools_cmdline_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    const std::string cmd = "cd '" + (dir / "cwd").string() + "' && timeout 60 " + command + " " + arg + " >'" +
                            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    Outcome o;
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    o.out = readAll(dir / "out");
    o.err = readAll(dir / "err");
    o.madeNothing = fs::is_empty(dir / "cwd");
    fs::remove_all(dir);
    return o;
}

TEST(ToolsCommandLine, HelpAndAnUnknownOption) {
    const std::string bin = TORVELA_BINARY_DIR, src = TORVELA_SOURCE_DIR;
    const std::string tools[] = {
        bin + "/tools/bench/bench",
        bin + "/tools/bench_db/bench_db",
        bin + "/tools/bench_engine/bench_engine",
        bin + "/tools/bench_forms/bench_forms",
        bin + "/tools/bench_forms/bench_forms official",
        bin + "/tools/bench_zelvin/bench_zelvin",
        bin + "/tools/edition_rows/edition_rows",
        bin + "/tools/form_outputs/form_outputs_data",
        bin + "/tools/make_demo/make_demo",
        bin + "/tools/make_demo/make_demo --employees 3",
        bin + "/tools/make_supplement/make_supplement",
        bin + "/tools/tui_demo/tui_demo",
        "bash " + src + "/scripts/test.sh",
        "bash " + src + "/scripts/run.sh",
        "bash " + src + "/scripts/run.sh --root demo",
        "bash " + src + "/scripts/run_zelvin.sh",
        "bash " + src + "/scripts/fuzz.sh",
        "bash " + src + "/scripts/install-deps.sh",
        "python3 " + src + "/scripts/form_outputs.py",
        "python3 " + src + "/scripts/check_layers.py",
        "python3 " + src + "/scripts/check_spelling.py",
        "python3 " + src + "/scripts/check_format.py",
    };
    for (const std::string& tool : tools) {
        const Outcome help = run(tool, "--help");
        EXPECT_EQ(help.status, 0) << tool << " --help\n" << help.err;
        EXPECT_NE(help.out, "") << tool << " --help";
        EXPECT_EQ(help.err, "") << tool << " --help";
        EXPECT_TRUE(help.madeNothing) << tool << " --help";

        const Outcome bogus = run(tool, "--bogus");
        EXPECT_EQ(bogus.status, 2) << tool << " --bogus\n" << bogus.out << bogus.err;
        EXPECT_NE(bogus.err, "") << tool << " --bogus";
        EXPECT_EQ(bogus.out, "") << tool << " --bogus";
        EXPECT_TRUE(bogus.madeNothing) << tool << " --bogus";
    }
}

}  // namespace

// The directory a tool makes its data in is a host path, taken from the
// directory the tool starts in, and may hold Polish letters (host paths
// are UTF-8), as the programs take theirs.  The data tool's options stand
// before the directory or after it.
TEST(ToolsCommandLine, DirectoriesRelativeAndWithPolishLetters) {
    const std::string bin = TORVELA_BINARY_DIR;
    const fs::path dir = fs::temp_directory_path() / ("tools_dirs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "zażółć");
    const struct {
        std::string command;
        fs::path made;
        const char* holds;  // a text of the file made
    } cases[] = {
        {bin + "/tools/form_outputs/form_outputs_data dane pl_edekl=3", dir / "dane/VOVOR/PRZEDS/0001/SPEC/vevevez.plt",
         ""},
        {bin + "/tools/form_outputs/form_outputs_data --archived-year 2020 przed", dir / "przed/SYS_TOR/VOVOR.INI",
         "DATA=2021-01-20"},
        {bin + "/tools/form_outputs/form_outputs_data po pl_edekl=3 --archived-year 2019", dir / "po/SYS_TOR/VOVOR.INI",
         "DATA=2020-01-20"},
        {bin + "/tools/make_supplement/make_supplement zażółć/próba", dir / "zażółć/próba/SUPP/update.dat", ""},
    };
    for (const auto& c : cases) {
        const std::string cmd =
            "cd '" + dir.string() + "' && timeout 120 " + c.command + " >/dev/null 2>'" + (dir / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.command << "\n" << readAll(dir / "err");
        EXPECT_TRUE(fs::exists(c.made)) << c.made;
        EXPECT_NE(readAll(c.made).find(c.holds), std::string::npos) << c.made;
    }
    fs::remove_all(dir);
}

// The official forms' benchmark run again on the folder it was given finds
// there what its last run left (its data set, its output, no copy of the
// layouts), makes it anew and leaves the same for the next run.
TEST(ToolsCommandLine, OfficialFormsBenchmarkRunsAgainOnItsFolder) {
    const std::string bin = TORVELA_BINARY_DIR;
    const fs::path dir = fs::temp_directory_path() / ("tools_official_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto folders = [&dir] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> left;
    for (int run = 1; run <= 3; ++run) {
        const std::string cmd = "timeout 120 " + bin +
                                "/tools/bench_forms/bench_forms official PIT-11 27 --employees 3 " +
                                "--repeat 1 --dir '" + dir.string() + "' >/dev/null 2>'" + dir.string() + ".err'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << " on one folder:\n"
                                                                   << readAll(dir.string() + ".err");
        if (run == 1) left = folders();
        EXPECT_EQ(folders(), left) << "run " << run;
    }
    EXPECT_EQ(left, (std::vector<std::string>{"data", "out"}));
    fs::remove_all(dir);
    fs::remove(dir.string() + ".err");
}
