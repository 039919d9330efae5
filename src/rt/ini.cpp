/*
 * Reads INI text into nested maps, and builds such text from an ordered list. Parsing goes line by
 * line, carrying the current section from header to header, and stops at the first malformed line.
 * Building gathers values through set() and joins them in text().
 */
#include "rt/ini.h"

#include <cctype>

#include "rt/text.h"

namespace rt {

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool parseIni(std::string_view text, IniData& out, int& badLine) {
    out.clear();
    std::string section = "DEFAULT";
    int no = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view raw = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // After the last line pos must go past size(): at size() itself the loop test would still
        // hold and repeat an empty line forever.
        pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
        ++no;
        std::string_view line = trimLineView(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            // The length test refuses "[]". On failure out keeps what was read before this line.
            if (line.back() != ']' || line.size() < 3) return badLine = no, false;
            section = upperAscii(trimLineView(line.substr(1, line.size() - 2)));
            // Indexing alone creates the section, so a header without keys still appears in out.
            out[section];
            continue;
        }
        // The first '=' splits: "a=b=c" stores "b=c" under A.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) return badLine = no, false;
        std::string key = upperAscii(trimLineView(line.substr(0, eq)));
        if (key.empty()) return badLine = no, false;
        out[section][key] = std::string(trimLineView(line.substr(eq + 1)));
    }
    badLine = 0;
    return true;
}

void IniImage::set(std::string_view section, std::string_view key, std::string_view value) {
    auto same = [](std::string_view a, std::string_view b) { return upperAscii(a) == upperAscii(b); };
    Section* sec = nullptr;
    for (auto& s : sections_)
        if (same(s.name, section)) sec = &s;
    // sec points into sections_, so no section may be added after this while it is in use.
    if (!sec) sec = &sections_.emplace_back(Section{std::string(section), {}});
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    for (auto& [k, old] : sec->keys)
        if (same(k, key)) {
            old = std::move(v);
            return;
        }
    sec->keys.emplace_back(std::string(key), std::move(v));
}

std::string IniImage::text() const {
    std::string out;
    for (const auto& s : sections_) {
        if (!out.empty()) out += "\r\n";
        out += "[" + s.name + "]\r\n";
        for (const auto& [k, v] : s.keys) out += k + "=" + v + "\r\n";
    }
    return out;
}

}  // namespace rt
