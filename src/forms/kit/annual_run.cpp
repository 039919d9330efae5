#include "forms/kit/annual_run.h"

#include <algorithm>
#include <optional>
#include <string>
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
#include "forms/kit/engine_notices.h"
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

namespace {

using cells::AddressPart;

// The parts of an address the checks may require, in the order their
// notices and the run's window name them (stored notation); the street and
// the flat are never required.
struct PartNamed {
    AddressPart part;
    const char* name;
};
constexpr PartNamed kRequiredParts[] = {
    {AddressPart::Country, "kraj"},       {AddressPart::Voivodeship, "wojewo`dztwo"},
    {AddressPart::County, "powiat"},      {AddressPart::Commune, "gmina"},
    {AddressPart::Postcode, "kod"},       {AddressPart::PostOffice, "poczta"},
    {AddressPart::Town, "miejscowos`c`"}, {AddressPart::House, "nr domu"},
};

bool required(AddressRule rule, AddressPart part) {
    if (part == AddressPart::Street || part == AddressPart::Flat) return false;
    switch (rule) {
        case AddressRule::Full: return true;
        case AddressRule::FullButPostOffice: return part != AddressPart::PostOffice;
        case AddressRule::Short:
            return part == AddressPart::Country || part == AddressPart::Postcode || part == AddressPart::Town ||
                   part == AddressPart::House;
    }
    return true;
}

const char* nameOf(AddressPart part) {
    for (const PartNamed& p : kRequiredParts)
        if (p.part == part) return p.name;
    return "";
}

// The parts the rule requires, as the refusal of a blank one names them
// ("kraj, kod, miejscowos`c`, nr domu.").
std::string requiredNamed(AddressRule rule) {
    std::string out;
    for (const PartNamed& p : kRequiredParts)
        if (required(rule, p.part)) out.append(out.empty() ? "" : ", ").append(p.name);
    return out + ".";
}

}  // namespace

bool payerAddressGiven(bool namingFields) {
    std::vector<int> notRequired;
    for (size_t p = 0; p < cells::kAddressCells; ++p)
        if (!required(AddressRule::Full, static_cast<AddressPart>(p)))
            notRequired.push_back(static_cast<int>(cells::kPayerAddress + p));
    return declaration::checkDeclarationCells(static_cast<int>(cells::kPayerAddress),
                                              static_cast<int>(cells::kPayerAddress + cells::kAddressCells - 1),
                                              runvar::dane().get(), notRequired,
                                              namingFields ? "Brak wymaganych danych adresowych pl`atnika. Sprawdz`:"
                                                           : "Brak wymaganych danych adresowych pl`atnika.",
                                              namingFields ? requiredNamed(AddressRule::Full) : "");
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

using What = MissingReason::What;

// A reason's notice, told as the checks find it.
void tell(const MissingReason& reason, const PersonCheckRules& rules) {
    switch (reason.what) {
        case What::IncomePeriod: return;  // told as its dates are read, before the checks
        case What::Address:
            declaration::tellCellsMissing("Brak wymaganych danych adresowych podatnika. Sprawdz`:",
                                          requiredNamed(rules.address));
            return;
        case What::TaxOffice: declaration::tellCellsMissing(rules.officeMissing, ""); return;
        case What::Identifier:
            if (rules.identifier == IdentifierRule::AnyNumber)
                storedMessage(lines({kNoTaxpayerIdentifier, declaration::notMadeLine()}), 12, 0);
            else
                declaration::tellCellsMissing("Brak identyfikatora podatkowego podatnika.", "Wypel`nij PESEL lub NIP.");
            return;
        case What::Costs: {
            const char* told = "Brak informacji o kosztach uzyskania przychodu !";
            storedMessage(rules.costsToldAsList ? lines({told}) : rt::Value(told), 12, 0);
            return;
        }
    }
}

// A reason in the run's window: why the person was passed over, and a few
// words of its notice (stored notation).
std::pair<PassOver, std::string> inWindow(const MissingReason& reason) {
    switch (reason.what) {
        case What::IncomePeriod: return {PassOver::DataMissing, "okres uzyskiwania dochodo`w"};
        case What::Address: {
            std::string parts;
            for (const AddressPart part : reason.parts) parts.append(parts.empty() ? "" : ", ").append(nameOf(part));
            return {PassOver::DataMissing, parts.empty() ? "adres" : "adres (" + parts + ")"};
        }
        case What::TaxOffice: return {PassOver::DataMissing, "urza`d skarbowy"};
        case What::Identifier: return {PassOver::NoIdentifier, ""};
        case What::Costs: return {PassOver::DataMissing, "koszty uzyskania przychodu"};
    }
    return {PassOver::DataMissing, ""};
}

// The taxpayer's address as the rule wants it: nullopt when it is given,
// else the required parts blank (none where not one of them is given).
std::optional<std::vector<AddressPart>> blankParts(const rt::Value& d, AddressRule rule) {
    std::vector<AddressPart> blank;
    size_t requiredParts = 0;
    for (const PartNamed& p : kRequiredParts) {
        if (!required(rule, p.part)) continue;
        ++requiredParts;
        if (!declaration::cellFilled(d, cells::addressCell(cells::kTaxpayerAddress, p.part))) blank.push_back(p.part);
    }
    if (blank.empty()) return std::nullopt;
    if (blank.size() == requiredParts) blank.clear();
    return blank;
}

}  // namespace

