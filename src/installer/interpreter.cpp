// UAKTUALNIENIE and KOMUNIKAT: an installation's steps (its lock, the
// check, the clerk's question, its start, the sections, the end window), a
// script section by section under one success flag, and the closing
// section.

#include <algorithm>
#include <optional>

#include "installer/install_check.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "installer/kept_tables.h"
#include "installer/refusal.h"
#include "rt/error.h"
#include "rt/text.h"
#include "script_library/script_library.h"

namespace installer {

namespace {

std::string withBackslash(std::string dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}

// The hash the journal names the script by.
std::string hashOf(const ScriptLines& lines) {
    std::vector<std::string> texts;
    for (const ScriptLine& l : lines) texts.push_back(l.text);
    return scriptHash(texts);
}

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
        if (s.kind == SectionKind::None || s.lines.empty()) return;
        if (isWorking(s.kind) && !flag_) return;
        try {
            switch (s.kind) {
                case SectionKind::Version: flag_ = versionSection(s.lines, dst_); break;
                case SectionKind::Copy: flag_ = copySection(s.lines, src_, dst_); break;
                case SectionKind::Tables: flag_ = tableSection(s.lines, src_, dst_); break;
                case SectionKind::CopyInSrc: flag_ = copySection(s.lines, src_, src_); break;
                case SectionKind::CopyInDst: flag_ = copySection(s.lines, dst_, dst_); break;
                case SectionKind::Closing: closingSection(s.lines, flag_); break;
                case SectionKind::None: break;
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
            tell({told, Closing::Stopped});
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

// A refusal told: the installation failed.
Outcome refused(const Refusal& refusal) {
    tell(refusal);
    return Outcome::Failed;
}

// The installation started as the plan says, the clerk having agreed: the
// room for the copies of the tables to keep counted (nothing is changed
// yet), the journal started (what a killed run left settled first), the
// copies made.  nullopt when the sections are to run, else how the
// installation ended (told).
std::optional<Outcome> start(InstallRun& run, const InstallPlan& plan) {
    const std::vector<InstallRun::KeptTable> toKeep = keptTablesOf(plan.keeps);
    if (std::vector<std::string> why = roomForKeptCopies(toKeep); !why.empty())
        return refused({why, Closing::NothingChanged});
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
    return std::nullopt;
}

// The end of an installation whose sections all ran: not a clean success
// while the clerk must see what did not come across, and where the tables
// it was in are kept.
Outcome endOf(const InstallRun& run, bool closingFailed) {
    const std::vector<std::string> warnings = warningLines(script_library::takeConversionLosses(), run.keptTables());
    if (!warnings.empty()) message(warnings, 37);
    return warnings.empty() && !closingFailed ? Outcome::Installed : Outcome::Warnings;
}

}  // namespace

Outcome runInstallation(const ScriptLines& lines, std::string src, std::string dst) {
    src = withBackslash(std::move(src));
    dst = withBackslash(std::move(dst));
    script_library::takeConversionLosses();
    forgetEmptySlots();
    // The script's error block lives for its installation.
    struct ErrorBlockScope {
        rt::Value outer = errorBlock();
        ErrorBlockScope() { setErrorBlock(rt::Value()); }
        ~ErrorBlockScope() { setErrorBlock(outer); }
    } errorBlockScope;
    const std::vector<Section> sections = sectionsOf(lines);
    const std::string script = hashOf(lines);
    // The installation works alone from before its check to its end: a
    // second one is told that this one is at work whatever it is doing (its
    // check, the clerk's question, a conversion), and the tables the check
    // reads are held from then on.  The lock file stays, empty, as after
    // every installation: one removed while another installer waits to take
    // it would let two run at once.
    InstallRun run(dst, src, script);
    if (run.lock() != InstallRun::Start::Run) return Outcome::Failed;
    const CheckResult checked = checkBeforeAnyChange(sections, src, dst, script, &run);
    if (checked.refusal) return refused(*checked.refusal);
    // Values the conversion would drop: installed only at the clerk's word
    // (but for tables a killed run of the script was let keep), each such
    // table kept whole before the first change.
    if (!clerkAgreesToKeep(checked.plan.asked())) return refused({{}, Closing::Declined});
    if (const std::optional<Outcome> ended = start(run, checked.plan)) return *ended;
    Interpreter in(src, dst, run, lines);
    if (!in.run(sections)) {
        run.abandon();
        return Outcome::Failed;
    }
    return endOf(run, in.closingFailed());
}

bool checkLines(const ScriptLines& lines, std::string src, std::string dst) {
    const CheckResult checked = checkBeforeAnyChange(sectionsOf(lines), withBackslash(std::move(src)),
                                                     withBackslash(std::move(dst)), hashOf(lines), nullptr);
    if (checked.refusal) message(checked.refusal->lines, 37);
    return !checked.refusal;
}

bool runLines(const ScriptLines& lines, std::string src, std::string dst) {
    return runInstallation(lines, std::move(src), std::move(dst)) != Outcome::Failed;
}

Outcome runScript(std::FILE* script, std::string src, std::string dst, Variant v) {
    ScriptReader reader(script, v == Variant::Patch);
    ScriptLines lines;
    for (ScriptLine l; reader.next(l);) lines.push_back(l);
    const std::string name = scriptFileName(v);
    auto refuse = [](std::vector<std::string> why) { return refused({std::move(why), Closing::NothingInstalled}); };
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
    if (std::none_of(lines.begin(), lines.end(),
                     [](const ScriptLine& l) { return headerKind(l.text) != SectionKind::None; }))
        return refuse({"Skrypt " + name + " nie ma x`adnej sekcji ([wer], [copy], [dbase] ...):",
                       "to nie jest skrypt instalacji albo plik jest uszkodzony."});
    return runInstallation(lines, std::move(src), std::move(dst));
}

void checkClosingSection(const ScriptLines& lines) { parseClosingSection(lines); }

void closingSection(const ScriptLines& lines, bool flag) {
    // Every action is made before any is run, so that a damaged line stops
    // the section before it has done anything.
    const ClosingActions a = parseClosingSection(lines);
    const rt::Value& action = flag ? a.onTrue : a.onFalse;
    if (action.isBlock()) callClosure(action, flag ? a.trueLine : a.falseLine);
    for (auto& [block, line] : a.after) callClosure(block, line);
}

}  // namespace installer
