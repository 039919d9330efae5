#pragma once
// How a code-page-852 byte looks on a Unicode display.  Control bytes show
// as the symbols of the PC character set (the choice boxes draw their
// buttons between bytes 16 and 17, the triangles), byte 0 as a blank.

#include <cstdint>
#include <string>
#include <string_view>

namespace tui {

char32_t displayGlyph(uint8_t byte);
// A row of 852 bytes as UTF-8, control bytes as their symbols.
std::string displayUtf8(std::string_view bytes852);

}  // namespace tui
