#pragma once
// An official form's blank drawn once: the lines, boxes and captions of
// every page as finished PDF content, with fonts that carry every character
// a cell can hold.  A form is then put together from those bytes and a
// short stream of its values, with no drawing and no font work of its own:
// a run that prints a form for thousands of employees draws the blank once.
//
// The blank is drawn by cairo (the same marks as document::drawFormPdf draws)
// together with a page of every character of code page 852 that is not a
// box-drawing sign, in the regular face, so that cairo's font subsets hold
// them all; that page is left out of the forms.  The values
// are then written as PDF text in those fonts: a character the fonts lack
// makes render() answer nothing, and the caller draws that form whole.
// The blank and the fonts are compressed once, by cairo; a form's own
// streams, a few kilobytes of values, are left as they are: deflating them
// would cost more time than the smaller file saves.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/form_layout.h"
#include "document/form_renderer.h"

namespace document {

// A number in a form's content stream: as printf's "%.3f" writes it, less
// its trailing zeros ("12.5", "0", "-3.125"); under a half thousandth 0.
void appendPdfNumber(std::string& out, double v);

class FormTemplate {
public:
    // The blank of the layout at the printing origin; nullptr when cairo
    // cannot draw it or its PDF is not as this reader expects.
    static std::shared_ptr<const FormTemplate> build(const FormLayout& layout, double originXmm, double originYmm);

    // The PDF of the chosen pages (options.pages; empty: all) filled from
    // the cells.  nullopt when a page is not in the layout or a value holds
    // a character the fonts lack.  The origin of `options` is the one the
    // template was built for.
    std::optional<std::string> render(const rt::Array& cells, const FormRenderOptions& options) const;

    struct Glyph {
        int font = 0;       // index into fonts_
        unsigned code = 0;  // the byte (simple font) or the CID (Type0 font)
        double width = 0;   // advance in 1/1000 of the font size
    };
    struct Font {
        std::string name;  // the resource name, "f-0-0"
        bool cid = false;  // a Type0 font, two-byte codes
    };

private:
    FormTemplate() = default;

    std::string family_;            // the layout's font family
    std::vector<int> pageNumbers_;  // the layout's pages in file order
    double originXmm_ = 0, originYmm_ = 0;
    double widthPt_ = 0, heightPt_ = 0;
    std::string fixed_;            // the objects every form shares, from its first byte on
    std::vector<size_t> offsets_;  // offset in fixed_ of each object number; npos: not in it
    int pagesObject_ = 0, catalogObject_ = 0, infoObject_ = 0, resourcesObject_ = 0, openObject_ = 0;
    int nextObject_ = 0;             // the first number free for a form's own objects
    std::vector<int> blankStreams_;  // per layout page: its blank's content stream
    std::vector<FormPage> values_;   // per layout page: the fields the cells fill
    std::vector<Font> fonts_;
    std::map<char32_t, Glyph> regular_, bold_;
};

}  // namespace document
