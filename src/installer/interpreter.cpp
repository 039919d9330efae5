// UAKTUALNIENIE and KOMUNIKAT: a script section by section under one
// success flag, and the closing section.

#include <algorithm>
#include <iterator>

#include "installer/conversion.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "installer/kept_tables.h"
#include "installer/script_files.h"
#include "rt/error.h"
#include "rt/text.h"
#include "script_library/script_library.h"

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

// A section of the script: its kind and its lines.
struct Section {
    Kind kind;
    ScriptLines lines;
};

std::vector<Section> sectionsOf(const ScriptLines& lines) {
    std::vector<Section> out;
    Section cur{None, {}};
    for (const ScriptLine& l : lines) {
        if (Kind k = headerKind(l.text)) {
            out.push_back(std::move(cur));
            cur = Section{k, {}};
        } else {
            cur.lines.push_back(l);
        }
    }
    out.push_back(std::move(cur));
    return out;
}

bool isWorking(Kind k) { return k != None && k != Closing; }

// The actions of a closing section.
struct ClosingActions {
    rt::Value onTrue, onFalse;
    int trueLine = 0, falseLine = 0;
    std::vector<std::pair<rt::Value, int>> after;
};

ClosingActions parseClosingSection(const ScriptLines& lines) {
    ClosingActions a;
    for (const ScriptLine& l : lines) {
        const std::string& t = l.text;
        if (t.rfind("ok=", 0) == 0) {
            std::string e = rt::trim(t.substr(3));
            a.onTrue = e.empty() ? rt::Value() : scriptClosure(l, e);
            a.trueLine = l.line;
        } else if (t.rfind("blad=", 0) == 0) {
            std::string e = rt::trim(t.substr(5));
            a.onFalse = e.empty() ? rt::Value() : scriptClosure(l, e);
            a.falseLine = l.line;
        } else if (t.rfind("blok=", 0) == 0) {
            std::string e = rt::trim(t.substr(5));
            if (!e.empty()) a.after.push_back({scriptClosure(l, e), l.line});
        }
    }
    return a;
}

// The whole script read and every expression of it compiled before its
// first section runs, and the files it names looked at (script_files.h): a
// line that cannot run, found only when its section came, would stop the
// installation after the sections before it had changed the system.
// `keeps` gets the tables a conversion would lose values of (ScriptFiles::keep).
// With `run`, every table the script will open exclusively is taken by the
// run before the check reads it, and held to the run's end: a table another
// user has open (a clerk's program) would otherwise stop the installation
// half way, after the sections before it had changed the system, and one
// changed by someone between the check (or the clerk's answer to its
// question) and its conversion would be converted as the check never saw it.
void checkScript(const std::vector<Section>& sections, const std::string& src, const std::string& dst,
                 const std::string& script, std::vector<ScriptFiles::TableToKeep>& keeps, InstallRun* run) {
    for (const Section& s : sections)
        if (s.kind != None)
            if (int bad = firstDamagedLine(s.lines)) throw scriptError(bad, "niedozwolone znaki (uszkodzony plik ?)");
    CompileOnly compileOnly;
    ScriptFiles files(src, dst);
    if (run) files.setHolder([run](const std::string& path) { return run->hold(path); });
    files.setUnitsDone(InstallRun::unitsDoneBy(dst, script));
    std::vector<std::pair<std::string, std::string>> kept;
    for (const InstallRun::KeptTable& k : InstallRun::keptBy(dst, script)) kept.push_back({k.table, k.kept});
    files.setKeptBefore(std::move(kept));
    // A copy, before or after the section that works on a file, must not
    // replace it: the files of every such section are known first.  A
    // section that cannot be read is told in its turn below.
    for (const Section& s : sections) {
        try {
            if (s.kind == Version) guardVersionFiles(s.lines, files);
            if (s.kind == Tables) guardTableFiles(s.lines, files);
        } catch (const rt::Error&) {
            // Told when the section is checked, below.
        }
    }
    for (const Section& s : sections) {
        switch (s.kind) {
            case Version: checkVersionSection(s.lines, files); break;
            case Copy: checkCopySection(s.lines, src, dst, files); break;
            case CopyInSrc: checkCopySection(s.lines, src, src, files); break;
            case CopyInDst: checkCopySection(s.lines, dst, dst, files); break;
            case Tables: checkTableSection(s.lines, files); break;
            case Closing: parseClosingSection(s.lines); break;
            case None: break;
        }
    }
    keeps = files.tablesToKeep();
}

