/*
 * Reads a taxpayer's country, residence and address from main_2 and writes the address into the
 * form's cells. The readers share one field list, addressed by position, and residenceCountryCode
 * also sets a run variable as it answers. Countries turns codes into names from sl_kraj: open must
 * succeed before name is called, and name keeps each answer for later calls.
 */
#include "db/field_list.h"
#include "forms/common/taxpayer_residence.h"

#include "db/work_areas.h"
#include "family/payroll.h"
#include "forms/common/annual_cells.h"
#include "forms/common/run_support.h"
#include "forms/common/run_variables.h"

namespace forms::annual {
namespace {

// MAIN_2's fields of the address, the Polish ones then those abroad.
enum AddressField : size_t {
    // Each value is the position of its name in the list below, so both must change together and
    // keep the same order: kStreet is 12 and picks "street".
    kKrajKod, kKraj, kRezydent, kWojewodz, kPowiat, kGmina, kUlica, kNrDomu, kNrMieszk, kMiasto, kKod, kPoczta,
    kStreet, kHouseNo, kFlatNo, kCity, kZipcode
};
const db::FieldList& addressFields() {
    static const db::FieldList f("main_2", {"kraj_kod", "kraj", "rezydent", "wojewodz", "powiat", "gmina", "ulica",
                                            "nr_domu", "nr_mieszk", "miasto", "kod", "poczta", "street", "house_no",
                                            "flat_no", "city", "zipcode"});
    return f;
}

}  // namespace

std::string residenceCountryCode() {
    std::string code(addressFields().trimmed(kKrajKod));
    if (code.empty()) code = "PL";
    runvar::pod_kod_kraju().set(rt::Value(code));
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
    // Cells with no counterpart abroad are written empty, so a Polish address put there earlier
    // does not stay.
    w.text(cells::kCountry + 1, polish ? f.trimmed(kWojewodz) : std::string_view());
    w.text(cells::kCountry + 2, polish ? f.trimmed(kPowiat) : std::string_view());
    w.text(cells::kCountry + 3, polish ? f.trimmed(kGmina) : std::string_view());
    w.text(cells::kCountry + 4, f.trimmed(polish ? kUlica : kStreet));
    w.text(cells::kCountry + 5, f.trimmed(polish ? kNrDomu : kHouseNo));
    w.text(cells::kCountry + 6, f.trimmed(polish ? kNrMieszk : kFlatNo));
    w.text(cells::kCountry + 7, f.trimmed(polish ? kMiasto : kCity));
    w.text(cells::kCountry + 8, f.trimmed(polish ? kKod : kZipcode));
    w.text(cells::kCountry + 9, polish ? f.trimmed(kPoczta) : std::string_view());
}

bool Countries::open() {
    if (db::areas().find("sl_kraj")) return true;
    own_.reset();
    own_.emplace("SL_KRAJ", mode_);
    if (own_->isOpen()) return true;
    // A failed open leaves own_ empty, so the next call tries again.
    own_.reset();
    return false;
}

const std::optional<std::string>& Countries::name(const std::string& code) {
    // A code without an entry is kept too, as nullopt, and is not searched for again.
    if (auto known = names_.find(code); known != names_.end()) return known->second;
    // The entry must carry the code as given: a code with blanks around it
    // is not the dictionary's.
    std::optional<std::string> found;
    if (family::findRecSl("KRAJ", code, "sl_kraj") && display(fieldTrim("sl_kraj", "skrot")) == code)
        found = display(fieldTrim("sl_kraj", "nazwa"));
    // The reference stays valid as more codes are added, since unordered_map does not move its
    // elements.
    return names_.emplace(code, std::move(found)).first->second;
}

}  // namespace forms::annual
