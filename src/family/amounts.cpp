/*
 * Turns values into the fixed-width text of printed forms. A picture is split into function
 * letters and a template; numbers then go through NumberPicture, while texts, logicals and dates
 * have their own branches in formatByPicture. NumberPicture counts its digit slots once, at
 * construction, and each later call uses only those counts and the template. Amounts are handled
 * as whole grosze, so rounding and digit placing are integer work. placeInField stands apart from
 * pictures and only cuts or pads text.
 */
#include "family/amounts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace family {

namespace {

bool isDigitSlot(char c) { return c == '9' || c == '#'; }
bool isTemplateSlot(char c) {
    return c == '9' || c == '#' || c == 'A' || c == 'N' || c == 'X' || c == '!' || c == 'L' || c == 'Y';
}

// Splits "@R 99-999" into its function letters ("R") and template.
void splitPicture(std::string_view pic, std::string& funcs, std::string& tmpl) {
    funcs.clear();
    tmpl.clear();
    if (!pic.empty() && pic[0] == '@') {
        size_t sp = pic.find(' ');
        // Without a blank the whole rest is function letters and the template stays empty, so "@!"
        // only turns a text to upper case.
        funcs = std::string(pic.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1));
        if (sp != std::string_view::npos) tmpl = std::string(pic.substr(sp + 1));
        for (char& c : funcs) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
        tmpl = std::string(pic);
    }
}

// Walks the template with k as the place in the value. "12345" in "99-999" gives "12-345" with R,
// where the dash uses up no character, and "12-45 " without it, where the dash hides the 3.
std::string formatText(const std::string& s, const std::string& funcs, const std::string& tmpl) {
    bool insert = funcs.find('R') != std::string::npos;
    bool upper = funcs.find('!') != std::string::npos;
    if (tmpl.empty()) {
        std::string r = s;
        if (upper)
            for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return r;
    }
    std::string out;
    size_t k = 0;
    for (char t : tmpl) {
        if (isTemplateSlot(t)) {
            // A value that has run out gives blanks, and one that is too long is cut, so the
            // result is as long as the template.
            char c = k < s.size() ? s[k] : ' ';
            ++k;
            if (t == '!' || upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out.push_back(c);
        } else {
            out.push_back(t);
            if (!insert) ++k;  // laid over the value's character
        }
    }
    return out;
}

}  // namespace

// Function letters are split off and dropped, as numbers use only the template. "999 999.99" gives
// six whole slots and two decimals; the blank is not a slot.
NumberPicture::NumberPicture(std::string_view picture) {
    std::string funcs;
    splitPicture(picture, funcs, tmpl_);
    dot_ = tmpl_.find('.');
    if (dot_ != std::string::npos)
        for (size_t i = dot_ + 1; i < tmpl_.size(); ++i)
            if (isDigitSlot(tmpl_[i])) ++decimals_;
    const size_t intEnd = dot_ == std::string::npos ? tmpl_.size() : dot_;
    for (size_t i = 0; i < intEnd; ++i)
        if (isDigitSlot(tmpl_[i])) ++intSlots_;
}

std::string NumberPicture::format(double v) const {
    std::string out;
    formatInto(v, out);
    return out;
}

