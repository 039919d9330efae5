#include "family/identifiers.h"

#include "rt/text.h"
#include "rt/value.h"

namespace family {

namespace {

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

}  // namespace

std::string digitsOf(std::string_view text) {
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9') d.push_back(c);
    return d;
}

bool polishAccountValid(std::string_view account) {
    std::string d;
    for (char c : account)
        if (c != ' ' && c != '-') d.push_back(c);
    if (d.size() >= 2 && (d[0] == 'P' || d[0] == 'p') && (d[1] == 'L' || d[1] == 'l')) d.erase(0, 2);
    if (d.size() != 26 || !allDigits(d)) return false;
    // The check digits and the country code (P 25, L 21) moved behind the
    // number, taken modulo 97 digit by digit: 1 for a right number.
    int rest = 0;
    for (char c : d.substr(2) + "2521" + d.substr(0, 2)) rest = (rest * 10 + (c - '0')) % 97;
    return rest == 1;
}

bool peselCheckDigitValid(std::string_view pesel) {
    std::string_view p = rt::trimLineView(pesel);
    if (p.size() != 11 || !allDigits(p)) return false;
    static const int w[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += (p[static_cast<size_t>(i)] - '0') * w[i];
    return (10 - sum % 10) % 10 == p[10] - '0';
}

bool peselValid(std::string_view pesel) {
    if (!peselCheckDigitValid(pesel)) return false;
    std::string_view p = rt::trimLineView(pesel);
    int yy = (p[0] - '0') * 10 + (p[1] - '0');
    int mm = (p[2] - '0') * 10 + (p[3] - '0');
    int dd = (p[4] - '0') * 10 + (p[5] - '0');
    int century;
    if (mm >= 81 && mm <= 92) century = 1800, mm -= 80;
    else if (mm >= 1 && mm <= 12) century = 1900;
    else if (mm >= 21 && mm <= 32) century = 2000, mm -= 20;
    else if (mm >= 41 && mm <= 52) century = 2100, mm -= 40;
    else if (mm >= 61 && mm <= 72) century = 2200, mm -= 60;
    else return false;
    return rt::Date::valid(century + yy, mm, dd);
}

namespace {

// A stored NIP without the blanks, tabs and carriage returns at its ends
// (a field's padding passed eight blanks at a time first).
std::string_view trimmedNip(std::string_view nip) { return rt::trimLineView(rt::trimView(nip)); }

// The ten digits of a trimmed NIP into `d`: only digits and hyphens, a
// hyphen neither first nor last, exactly ten digits; false for anything
// else.
bool nipDigits(std::string_view n, char (&d)[10]) {
    if (n.empty() || n.front() == '-' || n.back() == '-') return false;
    size_t k = 0;
    for (char c : n) {
        if (c == '-') continue;
        if (c < '0' || c > '9' || k == 10) return false;
        d[k++] = c;
    }
    if (k != 10) return false;
    static const int w[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (d[i] - '0') * w[i];
    int r = sum % 11;
    return r != 10 && r == d[9] - '0';
}

}  // namespace

bool nipValid(std::string_view nip) {
    char d[10];
    return nipDigits(trimmedNip(nip), d);
}

bool peselBlankOrValid(std::string_view pesel) { return rt::trimLineView(pesel).empty() || peselValid(pesel); }
bool validNip(std::string_view nip) { return rt::trimLineView(nip).empty() || nipValid(nip); }

std::string_view formatNip(std::string_view nip, char (&room)[13]) {
    const std::string_view n = trimmedNip(nip);
    char d[10];
    if (!nipDigits(n, d)) return n;
    const char* from = d;
    char* p = room;
    for (int group : {3, 3, 2, 2}) {
        if (p != room) *p++ = '-';
        for (int i = 0; i < group; ++i) *p++ = *from++;
    }
    return std::string_view(room, 13);
}

std::string formatNip(std::string_view nip) {
    char room[13];
    return std::string(formatNip(nip, room));
}

}  // namespace family
