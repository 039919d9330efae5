/*
 * Turns the text of a key script into two lists, the keys to play and the answer rules, and
 * resolves key names to codes. parseKeyScript lets one ScriptReader go over the text once, front
 * to back; its helpers share the position i_ and the line count line_, and what a helper takes it
 * leaves behind i_. read() hands an ON word to answer() and anything else to item(), which
 * answer() also uses for the keys after "=>". The first fault throws, so the caller gets a whole
 * script or none.
 */
#include "tui/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// The names are in upper case because keyByName raises its argument before the look-up. Names
// built from a number or a single letter, such as F5 or CTRL-W, are worked out there instead.
const std::map<std::string, int>& namedKeys() {
    static const std::map<std::string, int> m = {
        {"ENTER", key::Enter},
        {"RETURN", key::Enter},
        {"ESC", key::Esc},
        {"ESCAPE", key::Esc},
        {"TAB", key::Tab},
        {"SHIFT-TAB", key::ShiftTab},
        {"BS", key::Backspace},
        {"BACKSPACE", key::Backspace},
        {"INS", key::Ins},
        {"INSERT", key::Ins},
        {"DEL", key::Del},
        {"DELETE", key::Del},
        {"HOME", key::Home},
        {"END", key::End},
        {"PGUP", key::PgUp},
        {"PGDN", key::PgDn},
        {"CTRL-PGUP", key::CtrlPgUp},
        {"CTRL-PGDN", key::CtrlPgDn},
        {"UP", key::Up},
        {"DOWN", key::Down},
        {"LEFT", key::Left},
        {"RIGHT", key::Right},
        {"CTRL-LEFT", key::CtrlLeft},
        {"CTRL-RIGHT", key::CtrlRight},
        {"CTRL-HOME", key::CtrlHome},
        {"CTRL-END", key::CtrlEnd},
        {"SPACE", key::Space},
        {"CTRL-ENTER", key::CtrlEnter},
        {"CTRL-BS", key::CtrlBackspace},
    };
    return m;
}

}  // namespace

