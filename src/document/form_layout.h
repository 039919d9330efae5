#pragma once
// The layout of an official form (data/forms/<CODE>.txt): where each cell of
// a run's box vector goes on which page, and how it is written there.
//
// The layout is data, one file per template code ("M25"); its format is in
// docs/FORM_LAYOUTS.md.  Positions are millimetres from the top left corner
// of the page, y being the text's baseline; font sizes are points.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rt/status.h"

namespace document {

enum class FieldKind {
    Text,      // the cell's value as text, aligned in its width
    Amount,    // an amount: złoty (and grosze in a box of their own when gx is given)
    Tick,      // a cross when the cell holds "@" and the field's option number
    Comb,      // one character per box of a comb
    Label,     // a fixed text of the layout, no cell
    Prepared,  // the date the form was prepared (FormRenderOptions::prepared), no cell
    Line,      // a line of the form's drawing
    Rect,      // a rectangle of the form's drawing
    Strike,    // a line through a word of the form when the cell is not blank
};

enum class Align { Left, Center, Right };

struct FormField {
    FieldKind kind = FieldKind::Text;
    int cell = 0;           // 1-based cell of the box vector (0 for drawings and labels)
    double x = 0, y = 0;    // mm
    double w = 0, h = 0;    // mm: width (text, amount złoty box, rect), height (rect)
    double x2 = 0, y2 = 0;  // mm: end of a line
    double size = 10;       // font size in points
    Align align = Align::Left;
    bool bold = false;
    double gx = -1, gw = 0;  // amount: the grosze box (gx < 0: none, write "1 234,56")
    int groszeCell = 0;      // amount: the cell that holds the grosze (0: the amount's own fraction)
    bool whole = false;      // amount: whole złoty only, no grosze
    int firstCell = 0;       // text: a cell shown instead of `cell` when it is not empty
    std::string blank;       // text, comb: a value (blanks around ignored) that shows as nothing
    int option = 0;          // tick: the option number the cross stands for
    double pitch = 0;        // comb: distance of two boxes, mm
    int boxes = 0;           // comb: number of boxes
    double lineWidth = 0.3;  // line, rect, strike: mm
    std::string text;        // label: UTF-8
};

struct FormPage {
    int number = 0;
    std::vector<FormField> fields;
};

struct FormLayout {
    double widthMm = 210, heightMm = 297;  // A4 unless the layout says otherwise
    std::string font = "DejaVu Sans";
    std::vector<FormPage> pages;

    const FormPage* page(int number) const;

    static rt::Result<FormLayout> parse(std::string_view text);
    static rt::Result<FormLayout> load(const std::filesystem::path& file);
};

}  // namespace document
