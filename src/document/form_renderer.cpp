/*
 * Turns a form layout and a run's cells into a PDF held in memory, and can write that PDF to
 * several files. Cell values first become text, then each page's fields become marks in
 * millimetres, and only the drawing step converts these to points and calls cairo. Cairo hands its
 * output to a callback that appends it to one string, which is complete only once the surface has
 * been finished. Drawing comes before the first write, so a drawing failure touches no target.
 */
#include "document/form_renderer.h"
#include "document/form_drawing.h"

#include <cmath>
#include <cstdlib>

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdio>
#include <memory>

#include "document/atomic_writes.h"
#include "document/cairo_loader.h"
#include "document/xml_export.h"
#include "rt/codepage.h"
#include "rt/numfmt.h"

namespace document {

namespace fs = std::filesystem;

namespace {

// An inch is 72 points or 25.4 mm, so a page 210 mm wide is about 595.28 points.
constexpr double kPtPerMm = 72.0 / 25.4;

std::string rtrim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

std::string trimBoth(std::string s) {
    s = rtrim(std::move(s));
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

// Cell numbers start at 1. Number 0, which drawings and labels carry, and numbers past the end
// give a shared nil value; it is static so that the returned reference stays valid.
const rt::Value& cellAt(const rt::Array& cells, int n) {
    static const rt::Value nil;
    return n >= 1 && static_cast<size_t>(n) <= cells.size() ? cells[static_cast<size_t>(n) - 1] : nil;
}

std::string dateText(rt::Date d) {
    if (d.empty()) return {};
    int y, m, dd;
    d.ymd(y, m, dd);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", dd, m, y);
    return buf;
}

// UTF-8 characters of a text, one string each.
std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t start = pos;
        rt::decodeUtf8(s, pos);
        out.push_back(s.substr(start, pos - start));
    }
    return out;
}

}  // namespace

// Text loses blanks at its end but keeps those in front, so an indent made by the run survives.
std::string formCellText(const rt::Value& v) {
    switch (v.type()) {
        case rt::Value::Type::Text: return rt::cp852ToUtf8(rtrim(v.asText()));
        case rt::Value::Type::Number: {
            auto t = formatXmlNumber(v.asNum(), -1);
            // A number that cannot be formatted shows as stars, so that the reader sees a value is
            // there.
            if (!t) return "***";
            std::string s = *t;
            size_t dot = s.find('.');
            if (dot != std::string::npos) s[dot] = ',';
            return s;
        }
        case rt::Value::Type::Date: return dateText(v.asDate());
        case rt::Value::Type::Logical: return v.asBool() ? "X" : "";
        default: return {};
    }
}