class Interpreter {
public:
    Interpreter(std::string src, std::string dst, InstallRun& run, const ScriptLines& script)
        : src_(std::move(src)), dst_(std::move(dst)), run_(run), script_(script) {}

    // Sections run in the order they stand; a working one only while every
    // one before it succeeded.  When the last working section has
    // succeeded, the run is finished (version values, time stamp) before
    // the closing sections that follow it see the flag.
    bool run(const std::vector<Section>& sections) {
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
    // A closing section failed after the installation was finished.
    bool closingFailed() const { return closingFailed_; }

private:
    void finish() {
        if (flag_ && !run_.finish()) flag_ = false;
        finished_ = flag_;
    }

    // A section without lines runs nothing, a script of headers alone
    // being a script with nothing to do.
    void runSection(const Section& s) {
        if (s.kind == None || s.lines.empty()) return;
        if (isWorking(s.kind) && !flag_) return;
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
            if (finished_) {
                // Everything is in place; only what the script does at its
                // end (a message, a question) did not happen.
                message({"Uzupel`nienie zostal`o zainstalowane, ale kon`cowy krok skryptu",
                         "nie powio`dl` sie`:", e.what()},
                        37);
                closingFailed_ = true;
                return;
            }
            std::vector<std::string> told{e.what()};
            if (const auto* fault = dynamic_cast<const ScriptError*>(&e)) {
                const std::vector<std::string> cause = likelyCauseOf(fault->line(), lineText(script_, fault->line()));
                told.insert(told.end(), cause.begin(), cause.end());
            }
            told.push_back("Instalacja zostanie przerwana.");
            message(told, 37);
            flag_ = false;
        }
    }

    std::string src_, dst_;
    InstallRun& run_;
    const ScriptLines& script_;
    bool flag_ = true;
    bool finished_ = false;
    bool closingFailed_ = false;
};

// The values a conversion could not carry, or cut, as lines of a message:
// for each table and field, the counts and the first values with their
// records.
std::vector<std::string> lossLines(const std::vector<script_library::ConversionLoss>& losses, size_t shown) {
    if (losses.empty()) return {};
    std::vector<std::string> lines{"Nie wszystkie wartos`ci przeniesiono do nowej struktury baz:"};
    for (size_t i = 0; i < losses.size() && i < shown; ++i) {
        const auto& l = losses[i];
        lines.push_back(l.table + ", pole " + l.field + ":");
        for (const bool cut : {false, true}) {
            const long count = cut ? l.cut : l.notCarried;
            if (!count) continue;
            std::string line = (cut ? "obcie`to " : "nie przeniesiono ") + std::to_string(count) + ":";
            long listed = 0;
            for (const auto& v : l.values) {
                if (v.cut != cut) continue;
                line += std::string(listed ? "," : "") + (v.record ? " rekord " + std::to_string(v.record) : "") +
                        " \"" + v.text + "\"";
                ++listed;
            }
            if (count > listed) line += " (pozostal`ych: " + std::to_string(count - listed) + ")";
            lines.push_back(line);
        }
    }
    if (losses.size() > shown) lines.push_back("Pozostal`ych po`l: " + std::to_string(losses.size() - shown) + ".");
    return lines;
}

