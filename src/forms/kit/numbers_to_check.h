#pragma once
// The numbers on a person's forms and files that the clerk is to check
// before he hands them on, told again at the run's end (RunReport): a
// PESEL whose check digit is wrong or that holds no birth date, a NIP
// whose check digit is wrong.  The form or the file is made all the same:
// the number may be the person's own, and the clerk is the one to look;
// the notice of the moment is gone by the end of a long run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// PlaceholderNip: the file names the person by the placeholder NIP, as he
// has only a foreign number (the digits kept are that number's).
enum class NumberFault : uint8_t { PeselCheckDigit, PeselBirthDate, NipCheckDigit, PlaceholderNip };

// What is wrong with the digits of a PESEL (`pesel`, eleven digits) or a
// NIP (ten), nothing when nothing is.
std::optional<NumberFault> numberFault(std::string_view digits, bool pesel);

// What carries the number to the office or the person: the e-declaration's
// file, the official form, the text print.
enum class NumberCarrier : uint8_t { File = 1, OfficialForm = 2, TextPrint = 4 };

class NumbersToCheck {
public:
    // `who` (as the report names him) has `digits` with `fault` on what
    // `carrier` is.  The same number of his on another carrier joins his
    // entry.
    void add(const std::string& who, NumberFault fault, std::string_view digits, NumberCarrier carrier);
    // The same for the declaration being built (its builder's warning):
    // it stands only once the file is written (fileSettled).
    void inFile(const std::string& who, NumberFault fault, std::string_view digits);
    // The declaration being built is written or not: its numbers are
    // kept or dropped.
    void fileSettled(bool written);

    struct Entry {
        std::string who;
        std::string why;  // stored notation
    };
    // "PESEL 01260101228 ma bl`e`dna` cyfre` kontrolna`; sprawdz` numer przed
    // wysl`aniem pliku", one entry per person and number, in the order met,
    // of the carriers in `made` (the kinds of which the run has files at
    // its end: a print dropped, or not written after a stop, carries
    // nothing).
    std::vector<Entry> entries(uint8_t made) const;

private:
    struct Number {
        std::string who, digits;
        NumberFault fault;
        uint8_t carriers;
    };
    std::vector<Number> numbers_, inFile_;
};

}  // namespace forms
