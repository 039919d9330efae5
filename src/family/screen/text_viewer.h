#pragma once
// A read-only viewer of a text (a print shown on the screen): arrows and
// pages scroll, Esc or Enter leaves.

#include <string>

namespace family::screen {

void showText(const std::string& bytes852, const std::string& displayTitle);

}  // namespace family::screen