// The end window of an installation with warnings: the values not carried
// and the tables kept; none when there is nothing to tell.
std::vector<std::string> warningLines(const std::vector<script_library::ConversionLoss>& losses,
                                      const std::vector<InstallRun::KeptTable>& kept) {
    if (losses.empty() && kept.empty()) return {};
    std::vector<std::string> lines{"Instalacja zakon`czona z ostrzex`eniami."};
    // Room for both on the screen: a table and field takes up to three lines.
    for (const std::string& l : lossLines(losses, kept.empty() ? 5 : 3)) lines.push_back(l);
    for (const std::string& l : keptLines(kept)) lines.push_back(l);
    return lines;
}

}  // namespace

Outcome runInstallation(const ScriptLines& lines, std::string src, std::string dst) {
    src = withBackslash(std::move(src));
    dst = withBackslash(std::move(dst));
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines) texts.push_back(l.text);
    script_library::takeConversionLosses();
    forgetEmptySlots();
    // The script's error block lives for its installation.
    struct ErrorBlockScope {
        rt::Value outer = errorBlock();
        ErrorBlockScope() { setErrorBlock(rt::Value()); }
        ~ErrorBlockScope() { setErrorBlock(outer); }
    } errorBlockScope;
    std::vector<Section> sections = sectionsOf(lines);
    const std::string script = scriptHash(texts);
    // The installation works alone from before its check to its end: a
    // second one is told that this one is at work whatever it is doing (its
    // check, the clerk's question, a conversion), and the tables the check
    // reads are held from then on (checkScript).  The lock file stays, empty,
    // as after every installation: one removed while another installer waits
    // to take it would let two run at once.
    InstallRun run(dst, src, script);
    if (run.lock() != InstallRun::Start::Run) return Outcome::Failed;
    std::vector<ScriptFiles::TableToKeep> keeps;
    try {
        checkScript(sections, src, dst, script, keeps, &run);
    } catch (const TableFailure& f) {
        // A table of the system the script cannot convert as it stands.
        std::vector<std::string> told = f.lines();
        told.insert(told.end(), {"Instalacji nie mox`na wykonac`: w systemie niczego nie zmieniono.",
                                 "Instalacja zostanie przerwana."});
        message(told, 37);
        return Outcome::Failed;
    } catch (const rt::Error& e) {
        message({e.what(), "Skryptu nie mox`na wykonac`: w systemie niczego nie zmieniono.",
                 "Instalacja zostanie przerwana."},
                37);
        return Outcome::Failed;
    }
    // Values the conversion would drop: installed only at the clerk's word
    // (but for tables a killed run of the script was let keep), each such
    // table kept whole before the first change.
    std::vector<ScriptFiles::TableToKeep> asked;
    std::copy_if(keeps.begin(), keeps.end(), std::back_inserter(asked),
                 [](const ScriptFiles::TableToKeep& k) { return !k.agreed; });
    if (!asked.empty() && !clerkAgreesToKeep(asked)) {
        message({"Instalacji nie wykonano: w systemie niczego nie zmieniono."});
        return Outcome::Failed;
    }
    const std::vector<InstallRun::KeptTable> toKeep = keptTablesOf(keeps);
    if (std::vector<std::string> why = roomForKeptCopies(toKeep); !why.empty()) {
        why.insert(why.end(), {"W systemie niczego nie zmieniono.", "Instalacja zostanie przerwana."});
        message(why, 37);
        return Outcome::Failed;
    }
    run.toKeep(toKeep);
    switch (run.start()) {
        case InstallRun::Start::Refused:
        case InstallRun::Start::Failed: return Outcome::Failed;
        case InstallRun::Start::Finished:
            // The tables the killed run kept are told as its own end would.
            if (run.keptTables().empty()) return Outcome::Installed;
            message(warningLines({}, run.keptTables()), 37);
            return Outcome::Warnings;
        case InstallRun::Start::Run:
        case InstallRun::Start::Resume:
        case InstallRun::Start::TakeOver: break;
    }
    if (!run.keepTables()) {
        run.abandon();
        return Outcome::Failed;
    }
    Interpreter in(src, dst, run, lines);
    if (!in.run(sections)) {
        run.abandon();
        return Outcome::Failed;
    }
    std::vector<script_library::ConversionLoss> losses = script_library::takeConversionLosses();
    // Not a clean success: the clerk must see what did not come across, and
    // where the tables it was in are kept.
    const std::vector<std::string> warnings = warningLines(losses, run.keptTables());
    if (!warnings.empty()) message(warnings, 37);
    return warnings.empty() && !in.closingFailed() ? Outcome::Installed : Outcome::Warnings;
}

