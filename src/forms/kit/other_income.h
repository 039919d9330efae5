#pragma once
// The other income of an information (the PIT-11's row F, the PIT-8C's
// kinds of income): three named rows and their total, from the components
// of one algorithm position.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/engine.h"
#include "rt/money.h"

namespace forms {

struct OtherIncome {
    std::array<rt::Money, 3> amount{};
    std::array<std::string, 3> name{};
    rt::Money total;
};

// The name of the third row when it carries more than one kind.
inline constexpr const char* kOtherKinds = "inne";

// The non-zero components in the order of the position's rows: the first
// two each in a row of its own under its item's name, the third and every
// later one together in the third row, under the name "inne" when there
// are more than three.  The total is of them all: the form shows every
// income paid, and its rows add up to its total.  No breakdown (the
// archive too old for the engine) gives no income.
OtherIncome otherIncome(const std::optional<std::vector<algorithms::Component>>& parts);

}  // namespace forms
