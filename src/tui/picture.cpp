/*
 * Turns values into the text of an input field, and typed text back into dates, under the control
 * of a picture. Picture::parse() splits the picture into flags and a mask; maskAccepts() judges a
 * typed byte against one mask position, while transformNumber() and fieldText() lay a whole value
 * over the mask. Dates follow the date format in rt::settings() instead, which is read anew at
 * each call, so a changed setting shows at once.
 */
#include "tui/picture.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "rt/codepage.h"
#include "rt/settings.h"

namespace tui {

// A picture without a leading "@" is all mask. "@S48@!" sets scroll to 48 and upper and leaves the
// mask empty; "@R 99-999" sets insertLiterals and gives the mask "99-999". Just one blank is
// dropped after the functions, so further blanks belong to the mask.
Picture Picture::parse(std::string_view text) {
    Picture p;
    size_t i = 0;
    if (!text.empty() && text[0] == '@') {
        i = 1;
        while (i < text.size() && text[i] != ' ') {
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            ++i;
            switch (c) {
                case '!': p.upper = true; break;
                case 'R': p.insertLiterals = true; break;
                case 'K': p.clearOnType = true; break;
                case 'Z': p.blankZero = true; break;
                case 'D': p.dateFormat = true; break;
                case 'E': p.european = true; break;
                case 'S': {
                    int n = 0;
                    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                        n = n * 10 + (text[i++] - '0');
                    p.scroll = n;
                    break;
                }
                default: break;  // '@' between functions, and functions we do not need
            }
        }
        if (i < text.size()) ++i;  // the blank before the template
    }
    p.mask = std::string(text.substr(i));
    return p;
}

bool isMaskChar(char c) {
    switch (c) {
        case '9':
        case '#':
        case 'X':
        case 'x':
        case '!':
        case 'A':
        case 'a':
        case 'N':
        case 'n':
        case 'L':
        case 'l':
        case 'Y':
        case 'y':
        case '*':
        // "*" and "$" count as digit positions too; transformNumber() leaves them standing where
        // no digit or sign lands.
        case '$': return true;
        default: return false;
    }
}

// For types N and D the field type decides, not the mask, except that "#" also lets a blank into a
// number. For other types the mask character decides, and those without a rule of their own, such
// as X and "!", take any byte from 32 up.
bool maskAccepts(char m, uint8_t b, char type) {
    bool digit = b >= '0' && b <= '9';
    if (type == 'N') {
        if (m == '#') return digit || b == ' ' || b == '-' || b == '+';
        return digit || b == '-' || b == '+';
    }
    if (type == 'D') return digit;
    switch (std::toupper(static_cast<unsigned char>(m))) {
        case '9': return digit;
        case '#': return digit || b == ' ' || b == '-' || b == '+';
        case 'A': return rt::isAlpha852(b);
        case 'N': return rt::isAlpha852(b) || digit;
        case 'L': {
            int u = std::toupper(b);
            return u == 'T' || u == 'F' || u == 'Y' || u == 'N';
        }
        case 'Y': {
            int u = std::toupper(b);
            return u == 'Y' || u == 'N';
        }
        default: return b >= 32;
    }
}

std::string maskRefusal(char m, uint8_t b, char type) {
    if (maskAccepts(m, b, type)) return std::string();
    const char* takes = "cyfry";
    if (type == 'N' || type == 'D') {
        takes = type == 'D' ? "cyfry daty" : "cyfry";
    } else {
        switch (std::toupper(static_cast<unsigned char>(m))) {
            case '9': takes = "cyfry"; break;
            case '#': takes = "cyfry, spacje i znak liczby"; break;
            case 'A': takes = "litery"; break;
            case 'N': takes = "litery i cyfry"; break;
            case 'L': takes = "T lub N"; break;
            case 'Y': takes = "Y lub N"; break;
            default: takes = "znaki drukowane"; break;
        }
    }
    std::string shown(1, static_cast<char>(b));
    // The byte is joined in as it stands; only the literal pieces around it pass through
    // fromBackquote().
    return rt::fromBackquote("Znak \"") + shown + rt::fromBackquote("\" jest tu niedozwolony: w tym polu tylko ") +
           takes + ".";
}

// ---- dates ------------------------------------------------------------------

namespace {

struct DateField {
    char letter;  // d, m, y
    size_t pos, len;
};

// Finds each run of one letter, in either case. "dd.mm.yyyy" gives d at 0 with length 2, m at 3
// with length 2 and y at 6 with length 4; other characters are separators and are skipped.
std::vector<DateField> dateFields(const std::string& fmt) {
    std::vector<DateField> out;
    for (size_t i = 0; i < fmt.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[i])));
        if (c == 'd' || c == 'm' || c == 'y') {
            size_t j = i;
            while (j < fmt.size() && std::tolower(static_cast<unsigned char>(fmt[j])) == c) ++j;
            out.push_back({c, i, j - i});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string dateMask() {
    std::string fmt = rt::settings().dateFormat;
    // The fields are worked out once, before the loop starts, so overwriting fmt inside it does
    // not disturb them.
    for (auto& f : dateFields(fmt))
        for (size_t k = 0; k < f.len; ++k) fmt[f.pos + k] = '9';
    return fmt;
}

std::string dateToText(rt::Date d) {
    std::string fmt = rt::settings().dateFormat;
    std::string out = fmt;
    int y = 0, m = 0, day = 0;
    if (!d.empty()) d.ymd(y, m, day);
    for (auto& f : dateFields(fmt)) {
        int v = f.letter == 'd' ? day : f.letter == 'm' ? m : y;
        std::string s;
        if (!d.empty()) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(f.len), v);
            s = buf;
            // A value longer than its field keeps its last digits: 2024 in a two-letter year
            // becomes "24".
            if (s.size() > f.len) s = s.substr(s.size() - f.len);
        } else {
            // The empty date shows blanks between the separators.
            s.assign(f.len, ' ');
        }
        out.replace(f.pos, f.len, s);
    }
    return out;
}

