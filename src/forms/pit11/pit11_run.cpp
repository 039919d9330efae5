// The run skeleton of the PIT-11 information, every edition by its row:
// its questions, the payer's cells, the text-print device, and the
// hand-over to the walks.

#include "forms/pit11/pit11_run.h"

#include <functional>
#include <optional>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "declaration/boxed_entry.h"
#include "declaration/data_checks.h"
#include "declaration/declaration_writer.h"
#include "document/atomic_writes.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_windows.h"
#include "family/screen/print_front.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_report.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/params/box_chars.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit11 {
namespace {

const char* kStopAll = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";

annual::WalkRules walkRules(const Pit11Edition& e) {
    return {.inclusion = e.inclusion,
            .continuousUnderPdf = e.pdfCopies,
            .keyListAsksAlways = e.keyListAsksAlways,
            .escAsksStop = true};
}

// The walk of all employees reads `pl_org_pdf` as a logical: one that
// holds anything else counts as false, and one not there is made false.
void pdfSwitchAsLogical() {
    rt::Value* orgPdf = rt::vars().find("pl_org_pdf");
    if (orgPdf && !orgPdf->isLogical()) *orgPdf = false;
    else if (!orgPdf) rt::vars().declarePublic("pl_org_pdf", false);
}

rt::Value emptyArray(size_t n) {
    std::vector<rt::Value> v(n, rt::Value(std::string()));
    return rt::Value::array(std::move(v));
}

// One input window of the run: a prompt and one field.  false after Esc.
bool askNumber(const char* storedPrompt, const char* var, const char* picture,
               std::function<bool(double)> accept) {
    rt::Value value = rt::vars().get(var);
    if (!askNumberInWindow("Wprowadz` dane", storedPrompt, value, var, picture, std::move(accept))) return false;
    setVar(var, value);
    return true;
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
    return cells;
}

namespace {

// The payer part: cells 1, 2, 5 to 16, 119, the NIP-or-PESEL fillers
// 129 and 130 and the information number 197 where the edition has them,
// and the appended long-name cell.
void payerPart(RunState& run, const Pit11Edition& edition) {
    const int rok = static_cast<int>(varNum("rok_ud"));
    // An edition whose owner check came before the year warns no more.
    bool fizyk = edition.ownerCheckOfWorkingYear ? !payerIsCompany(rok) : payerIsNaturalPerson(rok);
    run.naturalPayer = fizyk;
    setCell(cells::kYear, padLeft(std::to_string(rok), 4));
    if (edition.asksInfoNumber)
        setCell(cells::kInfoNumber, padLeft(std::to_string(static_cast<long>(varNum("nr_info"))), 2));
    const PayerCells cells = payerCells(edition);
    std::string full = fillPayerCells(cells, fizyk);
    if (edition.payerPeselInName && fizyk)
        setCell(cells.name, cellText(cells.name) + ", " + fieldTrim("podatnik", "pesel"));
    rt::vars().declarePrivate("data_r", rt::vars().find("pl_d_i") ? rt::vars().get("pl_d_i") : rt::Value());
    if (edition.payerAddressCheck &&
        !declaration::checkDeclarationCells(cells::kPayerAddress, cells::kPayerPostOffice, rt::vars().get("dane"),
                                    {cells::kPayerStreet, cells::kPayerFlat},
                                    "Brak wymaganych danych adresowych pl`atnika.", "")) {
        run.stop();
        return;
    }
    if (edition.appendsLongName) dane().emplace_back(full);
    if (edition.stopQuestions && lastKey() == kEsc && askYesNo(false, kStopAll)) run.stop();
}

void relateEmployees() {
    relateEmployeesToTaxData();
    db::areas().cur().setOrder(varBool("kav_alfa") ? 2 : 1);
}

// Gives `pl_org_pdf` back when answer 2 of the PDF question cleared it.
void givePdfBack(const RunState& run) {
    if (!varBool("pl_org_pdf") && run.pdfChoice == 2) setVar("pl_org_pdf", true);
}

}  // namespace

void runPit11(const Pit11Edition& edition, const rt::Value& oryginalArg) {
    // The walks use no result of the routine.
    runPit11(edition, oryginalArg, [&edition](bool k) { employeeInformation(edition, k); });
}

void runPit11(const Pit11Edition& edition, const rt::Value& oryginalArg, const annual::EmployeeRoutine& routine) {
    RunScope scope;
    RunState& run = scope.state();
    // The screen under the run's windows, put back after its tables close.
    ScreenRegion screen;
    FormRun form(edition.title);
    RunContext& context = form.context();
    auto& v = rt::vars();
    const bool oryginal = oryginalArg.isLogical() && oryginalArg.asBool();
    v.declarePrivate("oryginal", oryginal);
    v.declarePrivate("_kod_us");
    v.declarePrivate("pla_kod_kraju");
    v.declarePrivate("pod_kod_kraju");
    // The three lines of a correction's justification.
    const rt::Value blankLine(std::string(60, ' '));
    v.declarePrivate("tabed", rt::Value::array({blankLine, blankLine, blankLine}));

    if (!originalsPossible(oryginal)) return;
    if (!oryginal && edition.textPages == 0 && declarationsSwitchedOff()) return;
    context.original = oryginal;
    run.context = &context;
    run.report = &context.report();
    if (!form.openRun(kInformationTables, {.declarations = true})) return;
    if (edition.zeroQuestionFirst) v.declarePrivate("czy_zerowe", askYesNo(false, edition.zeroQuestion));
    relateEmployees();

    v.declarePrivate("ile_poz", edition.rows);
    for (const char* name : {"koszty", "przychod", "dochod", "doch_zwol", "zaliczka"})
        v.declarePrivate(name, rt::Value::array(static_cast<size_t>(edition.rows)));
    for (const char* name : {"k_oszty", "p_rzychod", "z_aliczka", "d_ochzwol"}) v.declarePrivate(name, 0);
    for (const char* name : {"spolecz", "spolecz26", "zdr_p_o", "zdr_p_o26", "przy_zw", "przy_zwsty", "przy_zwP86",
                             "przy_zwP87", "przy_zwP88", "t_sklad_al"})
        v.declarePrivate(name);
    v.declarePrivate("dane", emptyArray(static_cast<size_t>(edition.cells)));
    v.declarePrivate("rok_ud", offeredIncomeYear(edition.years(), amountYears()));
    v.declarePrivate("rodzaj_F", rt::Value::array(3));
    v.declarePrivate("przych_F", rt::Value::array(3));
    v.declarePrivate("nr_info", 1);
    // An edition without a text print makes only what its originals or
    // its e-declarations are.
    v.declarePrivate("same_xml", edition.textPages == 0);

    if (oryginal && edition.pdfCopies && varBool("pl_org_pdf")) {
        int answer = askChoice("Czy kontynuowac` cia`gl`y wydruk oryginal`o`w do pliko`w PDF?",
                               {"Tak", "Pojedyncze oryginal`y (na ekran bez PDF)", "Przerwij"}, 1, false,
                               lines({"Parametr specjalny ustawiony na wydruk oryginal`o`w do pliko`w PDF"}));
        run.pdfChoice = answer;
        if (answer == 1) setVar("pl_org_pdf", true);
        else if (answer == 2) setVar("pl_org_pdf", false);
        else if (answer == 3) {
            form.closeTables();
            family::releaseFunctionTables();
            return;
        }
    }

    if (edition.ownerCheckOfWorkingYear && workingYear() != 0) warnOfOwnerBefore(workingYear());
    for (auto& c : dane()) c = std::string();
    rt::Value year = v.get("rok_ud");
    // An edition that prints the employee's income period asks no year.
    const bool yearGiven = edition.incomePeriod ||
                           askIncomeYear("Wprowadz` dane", year, "rok_ud", edition.title, edition.years());
    if (yearGiven && !edition.incomePeriod) setVar("rok_ud", year);
    if (!yearGiven ||
        (edition.asksInfoNumber &&
         !askNumber("Numer informacji (1-99): ", "nr_info", "99", [](double n) {
             if (n > 0 && n < 100) return true;
             storedMessage(lines({"Numer informacji to liczba od 1 do 99."}));
             return false;
         }))) {
        givePdfBack(run);
        form.closeTables();
        family::releaseFunctionTables();
        return;
    }

    payerPart(run, edition);

    if (!context.stopped()) {
        v.declarePrivate("czy_algorytm", true);
        declareDeviceVariables("PIT11");
        shell::params::iniZnaki(varBool("p_graf"));
        askDismissed();
        if (edition.asksXmlOnly && edition.textPages > 0 && !oryginal && varNum("ky_zakres") != 4 &&
            varNum("pl_edekl") == 3 && askYesNo(true, "Czy same E-deklaracje bez wydruku?"))
            setVar("same_xml", true);
        if (!edition.zeroQuestionFirst) {
            const bool zeroQuestion = !(edition.zeroQuestionWhenPrinting && varBool("same_xml"));
            v.declarePrivate("czy_zerowe", zeroQuestion && askYesNo(false, edition.zeroQuestion));
        }
        bool korekta =
            askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"}, 1, true) == 2;
        if (lastKey() == kEsc) korekta = false;
        else if (korekta && edition.justification)
            declaration::editBoxedValues("Uzasadnienie przyczyn korekty",
                                   rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")}),
                                   v.get("tabed"));
        // Esc at the purpose or at the justification: the stop question.
        if (edition.stopQuestions && lastKey() == kEsc && askYesNo(false, kStopAll)) context.stop();
        context.correction = korekta;

        // The text print goes to one device for the whole walk; under the
        // family's picker the print of each employee opens its own.
        const bool textPrint =
            edition.textPages > 0 && !oryginal && varNum("ky_zakres") != 4 && !varBool("same_xml");
        // Chosen (WYB_URZ) and opened (DEV_OPEN) with the run's device
        // variables; closed however the walk ends, a failure told.
        family::screen::DeviceScope device;
        if (!context.stopped() && textPrint && !(family::screen::chooseDevice() && device.open())) context.stop();
        if (!context.stopped()) {
            const double kind = varNum("urzadzenie");
            for (const char* name : {"u_on", "u_off", "s_on", "s_off"}) {
                rt::Value* dev = v.find(std::string("dev_") + name);
                setVar(name, (kind == 2 || kind == 3) && dev && dev->isText() ? *dev : rt::Value(std::string()));
            }
            ui::setScreenColour(ui::normalString());
            algorithms::RunEngine engine;
            // The walk writes one declaration after another into the year
            // directory: list it once, not once per new name, and put the
            // files on disk together at the end.
            rt::CachedListings listings;
            document::SyncBatch files;
            try {
                const annual::WalkRules rules = walkRules(edition);
                RangeWalks walks;
                walks.all = [&] {
                    pdfSwitchAsLogical();
                    annual::walkAll(context, routine, korekta, rules);
                };
                walks.keyList = [&] { annual::walkKeyList(context, routine, korekta, rules); };
                walks.one = [&] { annual::walkOne(context, routine, korekta, false, rules); };
                walks.pickerStep = [&] { annual::walkOne(context, routine, context.correction, true, rules); };
                walks.pickerTitle = "Drukowanie informacji o dochodach PIT-11";
                walks.layoutCode = edition.formCode;
                walkRange(walks, oryginal);
            } catch (const rt::Break&) {
                // A routine left midway: the run stops, its files are
                // still put on disk.
                context.stop();
            }
            putFilesOnDisk(files);
            device.close();
            context.finish();
        }
        device.close();
    }

    givePdfBack(run);
    family::screen::closeFamilyWindow(run.employeeWindow);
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
