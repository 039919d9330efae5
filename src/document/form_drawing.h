#pragma once
// The cairo side of the official-form renderer, shared by the form drawn
// whole (form_renderer.cpp) and the blank drawn once (form_template.cpp).

#include <cairo.h>

#include <string>
#include <vector>

#include "document/form_renderer.h"

namespace document {

// Draws the marks in the layout's font family, black, in mm on a surface in
// points (the caller sets the printing origin).
void drawFormMarks(cairo_t* cr, const std::string& font, const std::vector<FormMark>& marks);

// cairo's write function for a PDF kept in memory: `closure` is a
// std::string the bytes are appended to.
cairo_status_t appendPdfBytes(void* closure, const unsigned char* data, unsigned int length);

}  // namespace document
