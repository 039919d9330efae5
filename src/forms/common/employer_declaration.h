#pragma once
// The head of an employer's annual e-declaration (PIT-4R, PIT-8AR): the
// node `Deklaracja`, its `Naglowek` (the form code with its attributes,
// the variant, the purpose, the year, the tax office) and `Podmiot1` with
// the payer, a company (NIP, full name, in some editions the REGON split
// from the name cell) or a natural person (NIP, first name, surname, birth
// date), from the run's box vector and `_kod_us`.

#include <cstddef>
#include <string>

#include "forms/common/xml_steps.h"

namespace forms {

struct EmployerHeader {
    std::string formType;    // the element's text, as the writer passes it: "PIT-4R"
    std::string systemCode;  // kodSystemowy: "PIT-4R (11)", "PT-8AR (10)"
    const char* taxCode;     // kodPodatku: "PIT", "PPR"
    int variant = 0;         // WariantFormularza
    int codeMaxLength = 100; // of KodFormularza's value, attributes included
    bool regonInName = false;  // the name cell ends in ", " and the REGON
    // The cells read: the NIP, the year, the purpose tick, the payer-kind
    // tick and the name.
    size_t nip = 1, year = 2, purpose = 4, payerKind = 5, name = 6;
};

// Opens `Deklaracja` and leaves it current after `Podmiot1`; a blank
// office code is refused with the message (the file is not written).
void employerHeaderAndPayer(XmlSteps& s, const EmployerHeader& h);

// The second character of a text: the digit of a tick cell.
std::string secondChar(const std::string& s);

}  // namespace forms
