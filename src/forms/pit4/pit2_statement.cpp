// WYDR_OBL_PIT2: one PIT-2 statement, its cells and its print.

#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/screen/print_front.h"
#include "forms/common/form_output.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/pit4/pit2_run.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace forms::pit4 {
namespace {

const char* const kTaxData[] = {"wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk", "miasto", "kod", "poczta"};

void fillEmployeeCells(bool oryginal) {
    // The box vector is looked up once for the employee's cells.
    rt::Array& cells = dane();
    auto set = [&cells](size_t i, rt::Value v) {
        if (i == 0 || i > cells.size()) throw rt::Error("dane: no cell " + std::to_string(i));
        cells[i - 1] = std::move(v);
    };
    set(1, family::dajNip(fieldText("main_2", "nr_nip")));
    set(2, fieldTrim("main", "nazwisko"));
    set(3, fieldTrim("main", "imie"));
    rt::Value born = field("main_2", "data_ur");
    rt::Date d = born.isDate() ? born.asDate() : rt::Date();
    set(4, oryginal ? rt::Value(d) : rt::Value(rt::dtoc(d)));
    set(5, fieldTrim("main_2", "nr_pesel"));
    for (size_t i = 0; i < 9; ++i) set(6 + i, fieldTrim("main_2", kTaxData[i]));
}

// The text print: one page, the page chooser and the return to the page
// when the parameters ask for them.  A stop of the whole run leaves by
// rt::Break; false when this employee's page was given up.
void printTextPage(const StatementEdition& e) {
    static rt::Variables::Symbol* const askSymbol = rt::vars().symbol("pl_pytaj_nr");
    const rt::Value* asked = rt::vars().find(askSymbol);
    const bool ask = asked && asked->isLogical() && asked->asBool();
    int page = 1;
    while (page < 2) {
        if (ask && family::screen::choosePage(page, display(e.pageTitle), 1) == 0) {
            if (askYesNo(false, "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?")) throw rt::Break();
            return;
        }
        printTemplatePage(e.formCode, page);
        ++page;
        if (page > 1 && ask && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
}

}  // namespace

void fillIdentifierCells() {
    // A NIP is what DAJ_NIP gives, unless empty or blank; tested before
    // the official form takes its dashes out.
    const bool nip = !rt::isBlank(cellText(1));
    if (nip) {
        setCell(17, std::string("Identyfikator podatkowy NIP podatnika  ."));
        setCell(18, cellText(1));
        setCell(19, std::string());
        setCell(20, std::string(12, '_'));
    } else {
        setCell(17, std::string("Numer PESEL podatnika                  ."));
        setCell(18, cellText(5));
        setCell(19, std::string(24, '_'));
        setCell(20, std::string());
    }
}

void printStatement(const StatementEdition& e, bool oryginal) {
    // MAIN current and the employee's record held for his statement; it
    // is made whether or not the lock was granted.  The caller's work area
    // is selected again however the statement ends.
    db::AreaGuard area;
    EmployeeLock lock;
    fillEmployeeCells(oryginal);
    fillIdentifierCells();
    if (oryginal) {
        setCell(1, removeHyphens(cellText(1)));
        setCell(18, removeHyphens(cellText(18)));
        const bool before = varBool("pl_wyd_org");
        setVar("pl_wyd_org", true);
        struct Restore {
            bool v;
            ~Restore() { setVar("pl_wyd_org", v); }
        } restore{before};
        printForm(e.formCode, e.title, std::nullopt, {15});
        return;
    }
    printTextPage(e);
}

}  // namespace forms::pit4
