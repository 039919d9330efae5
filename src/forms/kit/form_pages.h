#pragma once
// One employee's form on a text print, page by page as the run prints it
// (the page chooser lets the clerk choose each page, or give the choice
// up): which pages of it the run is to print and which it printed.  A
// chooser given up leaves the rest of the form out of the print; the
// employee is then named in the run's report, with the pages his print
// lacks, so that every employee of the range has his whole form in the
// print or is named.  His other outputs (an e-declaration, a difference)
// go on as his form's run says.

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
    // The chooser was given up and the pages left are not printed: the
    // employee MAIN stands on is named in `report` when his print lacks a
    // page it was to have.
    void givenUp(RunReport& report) const;

private:
    std::vector<bool> printed_;  // by page, from 1
    bool allPages_;
};

}  // namespace forms
