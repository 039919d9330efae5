// The files of a script as the check before the first change sees them.

#include "installer/script_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/file_names.h"
#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace installer {

namespace {

// Where an enterprise's folder stands in the full form of a path made in
// every enterprise: no code is "?" (enterpriseFolder refuses it).
const char* const kAnyEnterprise = "?";

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// `path` is `dir` itself or lies below it (both in full form).
bool within(const std::string& path, const std::string& dir) {
    return !path.empty() && !dir.empty() && (path == dir || startsWith(path, dir + "\\"));
}

// Two places in full form name one file: part for part the same, an
// enterprise's folder ("?") standing for any.
bool samePlace(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    size_t i = 0, j = 0;
    for (;;) {
        const size_t ea = std::min(a.find('\\', i), a.size()), eb = std::min(b.find('\\', j), b.size());
        const std::string_view pa(a.data() + i, ea - i), pb(b.data() + j, eb - j);
        if (pa != pb && pa != kAnyEnterprise && pb != kAnyEnterprise) return false;
        if (ea == a.size() || eb == b.size()) return ea == a.size() && eb == b.size();
        i = ea + 1;
        j = eb + 1;
    }
}

// A table the installation could not take for itself, as lines of its
// refusal: why, and what the clerk can do about it.  Another program has it
// open, or the file may not be written (its rights, a medium that is not
// written to): the conversion replaces it.
std::vector<std::string> heldRefusal(const rt::Status& held) {
    std::vector<std::string> told{held.message() + "."};
    switch (held.errorNumber()) {
        case 0:
            told.push_back(
                "Instalacja potrzebuje jej na wyl`a`cznos`c`: nalex`y zakon`czyc` prace` z nia` w innych programach "
                "i uruchomic` instalacje` ponownie.");
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            told.push_back(
                "Instalacja zapisuje te` baze`: nalex`y nadac` plikowi prawo zapisu (albo przenies`c` system na "
                "nos`nik, na kto`rym mox`na zapisywac`) i uruchomic` instalacje` ponownie.");
            break;
        default: break;
    }
    return told;
}

}  // namespace

ScriptFiles::ScriptFiles(std::string src, std::string dst) : src_(std::move(src)), dst_(std::move(dst)) {}

// A DOS path taken from the current directory (the supplement's), in
// capitals, with "." and ".." worked out: "C:\SUPP\..\SYS\EXE" gives
// "C:\SYS\EXE".  "" when ".." would leave the drive's root, or when a
// drive is named anywhere but at the start ("C:\SYS\C:\OUT.EXE": the
// platform would take "C:" for a folder, and the copy would fail only when
// its section ran).
std::string ScriptFiles::full(const std::string& path) const {
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    std::string drive = src_.substr(0, 2);
    if (p.size() >= 2 && p[1] == ':' && rt::isDriveLetter(p[0])) {
        drive = p.substr(0, 2);
        p.erase(0, 2);
        if (p.empty() || p[0] != '\\') p = "\\" + p;
    } else if (p.empty() || p[0] != '\\') {
        p = src_.substr(2) + "\\" + p;
    }
    if (p.find(':') != std::string::npos) return {};
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= p.size()) {
        size_t end = p.find('\\', at);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(at, end - at);
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out = drive;
    for (const std::string& part : parts) out += "\\" + part;
    if (parts.empty()) out += "\\";
    return rt::upper852(out);
}

std::string ScriptFiles::in(const std::string& dir, const std::string& name, bool inEnterprises) const {
    return full(inEnterprises ? dir + "PRZEDS\\" + kAnyEnterprise + "\\" + name : dir + name);
}

std::string ScriptFiles::own(const std::string& path) const { return full(path); }

bool ScriptFiles::inSupplement(const std::string& path) const { return within(full(path), full(src_)); }

bool ScriptFiles::stands(const std::string& path) const {
    if (fileExists(path)) return true;
    const std::string p = full(path);
    const std::string any = std::string("\\") + kAnyEnterprise + "\\";
    for (const std::string& m : made_) {
        size_t at = m.find(any);
        if (at == std::string::npos) {
            if (p == m) return true;
            continue;
        }
        const std::string before = m.substr(0, at + 1), after = m.substr(at + any.size() - 1);
        if (p.size() > before.size() + after.size() && startsWith(p, before) && endsWith(p, after) &&
            p.find('\\', before.size()) == p.size() - after.size())
            return true;
    }
    return false;
}

