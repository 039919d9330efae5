#include "out/text_template.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "out/data_file.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/numfmt.h"
#include "rt/text.h"

namespace out {
namespace {

bool parseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "{17}", "{17:15}", "{17:15R}", "{4=1}": the text between the braces.
bool parseField(std::string_view spec, TextTemplate::Field& f, std::string* why) {
    auto bad = [&](const std::string& what) {
        if (why) *why = what + ": {" + std::string(spec) + "}";
        return false;
    };
    std::string_view cellPart = spec, rest;
    if (size_t colon = spec.find(':'); colon != std::string_view::npos) {
        cellPart = spec.substr(0, colon);
        rest = spec.substr(colon + 1);
    }
    if (size_t eq = cellPart.find('='); eq != std::string_view::npos) {
        if (!parseInt(cellPart.substr(eq + 1), f.tick) || f.tick < 1 || f.tick > 9) return bad(rt::fromBackquote("bl`e`dna opcja pola wyboru"));
        cellPart = cellPart.substr(0, eq);
    }
    int cell = 0;
    if (!parseInt(cellPart, cell) || cell < 1) return bad("bad cell number");
    f.cell = static_cast<size_t>(cell);
    if (!rest.empty()) {
        char a = rest.back();
        if (a == 'L' || a == 'R' || a == 'C') {
            f.align = a;
            rest.remove_suffix(1);
        }
        // A width written with a leading zero fills a number out with
        // zeros: the grosze of an amount kept as a pair of cells read
        // "05", never " 5".
        f.zeros = rest.size() > 1 && rest[0] == '0';
        if (!rest.empty() && (!parseInt(rest, f.width) || f.width < 1 || f.width > 500)) return bad(rt::fromBackquote("bl`e`dna szerokos`c`"));
    }
    return true;
}

bool parseLine(std::string_view body, TextTemplate::Line& line, std::string* why) {
    std::string text;
    auto flush = [&] {
        if (!text.empty()) line.push_back({rt::utf8ToCp852(text), false, {}});
        text.clear();
    };
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '{' && i + 1 < body.size() && body[i + 1] == '{') {
            text += '{';
            ++i;
        } else if (c == '}' && i + 1 < body.size() && body[i + 1] == '}') {
            text += '}';
            ++i;
        } else if (c == '{') {
            size_t end = body.find('}', i);
            if (end == std::string_view::npos) {
                if (why) *why = rt::fromBackquote("niezamknie`te pole");
                return false;
            }
            TextTemplate::Piece p;
            p.isField = true;
            if (!parseField(body.substr(i + 1, end - i - 1), p.field, why)) return false;
            flush();
            line.push_back(std::move(p));
            i = end;
        } else if (c == '}') {
            if (why) *why = rt::fromBackquote("zbe`dny znak '}'");
            return false;
        } else {
            text += c;
        }
    }
    flush();
    return true;
}

// The page's bytes are written through a pointer: room is made a step at
// a time, not for every piece, and what is not used is cut off at the end.
class PageWriter {
public:
    explicit PageWriter(std::string& s) : s_(s), n_(s.size()) {}
    ~PageWriter() { s_.resize(n_); }
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    size_t size() const { return n_; }
    char at(size_t i) const { return s_[i]; }
    void cut(size_t n) { n_ = n; }
    void put(std::string_view v) {
        char* p = room(v.size());
        // A line's end (two bytes or one) is copied in place, not by a call.
        if (v.size() == 2)
            std::memcpy(p, v.data(), 2);
        else
            std::memcpy(p, v.data(), v.size());
        n_ += v.size();
    }
    void fill(size_t k, char c) {
        // The usual margin is one column: no call for it.
        char* p = room(k);
        if (k == 1)
            *p = c;
        else
            std::memset(p, c, k);
        n_ += k;
    }
    // Room for k bytes at the end, written by the caller, who adds them
    // with grow().
    char* room(size_t k) {
        if (n_ + k > s_.size()) s_.resize(n_ + k + 512);
        return s_.data() + n_;
    }
    void grow(size_t k) { n_ += k; }

private:
    std::string& s_;
    size_t n_;
};

// The letters of the stored backquote notation: the code page 852 letter
// for a letter followed by "`", -1 where a letter has none.
const std::array<int, 256>& backquoteLetters() {
    static const std::array<int, 256> letters = [] {
        std::array<int, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = rt::backquoteLetter(static_cast<char>(c));
        return t;
    }();
    return letters;
}

// The value's text: a view of the cell's own text where nothing is to be
// converted, else the text made in `scratch` (kept from cell to cell, so
// that it is not made anew each time).
std::string_view valueText(const rt::Value& v, const TextFillOptions& o, std::string& scratch) {
    if (v.isText()) {
        const std::string& t = v.asText();
        if (!o.displayTexts || t.find('`') == std::string::npos) return t;
        // rt::fromBackquote, into the scratch text.
        const auto& letters = backquoteLetters();
        scratch.resize(t.size());
        size_t n = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const int b = letters[static_cast<uint8_t>(t[i])];
            if (b >= 0 && i + 1 < t.size() && t[i + 1] == '`') {
                scratch[n++] = static_cast<char>(b);
                ++i;
            } else {
                scratch[n++] = t[i];
            }
        }
        scratch.resize(n);
        return scratch;
    }
    if (v.isNumber()) {
        const double n = v.asNum();
        if (o.numberFormatter) return o.numberFormatter->text(n);
        return scratch = rt::trim(rt::strNumber(n, 20, rt::roundHalfUp(n, 0) == n ? 0 : 2));
    }
    if (v.isDate()) return scratch = rt::dtoc(v.asDate());
    if (v.isLogical()) return v.asBool() ? "X" : "";
    return {};
}

