/*
 * Finds the subject string in a PDF by following its own pointers instead of parsing the whole
 * file. From the last trailer it takes the reference to the information dictionary, looks that
 * object up in the cross-reference table, then walks the dictionary key by key until the subject
 * turns up. One small scanner does the reading, and its position is the state that the steps
 * share. Whatever does not fit the expected shape ends the search with no result.
 */
#include "document/form_pdf_subject.h"

#include <cstdint>

#include "rt/codepage.h"

namespace document {
namespace {

bool isPdfSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// The position must not pass the end of the view, because word() calls substr there and substr
// throws beyond the end. moveTo() does not check, so callers test an offset first. A failed
// number() or word() has moved over blanks and comments at most; a failed string() may stop
// anywhere.
class PdfScanner {
public:
    PdfScanner(std::string_view pdf, size_t at) : pdf_(pdf), at_(at) {}

    void spaces() {
        for (;;) {
            while (at_ < pdf_.size() && isPdfSpace(pdf_[at_])) ++at_;
            // A comment runs to the end of its line; the outer loop then goes round again for the
            // blanks or further comments behind it.
            if (at_ < pdf_.size() && pdf_[at_] == '%') {
                while (at_ < pdf_.size() && pdf_[at_] != '\n' && pdf_[at_] != '\r') ++at_;
                continue;
            }
            return;
        }
    }
    // Stops after 18 digits, so the sum cannot overflow 64 bits; digits beyond that stay for the
    // next read. Without a digit it returns false and n is 0.
    bool number(uint64_t& n) {
        spaces();
        const size_t from = at_;
        n = 0;
        while (at_ < pdf_.size() && pdf_[at_] >= '0' && pdf_[at_] <= '9' && at_ - from < 18)
            n = n * 10 + static_cast<uint64_t>(pdf_[at_++] - '0');
        return at_ > from;
    }
    // Compares a prefix and does not look at what follows it.
    bool word(std::string_view w) {
        spaces();
        if (pdf_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    size_t at() const { return at_; }
    void moveTo(size_t at) { at_ = at; }

    // The string at the position, its bytes; false when none is there.
    bool string(std::string& out) {
        spaces();
        if (at_ >= pdf_.size()) return false;
        if (pdf_[at_] == '(') return literal(out);
        // Two angle brackets open a dictionary, not a hex string.
        if (pdf_[at_] == '<' && pdf_.substr(at_, 2) != "<<") return hex(out);
        return false;
    }

private:
    // Starts on the opening parenthesis, which takes depth from 0 to 1 and is not output. Inner
    // pairs are kept: (a(b)c) gives a(b)c.
    bool literal(std::string& out) {
        int depth = 0;
        for (; at_ < pdf_.size(); ++at_) {
            char c = pdf_[at_];
            if (c == '(') {
                if (depth++ > 0) out += c;
                continue;
            }
            if (c == ')') {
                if (--depth == 0) {
                    ++at_;
                    return true;
                }
                out += c;
                continue;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++at_ >= pdf_.size()) return false;
            c = pdf_[at_];
            switch (c) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                // A backslash before a line end joins the lines and adds nothing; CR LF counts as
                // one line end.
                case '\r':
                    if (at_ + 1 < pdf_.size() && pdf_[at_ + 1] == '\n') ++at_;
                    break;
                case '\n': break;
                default:
                    if (c >= '0' && c <= '7') {
                        int v = 0;
                        // Up to three octal digits make one byte: \101 is 64 + 1 = 65, "A".
                        for (int k = 0; k < 3 && at_ < pdf_.size() && pdf_[at_] >= '0' && pdf_[at_] <= '7'; ++k)
                            v = v * 8 + (pdf_[at_++] - '0');
                        // The digit loop has already stepped past the last digit, and the outer
                        // loop steps once more.
                        --at_;
                        out += static_cast<char>(v & 0xFF);
                    } else {
                        out += c;
                    }
            }
        }
        return false;
    }
    bool hex(std::string& out) {
        ++at_;
        // The first digit of a pair waits here; -1 means none is waiting.
        int high = -1;
        for (; at_ < pdf_.size(); ++at_) {
            const char c = pdf_[at_];
            if (c == '>') {
                // An odd last digit counts as if a 0 followed: <4> gives the byte 0x40.
                if (high >= 0) out += static_cast<char>(high << 4);
                ++at_;
                return true;
            }
            if (isPdfSpace(c)) continue;
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return false;
            if (high < 0) {
                high = d;
            } else {
                out += static_cast<char>(high << 4 | d);
                high = -1;
            }
        }
        return false;
    }

    std::string_view pdf_;
    size_t at_;
};

// A text string of the document information as UTF-8: UTF-16BE after its
// byte-order mark, else the PDF's own encoding, which for what this
// program writes there is Latin-1.
std::string textString(const std::string& bytes) {
    std::string out;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t u = static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
            // Characters above U+FFFF come as two units: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of i skips the second unit.
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
                const char32_t low =
                    static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            rt::appendUtf8(out, u);
        }
        return out;
    }
    // Latin-1 bytes equal their code points; the cast keeps bytes from 0x80 up from turning
    // negative where char is signed.
    for (char c : bytes) rt::appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// Where object `number` begins, by the cross-reference table the last
// startxref points to; npos when the file has none that says.
size_t objectOffset(std::string_view pdf, uint64_t number) {
    const size_t start = pdf.rfind("startxref");
    if (start == std::string_view::npos) return std::string_view::npos;
    PdfScanner s(pdf, start + 9);
    uint64_t xref = 0;
    if (!s.number(xref) || xref >= pdf.size()) return std::string_view::npos;
    s.moveTo(static_cast<size_t>(xref));
    if (!s.word("xref")) return std::string_view::npos;
    // Each round reads one subsection, a first object number and a count, then its entries. At the
    // word "trailer" no number follows, and the search ends.
    for (;;) {
        const size_t before = s.at();
        uint64_t first = 0, count = 0;
        if (!s.number(first) || !s.number(count)) {
            s.moveTo(before);
            return std::string_view::npos;
        }
        for (uint64_t k = 0; k < count; ++k) {
            uint64_t offset = 0, generation = 0;
            if (!s.number(offset) || !s.number(generation)) return std::string_view::npos;
            s.spaces();
            const bool inUse = s.word("n");
            if (!inUse && !s.word("f")) return std::string_view::npos;
            // Entries carry no object number; it follows from their place: the third entry of a
            // subsection starting at 10 is object 12. A free entry has no object to point to.
            if (first + k == number)
                return inUse && offset < pdf.size() ? static_cast<size_t>(offset) : std::string_view::npos;
        }
    }
}

}  // namespace

// The header is checked first, then the last trailer is used, so that in a file with several the
// latest one counts.
std::optional<std::string> readFormPdfSubject(std::string_view pdf) {
    if (pdf.substr(0, 5) != "%PDF-") return std::nullopt;
    const size_t trailer = pdf.rfind("trailer");
    if (trailer == std::string_view::npos) return std::nullopt;
    const size_t info = pdf.find("/Info", trailer);
    if (info == std::string_view::npos) return std::nullopt;
    PdfScanner s(pdf, info + 5);
    uint64_t number = 0, generation = 0;
    // The reference has the form "12 0 R".
    if (!s.number(number) || !s.number(generation) || !s.word("R")) return std::nullopt;
    const size_t offset = objectOffset(pdf, number);
    if (offset == std::string_view::npos) return std::nullopt;
    PdfScanner o(pdf, offset);
    uint64_t n = 0, g = 0;
    // The object found must bear the number asked for, which catches a table whose offsets do not
    // match the file.
    if (!o.number(n) || n != number || !o.number(g) || !o.word("obj") || !o.word("<<")) return std::nullopt;
    // The dictionary's keys, each with its value: only a string is read.
    for (;;) {
        o.spaces();
        if (o.word(">>")) return std::nullopt;
        if (!o.word("/")) return std::nullopt;
        const size_t from = o.at();
        // The key ends at a blank or at the sign that opens its value, so /Subject(abc) needs no
        // space between.
        while (o.at() < pdf.size() && !isPdfSpace(pdf[o.at()]) && pdf[o.at()] != '(' && pdf[o.at()] != '<' &&
               pdf[o.at()] != '/' && pdf[o.at()] != '>')
            o.moveTo(o.at() + 1);
        const std::string_view key = pdf.substr(from, o.at() - from);
        std::string value;
        if (!o.string(value)) return std::nullopt;  // our information holds only strings
        if (key == "Subject") return textString(value);
    }
}

}  // namespace document