void ScriptFiles::needSource(const ScriptLine& line, const std::string& path) const {
    if (dirExists(path))
        throw scriptError(line.line,
                          "nie mox`na otworzyc` pliku z`ro`dl`owego " + path + ": " + rt::systemReason(EISDIR));
    if (!stands(path)) throw scriptError(line.line, "nie ma pliku z`ro`dl`owego " + path);
}

void ScriptFiles::needName(const ScriptLine& line, const std::string& what, const std::string& name, bool ownPath,
                           const std::vector<std::string>& paths) const {
    const std::string why = nameFault(name, ownPath);
    if (why == kNoName) throw unnamedFile(line.line, what);
    // A name too long for the message box is shown by its end.
    const std::string shown = what + " " + displayName(name) + ": ";
    if (!why.empty()) throw scriptError(line.line, shown + why);
    for (const std::string& path : paths) {
        std::string host;
        try {
            host = rt::Path::toHost(path);
        } catch (const rt::Error&) {
            continue;  // a path the host cannot take at all lies outside (needWithin)
        }
        if (host.size() >= PATH_MAX)
            throw scriptError(line.line, shown + rt::systemReason(ENAMETOOLONG) + " (s`ciex`ka ma ponad " +
                                             std::to_string(PATH_MAX - 1) + " bajto`w)");
    }
}

void ScriptFiles::needFolder(const ScriptLine& line, const std::string& what, const std::string& name,
                             const std::vector<std::string>& paths) const {
    const std::string shown = what + " " + displayName(name) + ": ";
    for (const std::string& path : paths) {
        const std::string folder = rt::Path::directory(path);
        if (!dirExists(folder))
            throw scriptError(line.line,
                              shown + "nie ma katalogu " + displayName(folder) + " (instalacja nie tworzy katalogo`w)");
        if (dirExists(path)) throw scriptError(line.line, shown + rt::systemReason(EISDIR) + " " + displayName(path));
    }
}

ScriptFiles::EnterpriseList& ScriptFiles::walk(const std::string& dir) {
    const auto [at, fresh] = enterprises_.try_emplace(dir);
    EnterpriseList& found = at->second;
    if (fresh) {
        // Held before it is read: the enterprises walked now are those the
        // installation walks.
        if (holder_ && fileExists(dir + "PRZEDS.DBF"))
            if (const rt::Status held = holder_(dir + "PRZEDS.DBF"); !held) {
                found.fault = heldRefusal(held);
                return found;
            }
        std::string why;
        Enterprises list = Enterprises::open(dir, &why);
        if (!why.empty()) found.fault = {why + "."};
        // A code that names no plain folder is told when the section runs.
        if (list.isOpen())
            list.forEach(
                [&](const std::string& folder) {
                    found.list.push_back({folder, list.code()});
                    return true;
                },
                false);
    }
    return found;
}

const std::vector<ScriptFiles::Enterprise>& ScriptFiles::enterprisesOf(const std::string& dir) {
    return walk(dir).list;
}

void ScriptFiles::needEnterprises(const ScriptLine& line, const std::string& dir, bool mustStand) {
    std::vector<std::string> told = walk(dir).fault;
    const std::string table = dir + "PRZEDS.DBF";
    if (told.empty() && mustStand && !stands(table) && !dirExists(table))
        told = {"Nie ma bazy " + table + ": " + rt::systemReason(ENOENT) + ".",
                "Bez tabeli przedsie`biorstw definicja nie przetworzyl`aby x`adnej bazy."};
    if (told.empty()) return;
    told.insert(told.begin() + 1, placeInScript("Tabela przedsie`biorstw " + table, line.line, line.text));
    throw TableFailure(told);
}

std::string ScriptFiles::enterpriseOf(const std::string& dir, const std::string& path) {
    for (const Enterprise& e : walk(dir).list)
        if (within(full(path), full(dir + e.folder))) return e.code;
    return {};
}

std::vector<std::string> ScriptFiles::pathsOf(const std::string& dir, const std::string& name, bool inEnterprises,
                                              bool withPlant) {
    if (!inEnterprises) return {dir + name};
    std::vector<std::string> paths;
    for (const Enterprise& e : walk(dir).list)
        if (withPlant ? fileExists(dir + e.folder + "ZAKLAD.DBF") : dirExists(dir + e.folder))
            paths.push_back(dir + e.folder + name);
    return paths;
}

