/*
 * Gives typed access by name to the run's variables and to fields of open tables. Reads fall back
 * to a default, an empty string or nil when the name is missing or holds another type, whereas
 * boxVector and setCellValue throw.
 */
#include "forms/pit4r/run_vars.h"

#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace forms::pit4r {

double varNumber(std::string_view name, double def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isNumber() ? v->asNum() : def;
}
bool varFlag(std::string_view name, bool def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isLogical() ? v->asBool() : def;
}
std::string varString(std::string_view name) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isText() ? v->asText() : std::string();
}
void setVariable(std::string_view name, rt::Value v) { rt::vars().assign(name, std::move(v)); }

// The reference is to the live array, so writes through it change `dane` itself.
rt::Array& boxVector() {
    rt::Value* d = rt::vars().find("dane");
    if (!d || !d->isArray()) throw rt::Error("PIT-4R: the run has no box vector");
    return d->asArray();
}
std::string cellString(size_t i) {
    rt::Array& d = boxVector();
    // The i >= 1 test must come first: i is unsigned, and i - 1 would wrap for cell 0.
    return i >= 1 && i <= d.size() && d[i - 1].isText() ? d[i - 1].asText() : std::string();
}
void setCellValue(size_t i, rt::Value v) {
    rt::Array& d = boxVector();
    if (i == 0 || i > d.size()) throw rt::Error("PIT-4R: no cell " + std::to_string(i));
    d[i - 1] = std::move(v);
}

// A missing or non-numeric `komunikat` reads as 0, which does not stop the run.
int runState() { return static_cast<int>(varNumber("komunikat")); }
void setRunState(int k) { setVariable("komunikat", k); }

rt::Value fieldValue(std::string_view alias, std::string_view field) {
    db::Table* t = db::areas().find(alias);
    if (!t) return {};
    int i = t->fieldIndex(field);
    return i >= 0 ? t->get(static_cast<size_t>(i)) : rt::Value();
}
std::string fieldString(std::string_view alias, std::string_view field) {
    rt::Value v = fieldValue(alias, field);
    return v.isText() ? v.asText() : std::string();
}

}  // namespace forms::pit4r
