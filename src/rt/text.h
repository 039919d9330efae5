#pragma once
// Trimming texts: the platform's ALLTRIM, LTRIM and RTRIM (blanks only), and
// the variant for lines of configuration and data files, which also drops
// tabs and a carriage return left by CR-LF endings; and white space, as
// EMPTY() tells a blank text.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rt {

inline std::string_view trimLeftView(std::string_view s) {
    // An amount laid out by a picture is mostly its leading blanks: eight
    // are passed at a time, the rest one by one.
    size_t n = 0;
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    while (n + 8 <= s.size()) {
        uint64_t w;
        std::memcpy(&w, s.data() + n, 8);
        if (w != kBlanks) {
            // The blanks that begin the word: its low zero bytes once the
            // blanks are made zeros (the first byte is the lowest one).
            if constexpr (std::endian::native == std::endian::little)
                return s.substr(n + static_cast<size_t>(std::countr_zero(w ^ kBlanks)) / 8);
            break;
        }
        n += 8;
    }
    while (n < s.size() && s[n] == ' ') ++n;
    return s.substr(n);
}
inline std::string_view trimRightView(std::string_view s) {
    // A stored field is mostly its padding: eight blanks are passed at a
    // time, the rest one by one.
    size_t n = s.size();
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + n - 8, 8);
        if (w != kBlanks) {
            // The blanks that end the word: its high zero bytes once the
            // blanks are made zeros (the last byte is the highest one).
            if constexpr (std::endian::native == std::endian::little)
                return s.substr(0, n - static_cast<size_t>(std::countl_zero(w ^ kBlanks)) / 8);
            break;
        }
        n -= 8;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}
inline std::string_view trimView(std::string_view s) { return trimRightView(trimLeftView(s)); }

// ALLTRIM, LTRIM, RTRIM.
inline std::string trim(std::string_view s) { return std::string(trimView(s)); }
inline std::string trimLeft(std::string_view s) { return std::string(trimLeftView(s)); }
inline std::string trimRight(std::string_view s) { return std::string(trimRightView(s)); }

// A line of an INI or data file: blanks, tabs and carriage returns off both ends.
inline std::string_view trimLineView(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

inline bool isBlank(std::string_view s) { return trimView(s).empty(); }

// White space as EMPTY() and XML take it, wider than the trims' blanks: a
// space, a tab, a carriage return or a line feed.
inline bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// EMPTY() of a text: nothing but white space (an empty text too).
inline bool onlyWhitespace(std::string_view s) {
    for (char c : s)
        if (!isWhitespace(c)) return false;
    return true;
}

}  // namespace rt
