#pragma once
// Whether a payroll item is one of the items that the legacy benefit
// variables `zsx_zus<n>` name for a group of benefit kinds (the tests
// CZY_OBL, CZY_CH_ZUS and CZY_CH_ZK that the family's declarations call).

#include <initializer_list>
#include <string_view>

namespace algorithms {

// True when `kod` is byte for byte equal (same length) to the text of one of
// the variables zsx_zus<n> for the numbers given; a variable that does not
// exist or holds no text names no item.
bool isBenefitItem(std::string_view kod, std::initializer_list<int> numbers);

// The groups: care, maternity and child-raising benefits; sickness benefit
// paid by the insurer (also in hospital and after dismissal); sick pay (also
// in hospital).
inline bool isCareBenefit(std::string_view kod) { return isBenefitItem(kod, {2, 4, 5}); }
inline bool isInsurerSickBenefit(std::string_view kod) { return isBenefitItem(kod, {1, 15, 16}); }
inline bool isSickPay(std::string_view kod) { return isBenefitItem(kod, {10, 14}); }

}  // namespace algorithms
