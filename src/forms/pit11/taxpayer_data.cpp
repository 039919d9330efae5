// The taxpayer's data of the per-employee routine: the employee window, the all-zero
// skip, the foreign contributions, the taxpayer's identity, address,
// residence and cost option, and the checks before any output.

#include <algorithm>

#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/table_sets.h"
#include "forms/common/annual_cells.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/run_support.h"
#include "forms/pit11/cells.h"
#include "forms/pit11/employee_routine.h"
#include "forms/common/run_variables.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/functions.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/data_checks.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit11 {
namespace {

using rt::Money;

const char* kStopEmployees = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";
const std::string kNoData = std::string(49, ' ') + ".";

void askStop() {
    if (askYesNo(false, kStopEmployees)) setVar("komunikat", 1);
}

void closeWindow(const EmployeeJob& job) {
    db::areas().select(job.area);
    family::screen::closeFamilyWindow(job.run().employeeWindow);
}

// The all-zero skip: an employee with no amount on the form, in a run
// that makes no forms for zero amounts.  The routine then returns true.
bool skippedAsAllZero(EmployeeJob& job) {
    if (runvar::czy_zerowe().flag() || !carriesNoAmount(job.amounts)) return false;
    if (job.edition->zeroFormsMessage && !runvar::same_xml().flag())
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
    tui::readModal(list);
    job.zagrSp = sp.isNumber() ? Money::fromDouble(sp.asNum()) : Money();
    job.zagrZdr = zdr.isNumber() ? Money::fromDouble(zdr.asNum()) : Money();
}

// MAIN_2's fields the taxpayer's cells take, found once while the same
// tables stay open and read in place.
enum Main2Field : size_t {
    kWojewodz, kPowiat, kGmina, kUlica, kNrDomu, kNrMieszk, kMiasto, kKod, kPoczta,
    kStreet, kHouseNo, kFlatNo, kCity, kZipcode,
    kNrNip, kNrPesel, kDataUr, kPitr, kKraj, kKoszty
};
annual::TableFields& main2Fields() {
    thread_local annual::TableFields f("main_2", {"wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk", "miasto",
                                          "kod", "poczta", "street", "house_no", "flat_no", "city", "zipcode",
                                          "nr_nip", "nr_pesel", "data_ur", "pitr", "kraj", "koszty"});
    return f;
}

// Cells 23 to 31: the Polish address, or the foreign one (no
// voivodeship, county, commune or post office).
void setAddressCells(bool polish) {
    annual::TableFields& f = main2Fields();
    annual::CellWriter w;
    w.text(23, polish ? f.trimmed(kWojewodz) : std::string_view());
    w.text(24, polish ? f.trimmed(kPowiat) : std::string_view());
    w.text(25, polish ? f.trimmed(kGmina) : std::string_view());
    w.text(26, f.trimmed(polish ? kUlica : kStreet));
    w.text(27, f.trimmed(polish ? kNrDomu : kHouseNo));
    w.text(28, f.trimmed(polish ? kNrMieszk : kFlatNo));
    w.text(29, f.trimmed(polish ? kMiasto : kCity));
    w.text(30, f.trimmed(polish ? kKod : kZipcode));
    w.text(31, polish ? f.trimmed(kPoczta) : std::string_view());
}

// The name of a country code in the run's lookup lists; nullopt when the
// dictionary did not have it.
std::optional<std::string> countryName(const std::string& code) {
    rt::Value* codes = rt::vars().find("tab_kod_kr");
    rt::Value* names = rt::vars().find("tab_kraj");
    if (!codes || !names || !codes->isArray() || !names->isArray()) return std::nullopt;
    const rt::Array& c = codes->asArray();
    const rt::Array& n = names->asArray();
    for (size_t i = 0; i < c.size() && i < n.size(); ++i)
        if (c[i].isText() && c[i].asText() == code && n[i].isText()) return n[i].asText();
    return std::nullopt;
}

void lookUpCountry(RunState& run, const std::string& code) {
    // The first name found for a code is the one countryName gives: a code
    // found once is not looked up again.
    auto& found = run.countriesFound;
    if (std::find(found.begin(), found.end(), code) != found.end()) return;
    if (!family::findRecSl("KRAJ", code, "SL_KRAJ")) return;
    rt::Value* codes = rt::vars().find("tab_kod_kr");
    rt::Value* names = rt::vars().find("tab_kraj");
    if (!codes || !names || !codes->isArray() || !names->isArray()) return;
    codes->asArray().emplace_back(display(fieldTrim("sl_kraj", "skrot")));
    names->asArray().emplace_back(display(fieldText("sl_kraj", "nazwa")));
    found.push_back(code);
}

}  // namespace

bool hasIdentifier() {
    return !taxpayerWithoutIdentifier() ||
           (dane().size() >= cells::kForeignId && !rt::isBlank(cellText(cells::kForeignId)));
}

