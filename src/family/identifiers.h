#pragma once
// PESEL, NIP and bank account numbers: the real checksums, and the NIP
// text that forms show.

#include <string>
#include <string_view>

namespace family {

// A PESEL: eleven digits, a real birth date in the first six (the month
// carries the century: +80 for 18xx, +0 19xx, +20 20xx, +40 21xx, +60 22xx)
// and the check digit of weights 1-3-7-9.
bool peselValid(std::string_view pesel);
// Only the check digit of a PESEL of eleven digits (its date not looked at).
bool peselCheckDigitValid(std::string_view pesel);
// A NIP: ten digits (hyphens between them allowed), check digit of weights
// 6-5-7-2-3-4-5-6-7 modulo 11; a remainder of 10 is never a valid NIP.
bool nipValid(std::string_view nip);

// VPESEL(value, mode) / VNIP(value, mode): what an input field accepts: a
// blank field (no number kept) or a valid number.
bool peselBlankOrValid(std::string_view pesel);
bool validNip(std::string_view nip);

// DAJ_NIP: a valid NIP as "123-456-78-90"; anything else trimmed as stored.
std::string formatNip(std::string_view nip);
// The same text without a copy: a valid NIP written into `room`, anything
// else a view of `nip` trimmed.
std::string_view formatNip(std::string_view nip, char (&room)[13]);

// A Polish bank account number, as a bank takes it on a transfer order:
// 26 digits once blanks and dashes are left out, after the country code
// "PL" where it is written first (in either case), the first two the
// check digits, right by the IBAN standard's modulo 97 with the country
// code PL.  A blank text is no number.
bool polishAccountValid(std::string_view account);

// An identifier's digits: those of the text, in order, whatever stands
// between them (hyphens, blanks) dropped.
std::string digitsOf(std::string_view text);

}  // namespace family