void ScriptFiles::hold(const std::string& path, const ScriptLine& line, const std::string& enterprise) {
    if (!holder_) return;
    const rt::Status held = holder_(path);
    if (held) return;
    std::vector<std::string> told = heldRefusal(held);
    told.insert(told.begin() + 1, placeInScript(enterprise.empty() ? std::string() : "Przedsie`biorstwo " + enterprise,
                                                line.line, line.text));
    throw TableFailure(told);
}

void ScriptFiles::keep(TableToKeep table) {
    for (TableToKeep& k : keeps_) {
        if (full(k.path) != full(table.path)) continue;
        for (const LostField& f : table.fields)
            if (std::none_of(k.fields.begin(), k.fields.end(), [&](const LostField& g) { return g.name == f.name; }))
                k.fields.push_back(f);
        return;
    }
    for (const auto& [path, kept] : keptBefore_)
        if (full(path) == full(table.path)) {
            table.kept = kept;
            table.agreed = true;
        }
    // A name no file has, nor a line makes, nor a copy of another table takes.
    if (table.kept.empty())
        table.kept = keptCopyOf(table.path, [&](const std::string& file) {
            if (stands(file) || dirExists(file)) return true;
            for (const TableToKeep& k : keeps_)
                if (full(k.kept) == full(file) || full(memoFileOf(k.kept)) == full(file)) return true;
            return false;
        });
    needRoomFor({{}, table.line}, kTargetFile, rt::Path::baseName(table.path), {table.kept, memoFileOf(table.kept)});
    keeps_.push_back(std::move(table));
}

void ScriptFiles::needWithin(const ScriptLine& line, const std::string& what, const std::string& shown,
                             const std::string& place, const std::string& dir, const std::string& other) const {
    const std::string inDir = full(dir), inOther = other.empty() ? std::string() : full(other);
    if (within(place, inDir) || within(place, inOther)) return;
    const std::string where =
        inOther.empty() || inOther == inDir ? "katalogiem " + dir : "katalogami " + dir + " i " + other;
    throw scriptError(line.line, what + " " + shown + " lex`y poza " + where);
}

void ScriptFiles::made(const std::string& place) {
    if (!place.empty()) made_.push_back(place);
}

bool ScriptFiles::unitDone(const std::string& unit) const {
    return std::find(unitsDone_.begin(), unitsDone_.end(), unit) != unitsDone_.end();
}

void ScriptFiles::guard(const std::string& place, int line, const std::string& what, Guard how) {
    if (!place.empty()) guarded_.push_back({place, line, what, how});
}

void ScriptFiles::needUnguarded(const ScriptLine& line, const std::string& what, const std::string& shown,
                                const std::string& place, const std::vector<std::string>& paths, bool final) const {
    for (const Guarded& g : guarded_) {
        if (final && g.how == Guard::Converted) continue;
        // A table, memo or index not there yet is made by the copy, which
        // destroys nothing (a new table that a conversion then fills).
        const bool replaces = g.how == Guard::Always
                                  ? samePlace(g.place, place)
                                  : std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
                                        return samePlace(g.place, full(p)) && fileExists(p);
                                    });
        if (replaces) throw scriptError(line.line, what + " " + displayName(shown) + " to " + g.what);
    }
}

void ScriptFiles::needRoomFor(const ScriptLine& line, const std::string& what, const std::string& name,
                              const std::vector<std::string>& made) const {
    const std::string shown =
        what + " " + displayName(name) + ": " + rt::systemReason(ENAMETOOLONG) + " (instalacja robi z niego plik ";
    for (const std::string& path : made) {
        const std::string part = rt::Path::baseName(path);
        if (rt::cp852ToUtf8(part).size() > kLongestNamePart)
            throw scriptError(line.line, shown + displayName(part) + ", kto`rego nazwa ma ponad " +
                                             std::to_string(kLongestNamePart) + " bajto`w)");
        std::string host;
        try {
            host = rt::Path::toHost(path);
        } catch (const rt::Error&) {
            continue;  // the file itself is no name the host takes: needName tells it
        }
        if (host.size() >= PATH_MAX)
            throw scriptError(line.line, shown + displayName(part) + ", kto`rego s`ciex`ka ma ponad " +
                                             std::to_string(PATH_MAX - 1) + " bajto`w)");
    }
}

}  // namespace installer
