// zelvin: the supplement installer.
//
//   zelvin [--root DIR] [--keys FILE --screen FILE] [-katalog DIR | -koduj IN OUT]
//
// --root is the host directory that drive C: maps to (the one holding
// SYS_TOR); without it drive C: is the host's root.  The program is started
// in the supplement's directory, which must lie on drive C:.  --keys and
// --screen run it headless on a key script.  A wrong command line (an
// unknown option, a missing value, an argument left over) ends with status
// 2; otherwise the status is the installation's (installer::runInstaller):
// 0 installed, or the code the script set with ERRORLEVEL; 1 failed or
// refused; 3 installed with warnings.  A headless run whose key script ran
// out, or had no answer to what was asked, ends with
// tui::kKeysExhaustedStatus (4).

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "tui/start.h"

namespace fs = std::filesystem;

namespace {

// A message in the notation, and a host name (already UTF-8) after it.
void tell(const std::string& stored, const std::string& host = {}, const std::string& more = {}) {
    std::fprintf(stderr, "zelvin: %s%s%s\n", rt::cp852ToUtf8(rt::fromBackquote(stored)).c_str(), host.c_str(),
                 rt::cp852ToUtf8(rt::fromBackquote(more)).c_str());
}

const char* const kUsage =
    "Ux`ycie: zelvin [--root KATALOG] [--keys PLIK --screen PLIK] [-katalog KATALOG | -koduj WEJS`CIE WYJS`CIE]";

}  // namespace

int main(int argc, char** argv) {
    // A copy past the file-size limit fails (EFBIG) and is told as a full
    // disk is, rather than ending the installation in the middle.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> ui{argv[0]}, values;
    std::string root = "/";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root" || a == "--keys" || a == "--screen") {
            if (i + 1 >= argc) {
                tell("Brak wartos`ci opcji ", a, std::string("\n") + kUsage);
                return 2;
            }
            if (a == "--root") root = argv[++i];
            else ui.push_back(a), ui.push_back(argv[++i]);
        } else if (values.empty() && (a == "-katalog" || a == "-koduj")) {
            // The switch and its values, whatever they begin with.  The
            // encoder's files must be named: without them the encoder would
            // not run and an installation would start in its place.
            values.push_back(a);
            for (int k = a == "-katalog" ? 1 : 2; k > 0; --k) {
                if (i + 1 >= argc || (a == "-koduj" && argv[i + 1][0] == '\0')) {
                    tell("Brak wartos`ci opcji ", a, std::string("\n") + kUsage);
                    return 2;
                }
                // A DOS path of the system: its letters in code page 852.
                values.push_back(rt::utf8ToCp852(argv[++i]));
            }
        } else if (a == "-katalog" || a == "-koduj") {
            tell("Nadmiarowy argument: ", a, std::string("\n") + kUsage);
            return 2;
        } else if (!a.empty() && a[0] == '-') {
            tell("Nieznana opcja: ", a, std::string("\n") + kUsage);
            return 2;
        } else {
            // Nothing takes it: it would be ignored, and the run would not
            // be the one asked for.
            tell("Nadmiarowy argument: ", a, std::string("\n") + kUsage);
            return 2;
        }
    }
    std::error_code ec;
    fs::path rootPath = fs::weakly_canonical(fs::absolute(root, ec), ec);
    fs::path here = fs::weakly_canonical(fs::current_path(ec), ec);
    if (!fs::is_directory(rootPath, ec)) {
        tell("Katalog ", root, " nie istnieje");
        return 2;
    }
    fs::path inside = here.lexically_relative(rootPath);
    if (inside.empty() || *inside.begin() == "..") {
        tell("Biex`a`cy katalog nie lex`y w katalogu ", rootPath.string(), " (dysk C:)");
        return 2;
    }
    rt::paths().mapDrive('C', rootPath.string());
    rt::paths().setCurrentDrive('C');

    std::vector<char*> uiArgs;
    for (std::string& a : ui) uiArgs.push_back(a.data());
    uiArgs.push_back(nullptr);
    int uiCount = static_cast<int>(uiArgs.size()) - 1;
    try {
        installer::Variant v = installer::variantOf(ZELVIN_BUILD);
        // The encoder writes one plain console line at most and opens no screen.
        if (!values.empty() && values[0] == "-koduj" && values.size() >= 3 && !values[1].empty() && !values[2].empty())
            return installer::runInstaller(v, values);
        tui::Session session = tui::start(uiCount, uiArgs.data());
        installer::registerInstaller(rt::functions());
        return installer::runInstaller(v, values);
    } catch (const rt::Error& e) {
        tui::shutdown();
        std::fprintf(stderr, "zelvin: %s\n", rt::cp852ToUtf8(e.what()).c_str());
        return installer::kExitFailed;
    }
}
