#pragma once
// The keyed cipher of short texts and numbers (ZASZYFR, SZYFR).
//
// The key, the start shift and the offset of the older unkeyed form are
// settings of the library, not constants of the code: both functions read
// them here, and a program may set them from its configuration.

#include <string>

namespace script_library {

struct CipherSettings {
    std::string key = "Torvela Zel";  // exactly 11 characters
    int startShift = 7;
    int legacyOffset = 20;
};

CipherSettings& cipherSettings();

// "#" text or "$" number, the length byte, the cipher bytes; "" for an
// empty text.
std::string encipherText(const std::string& plain, char kind = '#');
// The plain text of an enciphered one (either form); the kind read from
// the first byte in `kind` ('#', '$' or 0 for the older form).
std::string decipherText(const std::string& cipher, char* kind = nullptr);

}  // namespace script_library