void contributionCells(const EmployeeJob& job) {
    const BoxAmounts& a = job.amounts;
    rt::Array& d = dane();
    setPair(d, 104, a.spolecz + job.zagrSp);
    setPair(d, 106, job.zagrSp);
    setPair(d, 179, a.spolecz + job.zagrSp);
    setPair(d, 181, a.spolecz26);
    setPair(d, 183, a.spolP8788);
    setPair(d, 108, a.zdrPO + job.zagrZdr);
    setPair(d, 110, job.zagrZdr);
    setPair(d, 185, a.zdrPO + job.zagrZdr);
    setPair(d, 187, a.zdrPO26);
    setPair(d, 189, a.zdrP8788);
    const std::pair<int, int> net[] = {{42, 1}, {158, 15}, {54, 4}, {73, 7}, {167, 13}, {174, 14}, {87, 9}, {99, 11}};
    for (auto [c, i] : net) setPair(d, c, a.dochod[i]);
}

bool taxpayerStage(EmployeeJob& job, rt::Value& result) {
    RunState& run = job.run();
    if (job.edition->zeroSkipBeforeWindow && skippedAsAllZero(job)) {
        db::areas().select(job.area);
        result = true;
        return false;
    }
    // 1. The employee window stays until the routine ends.
    run.employeeWindow = openPersonWindowHandle();
    run.colourSet = ui::selectSet(38).set;

    bool stopped = false;
    if (lastKey() == kEsc) {
        askStop();
        stopped = runvar::komunikat().num() == 1;
    }
    if (!stopped) {
        // 3. All-zero skip.
        if (!job.edition->zeroSkipBeforeWindow && skippedAsAllZero(job)) {
            closeWindow(job);
            result = true;
            return false;
        }
        // 4. Extra data.
        double plSposob = runvar::pl_sposob().num();
        int sposob = 2;
        if (plSposob == 3 || (plSposob == 2 && askYesNo(true, "Czy wypel`nic` dane dodatkowe ?")))
            sposob = 1;
        run.extraData = sposob;
        // 5.
        family::screen::takeWaitingKey();
        if (lastKey() == kEsc) askStop();
    }
    job.zagrSp = Money();
    job.zagrZdr = Money();
    if (run.extraData == 1) extraDataWindow(job);

    // 7, 8. Contributions and income net of costs, where the edition keeps them.
    job.edition->pieces->contributions(job);
    // 9.
    annual::TableFields& f = main2Fields();
    thread_local annual::TableFields names("main", {"nazwisko", "imie"});
    {
        annual::CellWriter w;
        w.text(116, f.logical(kPitr) ? "@1" : "@2");
        // 10. Identity.
        w.text(17, family::dajNip(f.text(kNrNip)));
        w.text(18, names.trimmed(0));
        w.text(19, names.trimmed(1));
        rt::Value birth = f.value(kDataUr);
        rt::Date bd = birth.isDate() ? birth.asDate() : rt::Date();
        if (runvar::oryginal().flag()) w.value(20, bd);
        else w.text(20, rt::dtoc(bd));
        w.text(21, f.text(kNrPesel));
    }
    if (job.edition->idLine) {
        const bool byNip = taxpayerIdentifiedByNip();
        job.idCaption = byNip ? "Identyfikator podatkowy NIP          " : "Numer PESEL                  ";
        setCell(120, byNip ? cell(17) : cell(21));
        setCell(121, std::string(byNip ? "" : "________________________"));
        setCell(122, std::string(byNip ? "____________" : ""));
    }

    // 11, 12, 13. Countries, address, residence.
    const Pit11Edition& ed = *job.edition;
    double rezydent = 1;
    bool polish = true;
    if (ed.residence) {
        // The run opens the dictionary with its tables; it is opened here (and
        // closed again) only when it is not open already, so a walk does not
        // open and close it for every employee.
        const bool ownCountries = db::areas().areaOf("sl_kraj") == 0;
        std::optional<family::TableSet> countries;
        if (ownCountries) countries.emplace("SL_KRAJ", "s");
        if (countries && !countries->isOpen()) {
            passOver(job, PassOver::NoForm, "nie mox`na otworzyc` sl`ownika krajo`w");
            closeWindow(job);
            result = rt::Value();
            return false;
        }
        std::string kraj = fieldTrim("main_2", "kraj_kod");
        std::string podKodKraju = kraj.empty() ? "PL" : kraj;
        runvar::pod_kod_kraju().set(podKodKraju);
        lookUpCountry(run, podKodKraju);
        std::string krajNrId = fieldText("main_2", "krajnrid");
        lookUpCountry(run, krajNrId);
        countries.reset();
        db::areas().select(job.area);

        // Address.  A code the dictionary lacks leaves the country cell
        // empty, so the address check reports it.
        polish = podKodKraju == "PL";
        setCell(22, rt::trim(countryName(podKodKraju).value_or("")));
        setAddressCells(polish);

        // Residence and foreign identification.
        rezydent = fieldNum("main_2", "rezydent");
        if (rezydent == 0 || rezydent == 1) {
            setCell(125, std::string("@1"));
            setCell(126, std::string());
            setCell(127, kNoData);
            setCell(128, kNoData);
        } else if (rezydent == 2) {
            setCell(125, std::string("@2"));
            setCell(126, fieldTrim("main_2", "zagrnrid"));
            std::optional<std::string> issuer = countryName(krajNrId);
            bool known = job.pozTabRodz >= 1 && job.pozTabRodz <= 7 && issuer;
            if (!cellText(126).empty() && !rt::isBlank(krajNrId) && known) {
                setCell(127, display(identificationKinds()[job.pozTabRodz - 1]).substr(2));
                setCell(128, rt::trim(*issuer));
            } else {
                setCell(127, kNoData);
                setCell(128, kNoData);
            }
            // Neither a NIP nor a PESEL names a taxpayer abroad on the forms.
            if (ed.noIdLineAbroad)
                for (int c : {120, 121, 122}) setCell(static_cast<size_t>(c), std::string());
        } else {
            storedMessage(lines({"Podatnik. Nie okres`lono czy jest rezydentem!", shell::decl::notMadeLine()}), 11, 15);
            passOver(job, PassOver::NoForm, "nie okres`lono, czy podatnik jest rezydentem");
            setVar("komunikat", 1);
        }
    } else {
        // No residence in these editions: the country as the register
        // names it, and the Polish address whatever the country.
        // The declaration writes this address in the Polish-address
        // element, which takes the code "PL" only.
        runvar::pod_kod_kraju().set(std::string("PL"));
        annual::CellWriter().text(22, f.trimmed(kKraj));
        setAddressCells(true);
    }

    // 14. Cost option.
    double koszty = f.number(kKoszty);
    std::string c32 = "@", c33 = "@";
    if (koszty == 1) c32 = "@1";
    else if (koszty == 2) c32 = "@2";
    else if (koszty == 3) c33 = "@1";
    else if (koszty == 4) c33 = "@2";
    setCell(32, c32);
    setCell(33, c33);
    if (koszty == 5 && runvar::komunikat().num() != 1) {
        bool stop = askYesNo(true, "Czy przerwac` wydruk?",
                            lines({"Pracownikowi: " + fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko"),
                                   "przypisano koszty uzyskania na podstawie", "wydatko`w faktycznie poniesionych,",
                                   "kto`rych nie mox`na zaznaczyc` na PIT-11."}));
        setVar("komunikat", stop ? 1 : 2);
    }
    // 15.
    if (lastKey() == kEsc) askStop();

    // 16. Checks, all three, each with its own message.
    const std::string addrHead = "Brak wymaganych danych adresowych podatnika. Sprawdz`:";
    rt::Value& d = rt::vars().get("dane");
    if ((rezydent == 0 || rezydent == 1) && polish && job.edition->postOfficeRequired)
        job.saDane = shell::decl::sprDaneDoDekl(22, 31, d, {26, 28}, addrHead,
                                                "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu.");
    else if ((rezydent == 0 || rezydent == 1) && polish)
        job.saDane = shell::decl::sprDaneDoDekl(22, 31, d, {26, 28, 31}, addrHead,
                                                "kraj, wojewo`dztwo, powiat, gmina, kod, miejscowos`c`, nr domu.");
    else
        job.saDane = shell::decl::sprDaneDoDekl(22, 31, d, {23, 24, 25, 26, 28, 31}, addrHead,
                                                "kraj, kod, miejscowos`c`, nr domu.");
    if (!shell::decl::sprDaneDoDekl(3, 3, d, {}, "Nie przypisano urze`du skarbowego podatnika.", ""))
        job.saDane = false;
    job.dataMissing = !job.saDane;
    // Neither a PESEL nor a NIP (nor a foreign number): no form names
    // the taxpayer, so none is made.
    if (!hasIdentifier()) {
        storedMessage(lines({kNoTaxpayerIdentifier, shell::decl::notMadeLine()}), 12, 0);
        job.saDane = false;
        job.noIdentifier = true;
    }
    if (koszty == 0) {
        storedMessage(lines({"Brak informacji o kosztach uzyskania przychodu !"}), 12, 0);
        job.saDane = false;
        job.dataMissing = true;
    }
    // The income period was told of when the amounts were read.
    if (!job.periodKnown) {
        job.saDane = false;
        job.dataMissing = true;
    }
    return true;
}

}  // namespace forms::pit11