// The grosze of a pair's second cell as two digits ("05"); a text as it
// stands; anything else nothing.
std::string groszeText(const rt::Value& g) {
    if (g.isText()) return trimBoth(rt::cp852ToUtf8(g.asText()));
    // Infinity and NaN must go before lround, whose result for them is unspecified.
    if (!g.isNumber() || !std::isfinite(g.asNum())) return {};
    // The sign is dropped here, as formMarks puts it in front of the złoty: -25 gives "25" and 5
    // gives "05".
    long n = std::labs(std::lround(g.asNum())) % 100;
    char buf[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
    return buf;
}

AmountParts formAmountParts(const rt::Value& v) {
    if (v.isText()) return {trimBoth(rt::cp852ToUtf8(v.asText())), {}};
    if (!v.isNumber()) return {};
    auto t = formatXmlNumber(v.asNum(), 2);
    if (!t) return {"***", {}};
    size_t dot = t->find('.');
    // 1234.05 is cut at the point into "1 234" and "05"; thousands are grouped in the whole part
    // only.
    return {rt::groupThousands(t->substr(0, dot)), t->substr(dot + 1)};
}

namespace {

bool negativeNumber(const rt::Value& v) { return v.isNumber() && v.asNum() < 0; }

// Whole złoty of an amount, rounded half away from zero, with thousands
// separated: the advances of the form are printed so.
std::string wholeZloty(const rt::Value& v) {
    if (v.isText()) return trimBoth(rt::cp852ToUtf8(v.asText()));
    if (!v.isNumber()) return {};
    auto t = formatXmlNumber(v.asNum(), 0);
    return t ? rt::groupThousands(*t) : std::string("***");
}

}  // namespace

namespace {

// A number written as the form writes it reads zero: "0" or "-0", with no
// grosze or "00".
bool readsZero(const std::string& zloty, const std::string& grosze) {
    // Judges the written text, not the number, so a small amount that is written as 0,00 counts as
    // zero too.
    return (zloty == "0" || zloty == "-0") && (grosze.empty() || grosze == "00");
}

}  // namespace

// Marks come out in the order of the fields, and a field with nothing to show leaves none. Lines
// and rectangles of the layout do not depend on the cells.
std::vector<FormMark> formMarks(const FormPage& page, const rt::Array& cells, rt::Date prepared, bool zeroValues) {
    std::vector<FormMark> marks;
    auto text = [&](const FormField& f, double x, double w, Align a, std::string s) {
        // Empty text is dropped here, so the cases below may pass on an empty value without a test
        // of their own.
        if (s.empty()) return;
        FormMark m;
        m.x = x;
        m.y = f.y;
        m.w = w;
        m.size = f.size;
        m.bold = f.bold;
        m.align = a;
        m.text = std::move(s);
        marks.push_back(std::move(m));
    };
    // A value equal to the field's blank text (a placeholder of the run)
    // shows as nothing.
    auto shown = [](const FormField& f, std::string s) {
        // The comparison ignores blanks around the value, but a value that does show is returned
        // with its blanks.
        if (!f.blank.empty() && trimBoth(s) == f.blank) s.clear();
        return s;
    };
    for (const FormField& f : page.fields) {
        const rt::Value* cell = &cellAt(cells, f.cell);
        // The other cell wins as soon as it would show something. This is settled before the
        // switch, so it applies to each kind that reads the cell.
        if (f.firstCell > 0 && !formCellText(cellAt(cells, f.firstCell)).empty()) cell = &cellAt(cells, f.firstCell);
        const rt::Value& v = *cell;
        switch (f.kind) {
            case FieldKind::Text: {
                std::string s = formCellText(v);
                // Only a number is left out as zero; a text cell holding "0" was laid out by the
                // run and still shows.
                if (!zeroValues && v.isNumber() && readsZero(s, {})) break;
                text(f, f.x, f.w, f.align, shown(f, std::move(s)));
                break;
            }
            case FieldKind::Amount: {
                if (f.whole) {
                    std::string s = wholeZloty(v);
                    if (!zeroValues && !v.isText() && readsZero(s, {})) break;
                    text(f, f.x, f.w, Align::Right, s);
                    break;
                }
                AmountParts p = formAmountParts(v);
                // The runs keep most amounts as a pair of cells (whole złoty,
                // grosze): the grosze then come from their own cell, and so may
                // the sign, when the złoty of a negative amount are 0.
                if (f.groszeCell > 0 && !v.isText()) {
                    const rt::Value& g = cellAt(cells, f.groszeCell);
                    p.grosze = groszeText(g);
                    // Złoty of 0 with grosze of -25 become "-0" and "25". A złoty part that
                    // already has its minus gets no second one.
                    if (negativeNumber(g) && !p.zloty.empty() && p.zloty[0] != '-') p.zloty = "-" + p.zloty;
                }
                // With no złoty text the field stays empty, even if the grosze cell holds
                // something.
                if (p.zloty.empty()) break;
                if (!zeroValues && !v.isText() && readsZero(p.zloty, p.grosze)) break;
                // With no box for the grosze both parts go into one text, such as "1 234,56"; with
                // no grosze the złoty stand alone, without a comma.
                if (f.gx < 0 || p.grosze.empty()) {
                    if (!p.grosze.empty()) p.zloty += "," + p.grosze;
                    text(f, f.x, f.w, Align::Right, p.zloty);
                    break;
                }
                text(f, f.x, f.w, Align::Right, p.zloty);
                // The comma the official form prints between the two boxes.
                double right = f.x + f.w;
                // The comma sits in the middle of the gap: a złoty box ending at 50 mm and a
                // grosze box at 54 mm put it at 52. If the boxes touch or overlap, max keeps it at
                // the end of the złoty box. Width 0 centres it on that point.
                text(f, right + std::max(0.0, f.gx - right) / 2, 0, Align::Center, ",");
                // Without a width, centring would put half of the digits left of gx, so they start
                // at gx instead.
                text(f, f.gx, f.gw, f.gw > 0 ? Align::Center : Align::Left, p.grosze);
                break;
            }
            case FieldKind::Prepared: text(f, f.x, f.w, f.align, dateText(prepared)); break;
            case FieldKind::Tick:
                // The cross needs a text cell: for option 3 it must hold "@3", blanks around it
                // ignored. Several fields can share one cell, and the one whose option matches
                // gets the cross.
                if (v.isText() && trimBoth(v.asText()) == "@" + std::to_string(f.option))
                    text(f, f.x, 0, Align::Center, "X");
                break;
            case FieldKind::Comb: {
                // Characters beyond the comb are still written, past its end:
                // a form that shows too much is better than one that hides data.
                auto chars = utf8Chars(trimBoth(shown(f, formCellText(v))));
                // Each character is centred in its box: with x 20 and pitch 5 the third one is at
                // 20 + 10 + 2.5 = 32.5 mm.
                for (size_t i = 0; i < chars.size(); ++i)
                    text(f, f.x + f.pitch * static_cast<double>(i) + f.pitch / 2, 0, Align::Center, chars[i]);
                break;
            }
            case FieldKind::Label: text(f, f.x, f.w, f.align, f.text); break;
            case FieldKind::Line: {
                FormMark m;
                m.kind = FormMark::Kind::Line;
                m.x = f.x, m.y = f.y, m.x2 = f.x2, m.y2 = f.y2, m.lineWidth = f.lineWidth;
                marks.push_back(m);
                break;
            }
            case FieldKind::Rect: {
                FormMark m;
                m.kind = FormMark::Kind::Rect;
                m.x = f.x, m.y = f.y, m.w = f.w, m.h = f.h, m.lineWidth = f.lineWidth;
                marks.push_back(m);
                break;
            }
            case FieldKind::Strike: {
                // The run marks the word that does not apply ("niepotrzebne
                // skreślić") by filling the cell; the form strikes it through.
                if (trimBoth(formCellText(v)).empty()) break;
                FormMark m;
                m.kind = FormMark::Kind::Line;
                m.x = f.x, m.y = f.y, m.x2 = f.x + f.w, m.y2 = f.y, m.lineWidth = f.lineWidth;
                marks.push_back(m);
                break;
            }
        }
    }
    return marks;
}

// Cairo calls this many times with pieces of the file. The closure must be a std::string that
// outlives the surface, and the length is passed because PDF data may contain zero bytes.
cairo_status_t appendPdfBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The mark's y is the baseline, and x is moved according to the alignment within the mark's width.
void drawText(cairo_t* cr, const std::string& font, const FormMark& m) {
    cairo_select_font_face(cr, font.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           m.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    double size = m.size;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, m.text.c_str(), &ext);
    double width = m.w * kPtPerMm;
    // A value wider than its box is set smaller so that all of it shows.
    if (width > 0 && ext.x_advance > width) {
        size = size * width / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, m.text.c_str(), &ext);
    }
    double x = m.x * kPtPerMm;
    // For width 0 this moves the start back by half the text's length, so x becomes its middle.
    if (m.align == Align::Center) x += (width - ext.x_advance) / 2;
    else if (m.align == Align::Right) x += width - ext.x_advance;
    cairo_move_to(cr, x, m.y * kPtPerMm);
    cairo_show_text(cr, m.text.c_str());
}

}  // namespace

