#include "forms/kit/form_pages.h"

#include <algorithm>
#include <string>

namespace forms {

FormPages::FormPages(int pages, bool allPages)
    : printed_(static_cast<size_t>(std::max(pages, 0)), false), allPages_(allPages) {}

void FormPages::printed(int page) {
    if (page >= 1 && static_cast<size_t>(page) <= printed_.size()) printed_[static_cast<size_t>(page) - 1] = true;
}

void FormPages::givenUp(RunReport& report) const {
    std::vector<int> missing;
    for (size_t i = 0; i < printed_.size(); ++i)
        if (!printed_[i]) missing.push_back(static_cast<int>(i) + 1);
    const bool any = missing.size() < printed_.size();
    if (missing.empty() || (any && !allPages_)) return;
    // Nothing of his form in the print, or the pages it lacks ("strony 3",
    // "stron 2 i 3"), as the clerk prints them again.
    std::string why = "wydruk: zrezygnowano z wydruku";
    if (any) {
        why += missing.size() == 1 ? " strony " : " stron ";
        for (size_t i = 0; i < missing.size(); ++i)
            why += (i == 0 ? "" : i + 1 == missing.size() ? " i " : ", ") + std::to_string(missing[i]);
    }
    report.passOver(PassOver::FileNotWritten, why);
}

}  // namespace forms
