/*
 * Turns stored texts and amounts into what a screen or form shows, each function returning a new
 * string.
 */
#include "forms/kit/stored_texts.h"

#include "rt/codepage.h"
#include "rt/numfmt.h"

namespace forms {

std::string display(std::string_view stored) { return rt::fromBackquote(stored); }

std::string removeHyphens(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '-') out += c;
    return out;
}
std::string ampUnescape(std::string_view s) {
    std::string out(s);
    // The kept "&" is stepped over, so one level is undone: "&amp;amp;" gives "&amp;".
    for (size_t p = 0; (p = out.find("&amp;", p)) != std::string::npos; ++p) out.erase(p + 1, 4);
    return out;
}
std::string padLeft(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string amountText(rt::Money amount) {
    const std::string plain = amount.toString();  // "-2747.00"
    // Split at the point, "-2747.00" gives "-2747", grouped, and "00", put after a comma.
    const size_t point = plain.find('.');
    return rt::groupThousands(std::string_view(plain).substr(0, point)) + "," + plain.substr(point + 1) + " zl`";
}
std::string zlotyText(int64_t zloty) { return rt::groupThousands(std::to_string(zloty)) + " zl`"; }

}  // namespace forms