// `code` is written only when the name is known. The table is tried first, then the patterns:
// "ctrl-f5" is raised to "CTRL-F5", matches the prefix "CTRL-F" with the number 5 and gives
// key::ctrlF(5), which is -24.
bool keyByName(std::string_view nameIn, int& code) {
    std::string name = upperAscii(nameIn);
    const auto& m = namedKeys();
    if (auto it = m.find(name); it != m.end()) {
        code = it->second;
        return true;
    }
    // Takes one or two digits with a value from 1 to `max`, so "F0" and "F13" are refused. An
    // empty text is refused too, which lets the name "CTRL-F" fall through to the CTRL letters
    // below, where it gives 6.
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

namespace {

// One script's reading: items and answers, each fault named with its line.
class ScriptReader {
public:
    // The reader keeps only a view, so the text must outlive it.
    explicit ScriptReader(std::string_view text) : text_(text) {}

    // ON is looked for wherever an item may begin, not only at the start of a line. answer() stops
    // in front of the line end, and the next skipBlanks(false) passes and counts it.
    KeyScript read() {
        KeyScript script;
        while (skipBlanks(false)) {
            if (wordAhead("ON")) {
                script.answers.push_back(answer());
                continue;
            }
            item(script.items);
        }
        return script;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw rt::Error(rt::fromBackquote("skrypt klawiszy, wiersz ") + std::to_string(line_) + ": " + what);
    }

    // Skips blanks and comments (and, unless `inLine`, line ends); whether
    // something follows on the line (or in the script).
    bool skipBlanks(bool inLine) {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '\n') {
                // Within a line the line end is left unread, so that it is counted once, by the
                // later call that passes it.
                if (inLine) return false;
                ++line_;
                ++i_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++i_;
            } else if (c == '#') {
                while (i_ < text_.size() && text_[i_] != '\n') ++i_;
            } else {
                return true;
            }
        }
        return false;
    }

    // "*" ends a word so that DOWN*3 parts into the key and its count. "=" and ">" do not:
    // "=>ENTER" is one word and is not taken as "=>", so a key name needs a blank before it.
    static bool endsWord(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '*' || c == '#';
    }

    std::string_view peekWord() const {
        size_t end = i_;
        while (end < text_.size() && !endsWord(text_[end])) ++end;
        return text_.substr(i_, end - i_);
    }

    // Takes the word when it is `word` (in any case).
    bool wordAhead(std::string_view word) {
        const std::string_view w = peekWord();
        // The position moves only on a match, so a caller can try one word after another at the
        // same place.
        if (upperAscii(w) != word) return false;
        i_ += w.size();
        return true;
    }

    // A quoted text at i_, as code-page-852 bytes.
    std::string quoted() {
        ++i_;
        std::string utf8;
        bool closed = false;
        // A quote left open runs to the script's end: it is told where it
        // was opened.
        const int opened = line_;
        while (i_ < text_.size()) {
            char d = text_[i_++];
            // A backslash before any other character stays in the text. Looking at single bytes is
            // enough here: in UTF-8 the bytes of a longer character are all 128 or above and
            // cannot pass for a quote or a backslash.
            if (d == '\\' && i_ < text_.size() && (text_[i_] == '"' || text_[i_] == '\\')) {
                utf8 += text_[i_++];
                continue;
            }
            if (d == '"') {
                closed = true;
                break;
            }
            if (d == '\n') ++line_;
            utf8 += d;
        }
        if (!closed) {
            line_ = opened;
            fail(rt::fromBackquote("niezamknie`ty cudzysl`o`w"));
        }
        std::string bytes;
        size_t p = 0;
        while (p < utf8.size()) {
            char32_t cp = rt::decodeUtf8(utf8, p);
            int b = rt::unicodeToCp852(cp);
            if (b < 0) {
                std::string ch;
                rt::appendUtf8(ch, cp);
                fail(rt::fromBackquote("znaku \"") + ch +
                     rt::fromBackquote("\" nie da sie` wpisac` (nie ma go w stronie kodowej 852)"));
            }
            bytes += static_cast<char>(b);
        }
        return bytes;
    }

    // A count after "*" or TIMES: up to kMaxRepeat.
    int count(const char* missing) {
        size_t start = i_;
        while (i_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i_]))) ++i_;
        if (start == i_) fail(rt::fromBackquote(missing));
        // A run over tens of thousands of employees answers each one: a
        // bound only so that a slip of the finger does not fill memory.
        constexpr long kMaxRepeat = 1000000;
        const std::string digits(text_.substr(start, i_ - start));
        // More than seven digits count as too many without being converted, so a long row of
        // digits cannot overflow. Seven digits are converted: 1000000 passes, 1000001 is refused.
        const long n = digits.size() > 7 ? kMaxRepeat + 1 : std::atol(digits.c_str());
        if (n > kMaxRepeat) fail(rt::fromBackquote("liczba powto`rzen` wie`ksza nix` ") + std::to_string(kMaxRepeat));
        return static_cast<int>(n);
    }

    // One key, typed text, SNAP or POLL at i_ (something is there), with
    // its repeat.
    void item(std::vector<ScriptItem>& out) {
        // What a repeat goes over: a quoted ab with *2 gives a, b, a, b.
        std::vector<ScriptItem> unit;
        if (text_[i_] == '"') {
            // Without the cast to uint8_t a byte above 127 could come out negative, in the range
            // of the function keys.
            for (char b : quoted()) unit.push_back(ScriptItem{ScriptItem::Key, static_cast<uint8_t>(b), false});
        } else {
            const std::string_view word = peekWord();
            const std::string up = upperAscii(word);
            i_ += word.size();
            // SNAP returns before a repeat is looked for, so in SNAP*2 the "*" starts the next
            // item and fails as an unexpected character. It leaves poll_ alone: in POLL SNAP ESC
            // the mark still reaches ESC.
            if (up == "SNAP") {
                out.push_back(ScriptItem{ScriptItem::Snap, 0, false});
                return;
            }
            if (up == "POLL") {
                poll_ = true;
                return;
            }
            int code = 0;
            char* end = nullptr;
            const std::string w(word);
            long n = std::strtol(w.c_str(), &end, 10);
            // The whole word has to be a number. A bare 5 is therefore key code 5 (key::Up), while
            // a quoted 5 types the character. The bounds take in the codes of keys.h, which run
            // from -41 to 385.
            if (!w.empty() && end && *end == '\0' && n >= -50 && n <= 511) {
                code = static_cast<int>(n);
            } else if (!keyByName(word, code)) {
                if (word.empty()) fail(rt::fromBackquote("nieoczekiwany znak \"") + std::string(1, text_[i_]) + "\"");
                fail(rt::fromBackquote("nieznana nazwa klawisza \"") + std::string(word) + "\"");
            }
            unit.push_back(ScriptItem{ScriptItem::Key, code, false});
        }
        int repeat = 1;
        // No blanks are skipped before the "*", so it must touch the key or the closing quote.
        if (i_ < text_.size() && text_[i_] == '*') {
            ++i_;
            repeat = count("po \"*\" musi stac` liczba powto`rzen`");
        }
        for (int r = 0; r < repeat; ++r)
            for (auto item : unit) {
                // Only the first key pushed carries the POLL mark; POLL DOWN*3 marks one DOWN and
                // leaves two plain.
                item.poll = poll_;
                out.push_back(item);
                poll_ = false;
            }
        // Still needed when the loop pushed nothing (an empty text or a count of 0): the mark
        // would otherwise pass to a later key.
        poll_ = false;
    }

    // ON <"question" | NOTICE> [TIMES n] [IF "text"] [OPTIONAL] => keys to the
    // line's end.
    AnswerRule answer() {
        AnswerRule rule;
        // Noted before the question is read, because a quoted text may run over several lines and
        // move line_ on.
        rule.line = line_;
        if (!skipBlanks(true)) fail(rt::fromBackquote("po ON musi stac` pytanie w cudzysl`owie albo NOTICE"));
        if (text_[i_] == '"') {
            rule.question = quoted();
        } else if (wordAhead("NOTICE")) {
            rule.notice = true;
        } else {
            fail(rt::fromBackquote("po ON musi stac` pytanie w cudzysl`owie albo NOTICE"));
        }
        // The clauses may come in any order, and one given twice keeps its last value. "=>" is the
        // only way out without an error.
        for (;;) {
            if (!skipBlanks(true)) fail(rt::fromBackquote("brak \"=>\" przed odpowiedzia`"));
            if (wordAhead("TIMES")) {
                skipBlanks(true);
                rule.times = count("po TIMES musi stac` liczba odpowiedzi");
                // In AnswerRule 0 stands for "every time", so a written 0 would mean the opposite
                // of what it says.
                if (rule.times == 0) fail(rt::fromBackquote("po TIMES musi stac` liczba wie`ksza od zera"));
            } else if (wordAhead("IF")) {
                if (!skipBlanks(true) || text_[i_] != '"')
                    fail(rt::fromBackquote("po IF musi stac` tekst w cudzysl`owie"));
                rule.context = quoted();
            } else if (wordAhead("OPTIONAL")) {
                rule.optional = true;
            } else if (wordAhead("=>")) {
                break;
            } else {
                fail(rt::fromBackquote("brak \"=>\" przed odpowiedzia`"));
            }
        }
        while (skipBlanks(true)) item(rule.answer);
        // SNAP is no key, and an empty text or a count of 0 adds none, so "ON NOTICE => SNAP" is
        // refused.
        if (std::none_of(rule.answer.begin(), rule.answer.end(),
                         [](const ScriptItem& i) { return i.kind == ScriptItem::Key; }))
            fail(rt::fromBackquote("odpowiedz` bez x`adnego klawisza"));
        return rule;
    }

    std::string_view text_;
    size_t i_ = 0;
    int line_ = 1;
    bool poll_ = false;
};

}  // namespace

KeyScript parseKeyScript(std::string_view text) { return ScriptReader(text).read(); }

}  // namespace tui
