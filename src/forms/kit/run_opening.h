#pragma once
// The opening every form run starts with, written once: the run's private
// frame with the switches the family's routines read by name, the run's
// context (what its questions settle, handed to its walks and routines),
// the family's tables of the run opened for reading, the chosen plant
// found, the payroll items read (DANE_PLAC).
//
//     FormRun run(e.formCode, originalAsked(oryginal));   // the frame, the context, `oryginal`
//     if (!run.openRun(kEmployerTables)) return;
//     ... questions, walk ...                         // or runAnnual / runEmployer(run, ...)
//     run.context().finish();
//
// A way out before openRun leaves nothing open; after it the tables (and
// the function tables, the declaration writer's run) are closed when the
// FormRun goes.

#include <optional>
#include <string>
#include <vector>

#include "declaration/declaration_writer.h"
#include "family/table_sets.h"
#include "forms/kit/run_report.h"
#include "rt/vars.h"

namespace forms {

// The tables a run opens (the family's logical names) and a mode letter for
// each.  The runs write no table and lock no record: a lower-case letter
// opens shared for reading only, so that a clerk can make his forms from a
// read-only copy of the data (a mounted backup).
struct RunTables {
    const char* list;
    const char* modes;
};

// PIT-4R, PIT-8AR, PIT-4 and PIT-4 DW: the archive and the algorithms.
extern const RunTables kEmployerTables;
// PIT-11: the taxpayer data (MAIN_2) and the countries' dictionary too.
extern const RunTables kInformationTables;
// PIT-40 and PIT-8C: the annual differences (DANE_WE) besides; the
// edition decides whether the countries' dictionary is wanted.
extern const RunTables kAnnualTables;
extern const RunTables kAnnualTablesWithCountries;
// PIT-2: no amounts, the taxpayer data only.
extern const RunTables kStatementTables;

// What a run needs opened besides its tables.
struct RunNeeds {
    // The family's income-tax function tables, prepared before the tables
    // are opened and released when the run ends (a failure is told and
    // the run goes on, as the family's runs do; a damaged FUN_TABL ends
    // the run as any damaged table of it does).
    bool functionTables = false;
    // The declaration writer's run: the declarations handed to its threads
    // are waited for, and what failed told, when the run ends.
    bool declarations = false;
};

// The menu's `oryginal` as every run takes it: only a logical true asks
// for the official forms (absent, or of another type, it counts as false).
bool originalAsked(const rt::Value& oryginal);

class FormRun {
public:
    // The private frame of the run's variables and its context, named by
    // the form the run prints (`layoutCode`) as the clerk knows it
    // (family::layoutName: "PIT-11 (wzo`r 27)"), so that every form's
    // windows say it alike; the run in progress (currentRun) for its life.
    // `original` (official forms are printed) is the context's and the
    // frame's `oryginal`, which the shared data check reads by name, as it
    // reads `same_xml` (RunContext::setFilesOnly), declared here false.
    FormRun(std::string_view layoutCode, bool original);
    FormRun(const FormRun&) = delete;
    FormRun& operator=(const FormRun&) = delete;

    // The opening: `tables` opened (their directories listed once while
    // that lasts), the chosen enterprise and plant found, the payroll
    // items read.  false when a table could not be opened (a damaged
    // table, an order that cannot be had: the run's window says which and
    // why, and the run ends before its first employee) or the plant is not
    // found (the clerk was told why); the run then ends.
    bool openRun(const RunTables& tables, RunNeeds needs = {});

    RunContext& context() { return context_; }
    RunReport& report() { return context_.report(); }

private:
    // Made in this order and closed in the reverse: the tables first, the
    // function tables, the writer's run, the context, the variables last.
    rt::PrivateFrame frame_;
    RunContext context_;
    CurrentRun current_{context_};
    std::optional<declaration::WriterRun> writer_;
    // The family's income-tax function tables, released on every way out.
    class FunctionTables {
    public:
        FunctionTables();
        ~FunctionTables();
        FunctionTables(const FunctionTables&) = delete;
        FunctionTables& operator=(const FunctionTables&) = delete;
        // Why FUN_TABL, there but damaged, cannot be read; empty otherwise.
        std::vector<std::string> damage;
    };
    std::optional<FunctionTables> functionTables_;
    std::optional<family::TableSet> tables_;
};

// The table under "main", found by its alias once while the same tables
// stay open; nullptr when none is open.
db::Table* openMainTable();
// The same; a run whose tables are not open is an error (said in the
// clerk's words).
db::Table& mainTable();

}  // namespace forms
