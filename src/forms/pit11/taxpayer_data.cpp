// The taxpayer's data of the per-employee routine: the employee window, the all-zero
// skip, the foreign contributions, the taxpayer's identity, address,
// residence and cost option, and the checks before any output.

#include "db/field_list.h"
#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/annual_run.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/extra_data_setting.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "forms/kit/taxpayer_residence.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_cells.h"
#include "rt/datefmt.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit11 {
namespace {

using rt::Money;

const char* kStopEmployees = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";

// Asked only while the run goes on: a stop already there (an earlier
// answer, an undetermined residence) no answer could take back.
void askStop(RunState& run) {
    if (!run.stopped() && askYesNo(false, kStopEmployees)) run.stop();
}

void closeWindow(const EmployeeJob& job) {
    db::areas().select(job.area);
    family::screen::closeFamilyWindow(job.run().employeeWindow);
}

// The all-zero skip: an employee with no amount on the form, in a run
// that makes no forms for zero amounts.  The routine then returns true.
bool skippedAsAllZero(EmployeeJob& job) {
    if (job.run().zeroForms || !carriesNoAmount(job.amounts)) return false;
    if (job.edition->zeroFormsMessage && !job.run().filesOnly())
        storedMessage(lines({"Wszystkie kwoty zerowe!"}), 0, 0);
    passOver(job, PassOver::AllZero);
    return true;
}

// The foreign contributions entered for this employee only.
void extraDataWindow(EmployeeJob& job) {
    // The fields take what the form's boxes hold (up to 999 999 999,99): a
    // year's foreign contributions run past 9 999,99.  The window is wider
    // than the first layout's so that the wider fields fit beside their
    // captions.
    const int left = 3;
    const char* picture = "999999999.99";
    family::screen::FamilyWindow window(-2, 11, 1, 16, 77, "Skl`adki spol`eczne i zdrowotne zagraniczne", 38);
    ui::SetGuard colours(38);
    tui::Screen& s = tui::screen();
    s.say(13, left, display("Pracownik:  "));
    std::string who = fieldTrim("main", "imie") + "  " + fieldTrim("main", "nazwisko");
    s.say(13, left + 15, display(who), ui::boldString(38));
    rt::Value sp = 0.0, zdr = 0.0;
    std::string l1 = display("Skl`adki spol`eczne zagraniczne (art.26 ust.1 pkt 2a ustawy):");
    std::string l2 = display("Skl`adki zdrowotne zagraniczne (art.27b ust.1 pkt 2 ustawy):");
    s.say(14, left, l1);
    s.say(15, left, l2);
    tui::GetList list;
    list.add(tui::Get::bind(14, left + static_cast<int>(l1.size()) + 1, sp, "ZAGR_SP", picture));
    list.add(tui::Get::bind(15, left + static_cast<int>(l2.size()) + 1, zdr, "ZAGR_ZDR", picture));
    list.display();
    {
        InputKeys keys(kFieldKeys);
        tui::readModal(list);
    }
    job.foreignSocial = sp.isNumber() ? Money::fromDouble(sp.asNum()) : Money();
    job.foreignHealth = zdr.isNumber() ? Money::fromDouble(zdr.asNum()) : Money();
}

// MAIN_2's fields the taxpayer's cells take, found once while the same
// tables stay open and read in place.
enum Main2Field : size_t { kNrNip, kNrPesel, kDataUr, kPitr, kKoszty };
const db::FieldList& main2Fields() {
    static const db::FieldList f("main_2", {"nr_nip", "nr_pesel", "data_ur", "pitr", "koszty"});
    return f;
}

}  // namespace

annual::ResidenceRules residenceRulesOf(const Pit11Edition& ed) {
    // The dictionary alone names the country; with no identification to
    // show the kind and the country are a blank line on the text print.
    return {.country = annual::ResidenceRules::CountryName::Dictionary,
            .kindAsDigit = false,
            .residentShowsKind = false,
            .noIdentification = annual::kNoIdentificationLine,
            .identificationOnlyWhenKnown = true,
            .limitedWithoutPolishId = ed.noIdLineAbroad,
            .undeterminedEmptiesCells = false,
            .undeterminedNamesPrintAndFile = false,
            .polishCodeWithoutResidence = true};
}

void contributionCells(const EmployeeJob& job) {
    const BoxAmounts& a = job.amounts;
    rt::Array& d = dane();
    setPair(d, cells::kSocial, a.social + job.foreignSocial);
    setPair(d, cells::kForeignSocial, job.foreignSocial);
    setPair(d, cells::kSocialDeducted, a.social + job.foreignSocial);
    setPair(d, cells::kSocialUnder26, a.socialUnder26);
    setPair(d, cells::kSocialExempt, a.socialOnExempt);
    setPair(d, cells::kHealth, a.health + job.foreignHealth);
    setPair(d, cells::kForeignHealth, job.foreignHealth);
    setPair(d, cells::kHealthDeducted, a.health + job.foreignHealth);
    setPair(d, cells::kHealthUnder26, a.healthUnder26);
    setPair(d, cells::kHealthExempt, a.healthOnExempt);
    for (const auto& r : cells::kKeyRows)
        if (r.net) setPair(d, r.net, a.netIncome[r.row]);
}

