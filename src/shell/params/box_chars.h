#pragma once
// INI_ZNAKI: the box-drawing characters of the text prints by the printer
// setting `p_graf`; WYWAL_Z_NIPU: a NIP text without its dashes.

#include <string>
#include <string_view>
#include <vector>

namespace shell::params {

struct BoxChar {
    const char* name;    // the `zn_` variable
    unsigned char graf;  // code page 437 line-drawing byte
    char plain;          // the character of a printer without graphics
};

// The thirty characters in the order they are assigned.
const std::vector<BoxChar>& boxChars();

// Sets every `zn_` variable (made program-wide when missing) from `graf`.
void setBoxChars(bool graf);

std::string nipWithoutDashes(std::string_view nip);

}  // namespace shell::params
