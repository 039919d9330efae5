#pragma once
// The cells of the box vector `dane` that every per-person form (PIT-11,
// PIT-40, PIT-8C) fills alike (1-based, as the layouts and text templates
// count them), an address's parts named once for the payer's and the
// taxpayer's; the first six are the employer's declarations' too.  A
// form's own cells are in its folder.

#include <cstddef>

namespace forms::cells {

constexpr size_t kPayerNip = 1;   // the payer's NIP (or an owner's PESEL)
constexpr size_t kYear = 2;       // the income year, four characters
constexpr size_t kTaxOffice = 3;  // the tax office the form goes to
constexpr size_t kPurpose = 4;    // "@1" filing, "@2" correction
constexpr size_t kPayerKind = 5;  // "@1" legal person, "@2" natural person
constexpr size_t kPayerName = 6;  // a natural person's name, or the company's where the form says so
// An address as the forms hold it: ten cells, its parts in this order
// from its first (the payer's from kPayerAddress, the taxpayer's from
// kTaxpayerAddress).
enum class AddressPart : size_t {
    Country,
    Voivodeship,
    County,
    Commune,
    Street,
    House,
    Flat,
    Town,
    Postcode,
    PostOffice
};
constexpr size_t kAddressCells = 10;
constexpr size_t addressCell(size_t address, AddressPart part) { return address + static_cast<size_t>(part); }
// The payer's address, 7 (the country) to 16 (the post office).
constexpr size_t kPayerAddress = 7;
constexpr size_t kTaxpayerNip = 17;
constexpr size_t kSurname = 18;
constexpr size_t kFirstName = 19;
constexpr size_t kBirthDate = 20;
constexpr size_t kPesel = 21;
// The taxpayer's address, 22 (the country) to 31 (the post office).
constexpr size_t kTaxpayerAddress = 22;
constexpr size_t kIdentifier = 120;  // the identifier the printed forms show (the PESEL or the NIP)
// The taxpayer's residence and foreign identification, where the edition
// has them (PIT-11 from 22, PIT-40 from 21).
constexpr size_t kResidence = 125;  // "@1" unlimited, "@2" limited tax obligation
constexpr size_t kForeignNumber = 126;
constexpr size_t kIdentificationKind = 127;  // the kind of the foreign number
constexpr size_t kIssuingCountry = 128;      // the country that issued it

}  // namespace forms::cells
