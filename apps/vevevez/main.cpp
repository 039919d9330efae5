// vevevez: the tax program.
//
//   vevevez [--root DIR] [--keys FILE --screen FILE]
//
// --root is the directory that drive C: of the family maps to (the one
// holding SYS_TOR\VOVOR.INI); without it the demo data set of the source
// tree is used.  --keys and --screen run the program headless on a key
// script and write the screen to a file.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "algorithms/algorithms.h"
#include "db/db_functions.h"
#include "family/context.h"
#include "family/register_data.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/official_form_front.h"
#include "family/screen/register.h"
#include "family/xml_tree.h"
#include "forms/pit11/pit11_run.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "shell/declaration/register.h"
#include "shell/startup/register.h"
#include "shell/startup/startup.h"
#include "tui/functions.h"
#include "tui/start.h"


namespace {

int usage() {
    std::fprintf(stderr, "usage: vevevez [--root DIR] [--keys FILE --screen FILE]\n");
    return 2;
}

void registerAll(rt::Functions& f) {
    db::registerDb(f);
    tui::registerTui(f);
    family::registerFamilyData(f);
    family::registerFamilyScreen(f);
    family::registerXmlTree(f);
    algorithms::registerAlgorithms(f);
    shell::registerDeclarationServices(f);
    shell::registerShell(f);
    forms::pit11::registerPit11(f);
}

}  // namespace

int main(int argc, char** argv) {
    // --root is ours; everything else goes on to the screen's start, which
    // takes --keys and --screen and refuses nothing else we pass.
    std::string root = VEVEVEZ_DEFAULT_ROOT;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--root") {
            if (i + 1 >= argc) return usage();
            root = argv[++i];
        } else if (a == "--keys" || a == "--screen") {
            if (i + 1 >= argc) return usage();
            rest.push_back(argv[i]);
            rest.push_back(argv[++i]);
        } else {
            return usage();
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "vevevez: no data set in %s (make one with make_demo, or give --root DIR)\n",
                     root.c_str());
        return 1;
    }
    root = std::filesystem::absolute(root, ec).string();
    rest.push_back(nullptr);
    int rc = static_cast<int>(rest.size()) - 1;

    try {
        tui::Session ui = tui::start(rc, rest.data());
        registerAll(rt::functions());
        family::screen::installMessageHooks();
        family::setXmlTemplateDir(VEVEVEZ_DATA_DIR);
        family::screen::setFormLayoutDir(VEVEVEZ_DATA_DIR "/forms");
        family::setFamilyRoot(root);
        shell::appsys();
        shell::runMain();  // ends the process through the family's program end
    } catch (const rt::Error& e) {
        tui::shutdown();
        std::fprintf(stderr, "vevevez: %s\n", e.what());
        return 1;
    }
    return 0;
}
