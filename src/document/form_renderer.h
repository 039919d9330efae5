#pragma once
// The official form as a PDF: a layout (form_layout.h) filled from a run's
// box vector, drawn with cairo in the DejaVu fonts (cairo embeds only the
// glyphs used).  Texts go from code page 852 to UTF-8.
//
// What goes on a page is worked out first, as marks (formMarks), and only
// then drawn; the marks are what the tests look at.

#include <filesystem>
#include <string>
#include <vector>

#include "document/form_layout.h"
#include "rt/value.h"

namespace document {

// One thing drawn on a page.
struct FormMark {
    enum class Kind { Text, Line, Rect } kind = Kind::Text;
    double x = 0, y = 0;    // mm; for text the baseline's anchor (see align)
    double w = 0, h = 0;    // text: the width it must fit in (0: any); rect size
    double x2 = 0, y2 = 0;  // line end
    double size = 10;       // points
    bool bold = false;
    Align align = Align::Left;  // left: x is the start; center: the middle of w; right: x + w is the end
    double lineWidth = 0.3;
    std::string text;  // UTF-8
};

// The cell's value as a form shows it: a text right-trimmed in UTF-8; a
// number whole when it is, else with two decimals and a comma; a date as
// dd.mm.yyyy; a true logical as "X"; nil, false and arrays as nothing.
std::string formCellText(const rt::Value& v);

// An amount split for the złoty and grosze boxes ("1 234" and "05").  A cell
// that holds text is taken as already laid out: the whole text, no grosze.
struct AmountParts {
    std::string zloty, grosze;
};
AmountParts formAmountParts(const rt::Value& v);

// The marks of one page filled from the box vector (1-based cells: cell n is
// cells[n - 1]; a cell beyond the vector is empty); `prepared` is the date
// the form was prepared (empty: none shown).
//
// An amount kept as a pair (whole złoty, grosze) is written as the official
// form prints it: the złoty, a comma, the two grosze digits.  Its sign is
// the pair's: -0.25 kept as 0 and -25 shows "-0", ",", "25".
//
// Without `zeroValues` a value that is zero is left out: an amount that
// would read 0 (0,00), and a number in a text field that would read 0.
std::vector<FormMark> formMarks(const FormPage& page, const rt::Array& cells, rt::Date prepared = {},
                                bool zeroValues = true);

struct FormRenderOptions {
    std::string title;  // the PDF's title, code page 852 (already converted for display)
    // The PDF's subject, the same way (document::formCopySubject: whose
    // form it is, which a later run reads back); empty: none.
    std::string subject;
    rt::Date prepared;       // the date the form was prepared; empty: none
    std::vector<int> pages;  // pages to draw, in this order; empty: every page of the layout
    bool zeroValues = true;  // false: values that are zero are left empty (see formMarks)
    // The printing origin: every mark moves right and down by these (mm),
    // so that a printer that pulls the paper askew still hits the boxes.
    double originXmm = 0;
    double originYmm = 0;
};

// The PDF of the chosen pages drawn with cairo; a failure when a page is not
// in the layout or cairo fails.
rt::Result<std::string> drawFormPdf(const FormLayout& layout, const rt::Array& cells, const FormRenderOptions& options);

// Draws the chosen pages and writes the same PDF to every target (the print
// file, the PDF copy), each atomically.  A failure when a page is not in
// the layout, cairo fails or a file cannot be written; no target is then
// left half written.
rt::Status renderFormPdf(const FormLayout& layout, const rt::Array& cells, const FormRenderOptions& options,
                         const std::vector<std::filesystem::path>& targets);

}  // namespace document
