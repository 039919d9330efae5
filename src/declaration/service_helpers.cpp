/*
 * Converts between numbers and texts and reads array cells for the declaration services, without
 * state and without reporting an error: unusable input gives 0, asterisks or an empty text.
 */
#include "declaration/service_helpers.h"

#include <cmath>
#include <cstdio>

namespace declaration {

double val(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    double v = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == '.') {
        double f = 0.1;
        // `f` is the weight of the current decimal digit: "-12.34" adds 3 * 0.1 and 4 * 0.01 to
        // 12, and the sign is applied last.
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, f /= 10) v += (t[i] - '0') * f;
    }
    return neg ? -v : v;
}

std::string strN(double n, int width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.0f", width, std::round(n));
    std::string s = buf;
    // The sign counts too: strN(-123, 3) gives "***".
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return s;
}

std::string numText(double n) {
    char buf[64];
    if (n == std::floor(n) && std::fabs(n) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", n);
    else std::snprintf(buf, sizeof buf, "%g", n);
    return buf;
}

std::string cellText(const rt::Value& array, size_t i) {
    // Index 0 is refused first, as i - 1 would wrap around.
    if (!array.isArray() || i < 1) return {};
    const rt::Array& a = array.asArray();
    if (i > a.size() || !a[i - 1].isText()) return {};
    return a[i - 1].asText();
}

}  // namespace declaration
