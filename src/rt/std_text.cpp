// Text functions.  Texts are code-page-852 bytes; positions count bytes,
// from 1.

#include <algorithm>
#include <vector>

#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/numfmt.h"
#include "rt/std_args.h"
#include "rt/std_functions.h"
#include "rt/text.h"

namespace rt {

namespace {
using namespace stdargs;

// The text PADR/PADL/PADC pad: numbers as STR without the leading blanks,
// dates as DTOC.
std::string padSource(Args& a) {
    // NIL pads as an empty text, so the result is all fill; logicals, arrays and blocks are
    // refused.
    const Value& v = a[0];
    if (v.isText()) return v.asText();
    if (v.isNumber()) return trimLeft(strNumber(v.asNum()));
    if (v.isDate()) return dtoc(v.asDate());
    if (v.isNil()) return "";
    bad(0, "text", v);
}

// The trims on the end of a text being built (rt::TextEdit).
void trimEndInPlace(std::string& out, size_t from) {
    // Bytes before `from` belong to what was built earlier and must stay, even if they are blanks:
    // "a  b  " with `from` 3 becomes "a  b", but "a  " with `from` 3 is left alone.
    size_t end = out.size();
    while (end > from && out[end - 1] == ' ') --end;
    out.resize(end);
}

void trimStartInPlace(std::string& out, size_t from) {
    // Takes the blanks out of the middle of the buffer and moves the rest down: "ab  cd" with
    // `from` 2 becomes "abcd".
    size_t start = from;
    while (start < out.size() && out[start] == ' ') ++start;
    out.erase(from, start - from);
}

// NIL and the empty text both mean a blank; of a longer text only the first byte counts.
char fillArg(Args& a, size_t i) {
    if (a[i].isNil()) return ' ';
    const std::string& f = text(a, i);
    return f.empty() ? ' ' : f[0];
}

Value pad(Args& a, int where) {
    std::string s = padSource(a);
    size_t n = sizeFor(whole(a, 1), kMaxText, "text");
    char fill = fillArg(a, 2);
    // A text that is too long loses its end in all three functions, PADL included: PADL("abcdef",
    // 4) gives "abcd".
    if (s.size() >= n) return Value(s.substr(0, n));
    size_t extra = n - s.size();
    // Negative `where` puts all the fill on the right, positive all on the left. Centring gives an
    // odd one to the right: "abc" in 6 has 3 to add, 1 before and 2 after.
    size_t left = where < 0 ? 0 : where > 0 ? extra : extra / 2;
    return Value(std::string(left, fill) + s + std::string(extra - left, fill));
}

// The lines of a memo text as MEMOLINE and MLCOUNT see them: hard breaks
// (CR LF, or LF alone) end a line; soft breaks (byte 141 and LF) are the
// platform's earlier wrapping and go; a line longer than `width` wraps after
// its last blank within the width, or at the width when it has none.
std::vector<std::string> memoLines(std::string_view t, size_t width, bool wrap) {
    std::vector<std::string> out;
    std::string para;
    // Ends the paragraph gathered so far. Hard breaks pass true, so that an empty line is kept as
    // a line; the end of the text passes false, so that a closing line break adds no extra one.
    auto flush = [&](bool always) {
        if (para.empty() && !always) return;
        while (wrap && para.size() > width) {
            // The search starts at index `width`, one past the last byte that fits, so a word that
            // exactly fills the line stays whole: "abcd ef" at width 4 is cut at index 4 into
            // "abcd" and "ef".
            size_t cut = para.rfind(' ', width);
            // A blank at index 0 is no place to cut, as it would yield an empty line; the text is
            // then split at the width, "abcdefgh" at 4 giving "abcd" and "efgh".
            if (cut == std::string::npos || cut == 0) {
                out.push_back(para.substr(0, width));
                para.erase(0, width);
            } else {
                out.push_back(para.substr(0, cut));
                // The blank at the cut is dropped, so it does not start the next line.
                para.erase(0, cut + 1);
            }
            if (out.size() > kMaxArray) throw Error(fromBackquote("tekst memo za dl`ugi"));
        }
        // With wrapping this is the remainder, which already fits. Without it the paragraph may
        // still be longer, and what lies beyond the width is left out.
        out.push_back(para.substr(0, std::min(para.size(), width)));
        para.clear();
    };
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        // CR counts only together with LF; alone it is kept as text. "ab", CR LF, CR LF, "cd"
        // gives three lines, the middle one empty.
        if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            flush(true);
            ++i;
        } else if (c == '\n') {
            flush(true);
        } else if (static_cast<unsigned char>(c) == 141 && i + 1 < t.size() && t[i + 1] == '\n') {
            // Both bytes go and nothing takes their place, so the words on either side stay apart
            // only by blanks already in the text. Byte 141 without LF is ordinary text.
            ++i;
        } else {
            para += c;
        }
    }
    flush(false);
    return out;
}

