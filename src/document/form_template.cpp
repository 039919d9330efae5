/*
 * Has cairo draw the unchanging part of a form once, takes the resulting PDF apart as text, and
 * later puts finished PDFs together from the saved bytes. build() indexes cairo's objects by
 * number, keeps those worth sharing in fixed_ with their offsets, and maps characters to font
 * codes and widths. render() copies fixed_ and appends a value stream and a page object for each
 * chosen page, then the page tree, the catalogue, the information and the cross-reference table.
 * Both halves rest on cairo's object numbers staying as they are, since the copied bytes refer to
 * each other by them. A structure build() does not expect gives nullptr; a missing page or
 * character in render() gives nullopt.
 */
#include "document/form_template.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>

#include "document/cairo_loader.h"
#include "document/form_drawing.h"
#include "rt/codepage.h"

namespace document {

namespace {

// A PDF point is 1/72 inch and an inch 25.4 mm, so a width of 210 mm becomes about 595.28 pt.
constexpr double kPtPerMm = 72.0 / 25.4;
// Serves both as "not found" in the searches and as the mark of an object number that has no
// object.
constexpr size_t kNone = std::string::npos;

// ---- reading the PDF that cairo wrote --------------------------------------
//
// cairo 1.16 writes PDF 1.5 with a plain cross-reference table: every
// object "N 0 obj ... endobj" at the start of a line, streams with their
// length in an object of its own.  What this reader does not find so makes
// the template unusable, and the forms are drawn whole.

struct PdfObject {
    // begin stays kNone for a number the PDF does not define; test it before using the other
    // members.
    size_t begin = kNone, end = kNone;  // "N 0 obj" .. after "endobj\n"
    // A view into the PDF given to readObjects, so that buffer must outlive the object unchanged.
    // For a stream it ends before the data, which keeps key searches out of compressed bytes.
    std::string_view text;              // between "obj" and "endobj" (or "stream")
};

// The result is indexed by object number, with empty entries for gaps. An object without its
// "endobj" empties the whole result, which build() then turns into nullptr because it finds no
// page tree.
std::vector<PdfObject> readObjects(std::string_view pdf) {
    std::vector<PdfObject> objects;
    size_t at = 0;
    while ((at = pdf.find(" 0 obj", at)) != kNone) {
        // `at` is the space after the object number; walking back over the digits finds where the
        // number starts, so "\n12 0 obj" gives 12 and not 2.
        size_t start = at;
        while (start > 0 && pdf[start - 1] >= '0' && pdf[start - 1] <= '9') --start;
        // Without digits, or not at the start of a line, the match is no object header; the search
        // goes on after its six characters.
        if (start == at || (start > 0 && pdf[start - 1] != '\n')) {
            at += 6;
            continue;
        }
        int n = 0;
        std::from_chars(pdf.data() + start, pdf.data() + at, n);
        size_t end = pdf.find("endobj", at);
        if (end == kNone) return {};
        // The keyword counts only before this object's "endobj"; a later one belongs to another
        // object.
        size_t stream = pdf.find("stream", at);
        size_t textEnd = stream != kNone && stream < end ? stream : end;
        // Objects may come in any order of number, so the vector grows as needed. The reference
        // below is taken after the resize, which could move the elements.
        if (static_cast<size_t>(n) >= objects.size()) objects.resize(static_cast<size_t>(n) + 1);
        PdfObject& o = objects[static_cast<size_t>(n)];
        o.begin = start;
        o.end = end + 6;
        // Taking the newline along means that objects copied one after another still start at the
        // beginning of a line.
        if (o.end < pdf.size() && pdf[o.end] == '\n') ++o.end;
        o.text = pdf.substr(at + 6, textEnd - at - 6);
        // Going on from "endobj" skips the object's own content, where the same characters could
        // occur by chance.
        at = end;
    }
    return objects;
}

// The number after `key` in `text` ("/Length 5 0 R" gives 5); -1 when none.
int numberAfter(std::string_view text, std::string_view key) {
    // The key matches as a prefix and its first occurrence counts: "/Length" would also match
    // "/Length1" if that came first.
    size_t at = text.find(key);
    if (at == kNone) return -1;
    at += key.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
    // from_chars leaves n alone when no number follows, so -1 also stands for a key with some
    // other value.
    int n = -1;
    std::from_chars(text.data() + at, text.data() + text.size(), n);
    return n;
}

// The numbers of the first "[ ... ]" after `key`.
std::vector<double> arrayAfter(std::string_view text, std::string_view key) {
    std::vector<double> v;
    size_t at = text.find(key);
    if (at == kNone) return v;
    // A search starting from kNone finds nothing, so a missing "[" makes both positions kNone and
    // one test covers them.
    at = text.find('[', at);
    size_t end = text.find(']', at);
    if (at == kNone || end == kNone) return v;
    // An inner "[" is skipped like a blank and the first "]" ends the list: "[0 [ 600 500 ]]"
    // gives 0, 600, 500.
    for (size_t i = at + 1; i < end;) {
        while (i < end && (text[i] == ' ' || text[i] == '\n' || text[i] == '[')) ++i;
        if (i >= end) break;
        double d = 0;
        auto r = std::from_chars(text.data() + i, text.data() + end, d);
        // Something that is not a number discards what was read so far, so callers do not get a
        // list cut short.
        if (r.ec != std::errc()) return {};
        v.push_back(d);
        i = static_cast<size_t>(r.ptr - text.data());
    }
    return v;
}

// The objects referred to in the first "[ ... ]" after `key` ("[ 2 0 R 10
// 0 R ]" gives 2 and 10).
std::vector<int> refsAfter(std::string_view text, std::string_view key) {
    std::vector<int> refs;
    size_t at = text.find(key);
    if (at == kNone) return refs;
    at = text.find('[', at);
    size_t end = text.find(']', at);
    if (at == kNone || end == kNone) return refs;
    std::string_view list = text.substr(at + 1, end - at - 1);
    // Works backwards from each "R". In "2 0 R 10 0 R" the second R leads to its generation 0,
    // then to the blank before it, then to the last digit of 10, from where the loop below finds
    // the first digit.
    for (size_t r = list.find('R'); r != kNone; r = list.find('R', r + 1)) {
        size_t i = list.find_last_of("0123456789", r);         // the generation
        i = i == kNone ? kNone : list.find_last_of(" \n", i);  // before it
        i = i == kNone ? kNone : list.find_last_of("0123456789", i);
        if (i == kNone) return {};
        size_t b = i;
        while (b > 0 && list[b - 1] >= '0' && list[b - 1] <= '9') --b;
        int n = 0;
        std::from_chars(list.data() + b, list.data() + i + 1, n);
        refs.push_back(n);
    }
    return refs;
}

// The content of a stream object, inflated when it is compressed.
std::optional<std::string> streamContent(std::string_view pdf, const std::vector<PdfObject>& objects, int n) {
    // Takes the -1 of numberAfter as well, so callers can pass its result on unchecked.
    if (n <= 0 || static_cast<size_t>(n) >= objects.size() || objects[static_cast<size_t>(n)].begin == kNone)
        return std::nullopt;
    const PdfObject& o = objects[static_cast<size_t>(n)];
    // The length is expected as a reference, so this is the number of the object that holds it,
    // not a count of bytes.
    int lengthObject = numberAfter(o.text, "/Length");
    if (lengthObject <= 0 || static_cast<size_t>(lengthObject) >= objects.size()) return std::nullopt;
    int length = -1;
    // A number without an object has an empty text, which the search for a digit turns into
    // nullopt.
    std::string_view lt = objects[static_cast<size_t>(lengthObject)].text;
    size_t i = lt.find_first_of("0123456789");
    if (i == kNone) return std::nullopt;
    std::from_chars(lt.data() + i, lt.data() + lt.size(), length);
    // o.text stops before the keyword, so its position has to be found again in the PDF itself.
    size_t start = pdf.find("stream", o.begin);
    if (length < 0 || start == kNone) return std::nullopt;
    start += 6;
    // The data begins right after the line end that follows the keyword, either CR LF or LF; one
    // byte off and inflate would fail.
    if (start < pdf.size() && pdf[start] == '\r') ++start;
    if (start < pdf.size() && pdf[start] == '\n') ++start;
    std::string_view raw = pdf.substr(start, static_cast<size_t>(length));
    if (o.text.find("/FlateDecode") == kNone) return std::string(raw);
    // Zeroed allocator members tell zlib to use its own allocation functions.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::string out;
    char buf[16384];
    // zlib's input pointer is not const by default, though inflate does not change the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    int rc = Z_OK;
    // Runs until inflate reports something other than Z_OK: the end of the stream, bad data, or
    // Z_BUF_ERROR when truncated input allows no more progress. A short stream therefore cannot
    // loop forever.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        // Appended before the result is looked at, because the call that reaches the end of the
        // stream may also deliver bytes.
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    // Output of a stream that did not end properly is thrown away, not returned in part.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

// The font resources of a /Resources dictionary: name -> object.
std::map<std::string, int> fontResources(std::string_view text) {
    std::map<std::string, int> fonts;
    size_t at = text.find("/Font");
    if (at == kNone) return fonts;
    size_t open = text.find("<<", at);
    // The first ">>" closes the dictionary because its entries are plain references, with no
    // dictionary nested inside.
    size_t close = text.find(">>", open);
    if (open == kNone || close == kNone) return fonts;
    std::string_view dict = text.substr(open + 2, close - open - 2);
    for (size_t i = dict.find('/'); i != kNone; i = dict.find('/', i + 1)) {
        size_t nameEnd = dict.find_first_of(" \n", i);
        if (nameEnd == kNone) break;
        std::string name(dict.substr(i + 1, nameEnd - i - 1));
        int n = 0;
        // Searched from the end of the name, so the digits in "f-0-0" are not taken for the object
        // number: "/f-0-0 5 0 R" gives f-0-0 and 5.
        size_t digits = dict.find_first_of("0123456789", nameEnd);
        if (digits == kNone) break;
        std::from_chars(dict.data() + digits, dict.data() + dict.size(), n);
        fonts[name] = n;
    }
    return fonts;
}

// WinAnsiEncoding's characters 128 to 159 (0: none).
const char32_t kWinAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 128 to 159 the code equals the Unicode character. Code 140 gives entry 12, U+0152; a 0
// means no character, and build() skips it.
char32_t winAnsiChar(unsigned code) {
    if (code >= 128 && code < 160) return kWinAnsiHigh[code - 128];
    return code;
}

// Every character a cell can hold: code page 852 but its control codes and
// the box-drawing and block signs.
std::string paletteText() {
    std::string bytes;
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F) bytes += static_cast<char>(b);
    std::string utf8 = rt::cp852ToUtf8(bytes), kept;
    for (size_t pos = 0; pos < utf8.size();) {
        // decodeUtf8 moves pos past the character, so start to pos spans its bytes.
        size_t start = pos;
        char32_t c = rt::decodeUtf8(utf8, pos);
        if (c >= 0x2500 && c <= 0x25FF) continue;
        kept.append(utf8, start, pos - start);
    }
    return kept;
}

}  // namespace

// ---- writing -----------------------------------------------------------------

void appendPdfNumber(std::string& out, double v) {
    // Also turns a tiny negative value into plain zero, which would otherwise come out as "-0".
    if (std::abs(v) < 0.0005) v = 0.0;
    // Most numbers are not within a millionth of a half thousandth: their
    // thousandths are those of v * 1000 rounded (its error is far below
    // that for the sizes of a page); the rest go through to_chars.
    const double scaled = v * 1000;
    // The bound keeps the rounded value well within long long. Values close to a tie are left to
    // to_chars, which rounds from the exact value of the double rather than from the product.
    if (std::abs(scaled) < 1e9 && std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) > 1e-6) {
        long long n = std::llround(scaled);
        if (n != 0 || v >= 0) {
            if (n < 0) {
                out += '-';
                n = -n;
            }
            char buf[24];
            size_t k = 0;
            int decimals = 3;
            long long whole = n / 1000, thousandths = n % 1000;
            // Drops trailing zeros: 12.5 has 500 thousandths, reduced to 5 with one decimal. A
            // whole number ends with no decimals and gets no point.
            while (decimals > 0 && thousandths % 10 == 0) {
                thousandths /= 10;
                --decimals;
            }
            // Digits go into buf from last to first. Counting decimals, not digits left, keeps
            // inner zeros: 0.05 is 5 with two decimals and stores "5", then "0".
            for (int d = 0; d < decimals; ++d, thousandths /= 10) buf[k++] = static_cast<char>('0' + thousandths % 10);
            if (decimals > 0) buf[k++] = '.';
            // Runs at least once, so that a value below one still gets its leading "0".
            do {
                buf[k++] = static_cast<char>('0' + whole % 10);
                whole /= 10;
            } while (whole != 0);
            while (k > 0) out += buf[--k];
            return;
        }
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    size_t n = r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0;
    while (n > 0 && buf[n - 1] == '0') --n;
    // Once the zeros are gone a whole number ends in its point: "3.000" has become "3." and now
    // "3".
    if (n > 0 && buf[n - 1] == '.') --n;
    out.append(buf, n);
}

namespace {

void appendObjectNumber(std::string& out, int n) { out += std::to_string(n); }

// A code as "%04X" writes it: upper-case hexadecimal, at least four digits.
void appendHex4(std::string& out, unsigned code) {
    static const char hex[] = "0123456789ABCDEF";
    char buf[8];
    size_t n = 0;
    // Collects the lowest digit first and goes on to at least four, then the loop below reverses
    // them: 0x2B is stored as B, 2, 0, 0 and written "002B".
    do {
        buf[n++] = hex[code & 15];
        code >>= 4;
    } while (code != 0 || n < 4);
    while (n > 0) out += buf[--n];
}

// An object in use in the cross-reference table: its offset in ten digits
// ("%010zu 00000 n \n").
void appendXrefEntry(std::string& out, size_t offset) {
    char digits[20];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + offset % 10);
        offset /= 10;
    } while (offset != 0);
    // Offset 1234 gets six zeros in front. Each entry has to be exactly 20 bytes, line end
    // included, because PDF readers find entries by their position in the table.
    out.append(n < 10 ? 10 - n : 0, '0');
    while (n > 0) out += digits[--n];
    out += " 00000 n \n";
}

