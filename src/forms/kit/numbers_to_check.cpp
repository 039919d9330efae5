/*
 * Collects doubtful identification numbers during a run and words them as reminders. Numbers met
 * while a declaration is being built wait in inFile_ until fileSettled moves them to numbers_ or
 * discards them. entries then keeps those whose carriers were really made.
 */
#include "forms/kit/numbers_to_check.h"

#include <algorithm>

#include "family/identifiers.h"

namespace forms {

std::optional<NumberFault> numberFault(std::string_view digits, bool pesel) {
    if (!pesel) return family::nipValid(digits) ? std::nullopt : std::optional(NumberFault::NipCheckDigit);
    // The check digit is tested first, so a PESEL wrong in both ways is reported for its check
    // digit only.
    if (!family::peselCheckDigitValid(digits)) return NumberFault::PeselCheckDigit;
    if (!family::peselValid(digits)) return NumberFault::PeselBirthDate;
    return std::nullopt;
}

void NumbersToCheck::add(const std::string& who, NumberFault fault, std::string_view digits, NumberCarrier carrier) {
    // Person, fault and digits must all match to share an entry; the carriers are then joined as
    // bits, File and TextPrint making 5.
    const auto same = std::find_if(numbers_.begin(), numbers_.end(), [&](const Number& n) {
        return n.who == who && n.fault == fault && n.digits == digits;
    });
    if (same != numbers_.end()) same->carriers |= static_cast<uint8_t>(carrier);
    else numbers_.push_back({who, std::string(digits), fault, static_cast<uint8_t>(carrier)});
}

void NumbersToCheck::inFile(const std::string& who, NumberFault fault, std::string_view digits) {
    inFile_.push_back({who, std::string(digits), fault, static_cast<uint8_t>(NumberCarrier::File)});
}

void NumbersToCheck::fileSettled(bool written) {
    if (written)
        for (const Number& n : inFile_) add(n.who, n.fault, n.digits, NumberCarrier::File);
    // Emptied in both cases, so that nothing carries over into the next declaration.
    inFile_.clear();
}

std::vector<NumbersToCheck::Entry> NumbersToCheck::entries(uint8_t made) const {
    std::vector<Entry> out;
    for (const Number& n : numbers_) {
        // A number on a file and a text print (5) with only files made (1) leaves 1, and the
        // sentence names the file alone.
        const uint8_t carriers = n.carriers & made;
        if (carriers == 0) continue;
        std::string why;
        // Here the digits are the foreign number, so they go in the brackets and not after "NIP".
        if (n.fault == NumberFault::PlaceholderNip) {
            why = "NIP 9999999999 w miejsce PESEL i NIP (jest tylko numer zagraniczny " + n.digits + ")";
        } else {
            why = n.fault == NumberFault::NipCheckDigit ? "NIP " : "PESEL ";
            why += n.digits;
            why += n.fault == NumberFault::PeselBirthDate ? " nie zawiera poprawnej daty urodzenia"
                                                          : " ma bl`e`dna` cyfre` kontrolna`";
        }
        // What the clerk hands on: the printed form first, then the file.
        std::vector<const char*> before;
        if (carriers & static_cast<uint8_t>(NumberCarrier::OfficialForm)) before.push_back("przekazaniem formularza");
        if (carriers & static_cast<uint8_t>(NumberCarrier::TextPrint)) before.push_back("przekazaniem wydruku");
        if (carriers & static_cast<uint8_t>(NumberCarrier::File)) before.push_back("wysl`aniem pliku");
        why += "; sprawdz` numer przed ";
        for (size_t i = 0; i < before.size(); ++i) {
            // Only the last item is joined with "i": two give "a i b", three give "a, b i c".
            if (i > 0) why += i + 1 == before.size() ? " i " : ", ";
            why += before[i];
        }
        out.push_back({n.who, std::move(why)});
    }
    return out;
}

}  // namespace forms
