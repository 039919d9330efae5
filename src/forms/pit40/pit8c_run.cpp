// PIT8C_07: the PIT-8C information (the payer's information on a person's
// other income) of edition 7, on the annual run's skeleton and walks.  Per
// person: the kinds of income of algorithm position " 91  ", the tax chain
// of the annual calculation on no income, the checks and the information
// as an official form or an electronic declaration.
//
// Nothing is written to DANE_WE: the chain on no income is no annual
// difference, and written as the difference item it would replace the
// real PIT-40 difference of the same employee and period.

#include <array>
#include <optional>

#include "algorithms/run_engine.h"
#include "db/work_areas.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/table_sets.h"
#include "family/screen/family_windows.h"
#include "forms/common/engine_in_use.h"
#include "forms/common/form_output.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/pit40/annual_calculation.h"
#include "forms/pit40/annual_cells.h"
#include "forms/pit40/pit40_run.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/text.h"
#include "shell/declaration/data_checks.h"
#include "shell/declaration/declaration_writer.h"
#include "tui/screen.h"

namespace forms::pit40 {
namespace {

const char* kStopQuestion = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";

// Up to three kinds of income: the first three non-zero components of the
// position, in the order of its rows.
struct Kinds {
    std::array<rt::Money, 3> amount{};
    std::array<std::string, 3> name{};
    rt::Money total() const { return amount[0] + amount[1] + amount[2]; }
};
Kinds incomeKinds(algorithms::RunEngine& engine) {
    Kinds k;
    size_t n = 0;
    if (auto parts = engine.breakdown(" 91  "))
        for (const auto& c : *parts) {
            if (c.value == rt::Money()) continue;
            k.amount[n] = c.value;
            k.name[n] = c.name;
            if (++n == k.amount.size()) break;
        }
    return k;
}

void kindCells(const Kinds& k) {
    for (size_t i = 0; i < 3; ++i) {
        setCell(126 + 3 * i, rt::trim(k.name[i]));
        setPair(127 + 3 * i, k.amount[i]);
    }
    setPair(135, k.total());
}

// The taxpayer's cells 17 to 33 and 120 to 122; the address always as a
// Polish one, whatever the country code.
void taxpayerCells() {
    const char* m2 = "main_2";
    fillIdentificationCells();
    std::string code = fieldTrim(m2, "kraj_kod");
    setVar("pod_kod_kraju", code.empty() ? std::string("PL") : code);
    const char* f[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk", "miasto", "kod", "poczta"};
    for (size_t i = 0; i < 10; ++i) setCell(22 + i, fieldTrim(m2, f[i]));
    int nip3 = static_cast<int>(fieldNum(m2, "nip3"));
    setCell(32, tick(nip3 == 1 ? 1 : 0));
    setCell(33, fieldBool(m2, "pitr") ? tick(1) : tick(-1));
}

// The tax chain of the annual calculation with no income, no advances and
// no typed deductions: cells 90 to 117.
void taxChainCells(algorithms::RunEngine& engine) {
    AnnualInput in;
    in.social = contributions(engine, '6');
    in.health = contributions(engine, '9');
    in.dokszt = rt::Money::fromDouble(fieldNum("main_2", "dokszt"));
    in.skladki = rt::Money::fromDouble(fieldNum("main_2", "skladki"));
    const family::TaxTable* scale = nullptr;
    std::string table = varText("pl_tabela");
    if (!rt::isBlank(table)) scale = family::preparedTable(table);
    fillTaxChainCells(in, calculateAnnual(in, scale));
}

// The person's checks: address, tax office, cost option.  All three run.
bool personChecks() {
    const rt::Value& d = rt::vars().get("dane");
    bool ok = shell::decl::sprDaneDoDekl(22, 31, d, {26, 28}, "Brak wymaganych danych adresowych podatnika. Sprawdz`:",
                                         "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu.");
    if (!shell::decl::sprDaneDoDekl(3, 3, d, {}, "Nie przypisano urze`du skarbowego.", "")) ok = false;
    rt::Value koszty = field("main_2", "koszty");
    if (koszty.isNil() || (koszty.isNumber() && koszty.asNum() == 0)) {
        storedMessage(rt::Value("Brak informacji o kosztach uzyskania przychodu !"), 12, 0);
        ok = false;
    }
    return ok;
}

void output() {
    if (varBool("oryginal")) {
        setCell(120, removeHyphens(cellText(120)));
        setCell(1, removeHyphens(cellText(1)));
        printForm("C07", "Deklaracja PIT-8c (wzo`r07)", std::nullopt, {125});
        return;
    }
    if (varNum("komunikat") == 1) return;
    if (!declarationWanted()) return;
    rt::Array& d = dane();
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) setCell(125, d.back());
    shell::decl::edekl("PIT-8C", 7);
}

// WYDR_OBL_PIT8C: one person, from the lock of the record to the output.
void personRoutine(const Pit40Edition&, bool korekta) {
    db::AreaGuard keepArea;
    EmployeeLock person;
    if (!person) return;  // past the last record there is no person

    std::optional<family::screen::FamilyWindow> window;
    openPersonWindow(window);

    EngineInUse engine;

    const Kinds kinds = incomeKinds(*engine);
    if (kinds.total() == rt::Money()) {
        if (varNum("ky_zakres") >= 4 || !askYesNo(false, "Wszystkie kwoty zerowe! Czy przerwac` dla wszystkich?"))
            return;  // skipped: nothing is written for the person
        setVar("komunikat", 1);
        window.reset();
    }
    kindCells(kinds);
    setCell(3, fieldTrim("skarbowy", "nazwa"));
    setVar("_kod_us", fieldText("skarbowy", "kod_urzedu"));
    setCell(4, tick(korekta ? 2 : 1));
    if (lastKey() == kEsc && askYesNo(false, kStopQuestion)) {
        setVar("komunikat", 1);
        window.reset();
    }
    taxpayerCells();
    taxChainCells(*engine);
    fillCostOption(static_cast<int>(fieldNum("main_2", "koszty")));

    const bool checksPassed = personChecks();
    if (!checksPassed && varNum("ky_zakres") != 3 &&
        askYesNo(false, "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?")) {
        setVar("komunikat", 1);
        if (varIsLogical("___przerwanie")) setVar("___przerwanie", true);
    }
    // A stop asked for earlier still lets the official form be printed.
    if (checksPassed) output();
    if (varNum("komunikat") == 1) {
        window.reset();
        throw rt::Break();
    }
}

Pit40Edition makeEdition() {
    // Edition 21's answers: a negative status counts, the payer's address
    // is checked, a correction asks for its justification.
    Pit40Edition e{7, Inclusion::NonZeroStatus, true, true, false, false};
    e.boxes = 136;
    e.companyNameCell = 125;
    e.sameXml = true;
    e.pickerTitle = "Wydruk rozliczenia PIT - 8c";
    e.person = personRoutine;
    return e;
}

}  // namespace

const Pit40Edition& pit8cEdition() {
    static const Pit40Edition e = makeEdition();
    return e;
}

}  // namespace forms::pit40
