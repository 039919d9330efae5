#pragma once
// The family's text-template printer STR_DEKL: one page of a declaration's
// text print, filled from the run's box vector `dane` through the template
// data/text/<CODE>.txt.  A thin front over document::fillTextPage: the
// templates' folder comes from the family, the number picture from the run.

#include <string>

#include "document/text_template.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace family::screen {

// The host folder of the text templates (data/text by default).
void setTextTemplateDir(std::string hostDir);
const std::string& textTemplateDir();

// The page's text (code page 852, lines joined with LF); true when the
// template has no such page; false when the template is missing or
// malformed (a malformed one is also shown in a message box).  Numbers
// are laid out with `picture`; `displayTexts` shows the cells' texts with
// their Polish letters; `margin` blanks go in front of every line.
rt::Value declarationPage(const std::string& code, int page, const rt::Array& cells, const std::string& picture,
                          bool displayTexts = true, int margin = 0);

// Whether the template of `code` is there and well formed (nothing is
// shown either way).
bool textTemplateReady(const std::string& code);

// The page straight onto the open print device, as the device prints the
// text declarationPage gives: a missing or malformed template prints the
// line that says so, a page the template lacks an empty line.  Nothing
// when no device is open.
void printDeclarationPage(const std::string& code, int page, const rt::Array& cells, const std::string& picture,
                          bool displayTexts = true, int margin = 0);

// STR_DEKL(code, page, picture, displayTexts, margin), reading `dane` by name.
void registerTextPage(rt::Functions& f);

}  // namespace family::screen