// Writes the value in its place: padded to the width; a longer value is
// written whole, so that no digit of an amount is ever hidden.
void putPlaced(PageWriter& out, std::string_view s, const TextTemplate::Field& f, bool number) {
    if (f.width == 0) {
        out.put(s);
        return;
    }
    if (number || f.align) s = rt::trimView(s);
    const size_t w = static_cast<size_t>(f.width);
    if (s.size() >= w) {
        out.put(s);
        return;
    }
    const size_t gap = w - s.size();
    char* p = out.room(w);
    out.grow(w);
    if (number && f.zeros) {
        const size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
        std::memcpy(p, s.data(), sign);
        std::memset(p + sign, '0', gap);
        std::memcpy(p + sign + gap, s.data() + sign, s.size() - sign);
        return;
    }
    const char align = f.align ? f.align : (number ? 'R' : 'L');
    const size_t before = align == 'R' ? gap : align == 'C' ? gap / 2 : 0;
    std::memset(p, ' ', before);
    std::memcpy(p + before, s.data(), s.size());
    std::memset(p + before + s.size(), ' ', gap - before);
}

}  // namespace

rt::Result<TextTemplate> TextTemplate::parse(std::string_view text) {
    TextTemplate t;
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& what) {
            return rt::Status::fail(rt::fromBackquote("wiersz ") + std::to_string(lineNo) + ": " + what);
        };
        // A printed line keeps every blank after its bar.
        size_t lead = raw.find_first_not_of(" \t");
        if (lead != std::string_view::npos && raw[lead] == '|') {
            if (t.pages_.empty()) return fail(rt::fromBackquote("wiersz przed pierwsza` strona`"));
            Line line;
            std::string fieldWhy;
            if (!parseLine(raw.substr(lead + 1), line, &fieldWhy)) return fail(fieldWhy);
            t.pages_.back().lines.push_back(std::move(line));
            continue;
        }
        std::string_view s = rt::trimLineView(raw);
        if (s.empty() || s[0] == '#') continue;
        if (s.substr(0, 4) == "page" && (s.size() == 4 || s[4] == ' ' || s[4] == '\t')) {
            int n = 0;
            if (!parseInt(rt::trimLineView(s.substr(4)), n) || n < 1) return fail(rt::fromBackquote("bl`e`dny numer strony"));
            if (t.page(n)) return fail(rt::fromBackquote("strona ") + std::to_string(n) + rt::fromBackquote(" podana dwa razy"));
            t.pages_.push_back({n, {}});
            continue;
        }
        return fail(rt::fromBackquote("nieznany wiersz: ") + std::string(s));
    }
    if (t.pages_.empty()) return rt::Status::fail(rt::fromBackquote("brak stron"));
    return t;
}

const TextTemplate::Page* TextTemplate::page(int number) const {
    for (const auto& p : pages_)
        if (p.number == number) return &p;
    return nullptr;
}

FilledLines appendTextLines(std::string& text, const TextTemplate::Page& page, const rt::Array& cells,
                            const TextFillOptions& options, std::string_view lineEnd) {
    FilledLines filled;
    const size_t margin = static_cast<size_t>(options.margin > 0 ? options.margin : 0);
    static thread_local std::string scratch;
    static const rt::Value kNil;
    PageWriter out(text);
    for (const TextTemplate::Line& line : page.lines) {
        // Each line is written in place and its trailing blanks dropped.
        const size_t start = out.size();
        out.fill(margin, ' ');
        for (const auto& piece : line) {
            if (!piece.isField) {
                out.put(piece.text);
                continue;
            }
            const auto& f = piece.field;
            const rt::Value& v = f.cell <= cells.size() ? cells[f.cell - 1] : kNil;
            if (f.tick) {
                // "X" when the cell holds "@<tick>".
                const bool on = v.isText() && v.asText().size() == 2 && v.asText()[0] == '@' &&
                                v.asText()[1] == static_cast<char>('0' + f.tick);
                putPlaced(out, on ? "X" : " ", f, false);
                continue;
            }
            const std::string_view s = valueText(v, options, scratch);
            if (v.isText() && s.find('\n') != std::string_view::npos) filled.splitsLines = true;
            putPlaced(out, s, f, v.isNumber());
        }
        size_t end = out.size();
        while (end > start && out.at(end - 1) == ' ') --end;
        out.cut(end);
        if (end > start && out.at(end - 1) == '\r') filled.splitsLines = true;
        filled.lastEmpty = end == start;
        out.put(lineEnd);
        ++filled.lines;
    }
    return filled;
}

std::optional<std::string> fillTextPage(const TextTemplate& tpl, int page, const rt::Array& cells,
                                        const TextFillOptions& options) {
    const TextTemplate::Page* p = tpl.page(page);
    if (!p) return std::nullopt;
    std::string out;
    out.reserve(p->lines.size() * 96);  // a page grows once, not line by line
    if (appendTextLines(out, *p, cells, options, "\n").lines > 0) out.pop_back();
    return out;
}

}  // namespace out