PersonChecks personChecks(const PersonCheckRules& rules, std::vector<MissingReason> earlier) {
    const rt::Value* found = runvar::dane().find();
    const rt::Value& d = found ? *found : runvar::dane().get();
    std::vector<MissingReason> missing = std::move(earlier);
    auto find = [&](MissingReason reason) {
        tell(reason, rules);
        missing.push_back(std::move(reason));
    };
    if (std::optional<std::vector<AddressPart>> blank = blankParts(d, rules.address))
        find({What::Address, std::move(*blank)});
    if (!declaration::cellFilled(d, cells::kTaxOffice)) find({What::TaxOffice});
    switch (rules.identifier) {
        case IdentifierRule::None: break;
        case IdentifierRule::PeselOrNip:
            if (!declaration::cellFilled(d, cells::kIdentifier)) find({What::Identifier});
            break;
        case IdentifierRule::AnyNumber: {
            const bool foreignNumber = rules.foreignIdCell > 0 && dane().size() >= rules.foreignIdCell &&
                                       !rt::isBlank(cellText(rules.foreignIdCell));
            if (taxpayerWithoutIdentifier() && !foreignNumber) find({What::Identifier});
            break;
        }
    }
    static const db::FieldList costs("main_2", {"koszty"});
    rt::Value koszty = costs.value(0);
    if (koszty.isNil() || (koszty.isNumber() && koszty.asNum() == 0)) find({What::Costs});
    return PersonChecks(std::move(missing));
}

PersonChecks personChecks(bool fullAddress, bool identifierRequired) {
    return personChecks({.address = fullAddress ? AddressRule::Full : AddressRule::Short,
                         .identifier = identifierRequired ? IdentifierRule::PeselOrNip : IdentifierRule::None});
}

void PersonChecks::passOver(RunReport& report) const {
    // The window's reasons in the order of PassOver, the words of each in
    // the order found.
    std::vector<std::pair<PassOver, std::string>> reasons;
    for (const MissingReason& m : missing_) {
        auto [why, words] = inWindow(m);
        auto same = std::find_if(reasons.begin(), reasons.end(), [why](const auto& r) { return r.first == why; });
        if (same == reasons.end()) reasons.emplace_back(why, std::move(words));
        else if (!words.empty()) same->second.append(same->second.empty() ? "" : ", ").append(words);
    }
    std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [why, words] : reasons) report.passOver(why, words);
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
        EngineNotices notices(context, engine);
        const EmployeeStep told = notices.after(person);
        RangeWalks walks;
        walks.all = [&] {
            if (steps.beforeWalkOfAll) steps.beforeWalkOfAll(context);
            walkAll(context, told, rules);
        };
        walks.keyList = [&] { walkKeyList(context, told, rules); };
        walks.one = [&] { walkOne(context, told, rules, false); };
        walks.pickerStep = [&] { walkOne(context, told, rules, true); };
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
