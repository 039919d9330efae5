// The PIT-11 information on the annual forms' skeleton (annual_run.h):
// the columns its row gives the skeleton, and the steps it alone takes:
// its run variables, the continuous-PDF question, the zero-forms and
// e-declarations-only questions, the payer named with his PESEL, the stop
// questions, the device's emphasis texts.

#include "forms/pit11/pit11_run.h"

#include "family/fun_tables.h"
#include "family/screen/family_windows.h"
#include "forms/common/annual_run.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_report.h"
#include "forms/common/run_support.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"
#include "rt/vars.h"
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
            // An edition without a text print makes only what its
            // originals or its e-declarations are.
            .sameXml = e.textPages == 0,
            .walk = {.inclusion = e.inclusion,
                     .continuousUnderPdf = e.pdfCopies,
                     .keyListAsksAlways = e.keyListAsksAlways,
                     .escAsksStop = true},
            .payerAddressCheck = e.payerAddressCheck,
            .justification = e.justification,
            .justificationTitle = "Uzasadnienie przyczyn korekty",
            .pickerTitle = kPickerTitle,
            .layoutCode = e.formCode,
            .refusedWhileEntryLocked = false,
            .writesDifferences = false,
            .functionTables = false,
            .clerksEmployeeOrder = true,
            .printFile = "PIT11",
            .ownerWarnedOfWorkingYear = e.ownerCheckOfWorkingYear,
            .asksYear = !e.incomePeriod,
            .infoNumberCell = e.asksInfoNumber ? static_cast<size_t>(cells::kInfoNumber) : 0,
            .payerAddressNamesFields = false,
            .payer = &payer,
            .escAtPurposeAsksStop = e.stopQuestions,
            .walkNeedsDevice = true,
            .pdfSwitchReadAsLogical = true,
            .givingUpReleasesFunctionTables = true};
}

// The variables the routine, its amounts and the family read by name.
void declareRunVariables(const Pit11Edition& edition) {
    auto& v = rt::vars();
    v.declarePrivate("ile_poz", edition.rows);
    for (const char* name : {"koszty", "przychod", "dochod", "doch_zwol", "zaliczka"})
        v.declarePrivate(name, rt::Value::array(static_cast<size_t>(edition.rows)));
    for (const char* name : {"k_oszty", "p_rzychod", "z_aliczka", "d_ochzwol"}) v.declarePrivate(name, 0);
    for (const char* name : {"spolecz", "spolecz26", "zdr_p_o", "zdr_p_o26", "przy_zw", "przy_zwsty", "przy_zwP86",
                             "przy_zwP87", "przy_zwP88", "t_sklad_al"})
        v.declarePrivate(name);
    v.declarePrivate("rodzaj_F", rt::Value::array(3));
    v.declarePrivate("przych_F", rt::Value::array(3));
}

// The continuous-PDF question of an original run while `pl_org_pdf` is
// set: go on into PDF files, print single originals without them for
// this run, or stop.  false when the clerk stops.
bool askContinuousPdf(const RunContext& context, const Pit11Edition& edition, RunState& run) {
    if (!(context.original && edition.pdfCopies && varBool("pl_org_pdf"))) return true;
    int answer = askChoice("Czy kontynuowac` cia`gl`y wydruk oryginal`o`w do pliko`w PDF?",
                           {"Tak", "Pojedyncze oryginal`y (na ekran bez PDF)", "Przerwij"}, 1, false,
                           lines({"Parametr specjalny ustawiony na wydruk oryginal`o`w do pliko`w PDF"}));
    run.pdfChoice = answer;
    if (answer == 1) setVar("pl_org_pdf", true);
    else if (answer == 2) setVar("pl_org_pdf", false);
    else if (answer == 3) {
        // The family's function tables go too, whoever prepared them.
        family::releaseFunctionTables();
        return false;
    }
    return true;
}

// After the payer's cells: a natural person named with his PESEL where
// the edition does, and the stop question after an Esc left from them
// (the owner warning closed by Esc).
void payerPart(RunContext& context, RunState& run, const Pit11Edition& edition, bool naturalPerson) {
    run.naturalPayer = naturalPerson;
    if (edition.payerPeselInName && naturalPerson) {
        const size_t name = payerCells(edition).name;
        setCell(name, cellText(name) + ", " + fieldTrim("podatnik", "pesel"));
    }
    rt::vars().declarePrivate("data_r", rt::vars().find("pl_d_i") ? rt::vars().get("pl_d_i") : rt::Value());
    if (edition.stopQuestions && lastKey() == kEsc && askYesNo(false, annual::kStopAllQuestion)) context.stop();
    if (!context.stopped()) shell::params::setBoxChars(varBool("p_graf"));
}

// After the dismissed-employees question: a text run may make the
// e-declarations alone, and the zero-forms question where it comes late.
void questionsBeforePurpose(const Pit11Edition& edition) {
    if (edition.asksXmlOnly && edition.textPages > 0 && !rt::varBool("oryginal") && varNum("ky_zakres") != 4 &&
        varNum("pl_edekl") == 3 && askYesNo(true, "Czy same E-deklaracje bez wydruku?"))
        setVar("same_xml", true);
    if (!edition.zeroQuestionFirst) {
        const bool zeroQuestion = !(edition.zeroQuestionWhenPrinting && varBool("same_xml"));
        rt::vars().declarePrivate("czy_zerowe", zeroQuestion && askYesNo(false, edition.zeroQuestion));
    }
}

// The emphasis texts of the text device (empty on any other).
void deviceEmphasis() {
    const double kind = varNum("urzadzenie");
    for (const char* name : {"u_on", "u_off", "s_on", "s_off"}) {
        rt::Value* dev = rt::vars().find(std::string("dev_") + name);
        setVar(name, (kind == 2 || kind == 3) && dev && dev->isText() ? *dev : rt::Value(std::string()));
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

void runPit11(const Pit11Edition& edition, const rt::Value& oryginal, const std::function<void(bool czyKorekta)>& routine) {
    RunScope scope;
    RunState& run = scope.state();
    const PayerCells payer = payerCells(edition);
    annual::AnnualSteps steps;
    steps.person = [&routine](RunContext&, bool k) { routine(k); };
    steps.atStart = [&](RunContext& context) {
        run.context = &context;
        run.report = &context.report();
        if (edition.zeroQuestionFirst) rt::vars().declarePrivate("czy_zerowe", askYesNo(false, edition.zeroQuestion));
        declareRunVariables(edition);
        if (!askContinuousPdf(context, edition, run)) context.stop();
    };
    steps.afterPayer = [&](RunContext& context, bool naturalPerson) {
        payerPart(context, run, edition, naturalPerson);
    };
    steps.beforePurpose = [&](RunContext&) { questionsBeforePurpose(edition); };
    steps.beforeWalk = [](RunContext&) { deviceEmphasis(); };
    steps.atExit = [&](RunContext&) {
        // `pl_org_pdf` back where answer 2 of the PDF question cleared it.
        if (!varBool("pl_org_pdf") && run.pdfChoice == 2) setVar("pl_org_pdf", true);
        family::screen::closeFamilyWindow(run.employeeWindow);
    };
    annual::runAnnual(edition.title, skeletonColumns(edition, payer), steps, oryginal);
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
