#pragma once
// One form on a text print, page by page as the run prints it (the page
// chooser lets the clerk choose each page, or give the choice up): which
// pages of it the run is to print and which it printed.  A chooser given
// up leaves the rest of the form out of the print, and the run's report
// says which pages the print lacks: of an employee's form it names him,
// so that every employee of the range has his whole form in the print or
// is named; of an employer's declaration, the run's one form, it says so
// of the declaration.  The other outputs (an e-declaration, a difference)
// go on as the form's run says.

#include <optional>
#include <string>
#include <vector>

#include "forms/kit/run_report.h"

namespace forms {

class FormPages {
public:
    // A form of `pages` pages: every one of them the run's to print, or
    // (not `allPages`: the parameters ask for one page alone) any one.
    FormPages(int pages, bool allPages);

    // Page `page` of the form went to the print.
    void printed(int page);
    // Whether any page of it did.
    bool anyPrinted() const;
    // The chooser was given up and the pages left are not printed: the
    // employee MAIN stands on is named in `report` when his print lacks a
    // page it was to have.
    void givenUp(RunReport& report) const;
    // The same for the run's one declaration: a line of the report says
    // which pages its print lacks.
    void declarationGivenUp(RunReport& report) const;

private:
    // What the print lacks, as the clerk prints it again (stored
    // notation): nothing of the form ("zrezygnowano z wydruku"), or its
    // pages ("... strony 3", "... stron 2 i 3"); nothing when it lacks no
    // page it was to have.
    std::optional<std::string> lacking() const;

    std::vector<bool> printed_;  // by page, from 1
    bool allPages_;
};

}  // namespace forms