bool checkLines(const ScriptLines& lines, std::string src, std::string dst) {
    src = withBackslash(std::move(src));
    dst = withBackslash(std::move(dst));
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines) texts.push_back(l.text);
    std::vector<ScriptFiles::TableToKeep> keeps;
    try {
        checkScript(sectionsOf(lines), src, dst, scriptHash(texts), keeps, nullptr);
    } catch (const rt::Error& e) {
        message({e.what()}, 37);
        return false;
    }
    return true;
}

bool runLines(const ScriptLines& lines, std::string src, std::string dst) {
    return runInstallation(lines, std::move(src), std::move(dst)) != Outcome::Failed;
}

Outcome runScript(std::FILE* script, std::string src, std::string dst, Variant v) {
    ScriptReader reader(script, v == Variant::Patch);
    ScriptLines lines;
    for (ScriptLine l; reader.next(l);) lines.push_back(l);
    const std::string name = scriptFileName(v);
    auto refuse = [](std::vector<std::string> why) {
        why.push_back("Niczego nie zainstalowano. Instalacja zostanie przerwana.");
        message(why, 37);
        return Outcome::Failed;
    };
    // Only CR LF ends a line: a script written with bare line feeds or bare
    // carriage returns would read as one line and install nothing while
    // looking done.
    if (int line = reader.loneLineFeed())
        return refuse({"Skrypt " + name + " ma w linii " + std::to_string(line) + " znak LF bez znaku CR przed nim.",
                       "Linie skryptu musza` kon`czyc` sie` para` znako`w CR LF",
                       "(skrypt zapisano w systemie, w kto`rym linie kon`czy sam znak LF ?)."});
    if (int line = reader.loneCarriageReturn())
        return refuse({"Skrypt " + name + " ma w linii " + std::to_string(line) + " znak CR bez znaku LF po nim.",
                       "Linie skryptu musza` kon`czyc` sie` para` znako`w CR LF",
                       "(skrypt zapisano w systemie, w kto`rym linie kon`czy sam znak CR ?)."});
    if (lines.empty()) return refuse({"Skrypt " + name + " jest pusty."});
    // Text without a single section header is no script of this installer
    // (a plain script given to the build that reads the scrambled one reads
    // as such text): it would install nothing and still leave its stamp.
    if (std::none_of(lines.begin(), lines.end(), [](const ScriptLine& l) { return headerKind(l.text) != None; }))
        return refuse({"Skrypt " + name + " nie ma x`adnej sekcji ([wer], [copy], [dbase] ...):",
                       "to nie jest skrypt instalacji albo plik jest uszkodzony."});
    return runInstallation(lines, std::move(src), std::move(dst));
}

void closingSection(const ScriptLines& lines, bool flag) {
    // Every action is made before any is run, so that a damaged line stops
    // the section before it has done anything.
    const ClosingActions a = parseClosingSection(lines);
    const rt::Value& action = flag ? a.onTrue : a.onFalse;
    if (action.isBlock()) callClosure(action, flag ? a.trueLine : a.falseLine);
    for (auto& [block, line] : a.after) callClosure(block, line);
}

}  // namespace installer