// A PDF text string as big-endian UTF-16 in hexadecimal, opened by the byte order mark: "A" gives
// <FEFF0041>. Being hexadecimal, it needs no escaping of parentheses or backslashes.
std::string utf16Hex(const std::string& utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    auto put = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 15];
    };
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = rt::decodeUtf8(utf8, pos);
        // Characters above U+FFFF take a surrogate pair: U+1F600 leaves 0xF600, written as D83D
        // and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out + ">";
}

}  // namespace

std::shared_ptr<const FormTemplate> FormTemplate::build(const FormLayout& layout, double originXmm, double originYmm) {
    waitForCairo();
    // The constructor is private, so make_shared could not be used here.
    std::shared_ptr<FormTemplate> t(new FormTemplate);
    t->family_ = layout.font;
    t->originXmm_ = originXmm;
    t->originYmm_ = originYmm;
    t->widthPt_ = layout.widthMm * kPtPerMm;
    t->heightPt_ = layout.heightMm * kPtPerMm;

    // The blank of every page, then the page of every character.
    std::string pdf;
    // Index 0 holds the regular face, index 1 the bold one.
    std::map<char32_t, double> advances[2];
    {
        // cairo writes into pdf through the pointer until the surface is finished, so the string
        // is declared outside this block and outlives it.
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendPdfBytes, &pdf, t->widthPt_, t->heightPt_);
        // Must agree with the "%PDF-1.5" header that fixed_ starts with.
        cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
        cairo_t* cr = cairo_create(surface);
        for (const FormPage& page : layout.pages) {
            FormPage blank{page.number, {}}, values{page.number, {}};
            for (const FormField& f : page.fields) {
                // These kinds do not depend on the cells and go into the blank; fields of other
                // kinds are kept for render().
                const bool fixed = f.kind == FieldKind::Label || f.kind == FieldKind::Line || f.kind == FieldKind::Rect;
                (fixed ? blank : values).fields.push_back(f);
            }
            // pageNumbers_, values_ and, further down, blankStreams_ share one index, the page's
            // place in the layout. Adding to one without the others would mix up pages.
            t->pageNumbers_.push_back(page.number);
            t->values_.push_back(std::move(values));
            // Without the save and restore the origin's shift would add up from page to page.
            cairo_save(cr);
            cairo_translate(cr, originXmm * kPtPerMm, originYmm * kPtPerMm);
            cairo_set_source_rgb(cr, 0, 0, 0);
            drawFormMarks(cr, layout.font, formMarks(blank, rt::Array()));
            cairo_restore(cr);
            // Ends the page even when the blank has no marks, which keeps the page count at the
            // one checked below.
            cairo_show_page(cr);
        }
        // The values are set in the regular face (a bold value finds the
        // glyphs of the bold captions, or is drawn whole).
        const std::string palette = paletteText();
        cairo_select_font_face(cr, layout.font.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 4);
        cairo_move_to(cr, 10, 20);
        cairo_show_text(cr, palette.c_str());
        cairo_show_page(cr);
        // The advances cairo sets the values by, in 1/1000 of the size: a
        // value then stands where it would stand drawn whole.
        for (bool bold : {false, true}) {
            cairo_select_font_face(cr, layout.font.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            // At size 1000 the advance comes out directly in thousandths of the size, the unit of
            // Glyph::width.
            cairo_set_font_size(cr, 1000);
            for (size_t pos = 0; pos < palette.size();) {
                size_t start = pos;
                char32_t c = rt::decodeUtf8(palette, pos);
                cairo_text_extents_t ext;
                cairo_text_extents(cr, palette.substr(start, pos - start).c_str(), &ext);
                advances[bold ? 1 : 0][c] = ext.x_advance;
            }
        }
        // cairo keeps the first error of a context and ignores later drawing, so one check at the
        // end covers the calls above. It has to come before the context is destroyed.
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        // Finishing writes out the rest of the PDF, so pdf is complete only after this, and the
        // surface's status has to be read afterwards.
        cairo_surface_finish(surface);
        const bool finished = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        if (!finished) return nullptr;
    }

    // The objects hold views into pdf, which must not change from here on.
    const std::vector<PdfObject> objects = readObjects(pdf);
    // Gives nullptr for 0, for the -1 of numberAfter and for numbers without an object, so lookups
    // can be chained without further checks.
    auto object = [&](int n) -> const PdfObject* {
        if (n <= 0 || static_cast<size_t>(n) >= objects.size() || objects[static_cast<size_t>(n)].begin == kNone)
            return nullptr;
        return &objects[static_cast<size_t>(n)];
    };
    for (size_t n = 1; n < objects.size(); ++n) {
        std::string_view text = objects[n].text;
        if (objects[n].begin == kNone) continue;
        // The final "s" matters: single pages say "/Type /Page" and must not be taken for the
        // tree.
        if (text.find("/Type /Pages") != kNone) t->pagesObject_ = static_cast<int>(n);
        else if (text.find("/Type /Catalog") != kNone) t->catalogObject_ = static_cast<int>(n);
        else if (text.find("/Producer") != kNone) t->infoObject_ = static_cast<int>(n);
    }
    const PdfObject* pages = object(t->pagesObject_);
    if (!pages || !object(t->catalogObject_) || !object(t->infoObject_)) return nullptr;
    const std::vector<int> kids = refsAfter(pages->text, "/Kids");
    // One page for each layout page, in order, plus the page of characters at the end.
    if (kids.size() != layout.pages.size() + 1) return nullptr;

    // Objects left out of the forms: the pages, their resources, the page of
    // characters with its content.
    std::set<int> dropped = {t->pagesObject_, t->catalogObject_, t->infoObject_};
    std::map<std::string, int> fonts;
    std::string extGState;
    for (size_t i = 0; i < kids.size(); ++i) {
        const PdfObject* page = object(kids[i]);
        if (!page) return nullptr;
        int contents = numberAfter(page->text, "/Contents");
        int resources = numberAfter(page->text, "/Resources");
        const PdfObject* res = object(resources);
        const PdfObject* content = object(contents);
        if (!res || !content) return nullptr;
        dropped.insert(kids[i]);
        dropped.insert(resources);
        for (auto& [name, n] : fontResources(res->text)) {
            auto [at, added] = fonts.emplace(name, n);
            // All pages will share one resources dictionary, so a font name must mean the same
            // object on each of them.
            if (!added && at->second != n) return nullptr;
        }
        size_t g = res->text.find("/ExtGState");
        if (g != kNone) {
            size_t open = res->text.find("<<", g);
            // The first ">>" closes the graphics state inside, the second the dictionary around
            // it, as in "<< /a0 << /CA 1 >> >>".
            size_t close = res->text.find(">>", res->text.find(">>", open) + 2);
            std::string state(res->text.substr(open, close + 2 - open));
            // Compared as text: pages with differing graphics states could not share one
            // dictionary.
            if (!extGState.empty() && state != extGState) return nullptr;
            extGState = state;
        }
        // The last page only served to bring the characters into the fonts, so its content and
        // that content's length object go. Content streams of the other pages are kept and
        // remembered by number.
        if (i + 1 == kids.size()) {
            dropped.insert(contents);
            dropped.insert(numberAfter(content->text, "/Length"));
        } else {
            t->blankStreams_.push_back(contents);
        }
    }

    // The fonts: which character each carries, under which code, how wide.
    for (auto& [name, n] : fonts) {
        const PdfObject* font = object(n);
        if (!font) return nullptr;
        std::string_view text = font->text;
        // The weight is read from the font's dictionary, where the font's name carries it. It
        // decides whether bold or regular values can use these glyphs.
        const bool bold = text.find("Bold") != kNone;
        auto& glyphs = bold ? t->bold_ : t->regular_;
        // Prefers the advance measured through cairo; the PDF's own width stands in for characters
        // that were not measured.
        auto advance = [&](char32_t c, double pdfWidth) {
            auto at = advances[bold ? 1 : 0].find(c);
            return at != advances[bold ? 1 : 0].end() ? at->second : pdfWidth;
        };
        // Taken before the font is added, so it is the index the font is about to get. Both
        // branches below must add exactly one.
        const int index = static_cast<int>(t->fonts_.size());
        if (text.find("/Subtype /TrueType") != kNone) {
            // Without this encoding there is no way here to tell which character a code stands
            // for.
            if (text.find("/WinAnsiEncoding") == kNone) return nullptr;
            t->fonts_.push_back({name, false});
            int first = numberAfter(text, "/FirstChar");
            std::vector<double> widths = arrayAfter(text, "/Widths");
            for (size_t i = 0; i < widths.size(); ++i) {
                // Widths follow each other from FirstChar: with 32 as the first, entry 33 is code
                // 65, "A".
                unsigned code = static_cast<unsigned>(first) + static_cast<unsigned>(i);
                char32_t c = winAnsiChar(code);
                // A width of 0 or a code without a character is left out, so render() finds no
                // glyph there. emplace keeps the first font that carries a character.
                if (widths[i] > 0 && c != 0) glyphs.emplace(c, Glyph{index, code, advance(c, widths[i])});
            }
        } else if (text.find("/Subtype /Type0") != kNone) {
            t->fonts_.push_back({name, true});
            const std::vector<int> descendants = refsAfter(text, "/DescendantFonts");
            const PdfObject* cidFont = descendants.size() == 1 ? object(descendants[0]) : nullptr;
            auto cmap = streamContent(pdf, objects, numberAfter(text, "/ToUnicode"));
            if (!cidFont || !cmap) return nullptr;
            // "/W [0 [ w0 w1 ... ]]": the widths from CID 0 on.
            std::vector<double> w = arrayAfter(cidFont->text, "/W");
            // w[0] is the first CID, not a width, so the width of a CID stands at w[cid + 1].
            if (w.empty() || w[0] != 0) return nullptr;
            auto hexNumber = [](std::string_view s) {
                unsigned v = 0;
                std::from_chars(s.data(), s.data() + s.size(), v, 16);
                return v;
            };
            size_t at = cmap->find("beginbfchar");
            while (at != kNone) {
                size_t end = cmap->find("endbfchar", at);
                std::string_view block = std::string_view(*cmap).substr(at, end - at);
                // Goes through pairs of a CID and its character: "<0003> <0041>" makes CID 3 the
                // glyph of "A", with its PDF width at w[4].
                for (size_t i = block.find('<'); i != kNone;) {
                    size_t j = block.find('>', i);
                    size_t k = block.find('<', j);
                    size_t l = block.find('>', k);
                    if (j == kNone || k == kNone || l == kNone) break;
                    unsigned cid = hexNumber(block.substr(i + 1, j - i - 1));
                    std::string_view u = block.substr(k + 1, l - k - 1);
                    // Four hexadecimal digits are one UTF-16 unit, hence one character. Longer
                    // entries, such as several characters for one glyph, are passed over.
                    if (u.size() == 4 && cid + 1 < w.size())
                        glyphs.emplace(hexNumber(u), Glyph{index, cid, advance(hexNumber(u), w[cid + 1])});
                    i = block.find('<', l);
                }
                at = cmap->find("beginbfchar", end);
            }
        } else {
            return nullptr;
        }
    }
    // Without regular glyphs there is nothing to write ordinary values with.
    if (t->regular_.empty()) return nullptr;

    // What every form shares: the header, then every object but the dropped
    // ones, then one resources dictionary for all pages and the stream that
    // opens each page (its blank leaves the coordinates turned).
    t->fixed_ = "%PDF-1.5\n%\xb5\xed\xae\xfb\n";
    // Two more than cairo's numbers, for the resources and the opening stream added below.
    // Whatever is not copied stays kNone.
    t->offsets_.assign(objects.size() + 2, kNone);
    for (size_t n = 1; n < objects.size(); ++n) {
        if (objects[n].begin == kNone || dropped.count(static_cast<int>(n))) continue;
        // Noted before the bytes are added, so it is the object's start. It holds in the finished
        // file as well, because render() puts fixed_ at the very beginning.
        t->offsets_[n] = t->fixed_.size();
        t->fixed_.append(pdf, objects[n].begin, objects[n].end - objects[n].begin);
    }
    // With 20 entries in objects, numbers 0 to 19, the resources become 20, the opening stream 21
    // and a form's own objects start at 22.
    t->resourcesObject_ = static_cast<int>(objects.size());
    t->openObject_ = t->resourcesObject_ + 1;
    t->offsets_[static_cast<size_t>(t->resourcesObject_)] = t->fixed_.size();
    t->fixed_ += std::to_string(t->resourcesObject_) + " 0 obj\n<< ";
    if (!extGState.empty()) t->fixed_ += "/ExtGState " + extGState + " ";
    t->fixed_ += "/Font << ";
    // The names stay as cairo gave them, since the blanks' content streams select fonts by them.
    for (auto& [name, n] : fonts) t->fixed_ += "/" + name + " " + std::to_string(n) + " 0 R ";
    t->fixed_ += ">> >>\nendobj\n";
    t->offsets_[static_cast<size_t>(t->openObject_)] = t->fixed_.size();
    // The stream is "q" and a newline, two bytes, which saves the graphics state before the blank;
    // the "Q" at the start of the values brings it back.
    t->fixed_ += std::to_string(t->openObject_) + " 0 obj\n<< /Length 2 >>\nstream\nq\n\nendstream\nendobj\n";
    t->nextObject_ = t->openObject_ + 1;
    return t;
}

