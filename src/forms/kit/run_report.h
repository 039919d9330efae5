#pragma once
// What a form run did, told once at its end:
// - how many official forms, PDF copies, text prints and e-declarations it
//   wrote and where, the first and the last of them (the output layer
//   notes each file once it is whole under its name, document::RunFiles);
// - the files it kept as they were at the clerk's word;
// - the files it could not write, and why;
// - every employee it passed over or left without a file of his, with why;
// - the numbers on the forms and files it made that the clerk is to check
//   (NumbersToCheck).
// The per-employee messages that would say the same (a form kept in a
// file, a difference not written) give way to it.
//
// The run owns its RunContext and passes it down to its walks and
// per-employee routines; the report is the context's.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/run_files.h"
#include "forms/kit/numbers_to_check.h"
#include "rt/value.h"

namespace declaration {
struct DeclarationEdition;
}

namespace forms {

// Why an employee got no form, or not all a run makes for him.
enum class PassOver {
    AllZero,               // every amount 0 and zero forms not wanted
    DataMissing,           // the data checks failed
    NoIdentifier,          // neither a PESEL nor a NIP
    NoForm,                // the form (or the file) was not made; the detail says why
    FileNotWritten,        // a file of his not written; the detail says which file and why
    DifferenceNotWritten,  // the annual difference not written into DANE_WE; the detail says why
    EarlierDifference,     // what became of the difference an earlier run left in DANE_WE; the detail says it
    Stopped,               // the run was stopped at him
    Failed,                // an error at him ended the run (the window tells the error)
    NotReached,            // the run was stopped before the walk came to him
};

class RunReport {
public:
    struct Entry {
        std::string who;               // number, surname, first name (stored notation)
        std::vector<std::string> why;  // stored notation
    };

    // The employee MAIN stands on passed over; `detail` (stored notation)
    // says more.  Reasons of the same employee in a row gather on one entry.
    // FileNotWritten puts him among the employees left without a file,
    // the others among those passed over.
    void passOver(PassOver why, std::string_view detail = {});
    void passOver(const std::string& who, PassOver why, std::string_view detail = {});
    // The same for an employee the walk went past already (a row of his
    // the file refused later): the reason joins his entry wherever it
    // stands, else he gets one at the end.
    void passOverLater(const std::string& who, PassOver why, std::string_view detail = {});
    // The employee MAIN stands on is dismissed and the walk did not take
    // him: the run's answer to the dismissed-employees question left him
    // out (dismissedQuestionAsked), or the form takes no dismissed
    // employees.  Each is named once: whether he was named now.
    bool leftOutDismissed();
    // The clerk was asked about dismissed employees (askDismissed), as the
    // window then says of those left out.
    void dismissedQuestionAsked() { dismissedAsked_ = true; }
    // Those named so no more: a run summing its employees into one
    // declaration was stopped and makes none.
    void forgetDismissed() { dismissed_.clear(); }
    // The run was stopped before its end (its text print is then not
    // written, document::RunFiles::stop).
    void stop() {
        stopped_ = true;
        files_.stop();
    }
    bool stopped() const { return stopped_; }
    // A line about the whole run (stored notation): a declaration not made
    // and why.
    void note(std::string storedLine);
    // The same in several lines, each begun on a line of the window (a
    // number the clerk compares, kept whole on a line of its own).
    void note(std::vector<std::string> storedLines);
    // The run ended before its first employee: the lines (stored notation)
    // say why, naming the table by its DOS name, what is wrong with it and
    // what to do; the window shows them first.
    void endBeforeFirst(std::vector<std::string> storedLines) { notStarted_ = std::move(storedLines); }

    // Every employee passed over, and why.
    const std::vector<Entry>& passedOver() const { return passedOver_; }
    // Every employee left without a file of his, and which and why: those
    // told so and the owners of the files that could not be written
    // (document::RunFiles::failures).
    std::vector<Entry> withoutFile() const;
    const document::RunFiles& files() const { return files_; }
    // The files counted as written that another run replaced since are
    // counted no more, and named (document::RunFiles::confirmOnDisk).
    void confirmFilesOnDisk() { files_.confirmOnDisk(); }
    // The PESEL and NIP numbers a person's forms and files carry that the
    // clerk is to check, named under a heading of their own.
    NumbersToCheck& numbers() { return numbers_; }

    // The window's lines in display form, at most a box's width each
    // (ui::kBoxWidth).
    std::vector<std::string> lines() const;
    // The window: `storedTitle` names the form; closes with a key.
    void show(const std::string& storedTitle) const;

private:
    static void addReason(Entry& entry, PassOver why, std::string_view detail);
    std::vector<Entry>& listOf(PassOver why) { return why == PassOver::FileNotWritten ? withoutFile_ : passedOver_; }

