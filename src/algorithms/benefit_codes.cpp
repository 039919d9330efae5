/*
 * Compares an item code with the current text of numbered program variables, looked up afresh on
 * each call.
 */
#include "algorithms/benefit_codes.h"

#include <string>

#include "rt/vars.h"

namespace algorithms {

bool isBenefitItem(std::string_view kod, std::initializer_list<int> numbers) {
    for (int n : numbers) {
        const rt::Value* v = rt::vars().find("zsx_zus" + std::to_string(n));
        if (v && v->isText() && v->asText() == kod) return true;
    }
    return false;
}

}  // namespace algorithms
