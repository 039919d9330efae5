// Arbitrary bytes as a saved-variables file: the reader must either refuse
// them with rt::Error or give variables that write back to the same bytes
// (the layout has one spelling for each content, so anything else means the
// reader accepted damage).  Each input is tried as it is and once more with
// a correct checksum in its last four bytes, so the fuzzer reaches the
// record parser instead of stopping at the checksum.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rt/error.h"
#include "rt/memfile.h"

namespace {

uint32_t crc32(std::string_view s) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : s) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void check(std::string_view bytes) {
    try {
        auto vars = rt::decodeSavedVariables(bytes);
        if (rt::encodeSavedVariables(vars) != bytes) std::abort();
    } catch (const rt::Error&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    if (bytes.size() >= 4) {
        uint32_t c = crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>((c >> (8 * i)) & 0xFF);
        check(bytes);
    }
    return 0;
}
