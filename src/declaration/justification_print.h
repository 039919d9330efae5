#pragma once
// UZASKOR / UZASKOR1: the page "ORD-ZU (2)" with the justification of a
// correction, 120 columns, on the print device the run has opened.

#include <string>
#include <vector>

#include "rt/value.h"

namespace declaration {

// The lines of the page (code page 852, as the device receives them);
// empty when no justification line is filled.  `personLine` is the line
// naming the employee or the payer.  Frames follow `p_graf`.  A byte of
// the person's line or of a justification line that a printer takes for
// a command is a blank (document::printableText).
std::vector<std::string> justificationPage(const std::string& personLine, const rt::Value& justification);

// Whether a justification line is filled: the page is printed only then.
bool justificationGiven(const rt::Value& justification);

// Prints the page and ejects it (nothing when there is nothing to say).
void printEmployeeJustification(const std::string& surname, const std::string& firstName, const std::string& pesel,
                                const rt::Value& justification);
void printPayerJustification(const std::string& payerName, const std::string& nip, const rt::Value& justification);

}  // namespace declaration
