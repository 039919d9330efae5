// zelvin: the supplement installer.
//
//   zelvin [--root DIR] [--keys FILE --screen FILE] [-katalog DIR | -koduj IN OUT]
//
// --root is the host directory that drive C: maps to (the one holding
// SYS_TOR); without it drive C: is the host's root.  The program is started
// in the supplement's directory, which must lie on drive C:.  --keys and
// --screen run it headless on a key script.  Wrong options end with status
// 2; otherwise the status is the one a script set with ERRORLEVEL.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "tui/start.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<std::string> ui{argv[0]}, values;
    std::string root = "/";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--root" || a == "--keys" || a == "--screen") && i + 1 >= argc) {
            std::fprintf(stderr, "zelvin: brak wartosci opcji %s\n", a.c_str());
            return 2;
        }
        if (a == "--root") root = argv[++i];
        else if (a == "--keys" || a == "--screen") ui.push_back(a), ui.push_back(argv[++i]);
        else values.push_back(a);
    }
    std::error_code ec;
    fs::path rootPath = fs::weakly_canonical(fs::absolute(root, ec), ec);
    fs::path here = fs::weakly_canonical(fs::current_path(ec), ec);
    if (!fs::is_directory(rootPath, ec)) {
        std::fprintf(stderr, "zelvin: katalog %s nie istnieje\n", root.c_str());
        return 2;
    }
    fs::path inside = here.lexically_relative(rootPath);
    if (inside.empty() || *inside.begin() == "..") {
        std::fprintf(stderr, "zelvin: biezacy katalog nie lezy w katalogu %s (dysk C:)\n", rootPath.c_str());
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
        if (!values.empty() && values[0] == "-koduj" && values.size() >= 3 && !values[1].empty() && !values[2].empty()) {
            installer::runInstaller(v, values);
            return installer::exitCode();
        }
        tui::Session session = tui::start(uiCount, uiArgs.data());
        installer::registerInstaller(rt::functions());
        installer::runInstaller(v, values);
    } catch (const rt::Error& e) {
        tui::shutdown();
        std::fprintf(stderr, "zelvin: %s\n", e.what());
        return 1;
    }
    return installer::exitCode();
}