    document::RunFiles files_;  // from the run's start: every file it writes
    NumbersToCheck numbers_;
    std::vector<Entry> passedOver_, withoutFile_;
    std::vector<std::string> dismissed_;  // who, as in Entry
    bool dismissedAsked_ = false;
    std::vector<std::vector<std::string>> notes_;
    std::vector<std::string> notStarted_;
    bool stopped_ = false;
};

// The employee MAIN stands on as the report names him: his number, his
// surname and first name (stored notation).
std::string employeeNamed();

// A path on lines of its own in `out`, each indented by two blanks, broken
// after a separator to fit the window beside its indent, as the window
// names a folder or a file below a line.
void pathLines(std::vector<std::string>& out, const std::string& path);

// EDEKL of the run's box vector, for the edition the form registered
// (declarationOf in declaration_parts.h).  A declaration not written is the
// report's: the employee MAIN stands on named with why (`perEmployee`), or
// a line about the run's one declaration; one the clerk chose to keep as
// it was is counted with the kept files too.  A file the system refused
// is the run's record's (RunFiles::failures), named from there.  Without a
// report, EDEKL alone.  Whether the file was written (or handed over).
bool writeDeclaration(RunReport* report, const declaration::DeclarationEdition& edition, bool perEmployee);

// Whether the e-declaration is made: `pl_edekl` 3 always, 2 after the
// question "Utworzyc` E-deklaracje?".  A no leaves the employee MAIN
// stands on without his declaration (`perEmployee`), or the run without
// its one: the report says so.
bool declarationWanted(RunReport& report, bool perEmployee);

// The file records of the employee MAIN stands on, for the time of his
// forms: whose files the run notes (document::RunFiles::Owner).
class EmployeeFiles {
public:
    EmployeeFiles() : owner_(employeeNamed) {}

private:
    document::RunFiles::Owner owner_;
};

// What one form run keeps for its whole time, passed down to its walks
// and routines: its title, its report, what its questions settled and its
// stop.  Below the run these are read here, not from the family's
// variables of the same meaning (which stay only for the family's routines,
// the algorithms and the templates that read them: run_variables.h lists
// them with their readers).
class RunContext {
public:
    explicit RunContext(std::string storedTitle);
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    const std::string& title() const { return title_; }
    RunReport& report() { return report_; }
    const RunReport& report() const { return report_; }

    // Set by the run as its questions settle them.
    bool original = false;   // official forms are printed
    int year = 0;            // the income year (0 before it is known)
    bool dismissed = false;  // dismissed employees are taken too (the walks' inclusion rule)

    // The run makes files only: no printing device, and the shared data
    // check speaks of the file not written.  The check reads it by name
    // (`same_xml`), which this sets too.
    bool filesOnly() const { return filesOnly_; }
    void setFilesOnly(bool filesOnly);

    // What the run settles for its e-declarations, which their builders
    // read (the writer calls them back, with the run in progress,
    // currentRun()):
    std::string officeCode;       // the tax office's code: the payer's, or that of the person at hand
    std::string taxpayerCountry;  // the country code of the address of the person at hand
    // The correction's justification the clerk typed: three lines of 60
    // characters, blank until typed.
    rt::Value justification;

    // What the run does with each dismissed employee its walk does not take,
    // MAIN standing on him, besides naming him (an employer's declaration
    // adds up what it leaves out of itself); none by default.
    std::function<void()> dismissedNotTaken;

    // The stop of the run, asked for by the clerk or forced by what cannot
    // go on: the walk ends before its next employee, and the report says
    // the run was stopped.
    void stop() {
        stopped_ = true;
        report_.stop();
    }
    bool stopped() const { return stopped_; }
    // A warning the clerk let pass with the run going on (grosze in the
    // advances, costs the form cannot show): the grosze warning is not
    // given again in the run.
    void passWarning() { warningPassed_ = true; }
    bool warningPassed() const { return warningPassed_; }

    // The run's end, after its files are on disk: the forms drawn
    // meanwhile and the declarations handed to the writer's threads are
    // taken (what could not be written is told and not counted), and the
    // report shown.
    void finish();

private:
    std::string title_;
    RunReport report_;
    bool filesOnly_ = false;
    bool stopped_ = false;
    bool warningPassed_ = false;
};

// The run in progress (the context of the innermost FormRun); nullptr
// outside a run.  The builders of the e-declarations read through it what
// the run settled for them.
RunContext* currentRun();
// Makes `context` the run in progress for the life of the scope; the run
// before it is in progress again after it.
class CurrentRun {
public:
    explicit CurrentRun(RunContext& context);
    ~CurrentRun();
    CurrentRun(const CurrentRun&) = delete;
    CurrentRun& operator=(const CurrentRun&) = delete;

private:
    RunContext* outer_;
};

}  // namespace forms