bool taxpayerStage(EmployeeJob& job, rt::Value& result) {
    RunState& run = job.run();
    if (job.edition->zeroSkipBeforeWindow && skippedAsAllZero(job)) {
        db::areas().select(job.area);
        result = true;
        return false;
    }
    // The employee window stays until the routine ends.
    run.employeeWindow = openPersonWindowHandle();
    ui::selectSet(38);

    bool stopped = false;
    if (lastKey() == kEsc) {
        askStop(run);
        stopped = run.stopped();
    }
    if (!stopped) {
        // An employee with no amount gets no form when the run makes none for
        // zero amounts.
        if (!job.edition->zeroSkipBeforeWindow && skippedAsAllZero(job)) {
            closeWindow(job);
            result = true;
            return false;
        }
        // Whether to ask for the foreign contributions: always, never, or as
        // the user answers.
        const int setting = extraDataSetting();
        int extraData = 2;
        if (setting == 3 || (setting == 2 && askYesNo(true, "Czy wypel`nic` dane dodatkowe ?"))) extraData = 1;
        run.extraData = extraData;
        // Esc typed ahead asks whether to stop the walk.
        family::screen::takeWaitingKey();
        if (lastKey() == kEsc) askStop(run);
    }
    job.foreignSocial = Money();
    job.foreignHealth = Money();
    if (run.extraData == 1) extraDataWindow(job);

    // Contributions and income net of costs, where the edition keeps them.
    job.edition->pieces->contributions(job);
    // The PIT-R tick and the taxpayer's identity.
    const db::FieldList& f = main2Fields();
    static const db::FieldList names("main", {"nazwisko", "imie"});
    {
        annual::CellWriter w;
        w.text(cells::kPitR, f.logical(kPitr) ? "@1" : "@2");
        w.text(cells::kTaxpayerNip, family::formatNip(f.text(kNrNip)));
        w.text(cells::kSurname, names.trimmed(0));
        w.text(cells::kFirstName, names.trimmed(1));
        rt::Value birth = f.value(kDataUr);
        rt::Date bd = birth.isDate() ? birth.asDate() : rt::Date();
        if (run.original()) w.value(cells::kBirthDate, bd);
        else w.text(cells::kBirthDate, rt::dtoc(bd));
        w.text(cells::kPesel, f.text(kNrPesel));
    }
    if (job.edition->idLine) {
        const bool byNip = taxpayerIdentifiedByNip();
        job.idCaption = byNip ? "Identyfikator podatkowy NIP          " : "Numer PESEL                  ";
        setCell(cells::kIdentifier, byNip ? cell(cells::kTaxpayerNip) : cell(cells::kPesel));
        setCell(cells::kIdLinePeselFiller, std::string(byNip ? "" : "________________________"));
        setCell(cells::kIdLineNipFiller, std::string(byNip ? "____________" : ""));
    }

    // The countries, the address and the residence.
    const Pit11Edition& ed = *job.edition;
    const annual::ResidenceRules residenceRules = residenceRulesOf(ed);
    annual::ResidenceFound residence;
    if (ed.residence) {
        // The run opens the dictionary with its tables; without them it is
        // opened at the first employee, once for the run.
        if (!run.countries.open()) {
            passOver(job, PassOver::NoForm, annual::kNoCountryDictionary);
            closeWindow(job);
            result = rt::Value();
            return false;
        }
        db::areas().select(job.area);
        residence = annual::fillResidenceCells(residenceRules, run.countries, run.original());
        if (residence.residence == annual::Residence::Undetermined) {
            passOver(job, PassOver::NoForm, annual::kResidenceUndetermined);
            run.stop();
        }
    } else {
        annual::fillAddressWithoutResidence(residenceRules);
    }

    // The cost option (MAIN_2 `koszty`).
    double koszty = f.number(kKoszty);
    std::string c32 = "@", c33 = "@";
    if (koszty == 1) c32 = "@1";
    else if (koszty == 2) c32 = "@2";
    else if (koszty == 3) c33 = "@1";
    else if (koszty == 4) c33 = "@2";
    setCell(cells::kCostOption, c32);
    setCell(cells::kCostOptionRaised, c33);
    if (koszty == 5 && !run.stopped()) {
        bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                             lines({"Pracownikowi: " + fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko"),
                                    "przypisano koszty uzyskania na podstawie", "wydatko`w faktycznie poniesionych,",
                                    "kto`rych nie mox`na zaznaczyc` na PIT-11."}));
        if (stop) run.stop();
        else run.passWarning();
    }
    // Esc typed at the cost question asks whether to stop the walk.
    if (lastKey() == kEsc) askStop(run);

    // The checks before any output: the address, the tax office, an
    // identifier and the cost option, each with its own message.
    const bool polishResident = residence.polishResident();
    annual::PersonCheckRules rules;
    rules.address = !polishResident                   ? annual::AddressRule::Short
                    : job.edition->postOfficeRequired ? annual::AddressRule::Full
                                                      : annual::AddressRule::FullButPostOffice;
    // Neither a PESEL nor a NIP (nor a foreign number): no form names the
    // taxpayer, so none is made.
    rules.identifier = annual::IdentifierRule::AnyNumber;
    rules.foreignIdCell = cells::kForeignNumber;
    rules.officeMissing = job.edition->officeMissing;
    rules.costsToldAsList = true;
    // The income period was told of when the amounts were read.
    std::vector<annual::MissingReason> earlier;
    if (!job.periodKnown) earlier.push_back({annual::MissingReason::What::IncomePeriod});
    job.checks = annual::personChecks(rules, std::move(earlier));
    return true;
}

}  // namespace forms::pit11
