#pragma once
// The bundled demo data set: a complete family data set and configuration
// made from code (the program's default when no other root is given, and
// the fixture of the tests).

#include <string>
#include <utility>
#include <vector>

namespace family {

// Which algorithm table the data set gets (demo_algorithms.cpp): the model
// set, which maps each box of the editor's catalogues to the payroll items
// its caption names (the demo's, and its template set "wzorzec"); or, for
// the tests that read every row of a form, a table that fills every row
// with an item some employee has, whatever the row's caption.
enum class DemoAlgorithms { Model, EveryRowFilled };

// One component of the table: a box key (seven characters) and the payroll
// item it adds over January to December of the year before the working
// year.
struct DemoAlgorithmRow {
    std::string key;
    std::string kod;
};
std::vector<DemoAlgorithmRow> demoAlgorithmRows(DemoAlgorithms set);

struct DemoOptions {
    // Employees of the first enterprise; the first thirty are the cases the
    // forms meet (dismissed, foreigners, a resident abroad, under 26, each
    // cost option, no tax data, contract workers), the rest are ordinary
    // employees for benchmarks.
    int employees = 30;
    // Months of payroll archive, ending with December of the archived year
    // (at most 24).
    int months = 24;
    // The year the archive closes with (December) and the working date
    // follows (20 January of the next year).  The people, their pay and
    // their payments are 2022's in every case; another year moves their
    // dates and the archive's years (the algorithm rows count their years
    // from the working date) and pays each month under the rules of the
    // year it is moved to (the rates, the reduction, the costs, the health
    // contribution deducted up to 2021, the youth relief from August 2019),
    // so that an annual form filed for another year is made from amounts
    // of its year.
    int archivedYear = 2022;
    // The variant of the form-output compares (form_outputs_data --variant)
    // meets what the demo leaves untried, each part its own switch:
    // the first enterprise's plants have a second name line (NAZWA2), so
    // that a company's long name is made;
    bool secondNameLines = false;
    // the first enterprise is a natural person's business in every year
    // (WLASNOSC), its owner in PODATNIK with all the forms read of him (NIP,
    // PESEL, names, birth date, tax office, address);
    bool naturalPersonPayer = false;
    // two more of the cases live abroad: Shevchenko has gone home to
    // Ukraine (a Ukrainian address, her Polish one still in her tax data)
    // and Kovalenko is taxed as a non-resident at his Polish address, each
    // with the Ukrainian passport's number.
    bool moreTaxpayersAbroad = false;
    // The algorithm table of both enterprises and of their template set.
    DemoAlgorithms algorithms = DemoAlgorithms::Model;
};

// The working date of the demo configuration is 20 January 2023 (of the
// year after the archived year): the archive is closed up to December 2022,
// so the annual forms for 2022 are the ones to run.

// Builds the data set under the host directory `hostDir` (the root that
// drive C: maps to): "SYS_TOR\VOVOR.INI", the system directory "VOVOR"
// with the shared tables, and the enterprises' directories below it (each
// with its own plants' ZAKLAD.DBF).  An
// existing data set there is replaced table by table.  Maps drive C: to
// `hostDir` and leaves the working context set to the demo's.  Returns ""
// on success, else what went wrong.
std::string makeDemo(const std::string& hostDir, const DemoOptions& options = {});

// The demo's payroll-item catalogue: code and name (stored notation), as
// DANEPLAC is made from it.
std::vector<std::pair<std::string, std::string>> demoPayrollItems();

}  // namespace family
