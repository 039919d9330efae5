#include "rt/datefmt.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "rt/settings.h"

namespace rt {

namespace {
// Only d, m and y are looked for: the ASCII lower case is enough, whatever
// the locale.
char lowerc(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

namespace {

// A date format taken apart: its characters, and its runs of d, m or y
// each as one part with its length.
struct DateLayout {
    struct Part {
        char kind = 0;  // 'd', 'm', 'y'; 0: the character itself
        char c = 0;
        size_t n = 0;
    };
    std::string format;
    std::vector<Part> parts;

    void take(std::string_view f) {
        format.assign(f.data(), f.size());
        parts.clear();
        for (size_t i = 0; i < f.size();) {
            const char c = lowerc(f[i]);
            if (c != 'd' && c != 'm' && c != 'y') {
                parts.push_back({0, f[i++], 1});
                continue;
            }
            size_t j = i;
            while (j < f.size() && lowerc(f[j]) == c) ++j;
            parts.push_back({c, 0, j - i});
            i = j;
        }
    }
};

// The layout of the format asked last on this thread: a run writes its
// dates in one format.
const DateLayout& layoutOf(std::string_view format) {
    thread_local DateLayout last;
    if (last.format.size() != format.size() || std::string_view(last.format) != format || last.parts.empty())
        last.take(format);
    return last;
}

}  // namespace

std::string dateToText(Date d, std::string_view format) {
    int y = 0, m = 0, dd = 0;
    d.ymd(y, m, dd);
    // Each run of letters gives at most as many characters as it has, the
    // rest one each: the text is written in place and cut to its length.
    std::string out(format.size(), ' ');
    char* p = out.data();
    for (const DateLayout::Part& part : layoutOf(format).parts) {
        if (part.kind == 0) {
            *p++ = part.c;
            continue;
        }
        const size_t n = part.n;
        if (d.empty()) {
            p += n;  // blanks already
            continue;
        }
        int v = part.kind == 'd' ? dd : part.kind == 'm' ? m : y;
        if (part.kind == 'y' && n < 4) v %= 100;
        // The number filled out with zeros to n digits (at most 8), then its
        // last n characters: up to 8 of them, its last n digits.
        if (v >= 0 && n <= 8) {
            for (size_t k = n; k-- > 0; v /= 10) p[k] = static_cast<char>('0' + v % 10);
            p += n;
            continue;
        }
        char buf[24];
        const size_t width = std::min<size_t>(n, 8);
        size_t len;
        if (v >= 0) {
            char digits[16];
            const size_t k = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
            const size_t zeros = k < width ? width - k : 0;
            std::memset(buf, '0', zeros);
            std::memcpy(buf + zeros, digits, k);
            len = zeros + k;
        } else {
            len = static_cast<size_t>(std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(width), v));
        }
        const size_t from = len > n ? len - n : 0;
        std::memcpy(p, buf + from, len - from);
        p += len - from;
    }
    out.resize(static_cast<size_t>(p - out.data()));
    return out;
}

Date textToDate(std::string_view text, std::string_view format, int epoch) {
    // The order of day, month and year in the format.
    char order[3];
    int k = 0;
    for (size_t i = 0; i < format.size() && k < 3;) {
        char c = lowerc(format[i]);
        if (c == 'd' || c == 'm' || c == 'y') {
            order[k++] = c;
            while (i < format.size() && lowerc(format[i]) == c) ++i;
        } else {
            ++i;
        }
    }
    if (k != 3) return Date{};
    // Number groups of the text, in order.
    long vals[3] = {0, 0, 0};
    int lens[3] = {0, 0, 0};
    int g = 0;
    for (size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            if (text[i] != ' ' && text[i] != '.' && text[i] != '/' && text[i] != '-') return Date{};
            ++i;
            continue;
        }
        if (g == 3) return Date{};
        long v = 0;
        int n = 0;
        while (i < text.size() && digit(text[i])) {
            if (n < 9) v = v * 10 + (text[i] - '0');
            ++n;
            ++i;
        }
        vals[g] = v;
        lens[g] = n;
        ++g;
    }
    if (g != 3) return Date{};
    int y = 0, m = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        if (vals[i] > 9999) return Date{};
        if (order[i] == 'd') d = static_cast<int>(vals[i]);
        else if (order[i] == 'm') m = static_cast<int>(vals[i]);
        else {
            long yy = vals[i];
            if (lens[i] <= 2) {
                yy += static_cast<long>(epoch) / 100 * 100;
                if (yy < epoch) yy += 100;
            }
            if (yy > 9999) return Date{};
            y = static_cast<int>(yy);
        }
    }
    return Date::fromYmd(y, m, d);
}

std::string dtoc(Date d) { return dateToText(d, settings().dateFormat); }
Date ctod(std::string_view text) { return textToDate(text, settings().dateFormat, settings().epoch); }

std::string dtos(Date d) {
    if (d.empty()) return std::string(8, ' ');
    int y, m, dd;
    d.ymd(y, m, dd);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
    return buf;
}

Date stod(std::string_view text) {
    if (text.size() < 8) return Date{};
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t p = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < widths[i]; ++j, ++p) {
            if (!digit(text[p])) return Date{};
            v[i] = v[i] * 10 + (text[p] - '0');
        }
    return Date::fromYmd(v[0], v[1], v[2]);
}

}  // namespace rt
