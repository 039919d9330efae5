/*
 * Reads single values out of the open tables archiw and sl: each lookup selects the table's area
 * under a guard, seeks by key and takes the value from the record found.
 */
#include "algorithms/archive_lookups.h"

#include "db/work_areas.h"
#include "family/payroll.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace algorithms {

namespace {
// The area of an alias the caller must have open; selecting area 0 would
// pick a free area instead.
int areaOf(std::string_view alias) {
    int a = db::areas().areaOf(alias);
    if (a == 0) throw rt::Error(rt::fromBackquote("nie ma obszaru o aliasie ") + std::string(alias));
    return a;
}
}  // namespace

rt::Money archiveAmount(std::string_view nrPrac, std::string_view kod, double mies, rt::Date kavData) {
    // A kod of blanks or of no characters returns before areaOf, so archiw need not even be open.
    if (kod.find_first_not_of(' ') == std::string_view::npos) return {};
    db::AreaGuard keep(areaOf("archiw"));
    db::Table& t = db::areas().cur();
    std::string key(nrPrac);
    key.append(kod);
    if (!t.seek(rt::Value(std::move(key)), false)) return {};
    // Checked before the cast, which is undefined for a double outside int's range; a NaN fails
    // too and gives 0.
    if (!(mies > -1e6 && mies < 1e6)) return {};
    return family::archiveValueBack(t, kavData, static_cast<int>(mies));
}

rt::Value dictionaryEntryText(const rt::Value& kod, bool skrot) {
    db::AreaGuard keep(areaOf("sl"));
    db::Table& t = db::areas().cur();
    if (!t.seek(kod, false)) return rt::Value("");
    return t.get(skrot ? "SKROT" : "NAZWA");
}

}  // namespace algorithms
