// KOPIUJ_PLIKI: the copy sections, one file per line, into one target or
// into the folder of every enterprise of the installed system.

#include <ctime>

#include "installer/enterprises.h"
#include "installer/file_names.h"
#include "installer/install_check.h"
#include "installer/installer.h"
#include "installer/script_files.h"
#include "rt/codepage.h"
#include "rt/text.h"

namespace installer {

namespace {

struct CopyLine {
    const ScriptLine* line;
    std::string source, target;                // each without the one leading "\" it may have
    std::string writtenSource, writtenTarget;  // as the line writes them
    int attributes = -999;                     // left alone
    std::string date, time;
    rt::Value condition;  // nil: copy always
};

std::string field(const std::string& t, size_t from, size_t to) {
    if (from == std::string::npos) return {};
    return t.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

int attributeValue(const std::string& field) {
    std::string up = rt::upper852(field);
    if (up == "NIL") return -999;
    if (up == "BRAK") return 0;
    int v = 0;
    for (auto [letter, bit] : {std::pair{'R', 1}, {'H', 2}, {'S', 4}, {'A', 32}})
        if (field.find(letter) != std::string::npos) v += bit;
    return v;
}

namespace {

CopyLine parseCopyLine(const ScriptLine& l) {
    const std::string& t = l.text;
    CopyLine c{&l, {}, {}, {}, {}, -999, {}, {}, {}};
    size_t b[5];
    b[0] = t.find('|');
    for (int i = 1; i < 5; ++i) b[i] = b[i - 1] == std::string::npos ? std::string::npos : t.find('|', b[i - 1] + 1);
    if (b[0] == std::string::npos) {
        c.target = rt::trim(t);
    } else {
        c.source = rt::trim(t.substr(0, b[0]));
        c.target = rt::trimLeft(field(t, b[0] + 1, b[1]));
        if (b[1] == std::string::npos) c.target = rt::trim(c.target);
    }
    c.target = rt::trimRight(c.target);  // the file calls drop trailing blanks
    if (b[1] != std::string::npos) c.attributes = attributeValue(field(t, b[1] + 1, b[2]));
    if (b[2] != std::string::npos) {
        std::string d = field(t, b[2] + 1, b[3]);
        if (d.size() == 8 && d != "NIL") c.date = d;
    }
    if (b[3] != std::string::npos) {
        std::string tm = field(t, b[3] + 1, b[4]);
        if (tm.size() == 8 && tm != "NIL") c.time = tm;
    }
    if (!c.time.empty() && c.date.empty()) {
        std::time_t now = std::time(nullptr);
        std::tm lt{};
        localtime_r(&now, &lt);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
        c.date = buf;
    }
    if (b[4] != std::string::npos) c.condition = scriptClosure(l, t.substr(b[4] + 1));
    c.writtenSource = c.source;
    c.writtenTarget = c.target;
    if (!c.source.empty() && c.source[0] == '\\') c.source.erase(0, 1);
    if (!c.target.empty() && c.target[0] == '\\') c.target.erase(0, 1);
    return c;
}

bool isStatus(const std::string& t, char sign) { return rt::upper852(t) == std::string("STATUS=") + sign + "PRZEDS"; }

// A field of a copy line that is "*" and a path of its own.
bool isOwn(const std::string& field) { return !field.empty() && field[0] == '*'; }

// The source of a copy line: a path of its own, or a file of the origin
// directory.
std::string sourcePath(const CopyLine& c, const std::string& from) {
    return isOwn(c.source) ? c.source.substr(1) : from + c.source;
}

// The target of a copy line outside the per-enterprise mode.
std::string targetPath(const CopyLine& c, const std::string& to) {
    return isOwn(c.target) ? c.target.substr(1) : to + c.target;
}

// One copy with its date and attributes.  A copy that fails is reported and
// stops the section: the supplement is not in place.
bool copyOne(const CopyLine& c, const std::string& from, const std::string& to) {
    if (!copyOrTell(from, to, to)) return false;
    if (!c.date.empty() && !c.time.empty())
        rt::functions().call("E_SETFDATI", {rt::Value(to), rt::Value(c.date), rt::Value(c.time)});
    if (c.attributes >= 0)
        rt::functions().call("E_SETFATTR", {rt::Value(to), rt::Value(static_cast<double>(c.attributes))});
    return true;
}

}  // namespace

// The lines taken as copySection takes them, nothing copied: a source
// outside the directory the section copies from, or of the supplement and
// missing, a target outside the directory the section writes to, or in a
// folder that is not there (in any enterprise the copy goes to), onto a
// file another line works on (ScriptFiles::guard), or a name no file can
// have, refuses the script.  PRZEDS.DBF stands for the
// per-enterprise mode when it stands now, and must open (its walk would
// find no enterprise), a directory in its place too; it is held for the
// run from before its walk reads it (ScriptFiles::hold).
void checkCopySection(const ScriptLines& lines, const std::string& from, const std::string& to, ScriptFiles& files) {
    bool inEnterprises = false;
    for (const ScriptLine& l : lines) {
        const CopyLine c = parseCopyLine(l);
        if (!inEnterprises && isStatus(l.text, '+') &&
            (files.stands(to + "PRZEDS.DBF") || dirExists(to + "PRZEDS.DBF"))) {
            files.needEnterprises(l, to);
            inEnterprises = true;
            continue;
        }
        if (inEnterprises && isStatus(l.text, '-')) {
            inEnterprises = false;
            continue;
        }
        const std::string read = sourcePath(c, from);
        const bool ownSource = isOwn(c.source);
        files.needWithin(l, kSourceFile, ownSource ? read : c.source, files.own(read), from);
        files.needName(l, kSourceFile, ownSource ? read : c.writtenSource, ownSource, {files.own(read)});
        if (files.inSupplement(read)) files.needSource(l, read);
        // Copied into every enterprise's folder, the target is a name in
        // that folder, a "*" included.
        const bool ownTarget = !inEnterprises && isOwn(c.target);
        const std::string shown = ownTarget ? c.target.substr(1) : c.target;
        const std::string place = inEnterprises ? files.in(to, shown, true) : files.own(targetPath(c, to));
        files.needWithin(l, kTargetFile, shown, place, to);
        const std::vector<std::string> paths =
            ownTarget ? std::vector<std::string>{place} : files.pathsOf(to, c.target, inEnterprises);
        files.needName(l, kTargetFile, ownTarget ? shown : c.writtenTarget, ownTarget, paths);
        files.needFolder(l, kTargetFile, ownTarget ? shown : c.writtenTarget, paths);
        files.needUnguarded(l, kTargetFile, ownTarget ? shown : c.writtenTarget, place, paths);
        files.made(place);
    }
}

bool copySection(const ScriptLines& lines, const std::string& from, const std::string& to) {
    std::vector<CopyLine> copies;
    copies.reserve(lines.size());
    for (const ScriptLine& l : lines) copies.push_back(parseCopyLine(l));  // every expression before any copy

    std::optional<Enterprises> enterprises;
    bool result = true;
    for (const CopyLine& c : copies) {
        const std::string& t = c.line->text;
        if (!enterprises && isStatus(t, '+')) {
            enterprises.emplace(Enterprises::open(to));
            if (enterprises->isOpen()) continue;
            enterprises.reset();
        } else if (enterprises && isStatus(t, '-')) {
            enterprises.reset();
            continue;
        }
        std::string source = sourcePath(c, from);
        if (!fileExists(source)) {
            message({"Bl`a`d w okres`leniu pliku z`ro`dl`owego:", source}, 37);
            result = false;
            break;
        }
        if (c.condition.isBlock() && !callCondition(c.condition, c.line->line)) continue;
        if (!enterprises) {
            if (!copyOne(c, source, targetPath(c, to))) {
                result = false;
                break;
            }
            continue;
        }
        bool ok = enterprises->forEach([&](const std::string& folder) {
            // An enterprise without its folder is not installed here.
            if (!dirExists(to + folder)) return true;
            return copyOne(c, source, to + folder + c.target);
        });
        if (!ok) {
            result = false;
            break;
        }
    }
    return result;
}

}  // namespace installer
