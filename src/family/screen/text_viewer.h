#pragma once
// A read-only viewer of a text (a print shown on the screen): arrows and
// pages scroll, Esc or Enter leaves.

#include <string>
#include <vector>

namespace family::screen {

void showText(const std::string& bytes852, const std::string& displayTitle);

// A window of lines (display form, each cut at 74 columns), as high as
// they need and centred; more lines than the screen holds scroll with the
// arrows and the pages, the last row saying so.  Any other key closes it.
void showLines(const std::vector<std::string>& displayLines, const std::string& storedTitle, int set = 38);

}  // namespace family::screen
