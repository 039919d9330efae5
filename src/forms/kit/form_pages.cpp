/*
 * Keeps one flag per page, set as the run prints, and words from the flags what the print lacks.
 * Both report methods go through lacking() and add nothing when it returns nothing. They belong
 * after the last printed(), since a page marked later would already be named as missing.
 */
#include "forms/kit/form_pages.h"

#include <algorithm>
#include <string>

namespace forms {

// A negative count becomes 0, as the cast would otherwise turn it into a huge size.
FormPages::FormPages(int pages, bool allPages)
    : printed_(static_cast<size_t>(std::max(pages, 0)), false), allPages_(allPages) {}

void FormPages::printed(int page) {
    if (page >= 1 && static_cast<size_t>(page) <= printed_.size()) printed_[static_cast<size_t>(page) - 1] = true;
}

bool FormPages::anyPrinted() const { return std::find(printed_.begin(), printed_.end(), true) != printed_.end(); }

std::optional<std::string> FormPages::lacking() const {
    std::vector<int> missing;
    for (size_t i = 0; i < printed_.size(); ++i)
        if (!printed_[i]) missing.push_back(static_cast<int>(i) + 1);
    const bool any = missing.size() < printed_.size();
    // With only page 1 of 3 printed, `missing` is {2, 3} and `any` is true: that is enough without
    // `allPages_`, otherwise the text ends in "stron 2 i 3".
    if (missing.empty() || (any && !allPages_)) return std::nullopt;
    std::string why = "zrezygnowano z wydruku";
    if (any) {
        why += missing.size() == 1 ? " strony " : " stron ";
        for (size_t i = 0; i < missing.size(); ++i)
            why += (i == 0 ? "" : i + 1 == missing.size() ? " i " : ", ") + std::to_string(missing[i]);
    }
    return why;
}

void FormPages::givenUp(RunReport& report) const {
    if (const std::optional<std::string> why = lacking()) report.passOver(PassOver::FileNotWritten, "wydruk: " + *why);
}

void FormPages::declarationGivenUp(RunReport& report) const {
    if (const std::optional<std::string> why = lacking()) report.note("Wydruk deklaracji: " + *why + ".");
}

}  // namespace forms
