#include "forms/pit11/edition_table.h"

#include <iterator>

namespace forms::pit11 {
namespace {

const Pit11Edition kEditions[] = {
    {25, "PIT11_25", "EDP11_25", "PIT11_25", "M25", "PIT-11 wzo`r nr (25)", false},
    {26, "PIT11_26", "EDP11_26", "PIT11_26", "M26", "PIT-11 wzo`r nr (26)", true},
    {27, "PIT11_27", "EDP11_27", "PIT11_27", "M27", "PIT-11 wzo`r nr (27)", false},
};

}  // namespace

const Pit11Edition* findEdition(int number) {
    for (const auto& e : kEditions)
        if (e.number == number) return &e;
    return nullptr;
}
const Pit11Edition* editionsBegin() { return std::begin(kEditions); }
const Pit11Edition* editionsEnd() { return std::end(kEditions); }

}  // namespace forms::pit11
