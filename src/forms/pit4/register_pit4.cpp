// The runs of this folder by name (PIT4_17, PIT4DW_1) and the
// transfer order of the proof (PRZELEW_DEKL), which the family reaches by
// name too.

#include "forms/kit/edition_registration.h"
#include "forms/pit4/monthly_run.h"
#include "forms/pit4/pit4_edition_table.h"

namespace forms::pit4 {

void registerPit4(rt::Functions& f) {
    registerEditions(f, kMonthlyEditions,
                     {.menuGroup = kMonthlyMenuGroup,
                      .run = runMonthly,
                      // The proof is the official form only: one entry.
                      .menuEntry = [](const MonthlyEdition& e) {
                          return e.output == MonthlyOutput::Proof
                                     ? family::screen::callMenuEntry(e.menuLabel, std::string(e.runName) + "(.T.)")
                                     : family::screen::editionMenuEntry(e.menuLabel, e.runName);
                      }});
    // PRZELEW_DEKL(amount, date, legal person, month text, year text).
    f.add("PRZELEW_DEKL", [](rt::Args& a) -> rt::Value {
        rt::Money amount = a[0].isNumber() ? rt::Money::fromDouble(a[0].asNum()) : rt::Money();
        auto txt = [&a](size_t i) { return a[i].isText() ? a[i].asText() : std::string(); };
        transferOrder(amount, a[1].isDate() ? a[1].asDate() : rt::Date(), a[2].isLogical() && a[2].asBool(), txt(3),
                      txt(4));
        return rt::Value();
    });
}

}  // namespace forms::pit4
