// UAKTUALNIENIE and KOMUNIKAT: a script section by section under one
// success flag, and the closing section.

#include <memory>

#include "console/console.h"
#include "installer/conversion.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "rt/error.h"
#include "rt/text.h"

namespace installer {

namespace {

enum Kind { None = 0, Version = 1, Copy = 2, Tables = 3, Closing = 4, CopyInSrc = 5, CopyInDst = 6 };

Kind headerKind(const std::string& line) {
    if (line == "[wer]") return Version;
    if (line == "[copy]") return Copy;
    if (line == "[dbase]") return Tables;
    if (line == "[koniec]") return Closing;
    if (line == "[copy_in_src]") return CopyInSrc;
    if (line == "[copy_in_dst]") return CopyInDst;
    return None;
}

std::string withBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

// A line holding a control character other than a tab is not script text:
// the file is damaged, or a plain script was given to the scrambled build.
int firstDamagedLine(const ScriptLines& lines) {
    for (const ScriptLine& l : lines)
        for (unsigned char c : l.text)
            if (c < 32 && c != '\t') return l.line;
    return 0;
}

// A section of the script: its kind, the line of its header, its lines.
struct Section {
    Kind kind;
    int headerLine;
    ScriptLines lines;
};

std::vector<Section> sectionsOf(const ScriptLines& lines) {
    std::vector<Section> out;
    Section cur{None, 0, {}};
    for (const ScriptLine& l : lines) {
        if (Kind k = headerKind(l.text)) {
            out.push_back(std::move(cur));
            cur = Section{k, l.line, {}};
        } else {
            cur.lines.push_back(l);
        }
    }
    out.push_back(std::move(cur));
    return out;
}

bool isWorking(Kind k) { return k != None && k != Closing; }

class Interpreter {
public:
    Interpreter(std::string src, std::string dst, InstallRun& run)
        : src_(std::move(src)), dst_(std::move(dst)), run_(run) {}

    // Sections run in the order they stand; a working one only while every
    // one before it succeeded.  When the last working section has
    // succeeded, the run is finished (version values, time stamp) before
    // the closing sections that follow it see the flag.
    bool run(const ScriptLines& lines) {
        std::vector<Section> sections = sectionsOf(lines);
        int lastWorking = -1;
        for (size_t i = 0; i < sections.size(); ++i)
            if (isWorking(sections[i].kind)) lastWorking = static_cast<int>(i);
        if (lastWorking < 0) finish();
        for (size_t i = 0; i < sections.size(); ++i) {
            runSection(sections[i]);
            if (static_cast<int>(i) == lastWorking) finish();
        }
        return flag_;
    }

private:
    void finish() {
        if (flag_ && !run_.finish()) flag_ = false;
    }

    void runSection(const Section& s) {
        if (s.kind == None) return;
        if (isWorking(s.kind) && !flag_) return;
        if (s.lines.empty()) {
            // A working section without lines cannot be what its author meant.
            if (isWorking(s.kind)) {
                message({"Bl`a`d w skrypcie, linia " + std::to_string(s.headerLine) + ":", "sekcja bez linii.",
                         "Instalacja zostanie przerwana."},
                        37);
                flag_ = false;
            }
            return;
        }
        if (int bad = firstDamagedLine(s.lines)) {
            message({"Bl`a`d w skrypcie, linia " + std::to_string(bad) + ":", "niedozwolone znaki (uszkodzony plik ?).",
                     "Instalacja zostanie przerwana."},
                    37);
            flag_ = false;
            return;
        }
        try {
            switch (s.kind) {
                case Version: flag_ = versionSection(s.lines, dst_); break;
                case Copy: flag_ = copySection(s.lines, src_, dst_); break;
                case Tables: flag_ = tableSection(s.lines, src_, dst_); break;
                case CopyInSrc: flag_ = copySection(s.lines, src_, src_); break;
                case CopyInDst: flag_ = copySection(s.lines, dst_, dst_); break;
                case Closing: closingSection(s.lines, flag_); break;
                case None: break;
            }
        } catch (const rt::Error& e) {
            message({e.what(), "Instalacja zostanie przerwana."}, 37);
            flag_ = false;
        }
    }

