// Arbitrary bytes as an install script, read as plain and as scrambled
// text: every line handed on must be significant (not empty, no comment,
// no blanks or tabs around it), stand on a later file line than the one
// before, and the two readings must agree, the scrambling being its own
// inverse.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/script.h"
#include "script_library/byte_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto plain = installer::readAllLines(bytes, true);
    auto scrambled = installer::readAllLines(script_library::complementBytes(bytes), false);
    if (plain.size() != scrambled.size()) std::abort();
    int last = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto& l = plain[i];
        if (l.text.empty() || l.text.find(';') != std::string::npos) std::abort();
        if (l.text.front() == ' ' || l.text.front() == '\t' || l.text.back() == ' ' || l.text.back() == '\t')
            std::abort();
        if (l.line <= last) std::abort();
        last = l.line;
        if (l.text != scrambled[i].text || l.line != scrambled[i].line) std::abort();
    }
    return 0;
}
