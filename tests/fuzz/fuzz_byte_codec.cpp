// The script codec: scrambling is its own inverse, keeps the length and
// gives the same result cut into blocks anywhere.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "script_library/byte_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string enc = script_library::complementBytes(text);
    if (enc.size() != text.size()) std::abort();
    if (script_library::complementBytes(enc) != text) std::abort();
    size_t cut = size ? data[0] % (size + 1) : 0;
    if (script_library::complementBytes(text.substr(0, cut)) + script_library::complementBytes(text.substr(cut)) != enc)
        std::abort();
    return 0;
}
