#include "forms/kit/stored_texts.h"

#include "rt/codepage.h"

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
    for (size_t p = 0; (p = out.find("&amp;", p)) != std::string::npos; ++p) out.erase(p + 1, 4);
    return out;
}
std::string padLeft(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace forms
