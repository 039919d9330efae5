#pragma once
// The parts every electronic declaration is made of, written from the box
// vector `dane` over the open declaration tree: the header (Naglowek), the
// payer (Podmiot1), the taxpayer (Podmiot2) with the residence address.
// A form describes its parts in data (the cells, the element names and
// attributes, which checks it makes) and calls them in its builder; the
// detailed positions stay the form's own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "declaration/dispatch_table.h"
#include "forms/kit/numbers_to_check.h"
#include "forms/kit/xml_steps.h"
#include "rt/money.h"
#include "rt/value.h"

namespace forms {

// dd?mm?yyyy as yyyy-mm-dd, by position.
std::string isoDate(const std::string& d);
// A date text that holds no date (blanks and separators only).
bool blankDate(const std::string& d);
// A cell holding a date text, or a date (as dd-mm-yyyy).
std::string dateCellText(size_t cell);
// The digit of a tick cell as a text ("@1" gives "1"; empty without one).
std::string tickText(size_t cell);
// Cell `i` (from 1) of the box vector `d`; nil beyond it.
const rt::Value& cellIn(const rt::Array& d, size_t i);
// A pair of cells (whole złoty, grosze) as one amount; zero when either
// holds no number.
rt::Value pairValue(size_t cell);
// The same as a number; of the box vector `d` (dane() looked up once by a
// builder that reads many pairs).
double pairAmount(size_t cell);
double pairAmount(const rt::Array& d, size_t cell);
// The amount of a pair's numbers, exactly as Money::fromParts makes it of
// their whole parts; the usual amounts without its call, the rest (grosze
// out of range, amounts near the limit) through it and its checks.
inline rt::Money moneyOfParts(double zloty, double grosze) {
    const auto z = static_cast<int64_t>(zloty);
    const auto g = static_cast<int>(grosze);
    constexpr int64_t kPlain = 1'000'000'000'000'000;  // far below the limit
    if (g > -100 && g < 100 && z > -kPlain && z < kPlain) return rt::Money::fromGrosze(z * 100 + g);
    return rt::Money::fromParts(z, g);
}

// The name and the REGON of a payer that is not a natural person, as the
// runs join them into one cell ("name, REGON"): split at the last ",", so
// that commas inside the name stay in the name.
struct NameAndRegon {
    std::string name;
    std::string regon;
};
NameAndRegon splitRegon(const std::string& joined);

// The correction's justification the run in progress keeps
// (RunContext::justification): its non-blank lines, each trimmed and
// followed by one blank.
std::string justificationText();
// That justification as the declaration's attachment (Zalaczniki with
// P_13), after the detailed positions; nothing when none was typed.
void justificationAttachment(XmlSteps& s);

// ---- identifiers ---------------------------------------------------------------------
// The PESEL and the NIP a declaration names a person or a payer by, as the
// office reads them: the blanks that pad a stored field and the dashes
// taken out, a PESEL eleven digits, a NIP ten.
enum class IdentifierKind { Pesel, Nip };
// The digits of a stored identifier, or "" when they are not such a number.
std::string identifierDigits(std::string_view stored, IdentifierKind kind);
// The identifier written as the element `element`: its digits.  A blank
// one is refused with `blankMessage`, one that is no such number with a
// message that shows it (`who`: "Podatnik", "Pl`atnik"); no office takes
// either.  A number whose check digit (or, of a PESEL, the birth date in
// it) is wrong is written, after a warning: the number may be the
// person's own all the same, and the clerk is the one to look.  What it
// warned of, if anything.
std::optional<NumberFault> identifierElement(XmlSteps& s, std::string_view element, IdentifierKind kind,
                                             std::string_view stored, const char* who, const char* blankMessage,
                                             int maxLen, bool bare);

// ---- header ------------------------------------------------------------------------
struct HeaderPart {
    std::string systemForm;  // the form in kodSystemowy ("PIT-40")
    std::string formType;    // the element's own text
    int edition = 0;
    char obligation = 'Z';               // rodzajZobowiazania
    int codeLength = 100;                // the longest KodFormularza value taken
    rt::Value year;                      // Rok
    const char* officeMissing = "";      // stored message when the run's office code is blank
    const char* taxCode = "PIT";         // kodPodatku ("PPR" for the flat-rate tax)
    const char* schemaVersion = "1-0E";  // wersjaSchemy
};
// Opens Deklaracja and writes Naglowek: KodFormularza with its attributes,
// WariantFormularza, CelZlozenia (the digit of cell 4), Rok, KodUrzedu.
void declarationHeader(XmlSteps& s, const HeaderPart& h);

// ---- payer (Podmiot1) ----------------------------------------------------------------
struct PayerPart {
    size_t companyNameCell = 6;  // a payer that is not a natural person
    bool regon = true;           // the name cell carries ", " and the REGON
    // A natural person's names: "surname, first name, dd.mm.yyyy".
    size_t personCell = 6;
    // Refuse a natural person without the owner's NIP (cell `nipLineCell`
    // holds the form's filler where a NIP is given; 0: no such check).
    size_t nipLineCell = 0;
    // Refuse a natural person without a birth date.
    bool birthDateRequired = false;
    // The natural person's names go on with ", " and the PESEL, which is
    // written after the birth date.
    bool personPesel = false;
    // The payer's seat (AdresZamieszkaniaSiedziby, a Polish address) from
    // this cell on: voivodeship, county, commune, street, house, flat,
    // town, postcode, post office; 0: none.
    size_t seatCell = 0;
};
// Podmiot1 and its content, from cell 1 (the NIP) and the kind in cell 5.
void payerPart(XmlSteps& s, const PayerPart& p);

// ---- taxpayer (Podmiot2) -------------------------------------------------------------
struct TaxpayerPart {
    enum class Id {
        Own,  // the NIP or the PESEL, as identifiedByNip chooses
        // A foreign number (cell 126) of a person with neither a PESEL nor a
        // NIP puts "9999999999" in the NIP (kPlaceholderNip); with either, he
        // is named by it as by Own.
        ForeignNumber,
        NipAndPesel,  // the NIP first, the PESEL after the birth date; one of them required
    };
    Id id = Id::Own;
    // The residence tick (cell 125) must be set ("@1" or "@2"); the run has
    // told the clerk why not.
    bool residenceRequired = false;
    // The foreign identification (cells 126, 127, 128) by these element
    // names; none when `number` is null.  `always` writes all three as
    // they are, else each only when it holds something (the kind only as
    // a digit above 0).
    struct Foreign {
        const char* number = nullptr;
        const char* kind = nullptr;
        const char* country = nullptr;
        bool always = false;
    } foreign;
    enum class Address {
        Polish,     // AdresPol whatever the country, every part required
        ByCountry,  // AdresPol or AdresZagr; outside Poland the regions as they are
        Flat,       // the address elements directly; outside Poland regions only when given
    };
    Address address = Address::Polish;
    bool postOffice = true;  // Poczta
};
// Whether a person is named by the NIP rather than the PESEL, the one rule
// of every form: by the identifier MAIN_2 `druk_nip` chooses (the NIP when
// set, the PESEL otherwise), and by the other one where that is blank, so
// that a person without a PESEL is named by the NIP.  With both blank the
// choice stands and the form refuses for want of both.  The NIP counts
// without its hyphens and blanks.
bool identifiedByNip(std::string_view nip, std::string_view pesel);
// The rule over the taxpayer's cells 17 (NIP) and 21 (PESEL).
bool taxpayerIdentifiedByNip();
// Neither a PESEL nor a NIP in cells 21 and 17.
bool taxpayerWithoutIdentifier();
// The refusal of a taxpayer with neither.
extern const char* const kNoTaxpayerIdentifier;
// The NIP a declaration names a person by who has only a foreign number.
extern const char* const kPlaceholderNip;  // "9999999999"

// Podmiot2: the person (identifier, names, birth date, foreign
// identification) and the residence address from cells 17 to 31 and the
// run's RunContext::taxpayerCountry.  No file goes without the birth date; the Polish
// address element (AdresPol) carries the code "PL", whatever code the
// register keeps for a person abroad whose Polish address is given.
void taxpayerPart(XmlSteps& s, const TaxpayerPart& t);

// ---- an employer's annual declaration (PIT-4R, PIT-8AR) -----------------------------
// The header, the payer's part (the name with the REGON where the edition
// carries it), then PozycjeSzczegolowe opened with the kind of correction
// (P_7) from `correctionKindCell` when the clerk chose one (0: the edition
// has none).
void employerDeclarationStart(XmlSteps& s, const HeaderPart& h, bool regon, size_t correctionKindCell);
// The ticks of the 2020 months: P_<firstPosition> on from the `count`
// cells from `firstCell` on, each only where it is ticked.
void monthTicks(XmlSteps& s, size_t firstCell, int count, int firstPosition);
// PozycjeSzczegolowe closed, the correction's justification attached
// where the edition files it, Deklaracja closed.
void employerDeclarationEnd(XmlSteps& s, bool justification);

// ---- whose declaration it is (for the writer) ---------------------------------------
// The year (cell 2), and the taxpayer's names, PESEL, NIP and, with
// `foreignNumber`, the foreign identification number, from the cells every
// per-person form fills alike (cells.h).
declaration::DeclarationIdentity personIdentity(bool foreignNumber);
// The year of an employer's declaration (cell 2); it names no person.
declaration::DeclarationIdentity employerIdentity();
// The writer's row of edition `edition` of `form`, as the form's
// registration made it, for the run to hand the writer; an edition with a
// declaration that registered none is a fault of the program (rt::Error).
const declaration::DeclarationEdition& declarationOf(const declaration::DeclarationForm& form, int edition);

}  // namespace forms
