/*
 * Selects the order of a key list for an employee walk, and asks between printed declarations
 * whether to go on.
 */
#include "forms/common/walk_support.h"

#include <cctype>

#include "family/payroll.h"
#include "forms/common/run_support.h"
#include "rt/text.h"

namespace forms {
namespace {

std::string upper(std::string s) {
    // toupper is undefined for a negative char, hence the cast through unsigned char.
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

void selectKeyListOrder(db::Table& table, const std::string& index) {
    if (index.empty() || table.setOrder(std::string_view(index))) return;
    const std::string want = upper(rt::trim(index));
    // Orders count from 1 and the first empty key ends the search. Case is ignored, so "nr_prac"
    // finds "NR_PRAC"; without a match the loop selects nothing.
    for (int n = 1; !table.orderKey(n).empty(); ++n)
        if (upper(rt::trim(table.orderKey(n))) == want) {
            table.setOrder(n);
            return;
        }
}

int askNextAgainOrStop() {
    std::string status = family::tStatus(static_cast<int>(fieldNum("main", "status")));
    return askChoice("Czy drukowac` deklaracje` dla kolejnego pracownika ?", {"Tak", "Powto`rz", "Przerwij"}, 1,
                     false,
                     lines({"Poprzednio drukowana deklaracja dla pracownika:",
                            fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko") + ". Status:" + status}));
}

}  // namespace forms