void NumberPicture::formatInto(double v, std::string& out) const {
    if (tmpl_.empty()) {
        // No template: the number as the platform's STR() gives it, with
        // the decimals it carries (at most two matter here).
        char buf[64];
        // Rounding comes before the whole-number test, so 2.999 becomes 3 and prints "3", while
        // 2.5 prints "2.50".
        double r = std::round(v * 100.0) / 100.0;
        if (r == std::floor(r)) std::snprintf(buf, sizeof buf, "%.0f", r);
        else std::snprintf(buf, sizeof buf, "%.2f", r);
        out.assign(buf);
        return;
    }
    const std::string& tmpl = tmpl_;
    const size_t dot = dot_;
    const int decimals = decimals_;
    // Exact digits of the value, rounded half away from zero.  A whole
    // number (most amounts of a print, and every zero) is its grosze at
    // once; any other goes through its shortest decimal text.
    const bool whole = v == std::trunc(v) && std::fabs(v) < 1e15;
    // The 1e15 limit keeps the product below 1e17, well inside int64_t.
    const int64_t grosze = whole ? static_cast<int64_t>(v) * 100 : rt::Money::fromDouble(v).grosze();
    const bool neg = grosze < 0;
    char digits[32];
    size_t len = 0;
    {
        const int64_t g = neg ? -grosze : grosze;
        // Rounds on the magnitude, so negative amounts mirror positive ones: 1250 grosze without
        // decimals give (1250 + 50) / 100 = 13, and 1245 with one decimal give 125, shown as 12.5.
        const int64_t shown = decimals == 0 ? (g + 50) / 100 : decimals == 1 ? (g + 5) / 10 : g;
        // At least one whole digit must stand before the decimals: 5 grosze with two decimals
        // become "005", split into "0" and "05".
        const size_t least = decimals == 0 ? 1 : decimals == 1 ? 2 : 3;
        char buf[24];
        const size_t n = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, shown).ptr - buf);
        for (size_t i = n; i < least; ++i) digits[len++] = '0';
        std::memcpy(digits + len, buf, n);
        len += n;
        // Decimals beyond the grosz are zeros: 1.25 with three decimals becomes "1250".
        for (int i = 2; i < decimals && len < sizeof digits; ++i) digits[len++] = '0';
    }
    // Integer slots of the template.
    const size_t fracLen = std::min(len, static_cast<size_t>(decimals));
    std::string_view intPart(digits, len - fracLen);
    std::string_view fracPart(digits + len - fracLen, fracLen);
    const size_t intEnd = dot == std::string::npos ? tmpl.size() : dot;
    // A zero whole part shows as one 0 when it has a slot.
    if (intPart.empty()) intPart = "0";
    // The sign takes a digit slot too, so -123 needs four and shows as asterisks in "999".
    size_t need = intPart.size() + (neg ? 1 : 0);
    if (static_cast<int>(need) > intSlots_) {
        out.assign(tmpl.size(), '*');
        if (dot != std::string::npos) out[dot] = '.';
        return;
    }
    out.assign(tmpl.size(), ' ');
    // Fraction part from the left.
    if (dot != std::string::npos) {
        out[dot] = '.';
        size_t k = 0;
        for (size_t i = dot + 1; i < tmpl.size(); ++i) {
            if (isDigitSlot(tmpl[i])) out[i] = k < fracPart.size() ? fracPart[k++] : '0';
            else out[i] = tmpl[i];
        }
    }
    // Whole part from the right; separators only between digits.  Once
    // the digits and the sign are placed the rest stays blank.
    int k = static_cast<int>(intPart.size()) - 1;
    bool signDone = !neg;
    // 1234.5 in "999 999.99" gives "  1 234.50", and -1234.5 puts the minus in the next free slot:
    // " -1 234.50". A separator reached after the last digit stays blank.
    for (int i = static_cast<int>(intEnd) - 1; i >= 0 && (k >= 0 || !signDone); --i) {
        char t = tmpl[static_cast<size_t>(i)];
        if (isDigitSlot(t)) {
            if (k >= 0) out[static_cast<size_t>(i)] = intPart[static_cast<size_t>(k--)];
            else if (!signDone) {
                out[static_cast<size_t>(i)] = '-';
                signDone = true;
            }
        } else if (k >= 0) {
            out[static_cast<size_t>(i)] = t;
        }
    }
}

std::string formatByPicture(const rt::Value& value, std::string_view picture) {
    if (value.isNumber()) return NumberPicture(picture).format(value.asNum());
    std::string funcs, tmpl;
    splitPicture(picture, funcs, tmpl);
    switch (value.type()) {
        case rt::Value::Type::Text: return formatText(value.asText(), funcs, tmpl);
        case rt::Value::Type::Logical: return value.asBool() ? "T" : "F";
        case rt::Value::Type::Date: {
            rt::Date d = value.asDate();
            // Blank day, month and year keep the ten-character width of a filled date.
            if (d.empty()) return "  .  .    ";
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.dayOfMonth(), d.month(), d.year());
            return buf;
        }
        default: return "";
    }
}

std::string placeInField(std::string_view text, int width, std::string_view fill) {
    if (width <= 0) return "";
    size_t w = static_cast<size_t>(width);
    // Cutting comes before the choice of side, so a right-aligned text also loses its end. Past
    // this point the gap is at least 1.
    if (text.size() >= w) return std::string(text.substr(0, w));
    if (fill.empty()) return std::string(text) + std::string(w - text.size(), ' ');
    // Only the first fill character counts: "7" in width 3 gives "007" with "0" and "  7" with
    // "#".
    char f = fill[0] == '#' ? ' ' : fill[0];
    return std::string(w - text.size(), f) + std::string(text);
}

}  // namespace family
