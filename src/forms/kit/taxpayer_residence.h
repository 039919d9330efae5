#pragma once
// The taxpayer's country, address and residence as the annual per-person
// forms with a residence part (the PIT-11 and the PIT-40) read them from
// MAIN_2, and the country dictionary SL_KRAJ their runs look names up in;
// the residence part itself (the country cell, the address, the residence
// tick and the foreign identification), filled for both forms by one
// routine over the few rules in which they differ.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "family/table_sets.h"

namespace forms::annual {

// MAIN_2 `kraj_kod`, "PL" when blank; the run's taxpayer country (which
// the declarations read, RunContext::taxpayerCountry) is set to it.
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

// Why an employee gets no form, as the run's report tells it.
inline constexpr const char* kNoCountryDictionary = "nie mox`na otworzyc` sl`ownika krajo`w";
inline constexpr const char* kResidenceUndetermined = "nie okres`lono, czy podatnik jest rezydentem";

// What the kind and issuing-country cells of the PIT-11 hold when there is
// no foreign identification to show: a blank line on the text print.
inline const std::string kNoIdentificationLine = std::string(49, ' ') + ".";

// Where the forms' residence parts differ: each form (or edition) gives
// its own.
struct ResidenceRules {
    // The country cell (22).
    enum class CountryName {
        Dictionary,              // the dictionary's name of the code, empty when it has none
        DictionaryOverRegister,  // the dictionary's name where it has one, else MAIN_2 `kraj`
        Register,                // MAIN_2 `kraj`, the dictionary not asked
    };
    CountryName country = CountryName::Dictionary;
    // The kind of the foreign identification on the form: its digit
    // (otherwise its description).
    bool kindAsDigit = false;
    // A resident's kind cell shows the stored kind (otherwise what
    // `noIdentification` says).
    bool residentShowsKind = false;
    // What the kind and issuing-country cells (127, 128) hold when there
    // is no identification to show.
    std::string_view noIdentification = {};
    // The identification is shown only when its kind is one of the list
    // and the dictionary knows the issuing country's code as stored;
    // otherwise a number and a code are enough (an unknown kind shown as
    // the first, an unknown country as an empty name).
    bool identificationOnlyWhenKnown = false;
    // A taxpayer of limited tax obligation is named by no NIP or PESEL on
    // the forms: the identification line (cells 120 to 122) is emptied.
    bool limitedWithoutPolishId = false;
    // An undetermined residence empties cells 125 to 128 (otherwise they
    // keep what they held).
    bool undeterminedEmptiesCells = false;
    // The undetermined-residence message of a run without originals says
    // that neither the print nor the file is made (a run that makes both);
    // otherwise it names the one output the run makes.
    bool undeterminedNamesPrintAndFile = false;
    // An edition without the residence part sends the taxpayer country as "PL"
    // whatever the code: its declaration writes the address in the Polish
    // address, which takes that code only.
    bool polishCodeWithoutResidence = false;
};

// What the residence part found.
struct ResidenceFound {
    Residence residence = Residence::Unlimited;
    bool polishAddress = true;  // the taxpayer country is "PL"
    // A resident living in Poland: he gives the whole Polish address.
    bool polishResident() const { return residence == Residence::Unlimited && polishAddress; }
};

// The residence part of an edition that has one, once the run's
// dictionary is open: the country cell, the address cells 23 to 31, the
// residence tick (125) and the foreign identification (126 to 128).  An
// undetermined residence is told to the user (`original`: a run of
// official forms); the caller gives the employee no form and stops the
// run after him.
ResidenceFound fillResidenceCells(const ResidenceRules& rules, Countries& countries, bool original);

// An edition without the residence part: the country as the register
// names it and the Polish address whatever the country code.
void fillAddressWithoutResidence(const ResidenceRules& rules);

// Before a declaration: the kind of the foreign identification as its
// digit and the issuing country as its code, in cells 127 and 128 (as
// stored where `identificationOnlyWhenKnown`, otherwise trimmed).
void fillDeclarationIdentification(const ResidenceRules& rules);

}  // namespace forms::annual
