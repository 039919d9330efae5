#pragma once
// The scrambled form of the installer's script files: every byte b becomes
// 255 - b.  Its own inverse, length-keeping and position-free, so a file may
// be scrambled or restored in blocks cut anywhere.

#include <string>
#include <string_view>

namespace script_library {

std::string complementBytes(std::string_view bytes);

}  // namespace script_library