bool textToDate(std::string_view text, rt::Date& out) {
    std::string fmt = rt::settings().dateFormat;
    bool blank = true;
    // A text without a digit gives the empty date, so a field that holds only its separators
    // counts as blank.
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) blank = false;
    if (blank) {
        out = rt::Date{};
        return true;
    }
    int y = 0, m = 0, d = 0;
    int yLen = 4;
    for (auto& f : dateFields(fmt)) {
        int v = 0;
        for (size_t k = 0; k < f.len; ++k) {
            // Digits are looked for at the format's own positions. Blanks are passed over, so "5 "
            // and " 5" both read as 5, and a text that is too short reads as if blanks followed.
            char c = f.pos + k < text.size() ? text[f.pos + k] : ' ';
            if (c == ' ') continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            v = v * 10 + (c - '0');
        }
        if (f.letter == 'd') d = v;
        else if (f.letter == 'm') m = v;
        else {
            y = v;
            yLen = static_cast<int>(f.len);
        }
    }
    // A year of one or two letters is placed in the hundred years that start at the epoch: with
    // epoch 1950, 50 becomes 1950, while 49 first becomes 1949 and then 2049.
    if (yLen <= 2) {
        int epoch = rt::settings().epoch;
        int base = epoch / 100 * 100;
        y += base;
        if (y < epoch) y += 100;
    }
    // On failure out keeps its old value.
    if (!rt::Date::valid(y, m, d)) return false;
    out = rt::Date::fromYmd(y, m, d);
    return true;
}

// ---- transform --------------------------------------------------------------

std::string defaultMask(const rt::Value& v, const Picture& p) {
    // Ten digit positions, plus the set number of decimals if the number has a fraction: with 2
    // decimals, 12.5 gets "9999999999.99".
    if (v.isNumber()) {
        double n = v.asNum();
        bool whole = std::floor(n) == n && std::fabs(n) < 1e15;
        std::string m(10, '9');
        if (!whole) {
            int dec = rt::settings().decimals;
            if (dec > 0) m += '.' + std::string(static_cast<size_t>(dec), '9');
        }
        return m;
    }
    if (v.isDate() || p.dateFormat) return dateMask();
    if (v.isLogical()) return "L";
    return {};
}