size_t memoWidth(Args& a, size_t i) {
    long long w = whole(a, i, 79);
    // The lower limit also keeps the wrapping in memoLines moving: at width 0 a pass would take
    // nothing off the paragraph.
    return static_cast<size_t>(std::clamp(w, 4LL, 254LL));
}

}  // namespace

void registerStdText(Functions& f) {
    f.add("LEN", [](Args& a) -> Value {
        const Value& v = a[0];
        if (v.isText()) return Value(static_cast<double>(v.asText().size()));
        if (v.isArray()) return Value(static_cast<double>(v.asArray().size()));
        bad(0, "text or array", v);
    });
    f.add("SUBSTR", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        long long len = static_cast<long long>(s.size());
        long long start = whole(a, 1);
        // A negative start counts from the end: for 6 bytes, -2 gives 5, the last two bytes, and
        // -9 is held at 1.
        if (start < 0) start = std::max(len + start + 1, 1LL);
        if (start == 0) start = 1;
        if (start > len) return Value("");
        long long count = a.passed(2) && !a[2].isNil() ? whole(a, 2) : len;
        if (count <= 0) return Value("");
        // Cut to what is left from the start on: 6 bytes, start 5 and count 10 give 2.
        count = std::min(count, len - start + 1);
        return Value(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
    });
    f.add("LEFT", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        long long n = whole(a, 1);
        if (n <= 0) return Value("");
        // Compared as long long, before the cast, so a count beyond the length simply gives the
        // whole text.
        return Value(s.substr(0, static_cast<size_t>(std::min<long long>(n, s.size()))));
    });
    f.add("RIGHT", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        long long n = whole(a, 1);
        if (n <= 0) return Value("");
        size_t k = static_cast<size_t>(std::min<long long>(n, s.size()));
        return Value(s.substr(s.size() - k));
    });
    f.add("AT", [](Args& a) -> Value {
        const std::string& sub = text(a, 0);
        const std::string& s = text(a, 1);
        // Without this, find would report an empty text at the first position; here it counts as
        // not found.
        if (sub.empty()) return Value(0);
        size_t p = s.find(sub);
        // Positions go from 1, which leaves 0 free to mean not found.
        return Value(p == std::string::npos ? 0.0 : static_cast<double>(p + 1));
    });
    f.add("RAT", [](Args& a) -> Value {
        const std::string& sub = text(a, 0);
        const std::string& s = text(a, 1);
        // As in AT; rfind would otherwise place the empty text at the end.
        if (sub.empty()) return Value(0);
        size_t p = s.rfind(sub);
        return Value(p == std::string::npos ? 0.0 : static_cast<double>(p + 1));
    });
    // A stored text in the backquote notation, for display.  The installer
    // registers its own _P over this one (add replaces), and expressions
    // compiled before then call the new one.
    f.add("_P", [](Args& a) -> Value { return Value(fromBackquote(text(a, 0))); });
    f.add("UPPER", [](Args& a) -> Value { return Value(upper852(text(a, 0))); });
    f.add("LOWER", [](Args& a) -> Value { return Value(lower852(text(a, 0))); });
    f.add("RTRIM", [](Args& a) -> Value { return Value(trimRight(text(a, 0))); });
    f.add("TRIM", [](Args& a) -> Value { return Value(trimRight(text(a, 0))); });
    f.add("LTRIM", [](Args& a) -> Value { return Value(trimLeft(text(a, 0))); });
    f.add("ALLTRIM", [](Args& a) -> Value { return Value(trim(text(a, 0))); });
    // The same six on a text being built, in place (rt::TextEdit).
    f.setTextEdit("UPPER",
                  [](std::string& out, size_t from) { upper852InPlace(out.data() + from, out.size() - from); });
    f.setTextEdit("LOWER",
                  [](std::string& out, size_t from) { lower852InPlace(out.data() + from, out.size() - from); });
    f.setTextEdit("RTRIM", trimEndInPlace);
    f.setTextEdit("TRIM", trimEndInPlace);
    f.setTextEdit("LTRIM", trimStartInPlace);
    f.setTextEdit("ALLTRIM", [](std::string& out, size_t from) {
        // The end goes first, so the second step has fewer bytes to move; if all were blanks,
        // nothing is left for it.
        trimEndInPlace(out, from);
        trimStartInPlace(out, from);
    });
    f.add("PADR", [](Args& a) { return pad(a, -1); });
    f.add("PADL", [](Args& a) { return pad(a, 1); });
    f.add("PADC", [](Args& a) { return pad(a, 0); });
    f.add("SPACE", [](Args& a) -> Value { return Value(std::string(sizeFor(whole(a, 0), kMaxText, "text"), ' ')); });
    f.add("REPLICATE", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        long long n = whole(a, 1);
        // The empty text must leave here, as its size is the divisor in the next test.
        if (n <= 0 || s.empty()) return Value("");
        // Divides instead of multiplying, since the product of a huge count and the size could
        // overflow and slip under the limit.
        if (static_cast<unsigned long long>(n) > kMaxText / s.size()) throw Error(fromBackquote("tekst za dl`ugi"));
        std::string r;
        r.reserve(s.size() * static_cast<size_t>(n));
        for (long long i = 0; i < n; ++i) r += s;
        return Value(std::move(r));
    });
    f.add("STRTRAN", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        const std::string& what = text(a, 1);
        // A replacement of NIL removes the matches.
        std::string with = a[2].isNil() ? std::string() : text(a, 2);
        long long start = whole(a, 3, 1);
        long long count = whole(a, 4, -1);
        // An empty text would be found at every position without moving `pos` on, and the loop
        // would not end.
        if (what.empty()) return Value(s);
        if (start < 1) start = 1;
        std::string r;
        size_t pos = 0;
        long long seen = 0, done = 0;
        for (;;) {
            size_t p = s.find(what, pos);
            if (p == std::string::npos) break;
            ++seen;
            // `seen` counts every match, `done` only the replaced ones; a negative count sets no
            // limit. Replacing "a" by "b" in "aXaXa" with start 2 and count 1 copies the first
            // match, replaces the second and copies the third: "aXbXa".
            if (seen >= start && (count < 0 || done < count)) {
                r.append(s, pos, p - pos);
                r += with;
                ++done;
                if (r.size() > kMaxText) throw Error(fromBackquote("tekst za dl`ugi"));
            } else {
                r.append(s, pos, p - pos + what.size());
            }
            // The search goes on in the source behind the match, so inserted text is not searched
            // again and overlapping matches do not count: "aaa" holds "aa" once.
            pos = p + what.size();
        }
        r.append(s, pos, std::string::npos);
        return Value(std::move(r));
    });
    f.add("STUFF", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        long long start = whole(a, 1);
        long long del = whole(a, 2);
        const std::string& ins = text(a, 3);
        long long len = static_cast<long long>(s.size());
        // One past the end is allowed, which makes the insertion an append.
        start = std::clamp(start, 1LL, len + 1);
        // Uses the start already clamped, so both substr calls stay within the text.
        // STUFF("abcdef", 3, 2, "XY") gives "abXYef"; with start 10 it becomes 7, nothing is
        // deleted and "XY" goes to the end.
        del = std::clamp(del, 0LL, len - start + 1);
        std::string r =
            s.substr(0, static_cast<size_t>(start - 1)) + ins + s.substr(static_cast<size_t>(start - 1 + del));
        if (r.size() > kMaxText) throw Error(fromBackquote("tekst za dl`ugi"));
        return Value(std::move(r));
    });
    f.add("CHR", [](Args& a) -> Value {
        long long n = whole(a, 0);
        // The remainder of a negative number is negative in C++, hence the second step: -1 gives
        // -1, then 255; 256 gives 0.
        return Value(std::string(1, static_cast<char>(static_cast<unsigned char>(((n % 256) + 256) % 256))));
    });
    f.add("ASC", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        // Through unsigned char, so that bytes above 127 give 128 to 255 and not negative numbers.
        // The empty text gives 0, the same as byte 0.
        return Value(s.empty() ? 0.0 : static_cast<double>(static_cast<unsigned char>(s[0])));
    });
    f.add("ISALPHA", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        return Value(!s.empty() && isAlpha852(static_cast<uint8_t>(s[0])));
    });
    f.add("ISDIGIT", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        return Value(!s.empty() && s[0] >= '0' && s[0] <= '9');
    });
    f.add("ISUPPER", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        if (s.empty()) return Value(false);
        uint8_t c = static_cast<uint8_t>(s[0]);
        // The last test leaves out letters whose two cases are the same byte: they are neither
        // upper nor lower.
        return Value(isAlpha852(c) && upper852(c) == c && lower852(c) != c);
    });
    f.add("ISLOWER", [](Args& a) -> Value {
        const std::string& s = text(a, 0);
        if (s.empty()) return Value(false);
        uint8_t c = static_cast<uint8_t>(s[0]);
        return Value(isAlpha852(c) && lower852(c) == c && upper852(c) != c);
    });
    f.add("MLCOUNT", [](Args& a) -> Value {
        bool wrap = a[3].isNil() ? true : a[3].asBool();
        // Counts with the same memoWidth and memoLines as MEMOLINE, so with equal width and
        // wrapping the count is the number of the last line MEMOLINE can give. The wrap flag is
        // the fourth argument here and the fifth there.
        return Value(static_cast<double>(memoLines(text(a, 0), memoWidth(a, 1), wrap).size()));
    });
    f.add("MEMOLINE", [](Args& a) -> Value {
        size_t w = memoWidth(a, 1);
        long long n = whole(a, 2, 1);
        bool wrap = a[4].isNil() ? true : a[4].asBool();
        auto lines = memoLines(text(a, 0), w, wrap);
        // A number below 1 or past the last line gives an empty text, which the next step turns
        // into a full line of blanks.
        std::string line = n >= 1 && static_cast<size_t>(n) <= lines.size() ? lines[static_cast<size_t>(n - 1)] : "";
        // No line from memoLines is longer than the width, so this only pads.
        line.resize(w, ' ');
        return Value(std::move(line));
    });
    f.add("MEMOTRAN", [](Args& a) -> Value {
        const std::string& t = text(a, 0);
        std::string hard = a[1].isNil() ? ";" : text(a, 1);
        std::string soft = a[2].isNil() ? " " : text(a, 2);
        std::string r;
        for (size_t i = 0; i < t.size(); ++i) {
            // Both kinds of break need the LF right behind; a lone CR, LF or byte 141 is copied
            // unchanged.
            bool lf = i + 1 < t.size() && t[i + 1] == '\n';
            if (t[i] == '\r' && lf) {
                r += hard;
                ++i;
            } else if (static_cast<unsigned char>(t[i]) == 141 && lf) {
                r += soft;
                ++i;
            } else {
                r += t[i];
            }
            if (r.size() > kMaxText) throw Error(fromBackquote("tekst za dl`ugi"));
        }
        return Value(std::move(r));
    });
    // DESCEND: a key that sorts in the reverse order.
    f.add("DESCEND", [](Args& a) -> Value {
        const Value& v = a[0];
        if (v.isText()) {
            std::string r = v.asText();
            // Higher bytes become lower ones: 65 and 66 turn into 191 and 190. Doing it twice
            // gives the original text back.
            for (char& c : r) c = static_cast<char>(256 - static_cast<unsigned char>(c));
            return Value(std::move(r));
        }
        if (v.isNumber()) return Value(-v.asNum());
        // The answer is a number, not a date: the later the day, the smaller it is.
        if (v.isDate()) return Value(5231808.0 - v.asDate().day);
        if (v.isLogical()) return Value(!v.asBool());
        return Value();
    });
    f.add("STRZERO", [](Args& a) -> Value {
        double n = num(a, 0);
        // -1 stands for a width or decimals not given; given ones are clamped before they are
        // narrowed to int.
        int w = a[1].isNil() ? -1 : static_cast<int>(std::clamp(whole(a, 1), 1LL, 1024LL));
        int d = a[2].isNil() ? -1 : static_cast<int>(std::clamp(whole(a, 2), 0LL, 30LL));
        std::string s = strNumber(n, w, d);
        // A result with asterisks is handed back before the zeros are filled in.
        if (s.find('*') != std::string::npos) return Value(s);
        bool neg = s.find('-') != std::string::npos;
        for (char& c : s)
            if (c == ' ' || c == '-') c = '0';
        // The minus was turned into a zero with the blanks and now goes to the front: "  -5"
        // becomes "0005", then "-005", with the width unchanged.
        if (neg) s[0] = '-';
        return Value(s);
    });
    f.add("STR", [](Args& a) -> Value {
        double n = num(a, 0);
        int w = a[1].isNil() ? -1 : static_cast<int>(std::clamp(whole(a, 1), 0LL, 1024LL));
        int d = a[2].isNil() ? -1 : static_cast<int>(std::clamp(whole(a, 2), 0LL, 30LL));
        // A width of 0, or a negative one clamped to it, is taken as 1; the -1 for no width passes
        // by.
        if (w == 0) w = 1;
        return Value(strNumber(n, w, d));
    });
    f.add("VAL", [](Args& a) -> Value { return Value(valText(text(a, 0))); });
    f.add("TRANSFORM", [](Args& a) -> Value {
        std::string pic = a[1].isNil() ? std::string() : text(a, 1);
        return Value(transform(a[0], pic));
    });
}

}  // namespace rt