// Draws in the colour and under the translation the caller has set on the context. Later marks
// cover earlier ones.
void drawFormMarks(cairo_t* cr, const std::string& font, const std::vector<FormMark>& marks) {
    for (const FormMark& m : marks) {
        switch (m.kind) {
            case FormMark::Kind::Text: drawText(cr, font, m); break;
            case FormMark::Kind::Line:
                // The width stays set in the context from mark to mark, so each line and rectangle
                // sets its own.
                cairo_set_line_width(cr, m.lineWidth * kPtPerMm);
                cairo_move_to(cr, m.x * kPtPerMm, m.y * kPtPerMm);
                cairo_line_to(cr, m.x2 * kPtPerMm, m.y2 * kPtPerMm);
                cairo_stroke(cr);
                break;
            case FormMark::Kind::Rect:
                cairo_set_line_width(cr, m.lineWidth * kPtPerMm);
                cairo_rectangle(cr, m.x * kPtPerMm, m.y * kPtPerMm, m.w * kPtPerMm, m.h * kPtPerMm);
                cairo_stroke(cr);
                break;
        }
    }
}

rt::Result<std::string> drawFormPdf(const FormLayout& layout, const rt::Array& cells,
                                    const FormRenderOptions& options) {
    auto fail = [](const std::string& why) { return rt::Status::fail(why); };
    // Page numbers are looked up before cairo starts, so an unknown page fails with nothing drawn.
    // The pointers refer to the caller's layout, which must stay unchanged until the drawing is
    // done.
    std::vector<const FormPage*> pages;
    if (options.pages.empty()) {
        for (const auto& p : layout.pages) pages.push_back(&p);
    } else {
        for (int n : options.pages) {
            const FormPage* p = layout.page(n);
            if (!p) return fail(rt::fromBackquote("Formularz nie ma strony ") + std::to_string(n));
            pages.push_back(p);
        }
    }

    waitForCairo();
    // Declared before the surface so that it is destroyed after it: on an early return, destroying
    // the surface can still send bytes here.
    std::string pdf;
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_pdf_surface_create_for_stream(
        appendPdfBytes, &pdf, layout.widthMm * kPtPerMm, layout.heightMm * kPtPerMm));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return fail(rt::fromBackquote("Nie mox`na rozpocza`c` pliku PDF"));
    if (!options.title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, rt::cp852ToUtf8(options.title).c_str());
    // This is the entry that readFormPdfSubject looks for in the finished file.
    if (!options.subject.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT,
                                       rt::cp852ToUtf8(options.subject).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "vevevez");
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    for (const FormPage* page : pages) {
        // Saving and restoring around each page keeps the origin from adding up: without it an
        // offset of 2 mm would be 4 mm on the second page.
        cairo_save(cr.get());
        cairo_translate(cr.get(), options.originXmm * kPtPerMm, options.originYmm * kPtPerMm);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        drawFormMarks(cr.get(), layout.font, formMarks(*page, cells, options.prepared, options.zeroValues));
        cairo_restore(cr.get());
        cairo_show_page(cr.get());
    }
    // A cairo context keeps its first error and ignores later drawing, so one check after the loop
    // covers every page.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return fail(rt::fromBackquote("Bl`a`d rysowania formularza: ") +
                    cairo_status_to_string(cairo_status(cr.get())));
    cr.reset();
    // Finishing writes the remaining objects, the cross-reference table and the trailer, so the
    // string is not a valid PDF before this. Errors from that last output show up only in the
    // status read afterwards.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return fail(rt::fromBackquote("Bl`a`d zapisu pliku PDF"));
    surface.reset();
    return pdf;
}

// The PDF is drawn once, so the targets get identical bytes. Writing stops at the first target
// that fails; those before it keep their new file and those after it are not touched.
rt::Status renderFormPdf(const FormLayout& layout, const rt::Array& cells, const FormRenderOptions& options,
                         const std::vector<fs::path>& targets) {
    auto pdf = drawFormPdf(layout, cells, options);
    if (!pdf) return pdf.status();
    for (const auto& t : targets)
        if (rt::Status s = writeFileAtomically(t, *pdf); !s) return s;
    return {};
}

}  // namespace document
