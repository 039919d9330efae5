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

// The first cells of every employer's declaration (PIT-4R, PIT-8AR).
namespace employer_cell {
constexpr size_t kNip = 1;
constexpr size_t kYear = 2;
constexpr size_t kOffice = 3;
constexpr size_t kPurpose = 4;    // tick: 1 filing, 2 correction
constexpr size_t kPayerKind = 5;  // tick: 1 a company, 2 a natural person
constexpr size_t kName = 6;
constexpr size_t kAddress = 7;    // eight cells: country .. town
constexpr size_t kPostCode = 15;
constexpr size_t kPost = 16;
}  // namespace employer_cell

struct EmployerPayerCells {
    size_t office = employer_cell::kOffice;  // the tax office's name; `_kod_us` its code
    size_t kind = employer_cell::kPayerKind;
    size_t name = employer_cell::kName;
    size_t address = employer_cell::kAddress;
    size_t postCode = employer_cell::kPostCode;
    size_t post = employer_cell::kPost;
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

// Fills the cells and `_kod_us`, `_kod_kraju` (PL when the payer's record
// has none), and appends the long-name cell (a company's long name, empty
// otherwise).
void fillEmployerPayer(const EmployerPayerCells& c, bool naturalPerson);

}  // namespace forms
