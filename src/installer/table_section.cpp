// PRZETW_BAZY: the lines of a "[dbase]" section collected into conversion
// definitions, each run at its "-" line.  The check of a section before any
// change is table_check.cpp's.

#include "installer/conversion.h"
#include "installer/file_names.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"

namespace installer {

// Runs the closure and sorts its failures: a TableFailure goes up unchanged, while another error
// of a script line is handed to errorHandled, whose result stands in for the closure's value.
rt::Value Action::call() const {
    try {
        return fn();
    } catch (const TableFailure&) {
        throw;
    } catch (const rt::Error& e) {
        // Asked before the line is looked at, so an action without a script line is tested for a
        // table failure too.
        throwIfTableFailure(e);
        if (!line) throw;
        return errorHandled(e, line);
    }
}

// A condition must give a logical value; anything else, a value from errorHandled included, stops
// with an error naming the line.
bool Action::test() const {
    rt::Value v = call();
    if (!v.isLogical()) throw scriptError(line, "warunek nie daje wartos`ci logicznej");
    return v.asBool();
}

namespace {

// The expression is made into a block here, while the section is parsed, and the lambda keeps that
// block, so each later call runs it without going back to the text.
Action scriptAction(const ScriptLine& l, const std::string& expr) {
    rt::Value block = scriptClosure(l, expr);
    return Action{[block]() {
                      rt::Args none;
                      return block.asBlock()->call(none);
                  },
                  l.line, expr};
}

Action alwaysTrue() {
    return Action{[] { return rt::Value(true); }, 0, {}};
}

bool startsWith(const std::string& t, std::string_view key) { return t.rfind(key, 0) == 0; }

}  // namespace

// Gives pointers into this Conversion, which must therefore outlive the list and not have its
// action lists changed meanwhile. The order is fixed: the entry condition, the seven lists, then
// the conditions of the final copies.
std::vector<const Action*> Conversion::closures() const {
    std::vector<const Action*> out;
    auto add = [&out](const Action& a) {
        if (!a.text.empty()) out.push_back(&a);
    };
    add(entry);
    for (const std::vector<Action>* list : {&prepare, &start, &loopCondition, &recordCondition, &work, &move, &end})
        for (const Action& a : *list) add(a);
    for (const FinalCopy& f : finalCopies) add(f.condition);
    return out;
}

// Gathers lines into `c` and puts a copy in the result at each "-" line. Lines of no known key are
// passed over. A line that names no file where one is needed throws, so no partial list is
// returned.
std::vector<Conversion> parseTableSection(const ScriptLines& lines, int* unclosed) {
    std::vector<Conversion> runs;
    int open = 0;  // the first definition line since the last "-" line
    Conversion c;
    c.entry = alwaysTrue();
    // Keys whose lines are handled alike, each tied to the Conversion member its actions go to.
    // None is the beginning of another, so the order of the table does not matter.
    const std::pair<std::string_view, std::vector<Action> Conversion::*> lists[] = {
        {"base_blok=", &Conversion::prepare},
        {"rek_pocz=", &Conversion::start},
        {"rek_war=", &Conversion::recordCondition},
        {"rek_blok=", &Conversion::work},
        {"rek_przetw=", &Conversion::loopCondition},
        {"rek_mov=", &Conversion::move},
        {"rek_kon=", &Conversion::end},
    };
    for (const ScriptLine& l : lines) {
        const std::string t = rt::trim(l.text);
        // Cuts off as many characters as the key has, so it is right only once keyed() has matched
        // that key.
        auto value = [&](std::string_view key) { return t.substr(key.size()); };
        // Whether the line is of `key` (in the case the section takes it).
        // Such a line adds to the definition: one no "-" line follows is
        // never run.
        auto keyed = [&](std::string_view key, bool anyCase = false) {
            // With anyCase the line is raised to upper case but the key is not, so such a key must
            // be written in capitals.
            if (!startsWith(anyCase ? rt::upper852(t) : t, key)) return false;
            if (!open) open = l.line;
            return true;
        };
        if (keyed("STATUS=+PRZEDS", true)) {
            // Keeps the first line that asked for it when the status is repeated.
            if (!c.perEnterprise) c.perEnterpriseLine = l.line;
            c.perEnterprise = true;
        } else if (keyed("src_base=")) {
            std::string v = value("src_base=");
            size_t bar = v.find('|');
            // A line without "|" adds no source, yet keyed() has already marked the definition as
            // open.
            if (bar == std::string::npos) continue;
            std::string file = rt::trim(v.substr(0, bar)), alias = rt::trim(v.substr(bar + 1));
            if (file.empty()) throw unnamedFile(l.line, kSourceFile);
            if (!alias.empty()) c.sources.push_back({file, alias, l.line});
        } else if (keyed("dst_base=")) {
            std::string v = value("dst_base=");
            size_t bar = v.find('|');
            if (bar == std::string::npos) continue;
            std::string file = rt::trim(v.substr(0, bar));
            std::string rest = rt::trim(v.substr(bar + 1));
            std::string alias = rest;
            bool flag = false;
            // The optional third part sets the flag when PRZEDS stands anywhere in it, in any
            // case: "a.dbf|NOWA|+przeds" gives alias "NOWA" and flag true.
            if (size_t bar2 = rest.find('|'); bar2 != std::string::npos) {
                alias = rest.substr(0, bar2);
                flag = rt::upper852(rt::trim(rest.substr(bar2 + 1))).find("PRZEDS") != std::string::npos;
            }
            if (file.empty()) throw unnamedFile(l.line, kTargetFile);
            if (!rt::isBlank(alias)) c.destinations.push_back({file, alias, flag, l.line});
        } else if (keyed("index=")) {
            std::string v = value("index=");
            size_t bar = v.find('|');
            if (bar == std::string::npos) continue;
            std::string alias = rt::trim(v.substr(0, bar)), rest = v.substr(bar + 1);
            size_t bar2 = rest.find('|');
            if (bar2 == std::string::npos) continue;
            // The key takes everything after the second "|", so an index expression may itself
            // hold that character.
            std::string file = rt::trim(rest.substr(0, bar2)), key = rt::trim(rest.substr(bar2 + 1));
            if (file.empty()) throw unnamedFile(l.line, kIndexFile);
            if (alias.empty() || key.empty()) continue;
            auto entry = std::make_shared<rt::Array>(rt::Array{rt::Value(alias), rt::Value(file), rt::Value(key)});
            c.indexes->push_back(rt::Value(entry));
            // Pushed together with the index entry, so that the two lists stay in step and an
            // entry's line is found by its position.
            c.indexLines.push_back(l.line);
        } else if (keyed("war_we=")) {
            std::string e = rt::trim(value("war_we="));
            // A later war_we= replaces an earlier one, unlike the list keys, which add up; an
            // empty one changes nothing.
            if (!e.empty()) c.entry = scriptAction(l, e);
        } else if (keyed("kon_copy=")) {
            std::string v = rt::trim(value("kon_copy="));
            size_t bar = v.find('|');
            std::string source = v.substr(0, bar), rest = bar == std::string::npos ? "" : v.substr(bar + 1);
            std::string target = rest, cond = "{||.t.}";
            // Only the first "|" of the rest divides, so the bars of a block survive:
            // "a.dbf|b.dbf|{||x}" gives target "b.dbf" and condition "{||x}". With no third part
            // the copy is unconditional.
            if (size_t bar2 = rest.find('|'); bar2 != std::string::npos) {
                target = rest.substr(0, bar2);
                cond = rest.substr(bar2 + 1);
            }
            Action a = scriptAction(l, cond);
            // Dropped, the copy would not be made while the installation
            // went on to record the new version over the old table.
            const bool noSource = rt::isBlank(source), noTarget = rt::isBlank(target);
            if (noSource || noTarget)
                throw scriptError(l.line, std::string("kopia kon`cowa nie ma pliku ") +
                                              (noSource && noTarget ? "z`ro`dl`owego ani docelowego"
                                               : noSource           ? "z`ro`dl`owego"
                                                                    : "docelowego") +
                                              " (kon_copy=plik z`ro`dl`owy|plik docelowy)");
            c.finalCopies.push_back({rt::trimRight(source), rt::trim(target), a, l.line});
        } else if (startsWith(t, "-")) {
            // Closes the definition even when no line came before it; the result then gets a
            // Conversion without tables.
            open = 0;
            runs.push_back(c);
            // The next "-" runs only what its own lines define: starting over
            // keeps a conversion from being made twice.
            const bool perEnterprise = c.perEnterprise;
            const int perEnterpriseLine = c.perEnterpriseLine;
            c = Conversion();
            c.entry = alwaysTrue();
            // The status outlives the reset: given once, it holds for every later definition of
            // the section.
            c.perEnterprise = perEnterprise;
            c.perEnterpriseLine = perEnterpriseLine;
        } else {
            for (auto& [key, list] : lists)
                if (keyed(key)) {
                    std::string e = rt::trim(value(key));
                    // Repeated keys add their actions in the order of the lines.
                    if (!e.empty()) (c.*list).push_back(scriptAction(l, e));
                    break;
                }
        }
    }
    if (unclosed) *unclosed = open;
    return runs;
}

// Takes its section number from the run before parsing, then runs the conversions in order. The
// first that returns false ends the section, with the later ones not started.
bool tableSection(const ScriptLines& lines, const std::string& src, const std::string& dst) {
    InstallRun* run = InstallRun::current();
    if (!run) throw rt::Error("Sekcja przetwarzania baz poza instalacja`");
    const int section = run->nextTableSection();
    // Every line is read, and every expression made, before any table is
    // touched: a damaged line stops the section with nothing changed.
    std::vector<Conversion> runs = parseTableSection(lines);
    for (size_t i = 0; i < runs.size(); ++i)
        if (!runConversion(runs[i], src, dst, unitName(section, i + 1))) return false;
    return true;
}

}  // namespace installer
