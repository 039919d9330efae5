// A_KODUJ, A_DEKODUJ.

#include "script_library/byte_codec.h"

#include "script_library/parts.h"

namespace script_library {

std::string complementBytes(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    return out;
}

void registerByteCodec(rt::Functions& f) {
    // Method 2 is the only one there is; a text comes back scrambled (or
    // restored) whatever method is named, and anything else as it was.
    auto codec = [](rt::Args& a) -> rt::Value {
        if (!a[0].isText()) return a[0];
        return rt::Value(complementBytes(a[0].asText()));
    };
    f.add("A_KODUJ", codec);
    f.add("A_DEKODUJ", codec);
}

}  // namespace script_library
