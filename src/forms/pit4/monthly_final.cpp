// DRUK_WLASC of the PIT-4 and the PIT-4 DW: the box vector from the run's
// sums, the number of taxpayers, the payment data, and the outputs: the
// declaration's official form or text print, or the proof with its export
// and transfer offers.

#include <algorithm>
#include <filesystem>
#include <optional>

#include "db/work_areas.h"
#include "declaration/payment_data.h"
#include "family/screen/family_windows.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/employer_output.h"
#include "forms/kit/extra_data_setting.h"
#include "forms/kit/form_output.h"
#include "forms/kit/form_pages.h"
#include "forms/kit/monthly_rows.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit4/monthly_run.h"
#include "rt/path.h"
#include "rt/text.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit4 {
namespace {

rt::Value num(rt::Money m) { return rt::Value(m.toDouble()); }
rt::Money moneyOf(const rt::Value& v) { return v.isNumber() ? rt::Money::fromDouble(v.asNum()) : rt::Money(); }

void setAmount(const AmountCell& c, rt::Money m) {
    if (c.pair) setPair(c.cell, m);
    else setWhole(c.cell, m);
}

// The first column's number of taxpayers, as the user corrects it.
void askTaxpayers(size_t cell) {
    ui::SetGuard colours(38);
    family::screen::FamilyWindow window(-1, 5, 10, 8, 70, "", 38);
    tui::screen().say(6, 12, display("Liczba podatniko`w zatrudnionych na umowe` o prace`:"), ui::boldString(38));
    rt::Value count = cell <= dane().size() ? dane()[cell - 1] : rt::Value(0);
    tui::GetList list;
    list.add(tui::Get::bind(7, 34, count, "liczba_podat", "999999"));
    list.display();
    {
        InputKeys keys(kOneFieldKeys);
        tui::readModal(list);
    }
    setCell(cell, count);
}

// The payment-data dialog (DEKL_PAR) with the collected tax, the amount to
// the office, `sposob`, the transfer date and the remuneration; the
// explanation lines are not offered.
void paymentData(rt::Money collected, rt::Value& due, rt::Value& wynagr) {
    rt::Value shown = num(collected), sposob(1), date;
    rt::Args a;
    for (rt::Value* v : {&shown, &due, &sposob, &date, &wynagr}) a.pushRef(v);
    declaration::editPaymentData(a);
}

// The two pages of the text template, with the page chooser and the return
// to the first page when the parameters ask for them.  A print that will
// not be written asks nothing.  A chooser given up ends the print with the
// pages printed so far, and the report says which pages it lacks.
void printTextPages(const MonthlyEdition& e, RunReport& report) {
    if (family::screen::printDropped()) return;
    const bool ask = runvar::pl_pytaj_nr().flag();
    FormPages printed(2, true);
    int page = 1;
    while (page < 3) {
        if (ask && family::screen::choosePage(page, display("Deklaracja PIT-4"), 2) == 0)
            return printed.declarationGivenUp(report);
        printTemplatePage(e.formCode, page);
        printed.printed(page);
        ++page;
        if (page == 2 || (page > 2 && ask && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")))
            page = 4 - page;
        else return;
    }
}

// The declaration's output: the official form, or the text print on the
// device the run opened (under the picker the print opens its own).
void declarationOutput(const MonthlyRun& run) {
    const MonthlyEdition& e = run.edition;
    // A form or print file not written is the run's record's, with why.
    if (run.context.original) {
        printForm(e.formCode, e.title, std::nullopt, {e.payer.name});
        return;
    }
    family::screen::DeviceScope own;
    if (!declarationPrintDevice(run.context.report(), own)) return;
    printTextPages(e, run.context.report());
    own.close();
}

rt::Date workingDate() {
    rt::Value* kav = runvar::kav_data().find();
    return kav && kav->isDate() ? kav->asDate() : rt::Date();
}

bool markerFileExists() {
    std::error_code ec;
    return std::filesystem::is_regular_file(rt::Path::toHost("KLEPOT"), ec);
}

// The proof's outputs: the export where the marker file is (the offer,
// and the PDF copy in the export folder), the official form, the transfer
// offer.
void proofOutput(const MonthlyRun& run, rt::Money due) {
    const MonthlyEdition& e = run.edition;
    const rt::Date firstDay = rt::Date::fromYmd(run.context.year, run.month, 1);
    std::optional<ProofExport> exported;
    if (markerFileExists()) exported = exportProof(dane(), firstDay);
    const bool before = runvar::pl_wyd_org().flag();
    runvar::pl_wyd_org().set(true);
    // A form not written is the run's record's, with why.
    printForm(e.formCode, e.title, exported ? exported->pdfCopy : std::nullopt, {e.payer.name},
              exported && exported->pdfCopy ? exported->pdfSubject : std::string());
    runvar::pl_wyd_org().set(before);
    if (exported) tellRefusedExport(run.context.report(), *exported);

    const double przelew = runvar::pl_przelp4().num();
    if (due > rt::Money() &&
        (przelew == 2 || (przelew == 1 && askYesNo(true, "Czy wystawic` przelew do US na podstawie DW (pit-4)?"))))
        transferOrder(due, workingDate(), tickDigit(e.payer.kind) == 1, cellText(cells::kMonth),
                      cellText(cells::kYear));
}

// The name of the enterprise's plant `code` (display form), read without
// moving ZAKLAD off the run's plant, whose record the transfer order reads.
std::string plantName(const std::string& code) {
    db::Table* zaklad = db::areas().find("zaklad");
    if (!zaklad || zaklad->eof() || code.empty()) return {};
    const uint32_t at = zaklad->recNo();
    std::string name;
    std::string key = runvar::p_przds().text();
    key.resize(4, ' ');
    std::string plant = code;
    plant.resize(4, ' ');
    db::AreaGuard keep;
    db::areas().select("zaklad");
    if (zaklad->seek(rt::Value(key + plant), false)) name = display(rt::trim(zaklad->textOr("NAZWA")));
    zaklad->goTo(at);
    return name;
}

// The sums of a run whose employees belong to other plants too, told in
// the run's window.
void tellOtherPlants(const MonthlyRun& run) {
    const std::vector<std::string> lines = otherPlantsLines(run.plants, rt::trim(runvar::p_zkld().text()),
                                                            run.edition.output == MonthlyOutput::Proof, plantName);
    if (!lines.empty()) run.context.report().note(lines);
}

}  // namespace

std::vector<std::string> otherPlantsLines(const std::map<std::string, int>& plants, const std::string& plant,
                                          bool proof, const std::function<std::string(const std::string&)>& names) {
    bool others = false;
    for (const auto& [code, count] : plants) others = others || (count > 0 && code != plant);
    if (!others) return {};
    std::vector<std::string> lines{std::string("Kwoty ") + (proof ? "dowodu" : "deklaracji") + " zakl`adu " + plant +
                                   " obejmuja` pracowniko`w takx`e innych zakl`ado`w:"};
    for (const auto& [code, count] : plants) {
        const std::string name = code.empty() ? std::string() : names(code);
        std::string line =
            code.empty() ? std::string("  bez zakl`adu") : "  " + code + (name.empty() ? "" : " " + name);
        lines.push_back(line + ": pracowniko`w " + std::to_string(count));
    }
    lines.push_back(std::string(proof ? "Dowo`d" : "Deklaracja") +
                    " innego zakl`adu za ten miesia`c ma te same kwoty; podatek wpl`ac` raz.");
    return lines;
}

void finalStep(MonthlyRun& run) {
    const MonthlyEdition& e = run.edition;
    const ColumnSums& s = run.sums;
    for (size_t c = 0; c < 8; ++c) {
        const size_t b = e.firstColumn + 4 * c;
        setCell(b, s.taxpayers[c]);
        setPair(b + 1, s.income[c]);
        setWhole(b + 3, s.advances[c]);
    }
    setCell(e.sumCell, num(advancesSum(s)));
    for (size_t i = 0; i < 6; ++i) setAmount(e.additional[i], s.additional[i]);
    setWhole(e.pfronCell, run.pfron);

    const int setting = extraDataSetting();
    const rt::Money collected = collectedTax(e, s, run.pfron);
    rt::Money wynagr = runvar::pl_pit4().flag() ? remuneration(collected) : rt::Money();
    // The note of the explanation lines says what the computed
    // remuneration took off, whatever the payment data make of it later.
    const bool remunerationNote = wynagr > rt::Money();
    rt::Value wynagrVar = num(wynagr);
    rt::Value dueVar = num(std::max(collected - wynagr, rt::Money()));

    askTaxpayers(e.firstColumn);
    if (setting == 3 || (setting == 2 && askYesNo(true, "Czy wypel`nic` dane o uiszczeniu nalex`nos`ci ?")))
        paymentData(collected, dueVar, wynagrVar);
    wynagr = moneyOf(wynagrVar);

    setAmount(e.collected, collected);
    setCell(e.remunerationCell, num(wynagr));
    // The amount due is never below 0: a remuneration raised in the payment
    // data above the tax leaves nothing to pay, not a negative amount.
    const rt::Money due = e.dueAsEntered ? moneyOf(dueVar) : std::max(collected - wynagr, rt::Money());
    setAmount(e.due, due);
    if (e.noteCell) {
        std::string note = remunerationNote
                               ? display("Uwzgle`dniono potra`cone wynagrodzenie pl`atnika") + std::string(5, ' ')
                               : std::string(60, ' ');
        setCell(e.noteCell, note);
        setCell(e.noteCell + 1, std::string(60, ' '));
        setCell(e.noteCell + 2, std::string(60, ' '));
    }

    if (e.output == MonthlyOutput::Declaration) declarationOutput(run);
    else proofOutput(run, due);
    tellOtherPlants(run);
}

}  // namespace forms::pit4
