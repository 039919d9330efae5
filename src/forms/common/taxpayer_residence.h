#pragma once
// The taxpayer's country, address and residence as the annual per-person
// forms with a residence part (the PIT-11 and the PIT-40) read them from
// MAIN_2, and the country dictionary SL_KRAJ their runs look names up in.

#include <optional>
#include <string>
#include <unordered_map>

#include "family/table_sets.h"

namespace forms::annual {

// MAIN_2 `kraj_kod`, "PL" when blank; the run's `pod_kod_kraju` (which the
// declarations read) is set to it.
std::string residenceCountryCode();

// MAIN_2 `kraj`, the country as the register names it.
std::string registeredCountry();

// MAIN_2 `rezydent`: 0 or 1 unlimited tax obligation, 2 limited, anything
// else not determined.
enum class Residence { Unlimited, Limited, Undetermined };
Residence residenceOf();

// The taxpayer's address cells 23 to 31: the Polish one (voivodeship,
// county, commune, street, house, flat, town, postcode, post office), or
// the one abroad (street, house, flat, town and postcode from MAIN_2's
// foreign fields, the other cells empty).
void fillAddressCells(bool polish);

// The country dictionary of a run: SL_KRAJ as the run's tables hold it,
// or opened by the first employee that needs it and kept to the run's
// end; each code looked up once a run.
class Countries {
public:
    // `mode`: the mode a dictionary the run opens itself is opened in.
    explicit Countries(const char* mode = "S") : mode_(mode) {}
    // Whether the dictionary is open (opening it when the run's tables do
    // not hold it).
    bool open();
    // The country's name, nullopt when the dictionary has no entry for the
    // code.  The dictionary must be open; it becomes the current work area
    // when a code is looked up for the first time.
    const std::optional<std::string>& name(const std::string& code);
    // Closes a dictionary the run opened itself.
    void close() { own_.reset(); }

private:
    const char* mode_;
    std::optional<family::TableSet> own_;
    std::unordered_map<std::string, std::optional<std::string>> names_;
};

}  // namespace forms::annual
