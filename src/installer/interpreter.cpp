// UAKTUALNIENIE and KOMUNIKAT: a script section by section under one
// success flag, and the closing section.

#include <memory>

#include "installer/conversion.h"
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

class Interpreter {
public:
    Interpreter(std::string src, std::string dst) : src_(withBackslash(std::move(src))), dst_(withBackslash(std::move(dst))) {}

    void header(Kind k, int line) {
        finish();
        kind_ = k;
        headerLine_ = line;
    }
    void add(const ScriptLine& l) { lines_.push_back(l); }
    // The section collected so far runs when the next header or the end of
    // the script is reached.
    void finish() {
        if (kind_ != None && kind_ != Closing && lines_.empty() && flag_) {
            // A working section without lines cannot be what its author meant.
            message({"Blad w skrypcie, linia " + std::to_string(headerLine_) + ":", "sekcja bez linii.",
                     "Instalacja zostanie przerwana."},
                    37);
            flag_ = false;
        }
        if (!lines_.empty()) run();
        lines_.clear();
    }
    bool flag() const { return flag_; }
    void fail() { flag_ = false; }

private:
    void run() {
        if (kind_ == None) return;
        if (kind_ != Closing && !flag_) return;
        if (int bad = firstDamagedLine(lines_)) {
            message({"Blad w skrypcie, linia " + std::to_string(bad) + ":", "niedozwolone znaki (uszkodzony plik ?).",
                     "Instalacja zostanie przerwana."},
                    37);
            flag_ = false;
            return;
        }
        try {
            switch (kind_) {
                case Version: flag_ = versionSection(lines_, dst_); break;
                case Copy: flag_ = copySection(lines_, src_, dst_); break;
                case Tables: flag_ = tableSection(lines_, src_, dst_); break;
                case CopyInSrc: flag_ = copySection(lines_, src_, src_); break;
                case CopyInDst: flag_ = copySection(lines_, dst_, dst_); break;
                case Closing: closingSection(lines_, flag_); break;
                case None: break;
            }
        } catch (const rt::Error& e) {
            message({e.what(), "Instalacja zostanie przerwana."}, 37);
            flag_ = false;
        }
    }

    std::string src_, dst_;
    bool flag_ = true;
    Kind kind_ = None;
    int headerLine_ = 0;
    ScriptLines lines_;
};

}  // namespace

bool runLines(const ScriptLines& lines, std::string src, std::string dst) {
    // What a killed conversion of an earlier run left is settled first; a
    // hand-over that still cannot be finished stops the script, whose tables
    // are then half old and half new.
    try {
        recoverConversions(withBackslash(dst));
    } catch (const rt::Error& e) {
        message({e.what(), "Instalacja zostanie przerwana."}, 37);
        return false;
    }
    Interpreter in(std::move(src), std::move(dst));
    for (const ScriptLine& l : lines) {
        if (Kind k = headerKind(l.text)) in.header(k, l.line);
        else in.add(l);
    }
    in.finish();
    return in.flag();
}

bool runScript(std::FILE* script, std::string src, std::string dst, Variant v) {
    ScriptReader reader(script, v == Variant::Patch);
    ScriptLines lines;
    for (ScriptLine l; reader.next(l);) lines.push_back(l);
    return runLines(lines, std::move(src), std::move(dst));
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
