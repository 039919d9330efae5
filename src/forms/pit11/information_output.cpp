// The output of the per-employee routine: the official form with its optional
// PDF copy (originals), or the text print where the edition has one and
// the electronic declaration (no originals).

#include <cstdlib>

#include "db/work_areas.h"
#include "declaration/justification_print.h"
#include "family/screen/family_windows.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/declaration_setting.h"
#include "forms/kit/form_output.h"
#include "forms/kit/form_pages.h"
#include "forms/kit/pdf_copies.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/page_start.h"
#include "forms/pit11/pit11_cells.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"

namespace forms::pit11 {
namespace {

// The payer's name and its continuation: "&" as the form shows it.
constexpr std::initializer_list<size_t> kNameCells = {cells::kPayerName, cells::kLongName};

int printOriginal(EmployeeJob& job) {
    runvar::pl_wyd_org().set(true);
    const Pit11Edition& ed = *job.edition;
    // The NIPs go into boxes of one digit each: the payer's, and the
    // employee's where the form has no identification line.
    setCell(cells::kPayerNip, removeHyphens(cellText(cells::kPayerNip)));
    if (!ed.idLine) setCell(cells::kTaxpayerNip, removeHyphens(cellText(cells::kTaxpayerNip)));
    if (ed.idLine && cell(cells::kIdentifier).isText())
        setCell(cells::kIdentifier, removeHyphens(cellText(cells::kIdentifier)));
    const PeriodCells period(job, true);
    if (!ed.pdfCopies || !runvar::pl_org_pdf().flag())
        return printForm(ed.formCode, ed.title, std::nullopt, kNameCells);

    CopyOwner owner{cellText(cells::kSurname), cellText(cells::kFirstName), cellText(cells::kPesel),
                    cellText(cells::kTaxpayerNip)};
    std::optional<std::string> copy = pdfCopyPath(kForm, std::atoi(cellText(cells::kYear).c_str()), owner);
    // The folder of the copies could not be had (its message said so), or
    // the copy would take another's place: the form goes without his copy.
    // The copy names its payer, so that a later run of another payer (one
    // person employed by two enterprises names one copy) says whose copy
    // it would replace.
    const document::FilePayer payer = payerOfForm(ed.payerPeselInName ? cells::kPayerName : cells::kOwner);
    std::optional<rt::TargetCondition> replacing;
    if (!copy) passOver(job, PassOver::FileNotWritten, "kopia PDF: bl`a`d tworzenia katalogu kopii");
    else if (!(replacing = job.run().pdfCopies.mayWrite(*copy, job.run().report(), payer))) copy.reset();
    return printForm(ed.formCode, ed.title, copy, kNameCells, copy ? document::formCopySubject(payer) : std::string(),
                     replacing.value_or(rt::TargetCondition{}));
}

// The pages of the text print on the run's device (or on one of its own
// under the family's picker).  false when the user gave up the page choice
// and the run is to stop: the caller leaves the walk.
bool textPrint(EmployeeJob& job) {
    const Pit11Edition& ed = *job.edition;
    if (ed.idLine) setCell(cells::kIdentifier, job.idCaption + cellText(cells::kIdentifier) + "         .");
    if (ed.payerCaptionCell)
        setCell(static_cast<size_t>(ed.payerCaptionCell), std::string(rt::isBlank(cellText(cells::kPayerPeselFiller))
                                                                          ? "Identyfikator podatkowy NIP 1)       "
                                                                          : "Numer PESEL skl`adaja`cego             "));
    int page = firstPage(runvar::pl_strony().num(), 0);
    if (job.run().filesOnly()) return true;
    // A print of its own ends with the employee: whole, or not written
    // when a fault or the run's stop cut it short.  Its failures are told
    // by the run's window alone.
    family::screen::DeviceScope own(false);
    if (!family::screen::openPrintDevice() && !(family::screen::chooseDevice() && own.open())) return true;
    const bool ask = runvar::pl_pytaj_nr().flag();
    const bool allPages = runvar::pl_strony().num() == 1;
    FormPages pages(ed.textPages, allPages);
    // A print that will not be written asks nothing.
    const bool dropped = family::screen::printDropped();
    while (!dropped && page <= ed.textPages) {
        if (ask && family::screen::choosePage(page, rt::fromBackquote(ed.textTitle), ed.textPages) == 0) {
            // Given up: a confirmed stop leaves the walk at once; otherwise
            // (and always for one employee) this employee's remaining pages
            // are not printed, and his justification and e-declaration
            // still follow, so that a clerk can pass one employee's pages by
            // (the run's report names him).
            if (runvar::ky_zakres().num() != 3 && askYesNo(false, kStopAllQuestion)) {
                job.run().stop();
                return false;
            }
            if (RunReport* report = job.run().report()) pages.givenUp(*report);
            break;
        }
        if (ed.incomePeriod) printTemplatePage(ed.formCode, page, periodPrintCells(job));
        else printTemplatePage(ed.formCode, page);
        pages.printed(page);
        ++page;
        if (!allPages) break;
        if (page > ed.textPages && ask && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
    if (RunReport* report = job.run().report(); report && pages.anyPrinted())
        annual::checkPrintedNumber(*report, NumberCarrier::TextPrint);
    // A correction's justification, on a page of its own after the form.
    if (ed.justification && job.run().context)
        declaration::printEmployeeJustification(cellText(cells::kSurname), cellText(cells::kFirstName),
                                                cellText(cells::kPesel), job.run().context->justification);
    own.close();
    return true;
}

bool residenceDetermined(const EmployeeJob& job) {
    return !job.edition->residence || annual::residenceOf() != annual::Residence::Undetermined;
}

// Whether a declaration was written for the employee.
bool makeDeclaration(EmployeeJob& job) {
    if (!job.run().report()) {
        if (!declarationWanted()) return false;
    } else if (!declarationWanted(*job.run().report(), true)) {
        return false;
    }
    rt::Array& d = dane();
    if (job.edition->appendsLongName && !d.empty() && d.back().isText() && !d.back().asText().empty())
        setCell(cells::kPayerName, d.back());
    // A stored kind outside the list has no code; it goes as "0" (none).
    if (job.edition->residence) annual::fillDeclarationIdentification(residenceRulesOf(*job.edition));
    // An edition without a builder has no e-declaration: the writer would
    // find none and leave no trace.
    return job.edition->builderName &&
           writeDeclaration(job.run().report(), declarationOf(kForm, job.edition->number), true);
}

}  // namespace

bool outputStage(EmployeeJob& job) {
    int zwrot = 0;
    const bool hasTextPrint = job.edition->textPages > 0;
    if (job.checks.passed()) {
        if (job.run().stopped()) {
            // Nothing more for the employee at whom the run was stopped.
            passOver(job, PassOver::Stopped);
        } else if (job.run().original()) {
            // A form not printed is the run's record's, with why.
            zwrot = printOriginal(job);
            if (RunReport* report = job.run().report(); report && zwrot == 0)
                annual::checkPrintedNumber(*report, NumberCarrier::OfficialForm);
        } else if (hasTextPrint) {
            if (!textPrint(job)) {
                passOver(job, PassOver::Stopped);
                db::areas().select(job.area);
                throw rt::Break();  // the run's stop, under the picker too
            }
            if (residenceDetermined(job)) makeDeclaration(job);
        } else {
            makeDeclaration(job);
        }
    } else {
        if (RunReport* report = job.run().report()) job.checks.passOver(*report);
        if (RunContext* run = job.run().context) annual::askStopAfterFailedChecks(*run);
    }
    db::areas().select(job.area);
    family::screen::closeFamilyWindow(job.run().employeeWindow);
    return zwrot == 0;
}

void passOver(EmployeeJob& job, PassOver why, std::string_view detail) {
    if (RunReport* report = job.run().report()) report->passOver(why, detail);
}

rt::Value employeeInformation(const Pit11Edition& edition, bool correction) {
    EmployeeJob job;
    job.edition = &edition;
    job.correction = correction;
    edition.pieces->amounts(job);
    rt::Value early;
    if (!taxpayerStage(job, early)) return early;
    return outputStage(job);
}

}  // namespace forms::pit11
