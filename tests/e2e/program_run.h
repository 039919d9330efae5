#pragma once
// The built program run headless on a demo data set of its own: the data
// set in a temporary folder, the saved parameters a test starts with, the
// key script, the program's exit status and its screen file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "demo_data/demo_data.h"
#include "rt/memfile.h"

namespace e2e {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The lines of the screen text inside the windows' frames, joined by
// blanks: a text wrapped in a window found whole.
inline std::string windowText(const std::string& screen) {
    std::string out;
    size_t from = 0;
    while (from < screen.size()) {
        size_t end = screen.find('\n', from);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(from, end - from);
        from = end + 1;
        const size_t left = line.find("│"), right = line.rfind("│");
        if (left == std::string::npos || right <= left) continue;
        std::string inner = line.substr(left + 3, right - left - 3);
        const size_t a = inner.find_first_not_of(' '), b = inner.find_last_not_of(' ');
        if (a != std::string::npos) out += inner.substr(a, b - a + 1) + " ";
    }
    return out;
}

class ProgramRun {
public:
    static std::filesystem::path program() {
        return std::filesystem::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    }
    static bool built() { return std::filesystem::exists(program()); }

    // The demo data set below a fresh folder named after `name`.
    explicit ProgramRun(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        error_ = family::makeDemo(root().string());
    }
    ~ProgramRun() {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // "" when the data set was made.
    const std::string& error() const { return error_; }
    std::filesystem::path root() const { return dir_ / "root"; }

    // The parameters saved in the first enterprise's "vevevez.plt".
    void saveParameters(const std::vector<rt::SavedVariable>& vars) const {
        rt::writeSavedVariablesFile((root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt").string(), vars);
    }

    // Everything of the family read-only, as on a mounted backup or after
    // a permissions mistake; the declarations' folder "EDEKLAR", the screen
    // file and the key script stay open.  As root the program then runs as
    // an unprivileged user, for whom the permissions hold; false when that
    // cannot be done here.
    bool makeReadOnly() {
        namespace fs = std::filesystem;
        if (::geteuid() == 0) {
            if (!fs::exists("/usr/bin/setpriv")) return false;
            runAs_ = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        const fs::perms ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const fs::perms rx = ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        for (auto& e : fs::recursive_directory_iterator(root() / "VOVOR"))
            fs::permissions(e.path(), e.is_directory() ? rx : ro);
        fs::permissions(root() / "VOVOR", rx);
        fs::create_directories(root() / "EDEKLAR");
        fs::permissions(root() / "EDEKLAR", fs::perms::all);
        fs::permissions(dir_, fs::perms::all);
        return true;
    }

    // Runs the program on the key script; its exit status, -1 when it did
    // not end by itself.
    int run(const std::string& keys) const {
        int status = std::system(command(keys, "'" + (dir_ / "screen.txt").string() + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The same under a file-size limit of `kilobytes`, the screen going
    // through a pipe (which knows no such limit) into the screen file: its
    // exit status (128 and the signal's number when a signal ended it).
    int runWithFileSizeLimit(const std::string& keys, int kilobytes) const {
        const std::string cmd = "{ ulimit -f " + std::to_string(kilobytes) + "; " + command(keys, "/dev/stdout") +
                                "; echo $? >'" + (dir_ / "status.txt").string() + "'; } | cat >'" +
                                (dir_ / "screen.txt").string() + "'";
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
        return std::atoi(readAll(dir_ / "status.txt").c_str());
    }
    std::string screen() const { return readAll(dir_ / "screen.txt"); }

private:
    // The command that runs the program on the key script, its screen
    // into `screen` (quoted as the shell takes it).
    std::string command(const std::string& keys, const std::string& screen) const {
        std::ofstream(dir_ / "keys.txt") << keys;
        std::filesystem::permissions(dir_ / "keys.txt", std::filesystem::perms::all);
        // Without the test environment's source folder: the program finds
        // its own data as it does when a user starts it.
        return "env -u TORVELA_SOURCE_DIR timeout 120 " + runAs_ + "'" + program().string() + "' --root '" +
               root().string() + "' --keys '" + (dir_ / "keys.txt").string() + "' --screen " + screen;
    }

    std::filesystem::path dir_;
    std::string error_;
    std::string runAs_;
};

}  // namespace e2e
