/*
 * Turns a spooler setting and a file into an argument vector, starts that command with its
 * standard streams on /dev/null, and blocks until it exits. An empty vector is how spoolerArgs
 * refuses, and spoolFile turns it into a failure before anything is started.
 */
#include "document/spooler.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/wait.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace document {

namespace fs = std::filesystem;

namespace {
bool safeName(const std::string& s) {
    if (s.empty() || s[0] == '-') return false;
    // Read as unsigned, so bytes from 0x80 up (accented letters) pass; as negative chars they
    // would fall below 0x20 and be refused.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

std::vector<std::string> spoolerArgs(const SpoolerConfig& cfg, const fs::path& file) {
    if (!cfg.configured()) return {};
    std::vector<std::string> args{cfg.command};
    if (!cfg.printer.empty()) {
        if (!safeName(cfg.printer)) return {};
        // Only the last path component is compared: "/usr/bin/lp" takes -d just as "lp" does.
        std::string base = fs::path(cfg.command).filename().string();
        if (base == "lp") {
            args.push_back("-d");
            args.push_back(cfg.printer);
        } else if (base == "lpr") {
            args.push_back("-P");
            args.push_back(cfg.printer);
        }
    }
    // An absolute path never begins with "-", so it cannot read as an option.
    std::error_code ec;
    fs::path abs = fs::absolute(file, ec);
    if (ec) return {};
    args.push_back(abs.string());
    return args;
}

rt::Status spoolFile(const SpoolerConfig& cfg, const fs::path& file) {
    std::vector<std::string> args = spoolerArgs(cfg, file);
    if (args.empty()) return rt::Status::fail(rt::fromBackquote("Kolejka wydruku nie jest poprawnie ustawiona"));
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // null ends the vector.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The spooler may take its time: nothing others wait for is held meanwhile.
    rt::beforeWait();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value here, not errno.
    if (rc != 0)
        return rt::Status::fail(rt::fromBackquote("Nie mox`na uruchomic` ") + cfg.command + ": " +
                                rt::systemReason(rc));
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return rt::Status::fail(rt::fromBackquote("Utracono pol`a`czenie z kolejka` wydruku: ") +
                                    rt::systemReason(errno));
    // A spooler killed by a signal has no exit code, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return rt::Status::fail(cfg.command + rt::fromBackquote(" nie przyja`l` wydruku"));
    return {};
}

}  // namespace document
