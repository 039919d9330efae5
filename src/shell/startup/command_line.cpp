/*
 * Turns the program's arguments into a root folder and a list of options for the text interface,
 * and tests whether the program can start on that root. parseCommandLine stops at the first bad
 * argument and returns the message instead of a partial result. checkDataSet then makes a trial
 * load of the context.
 */
#include "shell/startup/command_line.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "family/context.h"
#include "rt/codepage.h"
#include "shell/system_today.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

// The fixed texts of the messages go through this conversion; options and paths from the command
// line are appended as they came.
std::string utf8(const std::string& stored) { return rt::cp852ToUtf8(rt::fromBackquote(stored)); }

std::string usageLine() { return utf8("Ux`ycie: vevevez [--root KATALOG] [--keys PLIK --screen PLIK]"); }

// Normalising works on the text alone: started in /work, "../dane/./x" becomes "/dane/x". If the
// absolute path cannot be formed, the path comes back as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

rt::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args, const std::string& defaultRoot) {
    CommandLine c;
    c.root = defaultRoot;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--root" || a == "--keys" || a == "--screen") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return rt::Result<CommandLine>::fail(utf8("Brak wartos`ci opcji ") + a + "\n" + usageLine());
            // The increment steps over the value, so the loop does not take it for an option. A
            // repeated --root replaces the earlier one.
            std::string value = absolute(args[++i]);
            if (a == "--root") {
                c.root = value;
            } else {
                std::error_code ec;
                // With an error code these tests return false instead of throwing, so a path that
                // cannot be examined is reported as missing.
                if (a == "--keys" && !fs::is_regular_file(value, ec))
                    return rt::Result<CommandLine>::fail(utf8("Brak pliku skryptu klawiszy: ") + value);
                // The screen goes into a file made at the start: into a
                // folder that is not there it would go nowhere, unseen.
                if (a == "--screen" && !fs::is_directory(fs::path(value).parent_path(), ec))
                    return rt::Result<CommandLine>::fail(utf8("Brak katalogu pliku ekranu: ") +
                                                         fs::path(value).parent_path().string());
                if (a == "--screen" && fs::is_directory(value, ec))
                    return rt::Result<CommandLine>::fail(utf8("W miejscu pliku ekranu jest katalog: ") + value);
                c.uiArgs.push_back(a);
                c.uiArgs.push_back(value);
            }
        } else {
            return rt::Result<CommandLine>::fail(utf8("Nieznana opcja: ") + a + "\n" + usageLine());
        }
    }
    // Needed for the default root, which may be relative.
    c.root = absolute(c.root);
    return c;
}

rt::Status checkDataSet(const std::string& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return rt::Status::fail(utf8("Brak katalogu danych ") + root +
                                utf8(" (zbio`r przykl`adowy tworzy make_demo; inny katalog wskax` opcja` --root)"));
    // loadContext is given no path, so the root must be set first. It stays set afterwards, while
    // the loaded context is dropped.
    family::setFamilyRoot(root);
    family::WorkingContext ctx;
    rt::Status loaded = family::loadContext(ctx, systemToday());
    if (!loaded) return rt::Status::fail(utf8(loaded.message()) + utf8(" (katalog danych ") + root + ")");
    return rt::Status::ok();
}

}  // namespace shell
