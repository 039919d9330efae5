// ZASZYFR, SZYFR.

#include "script_library/cipher.h"

#include "rt/numfmt.h"
#include "rt/text.h"
#include "script_library/parts.h"

namespace script_library {

namespace {

// Wraps sums on both sides of 0..255: for -3 the remainder is -3, and adding 256 gives 253.
char byteOf(int v) { return static_cast<char>(static_cast<unsigned char>(((v % 256) + 256) % 256)); }
int code(char c) { return static_cast<unsigned char>(c); }

// The key as the algorithm reads it: never empty, so the key position
// always names a character.
std::string effectiveKey() {
    const std::string& k = cipherSettings().key;
    return k.empty() ? std::string(" ") : k;
}

}  // namespace

// Handed out by reference, so a change takes effect from the next call; a text must be deciphered
// with the key and shift that enciphered it.
CipherSettings& cipherSettings() {
    static CipherSettings s;
    return s;
}

std::string encipherText(const std::string& plainIn, char kind) {
    if (plainIn.empty()) return "";
    // The cut at 80 lets the size fit the single length byte; characters past it are dropped.
    std::string plain = plainIn.substr(0, 80);
    std::string key = effectiveKey();
    // A text shorter than the key is repeated until it covers the key: "AB" under 11 characters
    // grows to 12, but the length byte stays 2, so decipherText leaves the filler out.
    std::string work = plain;
    while (work.size() < key.size()) work += plain;
    std::string out;
    out.push_back(kind);
    out.push_back(byteOf(static_cast<int>(plain.size())));
    int s = cipherSettings().startShift;
    size_t k = 0;
    for (char c : work) {
        // With a key character of 32 and a shift of 7, 'A' (65) becomes 104; the next character
        // gets shift 6.
        out.push_back(byteOf(code(c) + code(key[k]) + s));
        k = (k + 1 == key.size()) ? 0 : k + 1;
        --s;
    }
    return out;
}

std::string decipherText(const std::string& cipher, char* kind) {
    if (kind) *kind = 0;
    if (cipher.empty()) return "";
    if (cipher[0] != '#' && cipher[0] != '$') {
        std::string out;
        // The older form has no header: with an offset of 20, 'U' (85) gives 'A' (65), and blanks
        // stay.
        for (char c : cipher) out.push_back(c == ' ' ? ' ' : byteOf(code(c) - cipherSettings().legacyOffset));
        return out;
    }
    if (kind) *kind = cipher[0];
    if (cipher.size() < 2) return "";
    size_t length = static_cast<size_t>(code(cipher[1]));
    std::string key = effectiveKey();
    std::string out;
    int s = cipherSettings().startShift;
    size_t k = 0;
    // A text shorter than its length byte announces gives what it holds.
    for (size_t i = 0; i < length && 2 + i < cipher.size(); ++i) {
        // Mirrors encipherText, so key position and shift must move in step with it: 104 - 32 - 7
        // is 65 again.
        out.push_back(byteOf(code(cipher[2 + i]) - code(key[k]) - s));
        k = (k + 1 == key.size()) ? 0 : k + 1;
        --s;
    }
    return out;
}

void registerCipher(rt::Functions& f) {
    f.add("ZASZYFR", [](rt::Args& a) -> rt::Value {
        if (a[0].isNumber()) return rt::Value(encipherText(rt::trimLeft(rt::strNumber(a[0].asNum())), '$'));
        if (a[0].isText()) return rt::Value(encipherText(a[0].asText(), '#'));
        return rt::Value("");
    });
    f.add("SZYFR", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText()) return a[0];
        char kind = 0;
        std::string plain = decipherText(a[0].asText(), &kind);
        // The '$' that ZASZYFR put in front of a number's digits is what makes the result a number
        // again.
        if (kind == '$') return rt::Value(rt::valText(plain));
        return rt::Value(plain);
    });
}

}  // namespace script_library
