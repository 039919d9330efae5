#include "forms/kit/run_opening.h"

#include "db/field_list.h"
#include "family/fun_tables.h"
#include "family/layout_names.h"
#include "family/payroll.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_skeleton.h"
#include "forms/kit/run_variables.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace forms {

const RunTables kEmployerTables{
    "MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS |ZAKLAD | WLASNOSC | SKARBOWY ", "ssssssssss"};
const RunTables kInformationTables{
    "MAIN | SLOWNIK | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY | SL_KRAJ",
    "ssssssssssss"};
// The annual runs write the differences into DANE_WE: it and the rest are
// opened shared for writing, the archive for reading only.
const RunTables kAnnualTables{
    "MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | "
    "SKARBOWY ",
    "SSSSsSSSSSSS"};
const RunTables kAnnualTablesWithCountries{
    "MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY "
    "| "
    "SL_KRAJ",
    "SSSSsSSSSSSSS"};
// The employee's record is still locked while his statement is made.
const RunTables kStatementTables{"MAIN | SLOWNIK | STATUS | PODATNIK | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC",
                                 "ssssssss"};

FormRun::FunctionTables::FunctionTables() {
    bool prepared = false;
    damage = family::prepareFunctionTablesForRun(prepared);
    if (!prepared && damage.empty()) storedMessage(rt::Value("Wysta`pil` bl`a`d przy inicjacji funkcji tablicowych !"));
}

FormRun::FunctionTables::~FunctionTables() { family::releaseFunctionTables(); }

bool originalAsked(const rt::Value& oryginal) { return oryginal.isLogical() && oryginal.asBool(); }

FormRun::FormRun(std::string_view layoutCode, bool original) : context_(family::layoutName(layoutCode)) {
    context_.original = original;
    runvar::oryginal().declare(original);
    runvar::same_xml().declare(false);
}

bool FormRun::openRun(const RunTables& tables, RunNeeds needs) {
    if (needs.declarations) writer_.emplace();
    // The tables, their indexes and the payroll data lie in a few
    // directories: each is listed once while they are opened.
    std::optional<rt::CachedListings> opening(std::in_place);
    // A run computes only from whole tables in their orders: a table that
    // is damaged (the tax tables' too), or an order that cannot be had,
    // ends it here, before its first employee, with its window saying
    // which table and why.
    std::vector<std::string> failure;
    if (needs.functionTables) failure = functionTables_.emplace().damage;
    if (failure.empty())
        tables_.emplace(tables.list, tables.modes, family::SetOpening{.ordersRequired = true, .failure = &failure});
    if (!failure.empty() || !tables_->isOpen()) {
        opening.reset();
        report().endBeforeFirst(std::move(failure));
        context_.finish();
        return false;
    }
    if (!plantFound()) return false;
    family::loadPayrollCatalogue(1);
    return true;
}

db::Table* openMainTable() {
    static const db::FieldList main("main", {});
    return main.table();
}

db::Table& mainTable() {
    db::Table* t = openMainTable();
    if (!t) throw rt::Error(rt::fromBackquote("baza pracowniko`w nie jest otwarta"));
    return *t;
}

}  // namespace forms