// Rounds the number to the mask's decimals, then fills the digit positions outwards from the
// decimal point. -1234.5 over "999,999.99" is formatted as "1234.50" and comes out as "
// -1,234.50".
std::string transformNumber(double n, const Picture& p) {
    std::string mask = p.mask;
    if (mask.empty()) mask = defaultMask(rt::Value(n), p);
    // This looks at the number before rounding, so 0.001 is not blanked even if it shows as 0.00.
    if (p.blankZero && n == 0) return std::string(mask.size(), ' ');
    size_t point = mask.find('.');
    int ints = 0, decs = 0;
    for (size_t i = 0; i < mask.size(); ++i)
        if (isMaskChar(mask[i])) (point != std::string::npos && i > point ? decs : ints)++;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decs, std::fabs(n));
    std::string s = buf;
    // The sign is dropped when rounding leaves zero: -0.004 with two decimals shows as 0.00, not
    // -0.00.
    bool neg = n < 0 && std::strtod(buf, nullptr) != 0;
    std::string intPart = s.substr(0, s.find('.'));
    std::string decPart = decs ? s.substr(s.find('.') + 1) : std::string();
    // A mask such as ".99" has no room for the leading zero; without this 0.5 would count as too
    // wide instead of giving ".50".
    if (intPart == "0" && ints == 0) intPart.clear();
    std::string out = mask;
    // The sign needs a position of its own: -1000 does not fit "9999" and shows as "****".
    // Literals in the mask stay.
    if (static_cast<int>(intPart.size() + (neg ? 1 : 0)) > ints) {
        for (auto& c : out)
            if (isMaskChar(c)) c = '*';
        return out;
    }
    // The integer digits from the right, then the sign, then blanks (or the
    // fill of * and $ positions); a comma shows only after a digit.
    int k = static_cast<int>(intPart.size()) - 1;
    bool signDone = !neg;
    size_t intEnd = point == std::string::npos ? mask.size() : point;
    for (size_t i = intEnd; i-- > 0;) {
        char m = mask[i];
        if (!isMaskChar(m)) continue;
        if (k >= 0) {
            out[i] = intPart[static_cast<size_t>(k--)];
        } else if (!signDone) {
            out[i] = '-';
            signDone = true;
        } else {
            out[i] = (m == '*' || m == '$') ? m : ' ';
        }
    }
    bool seenDigit = false;
    for (size_t i = 0; i < intEnd; ++i) {
        if (isMaskChar(mask[i])) {
            if (out[i] != ' ' && out[i] != '*' && out[i] != '$') seenDigit = true;
        } else if (mask[i] == ',' && !seenDigit) {
            out[i] = ' ';
        }
    }
    size_t d = 0;
    for (size_t i = intEnd; i < mask.size(); ++i)
        if (isMaskChar(mask[i])) out[i] = d < decPart.size() ? decPart[d++] : '0';
    if (p.european)
        for (size_t i = 0; i < out.size(); ++i) {
            // The test reads the mask, not out, so a mark already exchanged is not turned back:
            // "1,234.50" becomes "1.234,50". A comma that was blanked stays blank.
            if (mask[i] == '.') out[i] = ',';
            else if (mask[i] == ',' && out[i] == ',') out[i] = '.';
        }
    return out;
}

std::string fieldText(const rt::Value& v, std::string_view picture) {
    Picture p = Picture::parse(picture);
    if (v.isNumber()) return transformNumber(v.asNum(), p);
    // A date takes its layout from the settings; the picture has no say here.
    if (v.isDate()) return dateToText(v.asDate());
    if (v.isLogical()) {
        bool b = v.asBool();
        if (!p.mask.empty() && std::toupper(static_cast<unsigned char>(p.mask[0])) == 'Y') return b ? "Y" : "N";
        return b ? "T" : "F";
    }
    if (!v.isText()) return {};
    const std::string& s = v.asText();
    if (p.mask.empty()) return p.upper ? rt::upper852(s) : s;
    std::string out;
    size_t k = 0;
    for (char m : p.mask) {
        if (isMaskChar(m)) {
            // A text shorter than the mask is filled up with blanks, and whatever goes beyond the
            // mask is not shown.
            uint8_t c = k < s.size() ? static_cast<uint8_t>(s[k]) : ' ';
            ++k;
            if (p.upper || m == '!') c = rt::upper852(c);
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(m);
            // Without @R the literal stands for a character of the text and uses it up: "12-345"
            // over "99-999" stays "12-345". With @R nothing is used up, so "12345" gives the same
            // display.
            if (!p.insertLiterals) ++k;
        }
    }
    return out;
}

}  // namespace tui
