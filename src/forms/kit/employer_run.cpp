#include "forms/kit/employer_run.h"

#include <set>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "declaration/boxed_entry.h"
#include "family/screen/file_replacement.h"
#include "family/screen/official_form_front.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_setting.h"
#include "forms/kit/employer_payer.h"
#include "forms/kit/engine_notices.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_skeleton.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "rt/error.h"

namespace forms {

bool askEmployerPurpose(RunContext& context, bool justification, size_t correctionKindCell) {
    int purpose = askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"});
    if (purpose != 1 && purpose != 2) return false;
    setCell(employer_cell::kPurpose, tick(purpose));
    if (purpose == 2 && justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        declaration::editBoxedValues("Uzasadnienie przyczyn korekty", labels, context.justification);
    }
    if (purpose == 2 && correctionKindCell != 0) {
        const int kind = askChoice("Rodzaj korekty: ", {"Zwykl`a", "Unikanie opodatkowania"});
        setCell(correctionKindCell, kind == 1 || kind == 2 ? tick(kind) : std::string());
    }
    return true;
}

bool yearThenPurpose(RunContext& context, std::optional<int> year, bool justification, size_t correctionKindCell) {
    if (!year) return false;
    context.year = *year;
    setCell(employer_cell::kYear, padLeft(std::to_string(*year), 4));
    return askEmployerPurpose(context, justification, correctionKindCell);
}

void askDismissedEmployees(RunContext& context, const char* printFile) {
    db::areas().select("main");
    declareDeviceVariables(printFile);
    askDismissed(context, true);
}

std::optional<ChosenEmployees> chosenEmployees(const RunContext& context, const WalkRules& rules) {
    const int range = static_cast<int>(runvar::ky_zakres().num());
    if (range != 2 && range != 3) return std::nullopt;
    db::Table& main = mainTable();
    db::areas().select("main");
    ChosenEmployees c;
    for (main.goTop(); !main.eof(); main.skip(1)) c.all += included(rules.inclusion, context.dismissed);
    if (range == 3) {
        c.oneEmployee = true;
        OneEmployee one(main);
        if (one.found() && included(rules.inclusion, context.dismissed)) {
            c.chosen = 1;
            c.one = employeeNamed();
        }
        return c;
    }
    // The employees of the list, each once (a key that stands twice
    // names the same employees).
    std::set<uint32_t> taken;
    walkKeyListOf(
        main,
        [&] {
            if (included(rules.inclusion, context.dismissed)) taken.insert(main.recNo());
            return KeyListStep::Next;
        },
        rules.keyListFrom);
    c.chosen = taken.size();
    return c;
}

namespace {

std::string employeesOf(size_t n) { return n == 1 ? " pracownika" : " pracowniko`w"; }

}  // namespace

bool declarationOfChosenAgreed(const ChosenEmployees& c) {
    const std::string range = !c.oneEmployee ? "W menu 'Zakres pracowniko`w' wybrano liste` pracowniko`w."
                                             : "W menu 'Zakres pracowniko`w' wybrano jednego pracownika" +
                                                   (c.one.empty() ? std::string(".") : ": " + c.one + ".");
    return askYesNo(false, "Czy wykonac` deklaracje` tylko dla wybranych pracowniko`w ?",
                    lines({range,
                           "Deklaracja obejmie " + std::to_string(c.chosen) + " z " + std::to_string(c.all) +
                               employeesOf(c.all) + ".",
                           "Nie: deklaracja nie zostanie wykonana."}));
}

std::string chosenShareLine(const ChosenEmployees& c) {
    return "Deklaracja obejmuje wybranych pracowniko`w: " + std::to_string(c.chosen) + " z " + std::to_string(c.all) +
           ".";
}

void walkInProtectedBlock(RunContext& context, bool device, const std::function<void()>& walk) {
    // Declared after the run's tables: the device is closed before them.
    family::screen::DeviceScope printDevice;
    try {
        openWalkDevice(printDevice, device);
        walk();
    } catch (const rt::Break&) {
        // A break below the walk ends the protected block; the device and
        // the tables are closed as on a normal end.
        context.stop();
    } catch (const rt::Error& e) {
        stopOnError(context, e);
    }
    printDevice.close();
}

void runEmployer(FormRun& form, const EmployerRun& run, const EmployerSteps& steps) {
    RunContext& context = form.context();
    context.setFilesOnly(!run.textPrint);
    // The algorithm engine's period, which it reads by name: each row's
    // own, unless the form's period question chooses one archive month.
    runvar::czy_algorytm().declare(true);
    runvar::mies().declare(0);
    if (!context.original && !run.textPrint && declarationsSwitchedOff()) return;
    // The official form is printed once, after the walk: its blank is
    // drawn meanwhile, from the start of the run.
    if (context.original) family::screen::prepareDeclaration(run.formCode);
    if (!form.openRun(kEmployerTables, {.declarations = run.declarations})) return;
    runvar::dane().declare(rt::Value::array(std::vector<rt::Value>(run.cells, rt::Value(std::string()))));
    if (!steps.askPeriod(context)) return;
    fillPayerCells(run.payer, payerIsNaturalPerson(context.year, run.payer.ownerYear));
    askDismissedEmployees(context, run.printFile);
    // A range chosen in the menu long before is not taken for the payroll
    // unasked, nor left unsaid where the declaration would replace a file.
    const std::optional<ChosenEmployees> chosen = chosenEmployees(context, run.walk);
    if (chosen && !declarationOfChosenAgreed(*chosen)) return;
    std::optional<family::screen::ReplaceQuestionNote> chosenNote;
    if (chosen) chosenNote.emplace(chosenShareLine(*chosen));
    // The dismissed the walk leaves out, and the tax the declaration so
    // lacks.
    size_t leftOut = 0;
    rt::Money leftOutTax;
    struct Measured {
        RunContext& context;
        ~Measured() { context.dismissedNotTaken = nullptr; }
    } measured{context};
    if (steps.dismissedTax)
        context.dismissedNotTaken = [&] {
            ++leftOut;
            leftOutTax += steps.dismissedTax();
        };
    if (steps.beforeWalk) steps.beforeWalk();
    // The text print goes to a device chosen before the walk (none under
    // the family's picker, nor for the official form) and opened after it,
    // for the declaration: a run stopped on the way touches no print there
    // and asks nothing of it.  Declared after the run's tables: the device
    // is closed before them.
    const bool device = !context.original && run.textPrint && runvar::ky_zakres().num() != 4;
    family::screen::DeviceScope printDevice;
    walkInProtectedBlock(context, false, [&] {
        if (device) family::screen::chooseDevice();
        // The walk's sums in one algorithm engine.
        algorithms::RunEngine engine;
        EngineNotices notices(context, engine);
        walkRangeThenDeclare(context, notices.after(steps.employee), run.walk, run.pickerTitle, run.formCode, [&] {
            if (device) printDevice.open();
            steps.declare();
        });
    });
    printDevice.close();
    if (!context.stopped()) {
        if (chosen) context.report().note(chosenShareLine(*chosen));
        // The amount on a line of its own, kept whole.
        if (leftOut > 0)
            context.report().note(std::vector<std::string>{
                "Deklaracja nie obejmuje " + std::string(run.taxWords) + " pominie`tych pracowniko`w",
                "zwolnionych: " + amountText(leftOutTax) + "."});
    }
    context.finish();
}

PayerCells annualDeclarationPayer(const AnnualDeclarationForm& form, bool signerPosition, int covidCells,
                                  bool regonInName) {
    PayerCells c = employerPayerCells();
    c.signerFirst = form.signerFirst;
    c.signerSurname = form.signerSurname;
    c.signerPosition = signerPosition ? form.signerPosition : 0;
    c.covid = form.covid;
    c.covidCount = covidCells;
    c.regonInName = regonInName;
    return c;
}

void runAnnualDeclaration(FormRun& form, const EmployerRun& run, bool justification, size_t correctionKindCell,
                          const AnnualDeclarationSteps& steps) {
    EmployerSteps employer;
    employer.askPeriod = [&](RunContext& c) {
        return yearThenPurpose(c, steps.askYear(), justification, correctionKindCell);
    };
    employer.employee = steps.employee;
    employer.declare = steps.declare;
    employer.dismissedTax = steps.dismissedTax;
    runEmployer(form, run, employer);
}

}  // namespace forms
