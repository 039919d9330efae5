/*
 * Drives a run of an annual form from opening the tables to closing them. An AnnualRun tells by
 * its values how an edition differs, and the AnnualSteps are the form's own routines, called at
 * fixed points. What holds for the whole run (year, payer cells, purpose) is settled first; then
 * the employees of the chosen range are walked, with the form's person step run for each. The box
 * vector `dane` and the RunContext are shared throughout, and a stop noted in the context ends the
 * run at the next test of it. The person checks and stop questions are helpers for the form's
 * steps.
 */
#include "forms/common/annual_run.h"

#include <optional>

#include "algorithms/run_engine.h"
#include "db/field_list.h"
#include "db/work_areas.h"
#include "declaration/boxed_entry.h"
#include "declaration/data_checks.h"
#include "declaration/declaration_writer.h"
#include "declaration/justification_print.h"
#include "document/atomic_writes.h"
#include "family/amounts.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/lock_check.h"
#include "family/screen/print_front.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "forms/common/annual_cells.h"
#include "forms/common/walks.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/payer.h"
#include "forms/common/run_opening.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/common/run_variables.h"
#include "forms/common/walk_support.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/text.h"

namespace forms::annual {

const char* const kStopQuestion = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";
const char* const kStopAllQuestion = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";
const char* const kOfficeMissing = "Nie wypel`niony KOD urze`du skarbowego pracownika!";

namespace {

// The income year: the year the algorithm rows read, brought into the
// edition's years (offered unasked where the edition asks none); -1 after
// Esc.
int askYear(const AnnualRun& e) {
    // The offered year is already within the edition's years, so an edition that does not ask
    // simply takes it.
    rt::Value year(offeredIncomeYear(e.years, amountYears()));
    if (e.asksYear && !askIncomeYear("Wprowadz` dane", year, "ROK_UD", e.yearsTitle, e.years)) return -1;
    // Only a negative year means giving up; a value that is no number becomes 0 and does not end
    // the run.
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

// The information number, 1 to 99 (1 unless the clerk types another);
// false after Esc.
bool askInfoNumber(int& infoNumber) {
    // The window opens on the caller's number, and infoNumber is changed only after an accepted
    // entry, so Esc leaves it as it was.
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

// The walk of all employees reads `pl_org_pdf` as a logical: one that
// holds anything else counts as false, and one not there is made false.
void pdfSwitchAsLogical() {
    rt::Value* orgPdf = rt::vars().find("pl_org_pdf");
    // Changed through the pointer, so an existing variable keeps its scope; only a missing one is
    // declared public.
    if (orgPdf && !orgPdf->isLogical()) *orgPdf = false;
    else if (!orgPdf) rt::vars().declarePublic("pl_org_pdf", false);
}

}  // namespace

// The usual layout, taken when an edition brings no payer cells of its own. The signatory's cells
// 118 and 119 are outside what clearEmployeeCells empties, so one filling serves the whole run.
PayerCells payerCells(const AnnualRun& e) {
    PayerCells c;
    c.nip = cells::kPayerNip;
    c.kind = cells::kPayerKind;
    c.personName = cells::kPayerName;
    c.name = e.companyNameCell;
    c.regonInName = true;
    c.signerFirst = 118;  // the signatory's first name and surname
    c.signerSurname = 119;
    c.appendLongName = true;
    return c;
}

// Null when `pl_tabela` is not there, holds no text or is blank; callers must test for it before
// using the table.
const family::TaxTable* chosenTaxTable() {
    const rt::Value* v = runvar::pl_tabela().find();
    if (!v || !v->isText()) return nullptr;
    const std::string& table = v->asText();
    return rt::isBlank(table) ? nullptr : family::preparedTable(table);
}

// Expects the employee's cells to be filled already, since it judges the box vector and not the
// fields, except for the costs. No check ends the routine early, so the clerk is told of
// everything missing for the person at once.
PersonChecks personChecks(const PersonCheckRules& rules) {
    const rt::Value* found = runvar::dane().find();
    const rt::Value& d = found ? *found : rt::vars().get("dane");
    PersonChecks result;
    // The address checks' cells and texts, made once for the run's every
    // employee.
    struct Check {
        // Cells between 22 and 31 that may stay empty. 26 is the street and 28 the flat; the short
        // address also excuses 23 to 25 and 31, leaving country, house number, town and postcode
        // as required.
        std::vector<int> exceptions;
        std::string what;
    };
    static const Check fullAddress{{26, 28}, "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu."};
    static const Check fullButPostOffice{{26, 28, 31}, "kraj, wojewo`dztwo, powiat, gmina, kod, miejscowos`c`, nr domu."};
    static const Check shortAddress{{23, 24, 25, 26, 28, 31}, "kraj, kod, miejscowos`c`, nr domu."};
    const Check& address = rules.address == AddressRule::Full                ? fullAddress
                           : rules.address == AddressRule::FullButPostOffice ? fullButPostOffice
                                                                             : shortAddress;
    if (!declaration::checkDeclarationCells(22, 31, d, address.exceptions,
                                    "Brak wymaganych danych adresowych podatnika. Sprawdz`:", address.what))
        result.dataMissing = true;
    // Cell 3 is the tax office; first and last cell are the same because just one is checked.
    if (!declaration::checkDeclarationCells(3, 3, d, {}, rules.officeMissing, "")) result.dataMissing = true;
    switch (rules.identifier) {
        case IdentifierRule::None: break;
        case IdentifierRule::PeselOrNip: {
            // This cell is a copy of the PESEL or the NIP made by fillIdentificationCells, so that
            // routine must have run before.
            const int cell = static_cast<int>(cells::kIdentifier);
            if (!declaration::checkDeclarationCells(cell, cell, d, {}, "Brak identyfikatora podatkowego podatnika.",
                                            "Wypel`nij PESEL lub NIP."))
                result.noIdentifier = true;
            break;
        }
        case IdentifierRule::AnyNumber: {
            // A foreignIdCell of 0 means the form has no such cell, and the size test keeps a box
            // vector shorter than the cell number from being read past its end.
            const bool foreignNumber = rules.foreignIdCell > 0 && dane().size() >= rules.foreignIdCell &&
                                       !rt::isBlank(cellText(rules.foreignIdCell));
            // The foreign number is accepted in place of a Polish one, so the message comes only
            // when both are missing.
            if (taxpayerWithoutIdentifier() && !foreignNumber) {
                storedMessage(lines({kNoTaxpayerIdentifier, declaration::notMadeLine()}), 12, 0);
                result.noIdentifier = true;
            }
            break;
        }
    }
    // Made once, while the value is read afresh for each employee.
    static const db::FieldList costs("main_2", {"koszty"});
    rt::Value koszty = costs.value(0);
    // Both an empty field and a zero count as missing; a value of another type passes.
    if (koszty.isNil() || (koszty.isNumber() && koszty.asNum() == 0)) {
        const char* told = "Brak informacji o kosztach uzyskania przychodu !";
        storedMessage(rules.costsToldAsList ? lines({told}) : rt::Value(told), 12, 0);
        result.dataMissing = true;
    }
    return result;
}

PersonChecks personChecks(bool fullAddress, bool identifierRequired) {
    // The short form knows two address rules and two identifier rules; the post-office exception,
    // the foreign number and the texts need the full PersonCheckRules.
    return personChecks({.address = fullAddress ? AddressRule::Full : AddressRule::Short,
                         .identifier = identifierRequired ? IdentifierRule::PeselOrNip : IdentifierRule::None});
}

void passOverFailedChecks(RunReport& report, const PersonChecks& checks) {
    // The two reasons are reported separately, so a person who fails on both is passed over under
    // both.
    if (checks.dataMissing) report.passOver(PassOver::DataMissing);
    if (checks.noIdentifier) report.passOver(PassOver::NoIdentifier);
}

bool askStop(RunContext& context, const char* question) {
    // A run already stopped is not asked about again, and the answer is then false: true means
    // that this very question stopped it.
    if (context.stopped() || !askYesNo(false, question)) return false;
    context.stop();
    return true;
}

void askStopAfterFailedChecks(RunContext& context) {
    // The answer needs no passing on, because askStop notes the stop in the context. Range 3 gets
    // no question here.
    if (varNum("ky_zakres") != 3) askStop(context, kStopAllQuestion);
}

void runAnnual(FormRun& form, const AnnualRun& e, const AnnualSteps& steps) {
    if (e.refusedWhileEntryLocked && family::screen::refuseLockedEntry(2)) return;
    // The screen under the run's windows, put back however the run ends.
    ScreenRegion screen;
    RunContext& context = form.context();
    auto& v = rt::vars();
    const bool oryginal = context.original;
    // Must come before `device` is worked out below, which asks the context whether only files are
    // made.
    context.setFilesOnly(e.sameXml);
    if (!originalsPossible(oryginal)) return;
    if (!oryginal && e.sameXml && declarationsSwitchedOff()) return;
    // The country dictionary matters only for an edition that writes differences; without them the
    // information tables are taken whatever countryDictionary says.
    const RunTables& tables = !e.writesDifferences   ? kInformationTables
                              : e.countryDictionary ? kAnnualTablesWithCountries
                                                    : kAnnualTables;
    // Up to here a plain return is enough. Once the run is open, each way out goes through
    // `leave`, so that the form's atExit step is called.
    if (!form.openRun(tables, {.functionTables = e.functionTables, .declarations = true})) return;
    // Every way out from here on, before the tables close.
    auto leave = [&] {
        if (steps.atExit) steps.atExit(context);
    };
    relateEmployeesToTaxData();
    // Works on the area selected at this moment, so nothing that selects another may come between.
    if (e.clerksEmployeeOrder) db::areas().cur().setOrder(varBool("kav_alfa") ? 2 : 1);
    v.declarePrivate("czy_algorytm", true);
    declareDeviceVariables(e.printFile);
    if (steps.atStart) steps.atStart(context);
    if (context.stopped()) return leave();

    int infoNumber = 1;
    // The warning comes before the year is asked, so it goes by the working year; `fizyk` is then
    // found by the call that does not warn.
    if (e.ownerWarnedOfWorkingYear && workingYear() != 0) warnOfOwnerBefore(workingYear());
    const int year = askYear(e);
    // The information number is asked only where the edition has a cell for it, and not after Esc
    // at the year.
    if (year < 0 || (e.infoNumberCell && !askInfoNumber(infoNumber))) {
        leave();
        // After `leave`, so the form's atExit step still finds the function tables.
        if (e.givingUpReleasesFunctionTables) family::releaseFunctionTables();
        return;
    }
    context.year = year;
    // An edition whose owner warning came before the year warns no more.
    const bool fizyk = e.ownerWarnedOfWorkingYear ? !payerIsCompany(year) : payerIsNaturalPerson(year);
    // All boxes start as empty text. The vector must exist before the first setCell, which is why
    // the year and the payer come after it.
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(e.boxes, rt::Value(std::string()))));
    setCell(cells::kYear, padLeft(std::to_string(year), 4));
    if (e.infoNumberCell)
        setCell(e.infoNumberCell, padLeft(std::to_string(infoNumber), 2));
    fillPayerCells(e.payer ? *e.payer : payerCells(e), fizyk);

