#include "forms/kit/taxpayer_residence.h"

#include "db/field_list.h"
#include "db/work_areas.h"
#include "declaration/data_checks.h"
#include "family/payroll.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "rt/text.h"

namespace forms::annual {
namespace {

// MAIN_2's fields of the address, the Polish ones then those abroad.
enum AddressField : size_t {
    kKrajKod,
    kKraj,
    kRezydent,
    kWojewodz,
    kPowiat,
    kGmina,
    kUlica,
    kNrDomu,
    kNrMieszk,
    kMiasto,
    kKod,
    kPoczta,
    kStreet,
    kHouseNo,
    kFlatNo,
    kCity,
    kZipcode
};
const db::FieldList& addressFields() {
    static const db::FieldList f(
        "main_2", {"kraj_kod", "kraj", "rezydent", "wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk",
                   "miasto", "kod", "poczta", "street", "house_no", "flat_no", "city", "zipcode"});
    return f;
}

// MAIN_2's fields of the foreign identification.
enum IdentificationField : size_t { kKind, kIssuer, kForeignNo };
const db::FieldList& identificationFields() {
    static const db::FieldList f("main_2", {"rodznrid", "krajnrid", "zagrnrid"});
    return f;
}

// The kinds of a foreign identification number as the taxpayer-data screen
// offers them (stored texts): the kind digit, "-", the description.
const std::array<const char*, 7>& identificationKinds() {
    static const std::array<const char*, 7> kinds = {"0-brak",
                                                     "1-numer identyfikacyjny TIN",
                                                     "2-numer ubezpieczeniowy",
                                                     "3-paszport",
                                                     "4-urze`dowy dokument stwierdzaja`cy tox`samos`c`",
                                                     "8-inny rodzaj identyfikacji podatkowej",
                                                     "9-inny dokument potwierdzaja`cy tox`samos`c`"};
    return kinds;
}

// The kind's position in identificationKinds() as stored: MAIN_2
// `rodznrid`, 0 counting as 1.
int storedKindPosition() {
    const int pos = static_cast<int>(identificationFields().number(kKind));
    return pos == 0 ? 1 : pos;
}
bool kindInList(int pos) { return pos >= 1 && pos <= 7; }

// The kind as the forms show it, its digit or its description; a stored
// kind outside the list as the first (none).  The list's texts are made
// once.
const std::string& kindShown(int pos, bool asDigit) {
    static const auto shown = [] {
        std::array<std::array<std::string, 7>, 2> s;
        for (size_t i = 0; i < 7; ++i) {
            const std::string kind = identificationKinds()[i];
            s[0][i] = display(kind).substr(2);
            s[1][i] = kind.substr(0, 1);
        }
        return s;
    }();
    return shown[asDigit ? 1 : 0][static_cast<size_t>(kindInList(pos) ? pos - 1 : 0)];
}

// The residence tick and the foreign identification, cells 125 to 128.
void fillIdentificationOf(Residence residence, const ResidenceRules& rules, Countries& countries) {
    const db::FieldList& f = identificationFields();
    CellWriter w;
    const int pos = storedKindPosition();
    if (residence == Residence::Unlimited) {
        w.tick(cells::kResidence, 1);
        w.text(cells::kForeignNumber, {});
        w.text(cells::kIdentificationKind,
               rules.residentShowsKind ? std::string_view(kindShown(pos, rules.kindAsDigit)) : rules.noIdentification);
        w.text(cells::kIssuingCountry, rules.noIdentification);
        return;
    }
    w.tick(cells::kResidence, 2);
    const std::string number(f.trimmed(kForeignNo));
    const std::string issuer(f.text(kIssuer));  // as stored
    w.text(cells::kForeignNumber, number);
    bool identified = !number.empty() && !rt::isBlank(issuer);
    std::string issuerName;
    if (rules.identificationOnlyWhenKnown) {
        // The code is looked up as stored, whether or not a number is given.
        const std::optional<std::string>& name = countries.name(issuer);
        identified = identified && kindInList(pos) && name;
        if (identified) issuerName = *name;
    } else if (identified) {
        issuerName = countries.name(rt::trim(issuer)).value_or("");
    }
    w.text(cells::kIdentificationKind,
           identified ? std::string_view(kindShown(pos, rules.kindAsDigit)) : rules.noIdentification);
    w.text(cells::kIssuingCountry, identified ? std::string_view(issuerName) : rules.noIdentification);
    if (rules.limitedWithoutPolishId)
        for (size_t c = cells::kIdentifier; c <= cells::kIdentifier + 2; ++c) w.text(c, {});
}

}  // namespace

namespace {

// The country code the declaration of the person at hand writes.
void settleTaxpayerCountry(const std::string& code) {
    if (RunContext* run = currentRun()) run->taxpayerCountry = code;
}

}  // namespace

std::string residenceCountryCode() {
    std::string code(addressFields().trimmed(kKrajKod));
    if (code.empty()) code = "PL";
    settleTaxpayerCountry(code);
    return code;
}

std::string registeredCountry() { return std::string(addressFields().trimmed(kKraj)); }

Residence residenceOf() {
    const double r = addressFields().number(kRezydent);
    if (r == 0 || r == 1) return Residence::Unlimited;
    return r == 2 ? Residence::Limited : Residence::Undetermined;
}

void fillAddressCells(bool polish) {
    const db::FieldList& f = addressFields();
    CellWriter w;
    using cells::AddressPart;
    auto part = [&w](AddressPart p, std::string_view text) {
        w.text(cells::addressCell(cells::kTaxpayerAddress, p), text);
    };
    part(AddressPart::Voivodeship, polish ? f.trimmed(kWojewodz) : std::string_view());
    part(AddressPart::County, polish ? f.trimmed(kPowiat) : std::string_view());
    part(AddressPart::Commune, polish ? f.trimmed(kGmina) : std::string_view());
    part(AddressPart::Street, f.trimmed(polish ? kUlica : kStreet));
    part(AddressPart::House, f.trimmed(polish ? kNrDomu : kHouseNo));
    part(AddressPart::Flat, f.trimmed(polish ? kNrMieszk : kFlatNo));
    part(AddressPart::Town, f.trimmed(polish ? kMiasto : kCity));
    part(AddressPart::Postcode, f.trimmed(polish ? kKod : kZipcode));
    part(AddressPart::PostOffice, polish ? f.trimmed(kPoczta) : std::string_view());
}

ResidenceFound fillResidenceCells(const ResidenceRules& rules, Countries& countries, bool original) {
    ResidenceFound found;
    const std::string code = residenceCountryCode();
    found.polishAddress = code == "PL";

    // The country; a code the dictionary lacks leaves it empty where the
    // dictionary alone names it, so that the address check reports it.
    std::string country;
    if (rules.country != ResidenceRules::CountryName::Dictionary) country = registeredCountry();
    if (rules.country != ResidenceRules::CountryName::Register)
        if (const std::optional<std::string>& name = countries.name(code);
            name && (rules.country == ResidenceRules::CountryName::Dictionary || !name->empty()))
            country = *name;
    setCell(cells::addressCell(cells::kTaxpayerAddress, cells::AddressPart::Country), country);
    fillAddressCells(found.polishAddress);

    found.residence = residenceOf();
    if (found.residence != Residence::Undetermined) {
        fillIdentificationOf(found.residence, rules, countries);
        return found;
    }
    // No form can be made for him: it would say nothing of his residence,
    // and no file can hold it.
    if (rules.undeterminedEmptiesCells) {
        CellWriter w;
        for (size_t c = cells::kResidence; c <= cells::kIssuingCountry; ++c) w.text(c, {});
    }
    storedMessage(lines({"Podatnik. Nie okres`lono czy jest rezydentem!",
                         !original && rules.undeterminedNamesPrintAndFile
                             ? "Wydruk nie zostanie wykonany, plik nie zostanie zapisany!"
                             : declaration::notMadeLine()}),
                  11, 15);
    return found;
}

void fillAddressWithoutResidence(const ResidenceRules& rules) {
    if (rules.polishCodeWithoutResidence) settleTaxpayerCountry("PL");
    else residenceCountryCode();
    setCell(cells::addressCell(cells::kTaxpayerAddress, cells::AddressPart::Country), registeredCountry());
    fillAddressCells(true);
}

void fillDeclarationIdentification(const ResidenceRules& rules) {
    const db::FieldList& f = identificationFields();
    CellWriter w;
    w.text(cells::kIdentificationKind, kindShown(storedKindPosition(), true));
    w.text(cells::kIssuingCountry, rules.identificationOnlyWhenKnown ? f.text(kIssuer) : f.trimmed(kIssuer));
}

bool Countries::open() {
    if (db::areas().find("sl_kraj")) return true;
    own_.reset();
    own_.emplace("SL_KRAJ", mode_);
    if (own_->isOpen()) return true;
    own_.reset();
    return false;
}

const std::optional<std::string>& Countries::name(const std::string& code) {
    if (auto known = names_.find(code); known != names_.end()) return known->second;
    // The entry must carry the code as given: a code with blanks around it
    // is not the dictionary's.
    std::optional<std::string> found;
    if (family::findDictionaryEntry("KRAJ", code, "sl_kraj") && display(fieldTrim("sl_kraj", "skrot")) == code)
        found = display(fieldTrim("sl_kraj", "nazwa"));
    return names_.emplace(code, std::move(found)).first->second;
}

}  // namespace forms::annual
