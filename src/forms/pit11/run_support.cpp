/*
 * Gives typed access to the run's variables, box cells and table fields: a read that finds
 * nothing, or a value of another type, falls back to a default, an empty text, zero or false.
 * Writes to cells are strict and go through `cell()`, which throws outside the vector. No state is
 * kept here; variables, work areas and functions are looked up on each call, so a field's value
 * depends on the record current at that moment. The box helpers build an argument list by position
 * and call the function by its name.
 */
#include "forms/pit11/run_support.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/vars.h"
#include "tui/keyboard.h"

namespace forms::pit11 {

// A variable of another type gives `def` just as a missing one does, so the caller cannot tell the
// two apart.
double varNum(std::string_view name, double def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isNumber() ? v->asNum() : def;
}
bool varBool(std::string_view name, bool def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isLogical() ? v->asBool() : def;
}
std::string varText(std::string_view name, const std::string& def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isText() ? v->asText() : def;
}
bool varIsLogical(std::string_view name) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isLogical();
}
void setVar(std::string_view name, rt::Value v) { rt::vars().assign(name, std::move(v)); }

rt::Array& dane() { return rt::vars().get("dane").asArray(); }
rt::Value& cell(size_t i) {
    rt::Array& d = dane();
    if (i == 0 || i > d.size()) throw rt::Error("dane: no cell " + std::to_string(i));
    return d[i - 1];
}
// Unlike `cell()`, an index of 0 or past the end gives "" here, so an optional cell can be probed
// without a throw.
std::string cellText(size_t i) {
    rt::Array& d = dane();
    if (i == 0 || i > d.size() || !d[i - 1].isText()) return {};
    return d[i - 1].asText();
}
void setCell(size_t i, rt::Value v) { cell(i) = std::move(v); }

// Takes two neighbouring cells, so `whole + 1` must exist too; if it does not, the throw comes
// after the first cell is already written.
void setPair(size_t whole, rt::Money amount) {
    setCell(whole, rt::Value(static_cast<double>(family::eInt(amount).zloty())));
    setCell(whole + 1, rt::Value(family::dajGrosze(amount)));
}
rt::Money roundedZloty(rt::Money amount) { return family::liczZaokr(amount, 1); }
void setWhole(size_t i, rt::Money amount) {
    setCell(i, rt::Value(static_cast<double>(roundedZloty(amount).zloty())));
}

rt::Value field(std::string_view alias, std::string_view name) {
    db::Table* t = db::areas().find(alias);
    if (!t) return {};
    int idx = t->fieldIndex(name);
    if (idx < 0) return {};
    return t->get(static_cast<size_t>(idx));
}
std::string fieldText(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    return v.isText() ? v.asText() : std::string();
}
std::string fieldTrim(std::string_view alias, std::string_view name) { return trim(fieldText(alias, name)); }
// A missing table or field reads as 0, the same as a stored zero.
double fieldNum(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    return v.isNumber() ? v.asNum() : 0;
}
bool fieldBool(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    return v.isLogical() && v.asBool();
}

// Strips spaces alone, not tabs; in a text of nothing but spaces `b` meets `e` and the result is
// empty.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
std::string display(std::string_view stored) { return rt::fromBackquote(stored); }
std::string removeHyphens(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '-') out += c;
    return out;
}
std::string ampEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}
std::string ampUnescape(std::string_view s) {
    std::string out(s);
    // Erasing four characters after the ampersand keeps the "&", and `++p` steps past it, so one
    // level is undone: "&amp;amp;" becomes "&amp;", not "&".
    for (size_t p = 0; (p = out.find("&amp;", p)) != std::string::npos; ++p) out.erase(p + 1, 4);
    return out;
}
std::string padLeft(const std::string& s, size_t width) {
    // A text already as wide as `width` is returned whole, never cut; "7" at width 2 becomes " 7".
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

rt::Value callByName(std::string_view name, std::initializer_list<rt::Value> args) {
    return rt::functions().call(name, args);
}
bool truthy(const rt::Value& v) { return v.isLogical() && v.asBool(); }
rt::Value lines(std::initializer_list<std::string> ls) {
    std::vector<rt::Value> items;
    for (const auto& l : ls) items.emplace_back(l);
    return rt::Value::array(std::move(items));
}
void kom3(const rt::Value& text, int row, int col, int n) {
    rt::Args a;
    a.push(text);
    // Arguments count by position, so giving `n` forces row and column in before it, a negative
    // one as 0.
    if (row >= 0 || col >= 0 || n >= 0) {
        a.push(row < 0 ? 0 : row);
        a.push(col < 0 ? 0 : col);
    }
    if (n >= 0) a.push(n);
    rt::functions().call("KOM3", a);
}
bool decyzja(const char* fn, bool def, const std::string& question, int row, int col, const rt::Value& comment) {
    rt::Args a;
    a.push(def);
    a.push(question);
    // A comment comes fifth, so row and column must hold their places, skipped when negative; with
    // none of the three given, the call ends after the question.
    if (row >= 0 || col >= 0 || !comment.isNil()) {
        if (row >= 0) a.push(row);
        else a.pushSkipped();
        if (col >= 0) a.push(col);
        else a.pushSkipped();
    }
    if (!comment.isNil()) a.push(comment);
    return truthy(rt::functions().call(fn, a));
}
int lastKey() { return tui::lastKey(); }

}  // namespace forms::pit11