// Changes no member: offsets and bytes are copied for each form, so one template can serve many.
std::optional<std::string> FormTemplate::render(const rt::Array& cells, const FormRenderOptions& options) const {
    // Holds indexes into the layout's pages, not page numbers. The order asked for is kept, and a
    // page asked for twice is written twice.
    std::vector<size_t> chosen;
    if (options.pages.empty()) {
        for (size_t i = 0; i < pageNumbers_.size(); ++i) chosen.push_back(i);
    } else {
        for (int n : options.pages) {
            size_t i = 0;
            while (i < pageNumbers_.size() && pageNumbers_[i] != n) ++i;
            if (i == pageNumbers_.size()) return std::nullopt;
            chosen.push_back(i);
        }
    }

    // The values of each chosen page as a content stream of its own.
    std::vector<std::string> streams;
    for (size_t i : chosen) {
        // "Q" undoes what the blank did to the coordinates. The matrix then puts the origin at the
        // top left with y going down: at a height of 842 pt, y = 10 lands at 832 from the bottom.
        std::string s = "Q\nq\n1 0 0 -1 0 ";
        appendPdfNumber(s, heightPt_);
        s += " cm\n";
        // The same shift the blank was drawn with, so values and boxes stay aligned.
        if (originXmm_ != 0 || originYmm_ != 0) {
            s += "1 0 0 1 ";
            appendPdfNumber(s, originXmm_ * kPtPerMm);
            s += ' ';
            appendPdfNumber(s, originYmm_ * kPtPerMm);
            s += " cm\n";
        }
        s += "0 0 0 rg 0 0 0 RG\n";
        for (const FormMark& m : formMarks(values_[i], cells, options.prepared, options.zeroValues)) {
            if (m.kind == FormMark::Kind::Line) {
                appendPdfNumber(s, m.lineWidth * kPtPerMm);
                s += " w ";
                appendPdfNumber(s, m.x * kPtPerMm);
                s += ' ';
                appendPdfNumber(s, m.y * kPtPerMm);
                s += " m ";
                appendPdfNumber(s, m.x2 * kPtPerMm);
                s += ' ';
                appendPdfNumber(s, m.y2 * kPtPerMm);
                s += " l S\n";
                continue;
            }
            if (m.kind != FormMark::Kind::Text) continue;
            const auto& glyphs = m.bold ? bold_ : regular_;
            std::vector<const Glyph*> text;
            double advance = 0;
            for (size_t pos = 0; pos < m.text.size();) {
                auto g = glyphs.find(rt::decodeUtf8(m.text, pos));
                // One missing character gives up the whole form, not just the value; formPdf then
                // draws it with drawFormPdf.
                if (g == glyphs.end()) return std::nullopt;
                // The pointers stay valid because the template's maps do not change after build().
                text.push_back(&g->second);
                advance += g->second.width;
            }
            // As drawn whole: a value wider than its box set smaller.
            double size = m.size;
            double width = m.w * kPtPerMm;
            double textWidth = advance / 1000 * size;
            // A width of 0 sets no limit. With 50 pt of room, text 60 pt wide at size 12 is set at
            // size 10.
            if (width > 0 && textWidth > width) {
                size = size * width / textWidth;
                textWidth = width;
            }
            double x = m.x * kPtPerMm;
            // In a box of 100 pt, text of 40 pt moves by 30 when centred and by 60 to the right.
            // With no width, x itself becomes the middle or the right end.
            if (m.align == Align::Center) x += (width - textWidth) / 2;
            else if (m.align == Align::Right) x += width - textWidth;
            s += "BT\n";
            appendPdfNumber(s, size);
            s += " 0 0 ";
            // The negative height turns the letters upright again, since the page's y axis points
            // down. The matrix carries the size, which is why fonts are selected at size 1.
            appendPdfNumber(s, -size);
            s += ' ';
            appendPdfNumber(s, x);
            s += ' ';
            appendPdfNumber(s, m.y * kPtPerMm);
            s += " Tm\n";
            int font = -1;
            // Writes one string for each run of glyphs from the same font. The inner loop takes at
            // least one glyph, so this loop always moves on.
            for (size_t k = 0; k < text.size();) {
                const Glyph* g = text[k];
                if (g->font != font) {
                    font = g->font;
                    s += "/" + fonts_[static_cast<size_t>(font)].name + " 1 Tf\n";
                }
                const bool cid = fonts_[static_cast<size_t>(font)].cid;
                s += cid ? '<' : '(';
                for (; k < text.size() && text[k]->font == font; ++k) {
                    unsigned code = text[k]->code;
                    if (cid) {
                        appendHex4(s, code);
                    } else if (code == '(' || code == ')' || code == '\\') {
                        // These three characters would end or alter a PDF string in parentheses if
                        // written bare.
                        s += '\\';
                        s += static_cast<char>(code);
                    } else if (code < 32 || code > 126) {
                        // A byte: three octal digits.
                        const char oct[4] = {'\\', static_cast<char>('0' + (code >> 6 & 7)),
                                             static_cast<char>('0' + (code >> 3 & 7)),
                                             static_cast<char>('0' + (code & 7))};
                        // Code 179 is written as \263, which keeps the stream in printable
                        // characters.
                        s.append(oct, 4);
                    } else {
                        s += static_cast<char>(code);
                    }
                }
                s += cid ? ">Tj\n" : ")Tj\n";
            }
            s += "ET\n";
        }
        s += "Q\n";
        streams.push_back(std::move(s));
    }

    // The form: what every form shares, the pages with their values, the
    // page tree, the catalogue, the document's information, the table.
    std::string pdf;
    size_t size = fixed_.size() + 1024;
    for (const auto& st : streams) size += st.size() + 400;
    // Room for the shared bytes and this form's own is taken at once, to spare repeated copying
    // while the text grows.
    pdf.reserve(size);
    pdf = fixed_;
    std::vector<size_t> offsets = offsets_;
    // One past the last number used, two per page: with nextObject_ 22 and two pages, 22 to 25 are
    // taken and last is 26.
    const int last = nextObject_ + 2 * static_cast<int>(chosen.size());
    offsets.resize(static_cast<size_t>(last), kNone);
    // Has to be called right before an object's body is added, as it records the current end of
    // pdf as the object's offset.
    auto begin = [&](int n) {
        offsets[static_cast<size_t>(n)] = pdf.size();
        appendObjectNumber(pdf, n);
        pdf += " 0 obj\n";
    };
    std::string kids;
    for (size_t k = 0; k < chosen.size(); ++k) {
        const int stream = nextObject_ + 2 * static_cast<int>(k), page = stream + 1;
        begin(stream);
        // The length counts the values alone, not the newline written before "endstream".
        pdf += "<< /Length " + std::to_string(streams[k].size()) + " >>\nstream\n";
        pdf += streams[k];
        pdf += "\nendstream\nendobj\n";
        begin(page);
        pdf += "<< /Type /Page\n   /Parent " + std::to_string(pagesObject_) + " 0 R\n   /MediaBox [ 0 0 ";
        appendPdfNumber(pdf, widthPt_);
        pdf += ' ';
        appendPdfNumber(pdf, heightPt_);
        // A reader runs the three streams as one, so the order matters: save the state, draw the
        // blank, restore the state and write the values.
        pdf += " ]\n   /Contents [ " + std::to_string(openObject_) + " 0 R " +
               std::to_string(blankStreams_[chosen[k]]) + " 0 R " + std::to_string(stream) + " 0 R ]\n";
        pdf += "   /Group << /Type /Group /S /Transparency /I true /CS /DeviceRGB >>\n   /Resources " +
               std::to_string(resourcesObject_) + " 0 R\n>>\nendobj\n";
        kids += std::to_string(page) + " 0 R ";
    }
    // This and the next two objects reuse the numbers cairo gave them, filling gaps left in
    // fixed_.
    begin(pagesObject_);
    pdf += "<< /Type /Pages\n   /Kids [ " + kids + "]\n   /Count " + std::to_string(chosen.size()) + "\n>>\nendobj\n";
    begin(catalogObject_);
    pdf += "<< /Type /Catalog\n   /Pages " + std::to_string(pagesObject_) + " 0 R\n>>\nendobj\n";
    begin(infoObject_);
    pdf += "<< /Creator (vevevez)\n";
    if (!options.title.empty()) pdf += "   /Title " + utf16Hex(rt::cp852ToUtf8(options.title)) + "\n";
    if (!options.subject.empty()) pdf += "   /Subject " + utf16Hex(rt::cp852ToUtf8(options.subject)) + "\n";
    pdf += ">>\nendobj\n";
    // Taken before the table is added; startxref has to point at its first byte.
    const size_t xref = pdf.size();
    // Entry 0 is the head of the list of free objects, by convention with generation 65535. The
    // count includes it.
    pdf += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (size_t n = 1; n < offsets.size(); ++n) {
        // Numbers dropped in build() and not written again need an entry too, since the table is
        // one unbroken run; they are marked free.
        if (offsets[n] == kNone) pdf += "0000000000 00000 f \n";
        else appendXrefEntry(pdf, offsets[n]);
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size()) + "\n   /Root " + std::to_string(catalogObject_) +
           " 0 R\n   /Info " + std::to_string(infoObject_) + " 0 R\n>>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return pdf;
}

}  // namespace document