    std::string src_, dst_;
    InstallRun& run_;
    bool flag_ = true;
};

// The values a conversion could not carry, or cut, as lines of a message.
std::vector<std::string> lossLines(const std::vector<console::ConversionLoss>& losses) {
    std::vector<std::string> lines{"Instalacja zakon`czona z ostrzex`eniami.",
                                   "Nie wszystkie wartos`ci przeniesiono do nowej struktury baz:"};
    const size_t shown = 14;
    for (size_t i = 0; i < losses.size() && i < shown; ++i) {
        const auto& l = losses[i];
        std::string line = l.table + ", pole " + l.field + ":";
        if (l.notCarried) line += " nie przeniesiono " + std::to_string(l.notCarried);
        if (l.notCarried && l.cut) line += ",";
        if (l.cut) line += " obcie`to " + std::to_string(l.cut);
        lines.push_back(line);
    }
    if (losses.size() > shown) lines.push_back("... i " + std::to_string(losses.size() - shown) + " innych po`l.");
    return lines;
}

}  // namespace

Outcome runInstallation(const ScriptLines& lines, std::string src, std::string dst) {
    src = withBackslash(std::move(src));
    dst = withBackslash(std::move(dst));
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines) texts.push_back(l.text);
    console::takeConversionLosses();
    // The script's error block lives for its installation.
    struct ErrorBlockScope {
        rt::Value outer = errorBlock();
        ErrorBlockScope() { setErrorBlock(rt::Value()); }
        ~ErrorBlockScope() { setErrorBlock(outer); }
    } errorBlockScope;
    InstallRun run(dst, src, scriptHash(texts));
    switch (run.start()) {
        case InstallRun::Start::Refused:
        case InstallRun::Start::Failed: return Outcome::Failed;
        case InstallRun::Start::Finished: return Outcome::Installed;
        case InstallRun::Start::Run:
        case InstallRun::Start::Resume: break;
    }
    Interpreter in(src, dst, run);
    if (!in.run(lines)) {
        run.abandon();
        return Outcome::Failed;
    }
    std::vector<console::ConversionLoss> losses = console::takeConversionLosses();
    if (losses.empty()) return Outcome::Installed;
    // Not a clean success: the clerk must see what did not come across.
    message(lossLines(losses), 37);
    return Outcome::Warnings;
}

bool runLines(const ScriptLines& lines, std::string src, std::string dst) {
    return runInstallation(lines, std::move(src), std::move(dst)) != Outcome::Failed;
}

Outcome runScript(std::FILE* script, std::string src, std::string dst, Variant v) {
    ScriptReader reader(script, v == Variant::Patch);
    ScriptLines lines;
    for (ScriptLine l; reader.next(l);) lines.push_back(l);
    // Only CR LF ends a line: a script written with bare line feeds would
    // read as one line and install nothing while looking done.
    if (int line = reader.loneLineFeed()) {
        message({std::string("Skrypt ") + scriptFileName(v) + " ma w linii " + std::to_string(line) +
                     " znak LF bez znaku CR przed nim.",
                 "Linie skryptu musza` kon`czyc` sie` para` znako`w CR LF",
                 "(skrypt zapisano w systemie, w kto`rym linie kon`czy sam znak LF ?).",
                 "Niczego nie zainstalowano. Instalacja zostanie przerwana."},
                37);
        return Outcome::Failed;
    }
    return runInstallation(lines, std::move(src), std::move(dst));
}

void closingSection(const ScriptLines& lines, bool flag) {
    rt::Value onTrue, onFalse;
    int trueLine = 0, falseLine = 0;
    std::vector<std::pair<rt::Value, int>> after;
    // Every action is made before any is run, so that a damaged line stops
    // the section before it has done anything.
    for (const ScriptLine& l : lines) {
        const std::string& t = l.text;
        if (t.rfind("ok=", 0) == 0) {
            std::string e = rt::trim(t.substr(3));
            onTrue = e.empty() ? rt::Value() : scriptClosure(l, e);
            trueLine = l.line;
        } else if (t.rfind("blad=", 0) == 0) {
            std::string e = rt::trim(t.substr(5));
            onFalse = e.empty() ? rt::Value() : scriptClosure(l, e);
            falseLine = l.line;
        } else if (t.rfind("blok=", 0) == 0) {
            std::string e = rt::trim(t.substr(5));
            if (!e.empty()) after.push_back({scriptClosure(l, e), l.line});
        }
    }
    const rt::Value& action = flag ? onTrue : onFalse;
    if (action.isBlock()) callClosure(action, flag ? trueLine : falseLine);
    for (auto& [block, line] : after) callClosure(block, line);
}

}  // namespace installer
