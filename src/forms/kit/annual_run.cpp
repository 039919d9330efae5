#include "forms/kit/annual_run.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "algorithms/run_engine.h"
#include "db/field_list.h"
#include "db/work_areas.h"
#include "declaration/boxed_entry.h"
#include "declaration/data_checks.h"
#include "document/atomic_writes.h"
#include "family/fun_tables.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/declaration_setting.h"
#include "forms/kit/payer.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_opening.h"
#include "forms/kit/run_skeleton.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/walk_support.h"
#include "forms/kit/walks.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"

namespace forms::annual {

const char* const kStopQuestion = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";
const char* const kStopAllQuestion = "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?";
const char* const kOfficeMissing = "Nie wypel`niony KOD urze`du skarbowego pracownika!";

int offeredYear(const AnnualRun& e) { return offeredIncomeYear(e.years, amountYears()); }

std::optional<int> askYear(const AnnualRun& e) {
    // The algorithm rows' years, read once for the year offered and for the
    // check of the year typed.
    const AmountYears amounts = amountYears();
    rt::Value year(offeredIncomeYear(e.years, amounts));
    if (!askIncomeYear("Wprowadz` dane", year, "ROK_UD", e.yearsTitle, e.years, amounts)) return std::nullopt;
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

bool payerAddressGiven(bool namingFields) {
    return declaration::checkDeclarationCells(
        static_cast<int>(cells::kPayerAddress), static_cast<int>(cells::kPayerPostOffice), runvar::dane().get(),
        {static_cast<int>(cells::kPayerStreet), static_cast<int>(cells::kPayerFlat)},
        namingFields ? "Brak wymaganych danych adresowych pl`atnika. Sprawdz`:"
                     : "Brak wymaganych danych adresowych pl`atnika.",
        namingFields ? "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu." : "");
}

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

namespace {

// The cells from `from` to `to` not in `exceptions` that the data check
// finds blank (a text blank once trimmed, or past the box vector's end);
// `all` whether every one it tests is.
std::vector<size_t> blankCells(const rt::Value& d, int from, int to, const std::vector<int>& exceptions, bool& all) {
    std::vector<size_t> blank;
    size_t tested = 0;
    for (int c = from; c <= to; ++c) {
        if (std::find(exceptions.begin(), exceptions.end(), c) != exceptions.end()) continue;
        ++tested;
        const size_t cell = static_cast<size_t>(c);
        if (!d.isArray() || cell > d.asArray().size()) {
            blank.push_back(cell);
            continue;
        }
        const rt::Value& v = cellIn(d.asArray(), cell);
        if (v.isText() && rt::isBlank(v.asText())) blank.push_back(cell);
    }
    all = !blank.empty() && blank.size() == tested;
    return blank;
}

}  // namespace

std::string MissingData::words() const {
    std::string out;
    auto add = [&out](std::string_view part) { out.append(out.empty() ? "" : ", ").append(part); };
    if (incomePeriod) add("okres uzyskiwania dochodo`w");
    if (!addressCells.empty()) {
        // The parts in the order the address check's message lists them.
        static constexpr std::pair<size_t, const char*> kParts[] = {
            {22, "kraj"}, {23, "wojewo`dztwo"}, {24, "powiat"},        {25, "gmina"},
            {30, "kod"},  {31, "poczta"},       {29, "miejscowos`c`"}, {27, "nr domu"}};
        std::string parts;
        for (const auto& [cell, name] : kParts)
            if (std::find(addressCells.begin(), addressCells.end(), cell) != addressCells.end())
                parts.append(parts.empty() ? "" : ", ").append(name);
        add(addressWhole || parts.empty() ? "adres" : "adres (" + parts + ")");
    }
    if (taxOffice) add("urza`d skarbowy");
    if (costs) add("koszty uzyskania przychodu");
    return out;
}

PersonChecks personChecks(const PersonCheckRules& rules) {
    const rt::Value* found = runvar::dane().find();
    const rt::Value& d = found ? *found : runvar::dane().get();
    PersonChecks result;
    // The address checks' cells and texts, made once for the run's every
    // employee.
    struct Check {
        std::vector<int> exceptions;
        std::string what;
    };
    static const Check fullAddress{{26, 28}, "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu."};
    static const Check fullButPostOffice{{26, 28, 31},
                                         "kraj, wojewo`dztwo, powiat, gmina, kod, miejscowos`c`, nr domu."};
    static const Check shortAddress{{23, 24, 25, 26, 28, 31}, "kraj, kod, miejscowos`c`, nr domu."};
    const Check& address = rules.address == AddressRule::Full                ? fullAddress
                           : rules.address == AddressRule::FullButPostOffice ? fullButPostOffice
                                                                             : shortAddress;
    if (!declaration::checkDeclarationCells(22, 31, d, address.exceptions,
                                            "Brak wymaganych danych adresowych podatnika. Sprawdz`:", address.what))
        result.missing.addressCells = blankCells(d, 22, 31, address.exceptions, result.missing.addressWhole);
    if (!declaration::checkDeclarationCells(3, 3, d, {}, rules.officeMissing, "")) result.missing.taxOffice = true;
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
        result.missing.costs = true;
    }
    return result;
}

PersonChecks personChecks(bool fullAddress, bool identifierRequired) {
    return personChecks({.address = fullAddress ? AddressRule::Full : AddressRule::Short,
                         .identifier = identifierRequired ? IdentifierRule::PeselOrNip : IdentifierRule::None});
}

void passOverFailedChecks(RunReport& report, const PersonChecks& checks) {
    if (checks.missing.any()) report.passOver(PassOver::DataMissing, checks.missing.words());
    if (checks.noIdentifier) report.passOver(PassOver::NoIdentifier);
}

void checkPrintedNumber(RunReport& report, NumberCarrier carrier) {
    const bool byNip = taxpayerIdentifiedByNip();
    const IdentifierKind kind = byNip ? IdentifierKind::Nip : IdentifierKind::Pesel;
    // A number of other digits than a PESEL's or a NIP's is printed as the
    // register holds it; only the e-declaration refuses it.
    const std::string digits = identifierDigits(cellText(byNip ? cells::kTaxpayerNip : cells::kPesel), kind);
    if (digits.empty()) return;
    if (const std::optional<NumberFault> fault = numberFault(digits, !byNip))
        report.numbers().add(employeeNamed(), *fault, digits, carrier);
}

bool askStop(RunContext& context, const char* question) {
    if (context.stopped() || !askYesNo(false, question)) return false;
    context.stop();
    return true;
}

void askStopAfterFailedChecks(RunContext& context) {
    if (runvar::ky_zakres().num() != 3) askStop(context, kStopAllQuestion);
}

void runAnnual(FormRun& form, const AnnualRun& e, const AnnualSteps& steps) {
    // The screen under the run's windows, put back however the run ends.
    ScreenRegion screen;
    RunContext& context = form.context();
    const bool oryginal = context.original;
    context.setFilesOnly(e.sameXml);
    if (!originalsPossible(oryginal)) return;
    if (!oryginal && e.sameXml && declarationsSwitchedOff()) return;
    if (!form.openRun(*e.tables, {.functionTables = e.functionTables, .declarations = true})) return;
    // Every way out from here on, before the tables close.
    auto leave = [&] {
        if (steps.atExit) steps.atExit(context);
    };
    relateEmployeesToTaxData();
    runvar::czy_algorytm().declare(true);
    declareDeviceVariables(e.printFile);
    if (steps.atStart) steps.atStart(context);
    if (context.stopped()) return leave();

    const std::optional<int> year = steps.askYear ? steps.askYear(context) : askYear(e);
    if (!year) return leave();
    context.year = *year;
    const bool naturalPerson = steps.naturalPayer ? steps.naturalPayer(*year) : payerIsNaturalPerson(*year);
    runvar::dane().declare(rt::Value::array(std::vector<rt::Value>(e.boxes, rt::Value(std::string()))));
    setCell(cells::kYear, padLeft(std::to_string(*year), 4));
    fillPayerCells(e.payer ? *e.payer : payerCells(e), naturalPerson);

    if (e.payerAddressCheck && !payerAddressGiven(true)) return leave();
    if (steps.afterPayer) steps.afterPayer(context, naturalPerson);
    if (context.stopped()) return leave();

    askDismissed(context);
    if (steps.beforePurpose) steps.beforePurpose(context);
    bool correction =
        askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"}, 1, true) == 2;
    if (lastKey() == kEsc) correction = false;
    else if (correction && e.justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        declaration::editBoxedValues(e.justificationTitle, labels, context.justification);
    }
    if (steps.afterPurpose) steps.afterPurpose(context);
    if (context.stopped()) return leave();

    const WalkRules& rules = e.walk;
    // The person's routine, with MAIN selected again after it.
    const EmployeeStep person = [&steps, &context, correction] {
        steps.person(context, correction);
        db::areas().select("main");
    };
    const int zakres = static_cast<int>(runvar::ky_zakres().num());
    const bool device = !oryginal && zakres != 4 && !context.filesOnly();
    // Chosen (WYB_URZ) and opened (DEV_OPEN) with the run's device
    // variables; closed on every way out, on a normal end after the files
    // are flushed.
    family::screen::DeviceScope printDevice;
    if (steps.openDevice && device && !steps.openDevice(printDevice)) return leave();
    if (steps.beforeWalk) steps.beforeWalk(context);
    // A declaration per employee into one year directory: list it once,
    // and put the files on disk together at the end.
    rt::CachedListings listings;
    document::SyncBatch files;
    // The differences written back reach the disk together at the end too.
    db::DeferredSync payrollOnDisk;
    try {
        if (!steps.openDevice) openWalkDevice(printDevice, device);
        algorithms::RunEngine engine;
        RangeWalks walks;
        walks.all = [&] {
            if (steps.beforeWalkOfAll) steps.beforeWalkOfAll(context);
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
        stopOnError(context, e);
    }
    putFilesOnDisk(files);
    printDevice.close();
    if (steps.atEnd) steps.atEnd(context);
    context.finish();
    leave();
}

}  // namespace forms::annual
