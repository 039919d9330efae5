#include "document/text_template.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/numfmt.h"
#include "rt/text.h"

namespace document {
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
        if (!parseInt(cellPart.substr(eq + 1), f.tick) || f.tick < 1 || f.tick > 9)
            return bad(rt::fromBackquote("bl`e`dna opcja pola wyboru"));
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
        if (!rest.empty() && (!parseInt(rest, f.width) || f.width < 1 || f.width > 500))
            return bad(rt::fromBackquote("bl`e`dna szerokos`c`"));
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
            // A zero-filled field right after the field of the cell before
            // it is the grosze of a pair of cells: the sign of the amount
            // belongs in front of its złoty, the grosze keep their two
            // columns.
            if (p.field.zeros && p.field.cell > 1) {
                for (auto it = line.rbegin(); it != line.rend(); ++it) {
                    if (!it->isField) continue;
                    TextTemplate::Field& before = it->field;
                    if (before.cell + 1 == p.field.cell && !before.zeros && !before.tick && !p.field.tick) {
                        before.groszeCell = p.field.cell;
                        p.field.pairGrosze = true;
                    }
                    break;
                }
            }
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

constexpr size_t kShortCell = 32;

// Copies n bytes (at most 32) by a few fixed-size moves, overlapping where
// n is not a power of two: a cell's text is short, and a call for each
// copy costs more than the copy.
inline void copyShort(char* p, const char* s, size_t n) {
    if (n >= 16) {
        std::memcpy(p, s, 16);
        std::memcpy(p + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(p, s, 8);
        std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, s, 4);
        std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(p, s, 2);
        std::memcpy(p + n - 2, s + n - 2, 2);
    } else if (n == 1) {
        *p = *s;
    }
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
        // A short piece (a line's end, the fixed text between two cells)
        // is copied in place, not by a call.
        if (v.size() <= kShortCell) copyShort(room(kShortCell), v.data(), v.size());
        else std::memcpy(room(v.size()), v.data(), v.size());
        n_ += v.size();
    }
    // Room for k bytes made at once (a page's worth), so that it is not
    // made again a few hundred bytes at a time.
    void reserve(size_t k) {
        if (n_ + k > s_.size()) s_.resize(n_ + k);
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

// What a byte of a cell's text asks of its fill: the backquote of the
// stored letters, or a byte that is printed as a blank.
enum : uint8_t { kBackquote = 1, kCommandByte = 2 };
const std::array<uint8_t, 256>& byteKinds() {
    static const std::array<uint8_t, 256> kinds = [] {
        std::array<uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = c == '`'                                   ? kBackquote
                                        : printerCommandByte(static_cast<char>(c)) ? kCommandByte
                                                                                   : 0;
        return t;
    }();
    return kinds;
}

// The value's text: a view of the cell's own text where nothing is to be
// converted, else the text made in `scratch` (kept from cell to cell, so
// that it is not made anew each time).  This is where the tables' texts
// meet every text print: a byte of theirs that a printer would take for
// a command is written as a blank here.
std::string_view valueText(const rt::Value& v, const TextFillOptions& o, std::string& scratch) {
    if (v.isText()) {
        const std::string& t = v.asText();
        const auto& kinds = byteKinds();
        uint8_t found = 0;
        for (const char c : t) found |= kinds[static_cast<uint8_t>(c)];
        if (!o.displayTexts) found &= ~kBackquote;
        if (found == 0) return t;
        // rt::fromBackquote where asked, into the scratch text.
        const auto& letters = backquoteLetters();
        const bool convert = found & kBackquote;
        scratch.resize(t.size());
        size_t n = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (kinds[static_cast<uint8_t>(t[i])] & kCommandByte) {
                scratch[n++] = ' ';
                continue;
            }
            const int b = convert ? letters[static_cast<uint8_t>(t[i])] : -1;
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

// A text shorter than a short cell's width w, blank-padded and aligned in
// it: the cell's whole room is first filled, then the text put in its
// place; the room written beyond the width is not counted.
inline void putShortCell(PageWriter& out, std::string_view s, size_t w, char align) {
    const size_t gap = w - s.size();
    char* p = out.room(kShortCell);
    out.grow(w);
    std::memset(p, ' ', kShortCell);
    copyShort(p + (align == 'R' ? gap : align == 'C' ? gap / 2 : 0), s.data(), s.size());
}

// A number shorter than a short cell's width w, filled out with zeros: the
// sign first, the zeros, then the digits.
inline void putZeroFilledShortCell(PageWriter& out, std::string_view s, size_t w) {
    const size_t gap = w - s.size();
    char* p = out.room(kShortCell);
    out.grow(w);
    std::memset(p, '0', kShortCell);
    const size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
    if (sign) p[0] = '-';
    copyShort(p + sign + gap, s.data() + sign, s.size() - sign);
}

// Writes the value in its place: padded to the width; a longer value is
// written whole, so that no digit of an amount is ever hidden.
void putWidened(PageWriter& out, std::string_view s, const TextTemplate::Field& f, bool number, bool trimmed = false);
inline void putPlaced(PageWriter& out, std::string_view s, const TextTemplate::Field& f, bool number) {
    if (f.width == 0) out.put(s);
    else putWidened(out, s, f, number);
}

void putWidened(PageWriter& out, std::string_view s, const TextTemplate::Field& f, bool number, bool trimmed) {
    if (!trimmed && (number || f.align)) s = rt::trimView(s);
    const size_t w = static_cast<size_t>(f.width);
    if (s.size() >= w) {
        out.put(s);
        return;
    }
    const size_t gap = w - s.size();
    const bool zeros = number && f.zeros;
    const char align = f.align ? f.align : (number ? 'R' : 'L');
    if (w <= kShortCell) return zeros ? putZeroFilledShortCell(out, s, w) : putShortCell(out, s, w, align);
    char* p = out.room(w);
    out.grow(w);
    if (zeros) {
        const size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
        std::memcpy(p, s.data(), sign);
        std::memset(p + sign, '0', gap);
        std::memcpy(p + sign + gap, s.data() + sign, s.size() - sign);
        return;
    }
    const size_t before = align == 'R' ? gap : align == 'C' ? gap / 2 : 0;
    std::memset(p, ' ', before);
    std::memcpy(p + before, s.data(), s.size());
    std::memset(p + before + s.size(), ' ', gap - before);
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (printerCommandByte(c)) c = ' ';
    return s;
}

std::string_view NumberFormatter::trimmedText(double n) { return rt::trimView(text(n)); }

NumberFormatter::NumberFormatter() {
    static std::atomic<uint64_t> lastId{0};
    id_ = ++lastId;
}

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
            if (!parseInt(rt::trimLineView(s.substr(4)), n) || n < 1)
                return fail(rt::fromBackquote("bl`e`dny numer strony"));
            if (t.page(n))
                return fail(rt::fromBackquote("strona ") + std::to_string(n) + rt::fromBackquote(" podana dwa razy"));
            static std::atomic<uint64_t> lastId{0};
            t.pages_.push_back({n, {}, ++lastId});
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

namespace {

// A page made ready for one margin and one line end: every byte that is the
// same in each fill (the lines without cells, the text between cells, the
// margins and the line ends, each line already without its trailing
// blanks) lies in one text, copied a stretch at a time.  A fill writes only
// the cells, and drops trailing blanks only on the lines that end in a cell
// (or in a cell and blanks).
struct PagePlan {
    struct Step {
        uint32_t from = 0, length = 0;  // the fixed bytes copied first
        // The last `lineBytes` of them start the line the cell is on (-1:
        // an earlier step started it).
        int32_t lineBytes = -1;
        // Then this cell (kept by value: a copy of the template keeps the
        // page's id, and the plan must not point into a page that is gone);
        // none in the last step.
        TextTemplate::Field field;
        bool hasField = false;
        // Then the line ends with its trailing blanks dropped; its line end
        // is the first fixed byte of the next step.
        bool endsLine = false;
    };
    std::string bytes;
    std::vector<Step> steps;
    bool lastInCell = false;   // the page's last line is ended by a step...
    bool lastEmpty = false;    // ... else whether it holds nothing
    bool fixedSplits = false;  // a line of fixed end ends in a carriage return

    PagePlan(const TextTemplate::Page& page, size_t margin, std::string_view lineEnd) {
        size_t from = 0;
        auto step = [&](const TextTemplate::Field* field, int32_t lineBytes, bool endsLine) {
            steps.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(bytes.size() - from), lineBytes,
                             field ? *field : TextTemplate::Field{}, field != nullptr, endsLine});
            from = bytes.size();
        };
        for (size_t i = 0; i < page.lines.size(); ++i) {
            const TextTemplate::Line& line = page.lines[i];
            const bool last = i + 1 == page.lines.size();
            // The line ends in a cell when nothing but blanks follows its
            // last one: those are dropped with the line's own.
            size_t lastCell = line.size();
            for (size_t k = 0; k < line.size(); ++k)
                if (line[k].isField) lastCell = k;
            bool blanksAfter = true;
            for (size_t k = lastCell + 1; k < line.size(); ++k)
                blanksAfter = blanksAfter && rt::trimRightView(line[k].text).empty();
            const bool endsInCell = lastCell < line.size() && blanksAfter;
            const size_t lineStart = bytes.size();
            bytes.append(margin, ' ');
            bool started = false;
            for (size_t k = 0; k < line.size(); ++k) {
                const TextTemplate::Piece& piece = line[k];
                if (!piece.isField) {
                    bytes += piece.text;
                    continue;
                }
                const bool ends = endsInCell && k == lastCell;
                step(&piece.field, started ? -1 : static_cast<int32_t>(bytes.size() - lineStart), ends);
                started = true;
                if (ends) break;
            }
            if (endsInCell) {
                lastInCell = last;
            } else {
                // Fixed text ends the line: after its last cell stands more
                // than blanks, so the blanks dropped are all fixed ones.
                while (bytes.size() > lineStart && bytes.back() == ' ') bytes.pop_back();
                if (bytes.size() > lineStart && bytes.back() == '\r') fixedSplits = true;
                if (last) lastEmpty = bytes.size() == lineStart;
            }
            bytes.append(lineEnd);
        }
        step(nullptr, -1, false);
        // Room after the last stretch, so that a short one is copied as a
        // whole kShortCell bytes; the padding is never written out.
        fixedSize = bytes.size();
        bytes.append(kShortCell, ' ');
    }
    size_t fixedSize = 0;  // the bytes without that padding
};

// The plans of the pages filled last on this thread, by page, margin and
// line end: a run fills the same few pages for every employee.
const PagePlan& planFor(const TextTemplate::Page& page, size_t margin, std::string_view lineEnd) {
    struct Kept {
        uint64_t id = 0;
        size_t margin = 0;
        std::string lineEnd;
        std::unique_ptr<PagePlan> plan;
    };
    static thread_local std::array<Kept, 8> kept;
    static thread_local size_t next = 0;
    static thread_local std::unique_ptr<PagePlan> unkept;
    if (page.id == 0) {
        unkept = std::make_unique<PagePlan>(page, margin, lineEnd);
        return *unkept;
    }
    for (const Kept& k : kept)
        if (k.id == page.id && k.margin == margin && k.lineEnd == lineEnd) return *k.plan;
    Kept& k = kept[next++ % kept.size()];
    k.plan = std::make_unique<PagePlan>(page, margin, lineEnd);
    k.id = page.id;
    k.margin = margin;
    k.lineEnd = lineEnd;
    return *k.plan;
}

}  // namespace

FilledLines appendTextLines(std::string& text, const TextTemplate::Page& page, const rt::Array& cells,
                            const TextFillOptions& options, std::string_view lineEnd) {
    const PagePlan& plan = planFor(page, static_cast<size_t>(options.margin > 0 ? options.margin : 0), lineEnd);
    FilledLines filled;
    filled.lines = page.lines.size();
    filled.lastEmpty = plan.lastEmpty;
    filled.splitsLines = plan.fixedSplits;
    static thread_local std::string scratch;
    // Never destroyed: a long print fills its pages on a thread of its own,
    // which a program ending in the middle of a print does not wait for.
    static const rt::Value& kNil = *new rt::Value();
    // What every cell reads, held here: the page's bytes are written
    // through a char pointer, which may alias anything, so that the
    // vector's bounds and the options would otherwise be read again after
    // every cell.
    const rt::Value* const cellData = cells.data();
    const size_t cellCount = cells.size();
    NumberFormatter* const numbers = options.numberFormatter;
    const char* const fixed = plan.bytes.data();
    PageWriter out(text);
    out.reserve(plan.fixedSize + 256);
    size_t lineStart = 0;
    for (const PagePlan::Step& step : plan.steps) {
        // A short stretch is copied as kShortCell bytes at once (the plan's
        // bytes are padded for it), only its own counted.
        if (step.length <= kShortCell) {
            std::memcpy(out.room(kShortCell), fixed + step.from, kShortCell);
            out.grow(step.length);
        } else {
            out.put(std::string_view(fixed + step.from, step.length));
        }
        if (!step.hasField) continue;
        if (step.lineBytes >= 0) lineStart = out.size() - static_cast<size_t>(step.lineBytes);
        const TextTemplate::Field& f = step.field;
        // A field's cell is 1 or more; past the vector it reads as nil.
        auto cellAt = [&](size_t c) -> const rt::Value& { return c <= cellCount ? cellData[c - 1] : kNil; };
        const rt::Value* vp = &cellAt(f.cell);
        // A pair's grosze are written without their sign, its złoty with
        // the sign of the amount even when they are 0 (-0,40 reads -0,40,
        // never 0,-40); the sign stays where the złoty cell is no number.
        rt::Value magnitude;
        bool signBefore = false;
        if (f.pairGrosze && vp->isNumber() && vp->asNum() < 0 && cellAt(f.cell - 1).isNumber()) {
            magnitude.setNumber(-vp->asNum());
            vp = &magnitude;
        } else if (f.groszeCell && vp->isNumber() && vp->asNum() == 0) {
            const rt::Value& g = cellAt(f.groszeCell);
            signBefore = g.isNumber() && g.asNum() < 0;
        }
        const rt::Value& v = *vp;
        if (signBefore) {
            static thread_local std::string signedZero;
            const std::string_view s = valueText(v, options, scratch);
            signedZero.assign(s);
            const size_t first = signedZero.find_first_not_of(' ');
            if (first == std::string::npos) signedZero.insert(0, 1, '-');
            else if (first > 0) signedZero[first - 1] = '-';
            else signedZero.insert(0, 1, '-');
            putPlaced(out, signedZero, f, true);
        } else if (f.tick) {
            // "X" when the cell holds "@<tick>".
            const bool on = v.isText() && v.asText().size() == 2 && v.asText()[0] == '@' &&
                            v.asText()[1] == static_cast<char>('0' + f.tick);
            putPlaced(out, on ? "X" : " ", f, false);
        } else if (v.isNumber() && f.width > 0 && numbers) {
            // A number in a cell of a width is written trimmed: the
            // formatter's trimmed text is taken as it is.  Most amounts
            // (and the grosze filled out with zeros) fit a short cell:
            // that one is written here, as putWidened writes it, without
            // a call.
            const std::string_view s = numbers->keptTrimmedText(v.asNum());
            const size_t w = static_cast<size_t>(f.width);
            if (w <= kShortCell && s.size() < w) {
                if (f.zeros) putZeroFilledShortCell(out, s, w);
                else putShortCell(out, s, w, f.align ? f.align : 'R');
            } else {
                putWidened(out, s, f, true, true);
            }
        } else {
            putPlaced(out, valueText(v, options, scratch), f, v.isNumber());
        }
        if (!step.endsLine) continue;
        size_t end = out.size();
        while (end > lineStart && out.at(end - 1) == ' ') --end;
        out.cut(end);
        // A carriage return of the fixed text before an empty last cell.
        if (end > lineStart && out.at(end - 1) == '\r') filled.splitsLines = true;
        if (&step == &plan.steps[plan.steps.size() - 2] && plan.lastInCell) filled.lastEmpty = end == lineStart;
    }
    return filled;
}

PageShape pageShape(const TextTemplate::Page& page) {
    const PagePlan plan(page, 0, "\n");
    PageShape shape;
    for (const PagePlan::Step& step : plan.steps) {
        if (!step.hasField) continue;
        const TextTemplate::Field& f = step.field;
        shape.cells.push_back(f.cell);
        if (f.groszeCell) shape.cells.push_back(f.groszeCell);
        if (f.pairGrosze && f.cell > 1) shape.cells.push_back(f.cell - 1);
    }
    std::sort(shape.cells.begin(), shape.cells.end());
    shape.cells.erase(std::unique(shape.cells.begin(), shape.cells.end()), shape.cells.end());
    shape.lines = page.lines.size();
    shape.lastEmpty = plan.lastEmpty;
    shape.fixedBytes = plan.fixedSize;
    shape.linesKnown = !plan.lastInCell && plan.bytes.find('\r') == std::string::npos;
    return shape;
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

}  // namespace document
