// vevevez: the tax program.
//
//   vevevez [--root DIR] [--keys FILE --screen FILE]
//
// --root is the directory that drive C: of the family maps to (the one
// holding SYS_TOR\VOVOR.INI); without it the demo data set of the source
// tree is used.  --keys and --screen run the program headless on a key
// script and write the screen to a file.  Wrong options end with status 2,
// a data set the program cannot start on with status 1.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "declaration/declaration_tree.h"
#include "document/cairo_loader.h"
#include "document/xml_reader.h"
#include "family/context.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/official_form_front.h"
#include "family/screen/text_page_front.h"
#include "forms/register_vevevez.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "shell/startup/command_line.h"
#include "shell/startup/startup.h"
#include "tui/keyboard.h"
#include "tui/start.h"

int main(int argc, char** argv) {
    // A write past the file-size limit fails (EFBIG) and is told as a full
    // disk is, rather than ending the program in the middle of a run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before any thread of the program's own starts (the cairo loader's).
    document::startXmlReader();
    auto line = shell::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), VEVEVEZ_DEFAULT_ROOT);
    if (!line) {
        std::fprintf(stderr, "vevevez: %s\n", line.message().c_str());
        return 2;
    }
    if (rt::Status data = shell::checkDataSet(line->root); !data) {
        std::fprintf(stderr, "vevevez: %s\n", data.message().c_str());
        return 1;
    }
    const std::string root = line->root;
    std::vector<char*> rest{argv[0]};
    for (std::string& a : line->uiArgs) rest.push_back(a.data());
    rest.push_back(nullptr);
    int rc = static_cast<int>(rest.size()) - 1;

    try {
        tui::Session ui = tui::start(rc, rest.data());
        // The official forms' library and font are loaded on another core
        // while the clerk looks at the first screen, rather than by his
        // first form; not during the start itself, whose own use of the
        // dynamic loader (and a quick end's) would wait for cairo's loading.
        tui::atFirstWaitForPerson(document::startCairo);
        forms::registerVevevez(rt::functions());
        family::screen::installMessageHooks();
        declaration::setXmlTemplateDir(VEVEVEZ_DATA_DIR);
        family::screen::setFormLayoutDir(VEVEVEZ_DATA_DIR "/forms");
        family::screen::setTextTemplateDir(VEVEVEZ_DATA_DIR "/text");
        family::setFamilyRoot(root);
        shell::openProgramWindow();
        shell::runMain();  // ends the process through the family's program end
    } catch (const rt::Error& e) {
        tui::shutdown();
        std::fprintf(stderr, "vevevez: %s\n", rt::cp852ToUtf8(e.what()).c_str());
        return 1;
    }
    return 0;
}
