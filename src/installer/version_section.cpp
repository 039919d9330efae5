// USTAL_WERSJE and DOPUBLICA: values of saved-variables files of the
// installed system loaded into sixteen slots, tested, and new ones recorded
// for the installation's finish.

#include <cerrno>

#include "installer/enterprises.h"
#include "installer/file_names.h"
#include "installer/install_check.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "installer/script_files.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "script_library/script_library.h"

namespace installer {

namespace {

const char* const kSlots[] = {"u_zm1", "u_zm2", "u_zm3", "u_zm4", "u_zm5", "u_zm6", "u_zm7", "u_zm8",
                              "u_zm9", "u_zm0", "u_zmA", "u_zmB", "u_zmC", "u_zmD", "u_zmE", "u_zmF"};

struct Entry {
    std::string slot, file, variable, newValue;
    int line = 0;
    std::string text;  // the line's
};

}  // namespace

bool putSlot(const std::string& name, const rt::Value& value) {
    std::string n = rt::upper852(rt::trim(name));
    for (const char* s : kSlots)
        if (n == rt::upper852(s)) {
            rt::vars().declarePublic(s) = value;
            return true;
        }
    return false;
}

namespace {

struct VersionDefinition {
    rt::Value condition;  // nil: the condition holds
    int conditionLine = 0;
    // The first line named "warunek" (any case, blanks before its "=" or
    // not) that the section does not take as its condition, and why: the
    // section would pass it over, and the supplement would install where
    // its author said it must not.
    int strayCondition = 0;
    std::string strayWhy;
    std::vector<std::pair<rt::Value, int>> actions;
    std::vector<Entry> entries;
};

VersionDefinition parseVersionSection(const ScriptLines& lines) {
    VersionDefinition d;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ScriptLine& l = lines[i];
        const std::string& t = l.text;
        const size_t named = t.find('=');
        const bool condition = named != std::string::npos && rt::upper852(rt::trim(t.substr(0, named))) == "WARUNEK";
        if (t.rfind("warunek", 0) == 0 || condition) {
            const bool last = i + 1 == lines.size();
            if (t.size() > 12 && t[7] == '=' && last && t.rfind("warunek", 0) == 0) {
                d.condition = scriptClosure(l, t.substr(8));
                d.conditionLine = l.line;
            } else if (condition && !d.strayCondition) {
                d.strayCondition = l.line;
                d.strayWhy = t.rfind("warunek", 0) != 0 ? "warunek nie jest zapisany mal`ymi literami (warunek=)"
                             : t[7] != '='              ? "przed znakiem \"=\" warunku stoi odste`p (warunek=)"
                             : !last                    ? "warunek nie jest ostatnia` linia` sekcji [wer]"
                                                        : "linia warunku ma 12 znako`w lub mniej";
            }
        } else if (t.rfind("blok=", 0) == 0) {
            std::string e = rt::trim(t.substr(5));
            if (!e.empty()) d.actions.push_back({scriptClosure(l, e), l.line});
        } else if (size_t eq = t.find('='); eq != std::string::npos) {
            size_t bar1 = t.find('|', eq + 1);
            if (bar1 == std::string::npos) continue;
            size_t bar2 = t.find('|', bar1 + 1);
            Entry e;
            e.line = l.line;
            e.text = t;
            e.slot = rt::trim(t.substr(0, eq));
            e.file = rt::trim(t.substr(eq + 1, bar1 - eq - 1));
            e.variable = rt::trim(t.substr(bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1));
            if (bar2 != std::string::npos) e.newValue = rt::trim(t.substr(bar2 + 1));
            if (e.file.empty()) throw unnamedFile(l.line, kVersionFile);
            if (!e.slot.empty() && !e.variable.empty()) d.entries.push_back(std::move(e));
        }
    }
    return d;
}

}  // namespace

// A line named "warunek" that the section would not take as its condition
// refuses the script.  Every file an entry names is one of the installed
// system: it is read, and rewritten when the installation finishes.  One
// that stands must be read whole: READ_MEM would give the empty text for
// every variable of a damaged file, and WRITE_MEM leave it as it is, so
// that the condition would fail on values never read, or the installation
// finish with its version never recorded.
void checkVersionSection(const ScriptLines& lines, const ScriptFiles& files) {
    const std::string& dst = files.system();
    const VersionDefinition d = parseVersionSection(lines);
    if (d.strayCondition)
        throw scriptError(d.strayCondition, d.strayWhy +
                                                ": sekcja [wer] pomine`l`aby ten warunek, a uzupel`nienie zostal`oby "
                                                "zainstalowane bez jego sprawdzenia");
    for (const Entry& e : d.entries) {
        const ScriptLine line{e.file, e.line};
        files.needWithin(line, kVersionFile, e.file, files.in(dst, e.file), dst);
        files.needName(line, kVersionFile, e.file, false, {dst + e.file});
        // The variable is an expression over the file's variables (READ_MEM),
        // one that does not compile read as the empty text.
        scriptValue({e.text, e.line}, e.variable);
        // Not there, the section fails, as the script expects; a directory
        // in its place is no file that could be read or written.
        const bool folder = dirExists(dst + e.file);
        if (!fileExists(dst + e.file) && !folder) continue;
        if (std::string why = folder ? rt::systemReason(EISDIR) : script_library::savedVariablesFault(dst + e.file);
            !why.empty())
            throw scriptError(e.line, std::string(kVersionFile) + " " + e.file + ": " + why +
                                          "; nalex`y go odtworzyc` z kopii zapasowej");
    }
}

void guardVersionFiles(const ScriptLines& lines, ScriptFiles& files) {
    for (const Entry& e : parseVersionSection(lines).entries)
        files.guard(files.in(files.system(), e.file), e.line,
                    "plik wersji z linii " + std::to_string(e.line) + " (" + e.text +
                        "): kopia by zasta`pil`a wersje`, kto`ra` instalacja sprawdza i zapisuje",
                    ScriptFiles::Guard::Always);
}

bool versionSection(const ScriptLines& lines, const std::string& dst) {
    for (const char* s : kSlots) rt::vars().declarePublic(s) = rt::Value("");
    rt::vars().declarePublic("u_dst_path") = rt::Value(dst);

    const VersionDefinition d = parseVersionSection(lines);
    forgetEmptySlots();
    bool result = true;
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const Entry& e = d.entries[i];
        std::string path = dst + e.file;
        if (!fileExists(path)) {
            // No message of the section's own, as scripts expect; but a
            // closure that fails on a slot left empty is told its likely
            // cause.
            EmptySlots empty{path, e.line, e.text, {}};
            for (size_t k = i; k < d.entries.size(); ++k) empty.slots.push_back(d.entries[k].slot);
            noteEmptySlots(std::move(empty));
            result = false;
            break;
        }
        putSlot(e.slot, rt::functions().call("READ_MEM", {rt::Value(path), rt::Value(e.variable)}));
    }
    for (auto& [block, line] : d.actions) callClosure(block, line);
    bool holds = d.condition.isBlock() ? callCondition(d.condition, d.conditionLine) : true;
    if (!holds || !result) return false;
    // The new values are recorded when the whole installation has succeeded
    // (the run's finish): written now, they would mark the system upgraded
    // before the sections after this one have made it so.
    InstallRun* run = InstallRun::current();
    if (!run) throw rt::Error("Sekcja wersji poza instalacja`");
    for (const Entry& e : d.entries)
        if (!e.newValue.empty()) run->addVersionWrite({dst + e.file, e.variable, e.newValue});
    return true;
}

}  // namespace installer