    // Street and flat may be empty; any other gap in the payer's address ends the run before an
    // employee is looked at.
    if (e.payerAddressCheck &&
        !declaration::checkDeclarationCells(
            static_cast<int>(cells::kPayerAddress), static_cast<int>(cells::kPayerPostOffice), v.get("dane"),
            {static_cast<int>(cells::kPayerStreet), static_cast<int>(cells::kPayerFlat)},
            e.payerAddressNamesFields ? "Brak wymaganych danych adresowych pl`atnika. Sprawdz`:"
                                      : "Brak wymaganych danych adresowych pl`atnika.",
            e.payerAddressNamesFields ? "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu." : ""))
        return leave();
    if (steps.afterPayer) steps.afterPayer(context, fizyk);
    if (context.stopped()) return leave();

    context.dismissed = askDismissed();
    if (steps.beforePurpose) steps.beforePurpose(context);
    bool korekta =
        askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"}, 1, true) == 2;
    // Esc counts as a first submission, whatever choice was marked. The key has to be tested
    // before another window changes it.
    if (lastKey() == kEsc) korekta = false;
    else if (korekta && e.justification) {
        // Three blank labels, one for each row of the justification.
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        declaration::editBoxedValues(e.justificationTitle, labels, context.justification);
    }
    // Esc at the purpose or at the justification.
    if (e.escAtPurposeAsksStop && lastKey() == kEsc && askYesNo(false, kStopAllQuestion)) context.stop();
    context.correction = korekta;
    if (context.stopped()) return leave();

