#include "shell/params/parameter_file.h"

#include <filesystem>

#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/vars.h"

namespace shell {

namespace {

// The host path of the file; "" when `_path_spec` is unusable (no company
// loaded, an unmapped drive), in which case there is nothing to read and
// nowhere to write.
std::string hostPath() {
    std::string dos = parameterFilePath();
    if (dos.empty()) return {};
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return {};
    }
}

// The message box holds 74 characters a line: every line here fits it.
void tell(std::initializer_list<std::string> storedLines) {
    std::vector<std::string> lines;
    for (const auto& l : storedLines) lines.push_back(rt::fromBackquote(l));
    family::screen::message(lines, true, 0, 0, 37);
}

// A directory to name in a message: its end when it is too long, since the
// end tells which folder it is.
std::string shownDirectory(std::string dir) {
    const size_t room = 70;
    if (dir.size() > room) dir = "..." + dir.substr(dir.size() - (room - 3));
    return dir;
}

}  // namespace

std::string parameterFilePath() {
    rt::Value* spec = rt::vars().find("_path_spec");
    if (!spec || !spec->isText()) return {};
    return spec->asText() + kParameterFileName;
}

bool saveParameters() {
    std::string host = hostPath();
    if (host.empty()) {
        tell({"Nie mox`na zapisac` parametro`w: nieznany katalog danych."});
        return false;
    }
    try {
        rt::saveVariables(rt::vars(), host, rt::SaveFilter::Like, "pl_*");
        return true;
    } catch (const rt::Error&) {
        // A read-only data set (a mounted backup) or a full disk: the clerk
        // is told where, in the program's own words.
        rt::Value* spec = rt::vars().find("_path_spec");
        tell({"Nie mox`na zapisac` parametro`w do pliku vevevez.plt.",
              "Sprawdz` prawo zapisu i wolne miejsce w katalogu:",
              shownDirectory(spec && spec->isText() ? spec->asText() : std::string())});
        return false;
    }
}

size_t restoreParameters() {
    std::string host = hostPath();
    if (host.empty()) return 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) return 0;
    try {
        return rt::restoreVariables(rt::vars(), host, rt::RestoreMode::Additive);
    } catch (const rt::Error&) {
        // A cut or damaged file is refused whole (nothing changed); working
        // on with the defaults beats not starting at all, but the user must
        // know that the saved choices were not taken.
        tell({"Plik parametro`w vevevez.plt jest uszkodzony.", "Przyje`to wartos`ci domys`lne."});
        return 0;
    }
}

}  // namespace shell
