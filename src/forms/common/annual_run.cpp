#include "db/field_list.h"
#include "forms/common/annual_run.h"

#include <optional>

#include "algorithms/run_engine.h"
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
#include "forms/common/annual_walks.h"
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
// edition's years; -1 after Esc.
int askYear(const AnnualRun& e) {
    rt::Value year(offeredIncomeYear(e.years, amountYears()));
    if (!askIncomeYear("Wprowadz` dane", year, "ROK_UD", e.yearsTitle, e.years)) return -1;
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

}  // namespace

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

const family::TaxTable* chosenTaxTable() {
    const rt::Value* v = runvar::pl_tabela().find();
    if (!v || !v->isText()) return nullptr;
    const std::string& table = v->asText();
    return rt::isBlank(table) ? nullptr : family::preparedTable(table);
}

PersonChecks personChecks(const PersonCheckRules& rules) {
    const rt::Value* found = runvar::dane().find();
    const rt::Value& d = found ? *found : rt::vars().get("dane");
    PersonChecks result;
    // The address checks' cells and texts, made once for the run's every
    // employee.
    struct Check {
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
    if (!declaration::checkDeclarationCells(3, 3, d, {}, rules.officeMissing, "")) result.dataMissing = true;
    switch (rules.identifier) {
        case IdentifierRule::None: break;
        case IdentifierRule::PeselOrNip: {
            const int cell = static_cast<int>(cells::kIdentifier);
            if (!declaration::checkDeclarationCells(cell, cell, d, {}, "Brak identyfikatora podatkowego podatnika.",
                                            "Wypel`nij PESEL lub NIP."))
                result.noIdentifier = true;
            break;
        }
        case IdentifierRule::AnyNumber: {
            const bool foreignNumber = rules.foreignIdCell > 0 && dane().size() >= rules.foreignIdCell &&
                                       !rt::isBlank(cellText(rules.foreignIdCell));
            if (taxpayerWithoutIdentifier() && !foreignNumber) {
                storedMessage(lines({kNoTaxpayerIdentifier, declaration::notMadeLine()}), 12, 0);
                result.noIdentifier = true;
            }
            break;
        }
    }
    static const db::FieldList costs("main_2", {"koszty"});
    rt::Value koszty = costs.value(0);
    if (koszty.isNil() || (koszty.isNumber() && koszty.asNum() == 0)) {
        const char* told = "Brak informacji o kosztach uzyskania przychodu !";
        storedMessage(rules.costsToldAsList ? lines({told}) : rt::Value(told), 12, 0);
        result.dataMissing = true;
    }
    return result;
}

PersonChecks personChecks(bool fullAddress, bool identifierRequired) {
    return personChecks({.address = fullAddress ? AddressRule::Full : AddressRule::Short,
                         .identifier = identifierRequired ? IdentifierRule::PeselOrNip : IdentifierRule::None});
}

void passOverFailedChecks(RunReport& report, const PersonChecks& checks) {
    if (checks.dataMissing) report.passOver(PassOver::DataMissing);
    if (checks.noIdentifier) report.passOver(PassOver::NoIdentifier);
}

void askStopAfterFailedChecks(RunContext& context) {
    if (varNum("ky_zakres") != 3 && askYesNo(false, kStopAllQuestion)) context.stop();
}

void runAnnual(const std::string& title, const AnnualRun& e, const AnnualSteps& steps,
               const rt::Value& oryginalArg) {
    if (family::screen::refuseLockedEntry(2)) return;
    // The screen under the run's windows, put back after its tables close.
    ScreenRegion screen;
    FormRun form(title);
    RunContext& context = form.context();
    const EmployeeRoutine person = [&steps, &context](bool k) { steps.person(context, k); };
    auto& v = rt::vars();
    const bool oryginal = oryginalArg.isLogical() && oryginalArg.asBool();
    context.original = oryginal;
    v.declarePrivate("oryginal", oryginal);
    for (const char* name : {"_kod_us", "pla_kod_kraju", "pod_kod_kraju"}) v.declarePrivate(name);
    rt::Value blankLine(std::string(60, ' '));
    v.declarePrivate("tabed", rt::Value::array({blankLine, blankLine, blankLine}));
    v.declarePrivate("same_xml", e.sameXml);
    v.declarePrivate("edekl_none_told", false);
    if (!originalsPossible(oryginal)) return;
    if (!oryginal && e.sameXml && declarationsSwitchedOff()) return;
    if (!form.openRun(e.countryDictionary ? kAnnualTablesWithCountries : kAnnualTables,
                      {.functionTables = true, .declarations = true}))
        return;
    relateEmployeesToTaxData();
    v.declarePrivate("kod_r", v.find("pl_roznica") ? v.get("pl_roznica") : rt::Value("  "));
    v.declarePrivate("czy_algorytm", true);
    declareDeviceVariables("rozlicz ");
    if (steps.atStart) steps.atStart(context);

    int year = askYear(e);
    if (year < 0) return;
    v.declarePrivate("rok_ud", year);
    context.year = year;
    const bool fizyk = payerIsNaturalPerson(year);
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(e.boxes, rt::Value(std::string()))));
    setCell(cells::kYear, padLeft(std::to_string(year), 4));
    fillPayerCells(payerCells(e), fizyk);
    v.declarePrivate("rok_b", padLeft(std::to_string(year + 1), 4) + " r.");
    v.declarePrivate("rok_p", padLeft(std::to_string(year), 4) + " r.");

    if (e.payerAddressCheck &&
        !declaration::checkDeclarationCells(7, 16, v.get("dane"), {11, 13},
                                    "Brak wymaganych danych adresowych pl`atnika. Sprawdz`:",
                                    "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu."))
        return;

    askDismissed();
    const bool korekta =
        askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"}, 1, true) == 2;
    context.correction = korekta;
    if (korekta && e.justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        declaration::editBoxedValues(e.justificationTitle, labels, v.get("tabed"));
    }

    const WalkRules rules{.inclusion = e.inclusion};
    const int zakres = static_cast<int>(varNum("ky_zakres"));
    const bool device = !oryginal && zakres != 4 && !e.sameXml;
    context.device = device;
    // A declaration per employee into one year directory: list it once,
    // and put the files on disk together at the end.
    rt::CachedListings listings;
    document::SyncBatch files;
    // The differences written back reach the disk together at the end too.
    db::DeferredSync payrollOnDisk;
    // Closed on every way out; on a normal end after the files are flushed.
    family::screen::DeviceScope printDevice;
    try {
        openWalkDevice(printDevice, device);
        algorithms::RunEngine engine;
        RangeWalks walks;
        walks.all = [&] { walkAll(context, person, korekta, rules); };
        walks.keyList = [&] { walkKeyList(context, person, korekta, rules); };
        walks.one = [&] { walkOne(context, person, korekta, false, rules); };
        walks.pickerStep = [&] { walkOne(context, person, korekta, true, rules); };
        walks.pickerTitle = e.pickerTitle;
        walks.layoutCode = e.layoutCode;
        walkRange(walks, oryginal);
    } catch (const rt::Break&) {
        // A routine left midway: the run stops, its files are still put
        // on disk.
        context.stop();
    }
    putFilesOnDisk(files);
    printDevice.close();
    if (steps.atEnd) steps.atEnd(context);
    context.finish();
}

}  // namespace forms::annual