    const WalkRules& rules = e.walk;
    // The person's routine, with MAIN selected again after it.
    const EmployeeStep person = [&steps, &context, korekta] {
        steps.person(context, korekta);
        db::areas().select("main");
    };
    const int zakres = static_cast<int>(varNum("ky_zakres"));
    // Originals, range 4 and runs that only make files use no print device.
    const bool device = !oryginal && zakres != 4 && !context.filesOnly();
    context.device = device;
    // Chosen (WYB_URZ) and opened (DEV_OPEN) with the run's device
    // variables; closed on every way out, on a normal end after the files
    // are flushed.
    family::screen::DeviceScope printDevice;
    // Such an edition opens the device before the beforeWalk step, and refusing the choice or
    // failing to open ends the run. The others open it inside the try block below.
    if (e.walkNeedsDevice && device && !(family::screen::chooseDevice() && printDevice.open())) return leave();
    if (steps.beforeWalk) steps.beforeWalk(context);
    // A declaration per employee into one year directory: list it once,
    // and put the files on disk together at the end.
    rt::CachedListings listings;
    document::SyncBatch files;
    // The differences written back reach the disk together at the end too.
    db::DeferredSync payrollOnDisk;
    try {
        if (!e.walkNeedsDevice) openWalkDevice(printDevice, device);
        // Made inside the try block, so an error while it is set up stops the run in the same
        // orderly way as one in the walk.
        algorithms::RunEngine engine;
        RangeWalks walks;
        // Nothing is walked yet: walkRange gets one routine for each kind of range and calls what
        // the chosen range needs. The last argument alone separates a single employee from a step
        // under the picker.
        walks.all = [&] {
            if (e.pdfSwitchReadAsLogical) pdfSwitchAsLogical();
            walkAll(context, person, rules);
        };
        walks.keyList = [&] { walkKeyList(context, person, rules); };
        walks.one = [&] { walkOne(context, person, rules, false); };
        walks.pickerStep = [&] { walkOne(context, person, rules, true); };
        // A stop answered under the picker is the report's; the run's is too.
        walks.stopped = [&context] { return context.report().stopped(); };
        walks.pickerTitle = e.pickerTitle;
        walks.layoutCode = e.layoutCode;
        walkRange(walks, oryginal);
    } catch (const rt::Break&) {
        // A routine left midway: the run stops, its files are still put
        // on disk.
        context.stop();
    } catch (const rt::Error& e) {
        // Here `e` is the caught error and hides the edition of the same name.
        stopOnError(context, e);
    }
    // Reached after a normal walk and after either exception alike. The files go to disk before
    // the device closes, and the form's atEnd step still runs before the context finishes and
    // `leave` is called.
    putFilesOnDisk(files);
    printDevice.close();
    if (steps.atEnd) steps.atEnd(context);
    context.finish();
    leave();
}

}  // namespace forms::annual
