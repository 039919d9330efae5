// edition_rows: every row of every form's edition table, one line each, in
// the menu's order of the forms and each form's rows in its table's order:
//
//   FORM <tab> EDITION <tab> RUN <tab> FIRST <tab> LAST
//
// FIRST and LAST are the income years the edition is filed for (LAST 0:
// every later year; FIRST 0: not known, any year).  The forms' outputs
// script takes its runs from these lines, so that a row added is run
// there without a list to keep.

#include <cstdio>
#include <string>

#include "forms/edition_rows.h"

#include "../common/command_line.h"

int main(int argc, char** argv) {
    const char* const usage =
        "usage: edition_rows\n"
        "Prints every row of every form's edition table, one line each:\n"
        "FORM, EDITION, RUN (the menu's function), FIRST and LAST (the income years it is filed for;\n"
        "LAST 0: every later year, FIRST 0: not known), separated by tabs.\n";
    if (tools::helpAsked(argc, argv, usage)) return 0;
    if (argc > 1) {
        if (tools::looksLikeOption(argv[1])) return tools::unknownOption("edition_rows", argv[1], usage);
        return tools::badCommandLine("edition_rows", std::string("unexpected argument ") + argv[1], usage);
    }
    for (const formtest::EditionRow& r : formtest::everyEditionRow())
        std::printf("%s\t%d\t%s\t%d\t%d\n", r.form.c_str(), r.number, r.runName.c_str(), r.years.first, r.years.last);
    return 0;
}
