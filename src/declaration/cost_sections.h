#pragma once
// The cost section and the identification-notice section of a text-printed
// return (lines written into the run's print-line array), and the cost
// option of an employee as tick-box cells of `dane`.

#include <string>

namespace declaration {

// KOSZTY: six lines from element `first` of the array named `arrayName`
// ("lin_dek" when empty); `box` outside 1..5 ticks box 1.
void writeCostSection(int first, const std::string& dzial, const std::string& pozycja, const std::string& pozKoszt,
                      int box, const std::string& arrayName = {});
// INFO_ZGLOSZ: five lines into `lin_dek` from element `first`; `box` 1 ticks
// "Tak", 2 "Nie", anything else neither.
void writeNoticeSection(int first, const std::string& dzial, const std::string& pozycja, int box);
// KOSZTPRZTAB: cells `index` and `index`+1 of the run's `dane`.
void setCostOptionCells(const std::string& koszty, int index);

}  // namespace declaration
