// The PIT-11 information on the annual forms' skeleton (annual_run.h):
// the columns its row gives the skeleton, and the steps it alone takes:
// - MAIN in the clerk's order;
// - the continuous-PDF question, `pl_org_pdf` read as a logical and
//   given back;
// - the owner warning of the working year;
// - the year and the information number;
// - the payer's address check and his PESEL in the name;
// - the zero-forms and e-declarations-only questions, and the stop
//   questions;
// - the device the walk needs and its emphasis texts.

#include "forms/pit11/pit11_run.h"

#include <optional>

#include "family/fun_tables.h"
#include "family/screen/family_windows.h"
#include "forms/kit/annual_run.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/income_year.h"
#include "forms/kit/payer.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"
#include "shell/params/box_chars.h"
#include "tui/ui/palette.h"

namespace forms::pit11 {
namespace {

const char* kPickerTitle = "Drukowanie informacji o dochodach PIT-11";

// The skeleton's columns of an edition's row.
annual::AnnualRun skeletonColumns(const Pit11Edition& e, const PayerCells& payer) {
    return {.years = e.years(),
            .yearsTitle = e.title,
            .boxes = static_cast<size_t>(e.cells),
            .payer = &payer,
            // An edition without a text print makes only what its
            // originals or its e-declarations are.
            .sameXml = e.textPages == 0,
            .walk = {.inclusion = e.inclusion,
                     .continuousUnderPdf = e.pdfCopies,
                     .keyListAsksAlways = e.keyListAsksAlways,
                     .escAsksStop = true},
            // Its own check, with its own refusal (payerPart).
            .payerAddressCheck = false,
            .justification = e.justification,
            .justificationTitle = "Uzasadnienie przyczyn korekty",
            .tables = &kInformationTables,
            .functionTables = false,
            .printFile = "PIT11",
            .pickerTitle = kPickerTitle,
            .layoutCode = e.formCode};
}

// The information number, 1 to 99 (1 unless the clerk types another);
// false after Esc.
bool askInfoNumber(int& infoNumber) {
    rt::Value number(infoNumber);
    if (!askNumberInWindow("Wprowadz` dane", "Numer informacji (1-99): ", number, "nr_info", "99", [](double n) {
            if (n > 0 && n < 100) return true;
            storedMessage(lines({"Numer informacji to liczba od 1 do 99."}));
            return false;
        }))
        return false;
    infoNumber = number.isNumber() ? static_cast<int>(number.asNum()) : 0;
    return true;
}

// The income year and what the information asks with it: the owner
// warning of the working date's year first where the edition gives it,
// the year (an edition that prints each employee's income period asks
// none, and keeps the year offered), the information number.  Given up,
// the family's function tables go too, whoever prepared them.
std::optional<int> askYearAndNumber(const Pit11Edition& edition, const annual::AnnualRun& columns, RunState& run) {
    if (edition.ownerCheckOfWorkingYear && workingYear() != 0) warnOfOwnerBefore(workingYear());
    const std::optional<int> year = edition.incomePeriod ? annual::offeredYear(columns) : annual::askYear(columns);
    if (year && (!edition.asksInfoNumber || askInfoNumber(run.infoNumber))) return year;
    family::releaseFunctionTables();
    return std::nullopt;
}

// The walk of all employees reads `pl_org_pdf` as a logical: one that
// holds anything else counts as false, and one not there is made false.
void pdfSwitchAsLogical() {
    rt::Value* orgPdf = runvar::pl_org_pdf().find();
    if (orgPdf && !orgPdf->isLogical()) *orgPdf = false;
    else if (!orgPdf) runvar::pl_org_pdf().declarePublic(false);
}

// The continuous-PDF question of an original run while `pl_org_pdf` is
// set: go on into PDF files, print single originals without them for
// this run, or stop.  false when the clerk stops.
bool askContinuousPdf(const RunContext& context, const Pit11Edition& edition, RunState& run) {
    if (!(context.original && edition.pdfCopies && runvar::pl_org_pdf().flag())) return true;
    int answer = askChoice("Czy kontynuowac` cia`gl`y wydruk oryginal`o`w do pliko`w PDF?",
                           {"Tak", "Pojedyncze oryginal`y (na ekran bez PDF)", "Przerwij"}, 1, false,
                           lines({"Parametr specjalny ustawiony na wydruk oryginal`o`w do pliko`w PDF"}));
    run.pdfChoice = answer;
    if (answer == 1) runvar::pl_org_pdf().set(true);
    else if (answer == 2) runvar::pl_org_pdf().set(false);
    else if (answer == 3) {
        // The family's function tables go too, whoever prepared them.
        family::releaseFunctionTables();
        return false;
    }
    return true;
}

// After the payer's cells: the information number's cell, the payer's
// address where the edition checks it (a payer without it ends the run),
// a natural person named with his PESEL where the edition does, and the
// stop question after an Esc left from them (the owner warning closed by
// Esc).
void payerPart(RunContext& context, RunState& run, const Pit11Edition& edition, bool naturalPerson) {
    if (edition.asksInfoNumber) setCell(cells::kInfoNumber, padLeft(std::to_string(run.infoNumber), 2));
    if (edition.payerAddressCheck && !annual::payerAddressGiven(false)) return context.stop();
    if (edition.payerPeselInName && naturalPerson) {
        const size_t name = payerCells(edition).name;
        setCell(name, cellText(name) + ", " + fieldTrim("podatnik", "pesel"));
    }
    if (edition.stopQuestions && lastKey() == kEsc) annual::askStop(context, kStopAllQuestion);
    if (!context.stopped()) shell::params::setBoxChars(runvar::p_graf().flag());
}

// After the dismissed-employees question: a text run may make the
// e-declarations alone, and the zero-forms question where it comes late.
void questionsBeforePurpose(RunContext& context, RunState& run, const Pit11Edition& edition) {
    if (edition.asksXmlOnly && edition.textPages > 0 && !context.original && runvar::ky_zakres().num() != 4 &&
        runvar::pl_edekl().num() == 3 && askYesNo(true, "Czy same E-deklaracje bez wydruku?"))
        context.setFilesOnly(true);
    if (!edition.zeroQuestionFirst) {
        const bool zeroQuestion = !(edition.zeroQuestionWhenPrinting && context.filesOnly());
        run.zeroForms = zeroQuestion && askYesNo(false, edition.zeroQuestion);
    }
}

// The emphasis texts of the text device (empty on any other), which the
// cost-option section of a text print reads.
void deviceEmphasis() {
    const double kind = runvar::urzadzenie().num();
    const std::pair<const runvar::Named*, const runvar::Named*> texts[] = {{&runvar::s_on(), &runvar::dev_s_on()},
                                                                           {&runvar::s_off(), &runvar::dev_s_off()}};
    for (const auto& [text, sequence] : texts) {
        rt::Value* dev = sequence->find();
        text->set((kind == 2 || kind == 3) && dev && dev->isText() ? *dev : rt::Value(std::string()));
    }
    ui::setScreenColour(ui::normalString());
}

}  // namespace

PayerCells payerCells(const Pit11Edition& edition) {
    PayerCells cells;
    cells.personName = edition.payerPeselInName ? cells.name : cells::kOwner;
    cells.regonInName = edition.nameWithRegon;
    // Without the NIP-or-PESEL fillers the form names the payer by the
    // plant's NIP, a natural person's too.
    if (edition.payerIdLine) {
        cells.ownersNip = true;
        cells.peselLine = cells::kPayerPeselFiller;
        cells.nipLine = cells::kPayerNipFiller;
    }
    cells.appendLongName = edition.appendsLongName;
    return cells;
}

void runPit11(const Pit11Edition& edition, const rt::Value& oryginalArg) {
    // The walks use no result of the routine.
    runPit11(edition, oryginalArg, [&edition](bool k) { employeeInformation(edition, k); });
}

void runPit11(const Pit11Edition& edition, const rt::Value& oryginal,
              const std::function<void(bool correction)>& routine) {
    RunScope scope;
    RunState& run = scope.state();
    FormRun form(edition.formCode, originalAsked(oryginal));
    run.context = &form.context();
    const PayerCells payer = payerCells(edition);
    const annual::AnnualRun columns = skeletonColumns(edition, payer);
    annual::AnnualSteps steps;
    steps.person = [&routine](RunContext&, bool k) { routine(k); };
    steps.atStart = [&](RunContext& context) {
        // MAIN in the order the clerk chose (by name or by number).
        mainTable().setOrder(runvar::kav_alfa().flag() ? 2 : 1);
        if (edition.zeroQuestionFirst) run.zeroForms = askYesNo(false, edition.zeroQuestion);
        if (!askContinuousPdf(context, edition, run)) context.stop();
    };
    steps.askYear = [&](RunContext&) { return askYearAndNumber(edition, columns, run); };
    // An edition whose owner warning came before the year warns no more.
    steps.naturalPayer = [&edition](int year) {
        return edition.ownerCheckOfWorkingYear ? !payerIsCompany(year) : payerIsNaturalPerson(year);
    };
    steps.afterPayer = [&](RunContext& context, bool naturalPerson) {
        payerPart(context, run, edition, naturalPerson);
    };
    steps.beforePurpose = [&](RunContext& context) { questionsBeforePurpose(context, run, edition); };
    // Esc at the purpose or at the justification asks whether to stop.
    steps.afterPurpose = [&edition](RunContext& context) {
        if (edition.stopQuestions && lastKey() == kEsc) annual::askStop(context, kStopAllQuestion);
    };
    // The text print the walk needs: a device not chosen or not opened
    // ends the run before its walk.
    steps.openDevice = [](family::screen::DeviceScope& device) {
        return family::screen::chooseDevice() && device.open();
    };
    steps.beforeWalk = [](RunContext&) { deviceEmphasis(); };
    steps.beforeWalkOfAll = [](RunContext&) { pdfSwitchAsLogical(); };
    steps.atExit = [&](RunContext&) {
        // `pl_org_pdf` back where answer 2 of the PDF question cleared it.
        if (!runvar::pl_org_pdf().flag() && run.pdfChoice == 2) runvar::pl_org_pdf().set(true);
        family::screen::closeFamilyWindow(run.employeeWindow);
    };
    annual::runAnnual(form, columns, steps);
}

}  // namespace forms::pit11

namespace forms::pit11 {
namespace {

RunState* g_currentRun = nullptr;

}  // namespace

RunState* RunState::current() { return g_currentRun; }

RunScope::RunScope() : outer_(g_currentRun) { g_currentRun = &state_; }
RunScope::~RunScope() { g_currentRun = outer_; }

}  // namespace forms::pit11
