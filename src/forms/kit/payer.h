#pragma once
// The payer's part of a form: who the payer is (a company, or a natural
// person when the enterprise has no partners' shares in the year), the
// owner warning, and the payer's cells of the box vector from ZAKLAD (a
// company) or PODATNIK (the owner).  The tables are those the run opened,
// positioned on the chosen enterprise and plant.

#include <cstddef>
#include <string>

namespace forms {

// What a form's long name of the plant is when the plant's second name
// line (NAZWA2) is blank: the forms that keep the long name in a cell of
// its own beside the name leave that cell empty; the PIT-2 statement,
// which has the one name cell, takes the first line alone.
enum class BlankSecondLine { NoLongName, FirstLineAlone };

// The plant's long name: its two name lines joined by one blank (the
// padding of the first is no part of the name), trimmed; with a blank
// second line as `blank` says.
std::string plantLongName(BlankSecondLine blank);

// How the owner warning's first line, "Nie okres`lono wl`as`ciciela na
// rok", goes on to the year (ten characters, right-aligned): after a
// blank, as most forms word it, or directly, as the PIT-4, the PIT-4 DW
// and the oldest PIT-11 editions do.
enum class OwnerYear { AfterBlank, Directly };

// Where a form keeps the payer's data in its box vector, and what it puts
// there: the one description every form's payer part is filled from.  A
// cell of 0 is one the form does not have.
struct PayerCells {
    size_t nip = 1;
    // A natural person is named by the owner's own NIP (the PESEL without
    // one); otherwise by the plant's NIP, as a company is.
    bool ownersNip = false;
    size_t kind = 5;        // tick: "@1" a company, "@2" a natural person
    size_t name = 6;        // the company's name
    size_t personName = 6;  // "surname, first name, birth date"
    // The company's name, and its long name, end in ", " and the REGON.
    bool regonInName = false;
    size_t address = 7;  // eight cells: country .. town
    // Only the town, street, house and flat from `address` on (the PIT-4
    // DW proof), instead of the eight fields from the country.
    bool townAndStreetOnly = false;
    size_t postCode = 15;
    size_t post = 16;
    size_t peselLine = 0;  // the form's filler where the PESEL is not given
    size_t nipLine = 0;    // ... where the NIP is not given
    size_t office = 0;     // the tax office's name; its code the run's (RunContext::officeCode)
    size_t signerFirst = 0, signerSurname = 0, signerPosition = 0;
    size_t covid = 0;  // the first of `covidCount` ticks of the 2020 months
    int covidCount = 0;
    // The long name appended as the box vector's last cell, and what it is
    // when the second name line is blank.
    bool appendLongName = false;
    BlankSecondLine blankSecondLine = BlankSecondLine::NoLongName;
    // How the form's owner warning shows the year (payerIsNaturalPerson).
    OwnerYear ownerYear = OwnerYear::AfterBlank;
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
// family's owner warning (the copy of the shares is the way out), its
// year shown as `ownerYear` says.
bool payerIsNaturalPerson(int year, OwnerYear ownerYear = OwnerYear::AfterBlank);
// The owner warning of the oldest PIT-11 editions: a company in the
// working date's year whose shares are missing for the year before (the
// year directly after the words).
void warnOfOwnerBefore(int workingYear);

// Fills the payer's cells from ZAKLAD (a company) or PODATNIK (the owner),
// and the run's office code.  Returns the long name of a company
// whose name goes on in NAZWA2 (with the REGON where the name carries it;
// empty otherwise), which `appendLongName` appends as the last cell.
std::string fillPayerCells(const PayerCells& cells, bool naturalPerson);

}  // namespace forms
