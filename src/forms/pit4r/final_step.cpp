// DRUK_WLASC of the PIT-4R: the last step of a run, after the walk.

#include <algorithm>
#include <optional>

#include "family/screen/family_dialogs.h"
#include "forms/common/form_output.h"
#include "family/screen/print_front.h"
#include "family/screen/text_page_front.h"
#include "forms/common/monthly_entry.h"
#include "forms/pit4r/cells.h"
#include "forms/pit4r/pit4r_run.h"
#include "forms/common/run_support.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/boxed_entry.h"
#include "shell/declaration/data_checks.h"
#include "shell/declaration/declaration_writer.h"
#include "shell/declaration/justification_print.h"
#include "tui/keyboard.h"

namespace forms::pit4r {
namespace {

const std::string kBlankLine(60, ' ');

rt::Value threeBlankLines() {
    return rt::Value::array({rt::Value(kBlankLine), rt::Value(kBlankLine), rt::Value(kBlankLine)});
}

// The hand entries: PFRON tax and the numbers of taxpayers.  Whether the
// user chose to take them (`sposob` 1).
bool extraData(MonthlyRows& m) {
    int setting = handEntrySetting();
    if (setting <= 1) return false;
    if (setting != 3 && !askYesNo(true, "Czy wypel`nic` dane dodatkowe?")) return false;
    m[row::kPfron] = fromNumbers(enterMonths("Wprowadz` kwoty podatku na PFRON oraz ",
                                             "zakl`.fundusz rehab.oso`b niepel`nospr.:", toNumbers(m[row::kPfron])));
    m[row::kTaxpayers] = fromNumbers(enterMonths("Wprowadz` liczbe` podatniko`w", "w poszczego`lnych miesia`cach:",
                                                 toNumbers(m[row::kTaxpayers])));
    return true;
}

void remunerationAndExplanations(MonthlyRows& m, bool byHand, rt::Value& tabed) {
    if (computeRemuneration(m, row::kDue, row::kRemuneration)) {
        std::string note = rt::fromBackquote("Uwzgle`dniono potra`cone wynagrodzenie pl`atnika.");
        note.resize(60, ' ');
        tabed.asArray()[0] = rt::Value(note);
    }
    if (!byHand) return;
    m[row::kRemuneration] =
        fromNumbers(enterMonths("Wprowadz` kwoty wynagr. z tyt.terminowego",
                                "wpl`acania pod.dochod.za poszcz.miesia`ce:", toNumbers(m[row::kRemuneration])));
    rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
    shell::decl::edParDekl("Wyjas`nienia dotycza`ce wpl`aty", labels, tabed);
}

void printOfficial(const Pit4rEdition& e) {
    const bool before = varBool("pl_wyd_org");
    setCell(cell::kNip, removeHyphens(cellText(cell::kNip)));
    setVar("pl_wyd_org", true);
    printForm(e.formCode, e.title, std::nullopt, {cell::kName, static_cast<size_t>(e.cells) + 1});
    setVar("pl_wyd_org", before);
}

// The four pages of the text template, with the page chooser and the
// return to the first page when the parameters ask for them.
void printTextPages(const Pit4rEdition& e) {
    int page = 1;
    while (page < 5) {
        if (varBool("pl_pytaj_nr") &&
            family::screen::choosePage(page, rt::fromBackquote("Deklaracja PIT-4R"), 4) == 0)
            return;
        printTemplatePage(e.formCode, page);
        ++page;
        if (page == 5 && varBool("pl_pytaj_nr") && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
}

// The text print goes to the device the run opened; under the family's
// picker the run opens none, so the print opens its own for the pages and
// closes it however the print ends (a device left open would take the next
// run's pages).
void textPrint(const Pit4rEdition& e) {
    family::screen::DeviceScope own;
    if (family::screen::openPrintDevice() == nullptr && !(family::screen::chooseDevice() && own.open())) return;
    printTextPages(e);
    if (e.justification) {
        rt::Value* tabed1 = rt::vars().find("tabed1");
        shell::decl::uzasKor1(cellText(cell::kName), cellText(cell::kNip), tabed1 ? *tabed1 : rt::Value());
    }
    own.close();
}

void eDeclaration(const Pit4rEdition& e) {
    double edekl = varNum("pl_edekl");
    if (!(edekl == 3 || (edekl == 2 && askYesNo(true, "Utworzyc` E-deklaracje?")))) return;
    rt::Array& d = dane();
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) d[cell::kName - 1] = d.back();
    shell::decl::edekl("PIT-4R", e.number);
}

}  // namespace

void finalStep(Pit4rRun& run) {
    const Pit4rEdition& e = run.edition;
    const MonthlyShape& shape = *e.monthly;
    MonthlyRows& m = run.months;
    rt::PrivateFrame frame;
    rt::Value tabed = threeBlankLines();
    rt::vars().declarePrivate("sposob", 2);

    computeRowSum(m, shape.sumRow);
    rowsIntoCells(m, shape.rowCells, dane());

    const bool byHand = extraData(m);
    setVar("sposob", byHand ? 1 : 2);
    // Esc in the last window asks whether to stop; a yes stops the whole
    // declaration, not only the run state.
    if (lastKey() == kEsc && askYesNo(false, "Czy przerwac` wydruk deklaracji ?")) {
        setRunState(1);
        return;
    }
    rowsIntoCells(m, shape.countCells, dane());
    computeRowSum(m, shape.advancesDue);
    if (varBool("pl_pit4")) remunerationAndExplanations(m, byHand, tabed);
    computeRowSum(m, shape.paid);
    rowsIntoCells(m, shape.dueCells, dane());
    for (size_t i = 0; i < 3; ++i) setCell(cell::kExplanations + i, tabed.asArray()[i]);

    if (!shell::decl::sprDaneDoDekl(cell::kOffice, cell::kOffice, rt::vars().get("dane"), {},
                                    "Nie przypisano urze`du skarbowego pl`atnika.", ""))
        return;
    if (run.oryginal) {
        printOfficial(e);
        return;
    }
    if (e.textPrint) textPrint(e);
    eDeclaration(e);
}

}  // namespace forms::pit4r
