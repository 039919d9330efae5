#include "tui/key_script.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "rt/codepage.h"
#include "rt/error.h"
#include "tui/keys.h"

namespace tui {

namespace {

std::string upperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

const std::map<std::string, int>& namedKeys() {
    static const std::map<std::string, int> m = {
        {"ENTER", key::Enter},        {"RETURN", key::Enter},       {"ESC", key::Esc},
        {"ESCAPE", key::Esc},         {"TAB", key::Tab},            {"SHIFT-TAB", key::ShiftTab},
        {"BS", key::Backspace},       {"BACKSPACE", key::Backspace}, {"INS", key::Ins},
        {"INSERT", key::Ins},         {"DEL", key::Del},            {"DELETE", key::Del},
        {"HOME", key::Home},          {"END", key::End},            {"PGUP", key::PgUp},
        {"PGDN", key::PgDn},          {"CTRL-PGUP", key::CtrlPgUp}, {"CTRL-PGDN", key::CtrlPgDn},
        {"UP", key::Up},              {"DOWN", key::Down},          {"LEFT", key::Left},
        {"RIGHT", key::Right},        {"CTRL-LEFT", key::CtrlLeft}, {"CTRL-RIGHT", key::CtrlRight},
        {"CTRL-HOME", key::CtrlHome}, {"CTRL-END", key::CtrlEnd},   {"SPACE", key::Space},
        {"CTRL-ENTER", key::CtrlEnter}, {"CTRL-BS", key::CtrlBackspace},
    };
    return m;
}

}  // namespace

bool keyByName(std::string_view nameIn, int& code) {
    std::string name = upperAscii(nameIn);
    const auto& m = namedKeys();
    if (auto it = m.find(name); it != m.end()) {
        code = it->second;
        return true;
    }
    auto fnumber = [](std::string_view s, int max, int& n) {
        if (s.empty() || s.size() > 2) return false;
        n = 0;
        for (char c : s) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= max;
    };
    int n = 0;
    std::string_view v(name);
    if (v.size() >= 2 && v[0] == 'F' && fnumber(v.substr(1), 12, n)) {
        code = key::f(n);
        return true;
    }
    for (auto [prefix, fn] : {std::pair<std::string_view, int (*)(int)>{"SHIFT-F", key::shiftF},
                              {"CTRL-F", key::ctrlF},
                              {"ALT-F", key::altF}}) {
        if (v.substr(0, prefix.size()) == prefix && fnumber(v.substr(prefix.size()), 10, n)) {
            code = fn(n);
            return true;
        }
    }
    if (v.size() == 6 && v.substr(0, 5) == "CTRL-" && v[5] >= 'A' && v[5] <= 'Z') {
        code = key::ctrl(v[5]);
        return true;
    }
    if (v.size() == 5 && v.substr(0, 4) == "ALT-") {
        if (v[4] >= 'A' && v[4] <= 'Z') {
            code = key::altLetter(v[4]);
            return true;
        }
        if (v[4] >= '0' && v[4] <= '9') {
            code = key::altDigit(v[4]);
            return true;
        }
    }
    return false;
}

std::vector<ScriptItem> parseKeyScript(std::string_view text) {
    std::vector<ScriptItem> out;
    size_t i = 0;
    int line = 1;
    bool poll = false;
    auto fail = [&](const std::string& what) {
        throw rt::Error(rt::fromBackquote("skrypt klawiszy, wiersz ") + std::to_string(line) + ": " + what);
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::vector<ScriptItem> unit;
        if (c == '"') {
            ++i;
            std::string utf8;
            bool closed = false;
            // A quote left open runs to the script's end: it is told where
            // it was opened.
            const int opened = line;
            while (i < text.size()) {
                char d = text[i++];
                if (d == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
                    utf8 += text[i++];
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\n') ++line;
                utf8 += d;
            }
            if (!closed) {
                line = opened;
                fail(rt::fromBackquote("niezamknie`ty cudzysl`o`w"));
            }
            size_t p = 0;
            while (p < utf8.size()) {
                char32_t cp = rt::decodeUtf8(utf8, p);
                int b = rt::unicodeToCp852(cp);
                if (b < 0) {
                    std::string ch;
                    rt::appendUtf8(ch, cp);
                    fail(rt::fromBackquote("znaku \"") + ch + rt::fromBackquote("\" nie da sie` wpisac` (nie ma go w stronie kodowej 852)"));
                }
                unit.push_back(ScriptItem{ScriptItem::Key, b, false});
            }
        } else {
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '"' &&
                   text[i] != '*' && text[i] != '#')
                ++i;
            std::string_view word = text.substr(start, i - start);
            std::string up = upperAscii(word);
            int code = 0;
            if (up == "SNAP") {
                out.push_back(ScriptItem{ScriptItem::Snap, 0, false});
                continue;
            }
            if (up == "POLL") {
                poll = true;
                continue;
            }
            char* end = nullptr;
            std::string w(word);
            long n = std::strtol(w.c_str(), &end, 10);
            if (!w.empty() && end && *end == '\0' && n >= -50 && n <= 511) {
                code = static_cast<int>(n);
            } else if (!keyByName(word, code)) {
                if (word.empty()) fail(rt::fromBackquote("nieoczekiwany znak \"") + std::string(1, text[i]) + "\"");
                fail(rt::fromBackquote("nieznana nazwa klawisza \"") + std::string(word) + "\"");
            }
            unit.push_back(ScriptItem{ScriptItem::Key, code, false});
        }
        int repeat = 1;
        if (i < text.size() && text[i] == '*') {
            ++i;
            size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            if (start == i) fail(rt::fromBackquote("po \"*\" musi stac` liczba powto`rzen`"));
            // A run over tens of thousands of employees answers each one: a
            // bound only so that a slip of the finger does not fill memory.
            constexpr long kMaxRepeat = 1000000;
            const std::string digits(text.substr(start, i - start));
            repeat = digits.size() > 7 ? kMaxRepeat + 1 : std::atoi(digits.c_str());
            if (repeat > kMaxRepeat)
                fail(rt::fromBackquote("liczba powto`rzen` wie`ksza nix` ") + std::to_string(kMaxRepeat));
        }
        for (int r = 0; r < repeat; ++r)
            for (auto item : unit) {
                item.poll = poll;
                out.push_back(item);
                poll = false;
            }
        poll = false;
    }
    return out;
}

}  // namespace tui
