#pragma once
// The payer's part of an employer's annual declaration (PIT-4R, PIT-8AR):
// the kind of payer, its name (a company's from ZAKLAD, a natural person's
// surname, first name and birth date from PODATNIK), the tax office's name
// and code, the address, the signatory and the months marked for COVID-19,
// and the long name appended as the box vector's last cell.  The tables
// are those the run opened, ZAKLAD on the chosen plant and PODATNIK on the
// owner when the payer is a natural person.

#include <cstddef>
#include <string>

namespace forms {

struct EmployerPayerCells {
    size_t office = 3;      // the tax office's name; `_kod_us` its code
    size_t kind = 5;        // tick: 1 a company, 2 a natural person
    size_t name = 6;
    size_t address = 7;     // eight cells: country .. town
    size_t postCode = 15;
    size_t post = 16;
    size_t signerFirst = 0, signerSurname = 0, signerPosition = 0;  // 0: none
    size_t covid = 0;       // the first of `covidCount` ticks of the 2020 months
    int covidCount = 0;
    bool regonInName = false;  // the company's name cells end in ", " and the REGON
    // Only the town, street, house and flat from `address` on (the PIT-4
    // DW proof), instead of the eight fields from the country; a postCode
    // or post of 0 is not filled.
    bool townAndStreetOnly = false;
    bool longNameCell = true;  // the long name appended as the box vector's last cell
};

// The full name of a company whose name goes on in NAZWA2: the two lines
// joined by one blank, not by the padding of the first field; empty when
// NAZWA2 is blank.
std::string longCompanyName();

// Fills the cells and `_kod_us`, `_kod_kraju` (PL when the payer's record
// has none), and appends the long-name cell (a company's long name, empty
// otherwise).
void fillEmployerPayer(const EmployerPayerCells& c, bool naturalPerson);

}  // namespace forms
