// Script expressions, closures, messages and the enterprise-folder rule
// shared by the sections.

#include <algorithm>
#include <cctype>
#include <optional>

#include "installer/file_names.h"
#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "script_library/script_library.h"
#include "tui/keys.h"
#include "tui/ui/box_text.h"
#include "tui/ui/dialogs.h"
#include "tui/ui/screen_port.h"

namespace installer {

ScriptError::ScriptError(int line, const std::string& what)
    : rt::Error("Bl`a`d w skrypcie, linia " + std::to_string(line) + ": " + what), line_(line) {}

ScriptError scriptError(int line, const std::string& what) { return ScriptError(line, what); }

namespace {
std::optional<EmptySlots> g_emptySlots;

// Whether the expression `text` names the variable `name` (any case), not
// as a part of a longer name.
bool names(const std::string& text, const std::string& name) {
    const std::string t = rt::upper852(text), n = rt::upper852(name);
    auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = t.find(n); at != std::string::npos; at = t.find(n, at + 1))
        if ((at == 0 || !isNamePart(t[at - 1])) && (at + n.size() == t.size() || !isNamePart(t[at + n.size()])))
            return true;
    return false;
}
}  // namespace

std::string placeInScript(const std::string& subject, int line, const std::string& text) {
    return (subject.empty() ? std::string("Linia ") : subject + ", linia ") + std::to_string(line) + " skryptu (" +
           text + ").";
}

void noteEmptySlots(EmptySlots slots) { g_emptySlots = std::move(slots); }
void forgetEmptySlots() { g_emptySlots.reset(); }

std::vector<std::string> likelyCauseOf(int line, const std::string& text) {
    if (!g_emptySlots) return {};
    for (const std::string& slot : g_emptySlots->slots) {
        const rt::Value* v = rt::vars().find(slot);
        if (!names(text, slot) || !v || !v->isText() || !v->asText().empty()) continue;
        return {
            "Prawdopodobna przyczyna: nie ma pliku wersji " + g_emptySlots->file + ", kto`ry wskazuje linia " +
                std::to_string(g_emptySlots->line) + " (" + g_emptySlots->text + "),",
            "wie`c zmienna " + slot + " pozostal`a pusta (linia " + std::to_string(line) + " oczekuje jej wartos`ci)."};
    }
    return {};
}

namespace {
int g_compileOnly = 0;
}

CompileOnly::CompileOnly() { ++g_compileOnly; }
CompileOnly::~CompileOnly() { --g_compileOnly; }

rt::Value scriptValue(const ScriptLine& line, const std::string& expr) {
    rt::Expr compiled;
    try {
        compiled = rt::compile(expr);
    } catch (const rt::Error& e) {
        throw scriptError(line.line, e.what());
    }
    // A name no operation answers to would fail only when its closure is
    // called, after the sections before it have changed the system.
    if (std::vector<std::string> unknown = compiled.unknownFunctions(); !unknown.empty())
        throw scriptError(line.line, "nieznana funkcja " + unknown.front() + "() w \"" + expr + "\"");
    // So would an exit code the system cannot return, set at the end.
    for (const std::vector<rt::Value>& args : compiled.literalArguments("ERRORLEVEL"))
        if (!args.empty() && args[0].isNumber())
            if (std::string fault = exitCodeFault(args[0].asNum()); !fault.empty()) throw scriptError(line.line, fault);
    if (g_compileOnly) return rt::evaluate("{||.t.}");
    try {
        return compiled.eval();
    } catch (const rt::Error& e) {
        throw scriptError(line.line, e.what());
    }
}

rt::Value scriptClosure(const ScriptLine& line, const std::string& expr) {
    rt::Value v = scriptValue(line, expr);
    if (!v.isBlock()) throw scriptError(line.line, "wyrax`enie nie jest blokiem kodu: " + expr);
    return v;
}

rt::Value errorHandled(const rt::Error& e, int line) {
    static bool handling = false;
    rt::Value block = errorBlock();
    // A failure inside the error block itself is not handed to it again.
    if (!block.isBlock() || handling) throw scriptError(line, e.what());
    handling = true;
    try {
        rt::Args a;
        a.push(rt::Value(std::string(e.what())));
        rt::Value v = block.asBlock()->call(a);
        handling = false;
        return v;
    } catch (const rt::Error& inner) {
        handling = false;
        throw scriptError(line, inner.what());
    } catch (...) {
        handling = false;
        throw;
    }
}

rt::Value callClosure(const rt::Value& block, int line) {
    try {
        rt::Args none;
        return block.asBlock()->call(none);
    } catch (const rt::Error& e) {
        return errorHandled(e, line);
    }
}

bool callCondition(const rt::Value& block, int line) {
    rt::Value v = callClosure(block, line);
    if (!v.isLogical()) throw scriptError(line, "warunek nie daje wartos`ci logicznej");
    return v.asBool();
}

std::vector<std::string> messageLines(const std::vector<std::string>& lines, size_t width) {
    // Broken at a blank where one falls in the second half of the width,
    // so that a path or a reason goes on whole on the next line; a path too
    // long for that after a backslash.
    const ui::WrapRule rule{.width = width, .after = "\\", .shortest = width / 2};
    std::vector<std::string> out;
    for (const std::string& stored : lines)
        for (std::string& l : ui::wrapText(rt::fromBackquote(stored), rule)) out.push_back(std::move(l));
    return out;
}

bool copyOrTell(const std::string& from, const std::string& to, const std::string& shownTarget) {
    int err = 0;
    if (script_library::copyFile(from, to, true, err) == 0) return true;
    message({"Bl`a`d kopiowania pliku:", from, "do:", shownTarget, rt::systemReason(err)}, 37);
    return false;
}

void message(const std::vector<std::string>& lines, int set) {
    // The most lines a box shows whole, its title on the screen: what is
    // more comes page by page, a key for each (Esc closes the message), as
    // a box taller than the screen would lose its last lines.
    constexpr size_t kRows = ui::kTextRows;
    const std::vector<std::string> shown = messageLines(lines);
    const size_t perPage = kRows - 1;
    const size_t pages = shown.size() <= kRows ? 1 : (shown.size() + perPage - 1) / perPage;
    for (size_t page = 1; page <= pages; ++page) {
        const size_t from = pages == 1 ? 0 : (page - 1) * perPage;
        const size_t to = pages == 1 ? shown.size() : std::min(shown.size(), from + perPage);
        auto list = std::make_shared<rt::Array>();
        for (size_t i = from; i < to; ++i) list->push_back(rt::Value(shown[i]));
        if (pages > 1) list->push_back(rt::Value(ui::pageLine(page, pages)));
        rt::Args a;
        a.push(rt::Value(list));
        if (set) a.push(rt::Value(static_cast<double>(set)));
        rt::functions().call("KOM", a);
        if (page < pages && ui::port::lastKey() == tui::key::Esc) return;
    }
}

std::string enterpriseFolder(const std::string& storedCode) {
    if (rt::isBlank(storedCode)) return {};
    std::string code = storedCode;
    std::replace(code.begin(), code.end(), ' ', '_');
    // A code is a folder name of its own, by the rule of every part of a
    // file's name: nothing that reaches another folder or drive, no
    // wildcard, no control character.
    if (!namePartFault(code).empty()) return {};
    return "PRZEDS\\" + code + "\\";
}

}  // namespace installer
