#include "family/amounts.h"

#include <cmath>
#include <cstdio>

namespace family {

rt::Money eInt(rt::Money amount) { return amount.truncToZloty(); }

int dajGrosze(rt::Money amount) { return amount.groszePart(); }

rt::Money liczZaokr(rt::Money amount, int kind) {
    if (kind == 1) return amount.roundToZloty();
    return amount;
}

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
        funcs = std::string(pic.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1));
        if (sp != std::string_view::npos) tmpl = std::string(pic.substr(sp + 1));
        for (char& c : funcs) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
        tmpl = std::string(pic);
    }
}

std::string formatNumber(double v, const std::string& funcs, const std::string& tmpl) {
    if (tmpl.empty()) {
        // No template: the number as the platform's STR() gives it, with
        // the decimals it carries (at most two matter here).
        char buf[64];
        double r = std::round(v * 100.0) / 100.0;
        if (r == std::floor(r)) std::snprintf(buf, sizeof buf, "%.0f", r);
        else std::snprintf(buf, sizeof buf, "%.2f", r);
        return buf;
    }
    size_t dot = tmpl.find('.');
    int decimals = 0;
    if (dot != std::string::npos)
        for (size_t i = dot + 1; i < tmpl.size(); ++i)
            if (isDigitSlot(tmpl[i])) ++decimals;
    // Exact digits of the value, rounded half away from zero.
    rt::Money m = rt::Money::fromDouble(v);
    bool neg = m.isNegative();
    std::string digits;
    {
        rt::Money a = m.abs();
        int64_t g = a.grosze();
        if (decimals == 0) {
            int64_t zl = (g + 50) / 100;
            digits = std::to_string(zl);
        } else if (decimals == 1) {
            int64_t t = (g + 5) / 10;
            digits = std::to_string(t);
            while (digits.size() < 2) digits.insert(0, "0");
        } else {
            digits = std::to_string(g);
            while (digits.size() < 3) digits.insert(0, "0");
            for (int i = 2; i < decimals; ++i) digits.push_back('0');
        }
    }
    // Integer slots of the template.
    std::string intPart = digits.substr(0, digits.size() - decimals);
    std::string fracPart = digits.substr(digits.size() - decimals);
    size_t intEnd = dot == std::string::npos ? tmpl.size() : dot;
    int intSlots = 0;
    for (size_t i = 0; i < intEnd; ++i)
        if (isDigitSlot(tmpl[i])) ++intSlots;
    // A zero whole part shows as one 0 when it has a slot.
    if (intPart.empty()) intPart = "0";
    size_t need = intPart.size() + (neg ? 1 : 0);
    if (static_cast<int>(need) > intSlots) {
        std::string stars(tmpl.size(), '*');
        if (dot != std::string::npos) stars[dot] = '.';
        return stars;
    }
    std::string out(tmpl.size(), ' ');
    // Fraction part from the left.
    if (dot != std::string::npos) {
        out[dot] = '.';
        size_t k = 0;
        for (size_t i = dot + 1; i < tmpl.size(); ++i) {
            if (isDigitSlot(tmpl[i])) out[i] = k < fracPart.size() ? fracPart[k++] : '0';
            else out[i] = tmpl[i];
        }
    }
    // Whole part from the right; separators only between digits.
    int k = static_cast<int>(intPart.size()) - 1;
    bool signDone = !neg;
    for (int i = static_cast<int>(intEnd) - 1; i >= 0; --i) {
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
    (void)funcs;
    return out;
}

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

std::string eTransfor(const rt::Value& value, std::string_view picture) {
    std::string funcs, tmpl;
    splitPicture(picture, funcs, tmpl);
    switch (value.type()) {
        case rt::Value::Type::Number: return formatNumber(value.asNum(), funcs, tmpl);
        case rt::Value::Type::Text: return formatText(value.asText(), funcs, tmpl);
        case rt::Value::Type::Logical: return value.asBool() ? "T" : "F";
        case rt::Value::Type::Date: {
            rt::Date d = value.asDate();
            if (d.empty()) return "  .  .    ";
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.dayOfMonth(), d.month(), d.year());
            return buf;
        }
        default: return "";
    }
}

std::string przesun(std::string_view text, int width, std::string_view fill) {
    if (width <= 0) return "";
    size_t w = static_cast<size_t>(width);
    if (text.size() >= w) return std::string(text.substr(0, w));
    if (fill.empty()) return std::string(text) + std::string(w - text.size(), ' ');
    char f = fill[0] == '#' ? ' ' : fill[0];
    return std::string(w - text.size(), f) + std::string(text);
}

}  // namespace family
