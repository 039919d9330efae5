#pragma once
// PAR_PODAT: the printing and filing parameters screen.  It edits working
// copies of the `pl_` parameters and, when left other than by Esc, copies
// them back and saves "vevevez.plt".

#include <string>

namespace shell::params {

// The screen's working copies, each normalised from whatever type the
// parameter holds in memory (an older or damaged file may hold another).
struct PrintParamCopies {
    int sposob = 1;  // 1 never, 2 after asking, 3 always
    bool pit4 = true;
    bool pit8ab = true;
    int strony = 1;
    bool pytajNr = true;
    bool deklZero = false;
    bool czyAlg = false;
    bool wydOrg = true;
    bool orgPdf = false;
    int edekl = 1;
    std::string edkat;  // always 64 characters
    int przelp4 = 1;    // the stored value plus one (1..3)
    int przelkw = 1;
};

inline constexpr size_t kEdkatWidth = 64;

// The copies from the parameters in memory, with the type fallbacks.
PrintParamCopies loadPrintParamCopies();
// The copies back into the parameters (`pl_przelp4` gets the copy minus
// one).  Writes in memory only.
void storePrintParamCopies(const PrintParamCopies& c);

// The screen itself.
void printParameters();

}  // namespace shell::params
