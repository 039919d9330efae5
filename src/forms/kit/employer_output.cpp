/*
 * Puts out a finished box vector in three ways and words the report's notes on what could not be
 * made. The outputs read the same cells of `dane`, and two of them also change a cell first, so
 * the order in which a form calls them shows in what later ones read. The text print settles its
 * device before any page.
 */
#include "forms/kit/employer_output.h"

#include <optional>

#include "declaration/justification_print.h"
#include "family/screen/dictionaries.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/employer_payer.h"
#include "forms/kit/form_output.h"
#include "forms/kit/form_pages.h"
#include "forms/kit/monthly_entry.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "rt/codepage.h"

namespace forms {
namespace {

// The pages with the page chooser and the return to the first page; a
// print that will not be written asks nothing.  A chooser given up ends
// the print with the pages printed so far, and the report says which
// pages it lacks.
void printPages(RunReport& report, const std::string& code, const char* chooserTitle, int pages) {
    if (family::screen::printDropped()) return;
    FormPages printed(pages, true);
    int page = 1;
    while (page <= pages) {
        if (runvar::pl_pytaj_nr().flag() &&
            family::screen::choosePage(page, rt::fromBackquote(chooserTitle), pages) == 0)
            return printed.declarationGivenUp(report);
        printTemplatePage(code, page);
        printed.printed(page);
        ++page;
        // Asked only once `page` has passed the end: with 3 pages it stands at 4 here, and a yes
        // sets it to 1, so the loop runs through the pages again.
        if (page > pages && runvar::pl_pytaj_nr().flag() &&
            askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?"))
            page = 1;
    }
}

}  // namespace

void declarationNotMade(RunReport& report, const std::string& why) {
    report.note("Deklaracja nie zostal`a wykonana: " + why + ".");
}

void payableBelowZero(RunReport& report, const Months& payable) {
    std::vector<std::string> months;
    // The index counts from 0 and the months from 1: an amount below zero at index 2 is reported
    // as month 3.
    for (size_t i = 0; i < payable.size(); ++i)
        if (payable[i] < rt::Money())
            months.push_back("  za " + family::screen::monthName(static_cast<int>(i) + 1) + ": " +
                             amountText(payable[i]));
    if (months.empty()) return;
    std::vector<std::string> lines{"Deklaracji nie mox`na zl`ox`yc` w tej postaci: kwota do wpl`aty jest ujemna"};
    lines.insert(lines.end(), months.begin(), months.end());
    lines.push_back(std::string("Podatek pobrany w ") + (months.size() == 1 ? "tym miesia`cu" : "tych miesia`cach") +
                    " jest mniejszy od zera: algorytmy podatkowe odejmuja` wie`cej, nix` dodaja`.");
    lines.push_back("Popraw algorytmy i wykonaj deklaracje` ponownie.");
    report.note(std::move(lines));
}

void employerOfficialForm(const std::string& code, const std::string& storedTitle, size_t longNameCell) {
    const bool before = runvar::pl_wyd_org().flag();
    // The cell itself is changed, not a copy, so an output made later from the vector also finds
    // the NIP without hyphens.
    setCell(employer_cell::kPayerNip, removeHyphens(cellText(employer_cell::kPayerNip)));
    runvar::pl_wyd_org().set(true);
    printForm(code, storedTitle, std::nullopt, {employer_cell::kPayerName, longNameCell});
    runvar::pl_wyd_org().set(before);
}

bool declarationPrintDevice(RunReport& report, family::screen::DeviceScope& own) {
    // Counted before a device is tried: if the count has grown afterwards, the refused file is
    // already on record and the general note is left out.
    const size_t failed = report.files().failures().size();
    if (family::screen::openPrintDevice() != nullptr || (family::screen::chooseDevice() && own.open())) return true;
    // A print file the system refused is the record's, with why.
    if (report.files().failures().size() == failed)
        report.note("Wydruk nie zostal` wykonany: brak urza`dzenia wydruku.");
    return false;
}

void employerTextPrint(RunContext& context, const std::string& code, const char* chooserTitle, int pages,
                       bool justification) {
    family::screen::DeviceScope own;
    if (!declarationPrintDevice(context.report(), own)) return;
    printPages(context.report(), code, chooserTitle, pages);
    // Printed before `own` is closed, so that it goes to the same device as the pages.
    if (justification)
        declaration::printPayerJustification(cellText(employer_cell::kPayerName), cellText(employer_cell::kPayerNip),
                                             context.justification);
    own.close();
}

void employerEDeclaration(RunReport& report, const declaration::DeclarationEdition& edition) {
    if (!declarationWanted(report, false)) return;
    rt::Array& d = dane();
    // The last element is taken for the long name whenever it is non-empty text, so the vector
    // must end with that appended cell. Cells count from 1 and the array from 0: cell 6 is `d[5]`.
    // The replacement stays in the vector after the declaration is written.
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) d[employer_cell::kPayerName - 1] = d.back();
    writeDeclaration(&report, edition, false);
}

}  // namespace forms
