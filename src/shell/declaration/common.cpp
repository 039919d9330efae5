/*
 * Turns loosely typed run values into plain texts, numbers and logicals, so that callers need no
 * type checks of their own. Variables are looked up by name at each call, nothing is cached, and a
 * missing or wrongly typed one gives a default instead of an error. Only the space character
 * counts as a blank here; tabs and line breaks are kept.
 */
#include "shell/declaration/common.h"

#include <cmath>
#include <cstdio>

#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"
#include "rt/vars.h"

namespace shell::decl {

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    // Some non-blank character exists by now, so this search cannot fail: "  ab " gives b = 2, e =
    // 3 and a length of 2.
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string rtrim(std::string_view s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

double val(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    double v = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == '.') {
        double f = 0.1;
        // Each digit weighs a tenth of the one before: "2.75" gives 2 + 7 * 0.1 + 5 * 0.01.
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, f /= 10) v += (t[i] - '0') * f;
    }
    return neg ? -v : v;
}

std::string strN(double n, int width) {
    char buf[64];
    // Rounded first, since the format alone may take a half to the even neighbour: 2.5 must give
    // 3, not 2. The width is only a minimum, so a longer number shows by its length below.
    std::snprintf(buf, sizeof buf, "%*.0f", width, std::round(n));
    std::string s = buf;
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return s;
}

std::string numText(double n) {
    char buf[64];
    // Other numbers, and whole ones from 1e15 up, take %g with its six significant digits:
    // 1234.5678 becomes "1234.57".
    if (n == std::floor(n) && std::fabs(n) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", n);
    else std::snprintf(buf, sizeof buf, "%g", n);
    return buf;
}

std::string cellText(const rt::Value& array, size_t i) {
    // Cells count from 1, so 0 is turned away before i - 1 could wrap around.
    if (!array.isArray() || i < 1) return {};
    const rt::Array& a = array.asArray();
    if (i > a.size() || !a[i - 1].isText()) return {};
    return a[i - 1].asText();
}

std::string daneCell(size_t i) {
    rt::Value* d = rt::vars().find("dane");
    return d ? cellText(*d, i) : std::string();
}

std::string varText(std::string_view name, const std::string& def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isText() ? v->asText() : def;
}

bool varBool(std::string_view name, bool def) {
    rt::Value* v = rt::vars().find(name);
    return v && v->isLogical() ? v->asBool() : def;
}

void kom3(const std::vector<std::string>& storedLines, int row, int col) {
    std::vector<std::string> lines;
    for (const auto& l : storedLines) lines.push_back(rt::fromBackquote(l));
    family::screen::message(lines, lines.size() > 1, row, col, 38);
}

}  // namespace shell::decl
