#pragma once
// The payer's part of a form: who the payer is (a company, or a natural
// person when the enterprise has no partners' shares in the year), the
// owner warning, and the payer's cells of the box vector from ZAKLAD (a
// company) or PODATNIK (the owner).  The tables are those the run opened,
// positioned on the chosen enterprise and plant.

#include <cstddef>
#include <string>

namespace forms {

// Where a form keeps the payer's data in its box vector.
struct PayerCells {
    size_t nip = 1;          // the NIP (a natural person without one: the PESEL)
    size_t kind = 5;         // tick: "@1" a company, "@2" a natural person
    size_t name = 6;         // the company's name
    size_t address = 7;      // eight cells: country .. town
    size_t postCode = 15;
    size_t post = 16;
    size_t personName = 119;  // "surname, first name, birth date"
    size_t peselLine = 129;   // the form's filler where the PESEL is not given (0: none)
    size_t nipLine = 130;     // ... where the NIP is not given (0: none)
};

// Positions PRZEDS and ZAKLAD on the chosen enterprise and plant
// (`p_przds`, `p_zkld`); false when either table is not open or either is
// not found.  ZAKLAD is left selected.
bool findChosenPlant();

// Relates each employee of MAIN to its tax data (MAIN_2 by `nr_prac`) and
// that to its tax office (SKARBOWY by `nr_skarb`); MAIN is left selected.
void relateEmployeesToTaxData();

// SPOLKA for the run's enterprise (`p_przds`) and the year.
bool payerIsCompany(int year);
// Whether the payer of the income year is a natural person.  A company
// whose shares are missing for either of the two years before gets the
// family's owner warning (the copy of the shares is the way out).
bool payerIsNaturalPerson(int year);
// The owner warning of the oldest PIT-11 editions: a company in the
// working date's year whose shares are missing for the year before.
void warnOfOwnerBefore(int workingYear);

// Fills the payer's cells; sets `pla_kod_kraju` (PL when the table has
// none).  Returns the full name of a company whose name goes on in NAZWA2
// (empty otherwise), which a form keeps in a cell of its own.
std::string fillPayerCells(const PayerCells& cells, bool naturalPerson);

}  // namespace forms
