#pragma once
// How a code-page-852 byte looks on a Unicode display.  Control bytes show
// as the symbols of the PC character set (the choice boxes draw their
// buttons between bytes 16 and 17, the triangles), byte 0 as a blank.

#include <cstdint>
#include <string>
#include <string_view>

namespace tui {

// The mark of a chosen row in the marking lists: byte 28, whose PC symbol
// nothing else draws, shows as a check mark (code page 852 has none, and its
// byte 0xFB, the check mark of 437, is the letter "\u0171" there).
constexpr char kMarkByte = '\x1C';

char32_t displayGlyph(uint8_t byte);
// A row of 852 bytes as UTF-8, control bytes as their symbols.
std::string displayUtf8(std::string_view bytes852);

}  // namespace tui
