#pragma once
// The employee's flags of the legacy social-insurance print (DAJ_OKRESY),
// kept packed in MAIN_2 `zus`.

#include <string>

namespace shell::taxpayer {

// `zus` read by position: the two part flags ("T", "N", "?"), the three
// change flags ("T", "N" or blank), the column-8 text of part Ib.
struct InsuranceFlags {
    std::string partA, partB, kindChange, addressChange, kinshipChange, column8;
};

// The flags of a stored `zus`: change flags other than "T" and "N" read as
// blanks, the column-8 text cut to 41 characters; the part flags as stored.
InsuranceFlags splitZus(const std::string& zus);
std::string joinZus(const InsuranceFlags& f);

// DAJ_OKRESY(x, y): the dialog at row x, columns y to 79 - y, for the
// employee on which MAIN and MAIN_2 stand; saves under MAIN_2's record lock.
void editInsuranceFlags(int x, int y);

}  // namespace shell::taxpayer
