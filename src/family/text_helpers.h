#pragma once
// Text and file-name helpers of the family: aligning and centring texts,
// cleaning a file name, making sure of a directory, copying a file under
// a longer name.

#include <string>
#include <string_view>

namespace family {

// ROWNAJ_L(text, width): padded with blanks or cut to the width.
std::string fitToWidth(std::string_view text, int width);
// CENTR(text, width): the trimmed text centred in the width (an odd blank
// goes to the right); a longer text is cut to the width.
std::string centredText(std::string_view text, int width);

// STRZER(n, width): the whole number n in `width` digits with leading
// zeros (STRZER(3, 2) is "03"); a negative number keeps its sign in front
// of the zeros, a wider one is written whole.
std::string zeroPadded(double n, int width);

// CZYSC_TEXT(file name): a name that can only ever name a file inside the
// directory it is joined to: path separators ("\", "/", ":"), control
// bytes and the characters no file name may hold (* ? " < > |) are dropped,
// runs of dots become one dot and leading dots go, so "." and ".." can
// never come out.  Blanks at both ends go; an empty result is "_".
std::string cleanFileName(std::string_view name);

// SPRAWDZ_KAT(dir): true when the directory exists or could be made
// (parents included).  A blank directory is refused.  `dir` is a DOS path
// (mapped through rt::Path).
bool ensureDirectory(std::string_view dosDir);

// LONG_COPY(dir1, name1, dir2, name2): copies dir1+name1 to dir2+name2,
// replacing an earlier file of that name (through a temporary file and a
// rename, so a failed copy never leaves half a file); true on success.
// Both names go through cleanFileName first, so neither can leave its
// directory.
bool longCopy(std::string_view dir1, std::string_view name1, std::string_view dir2, std::string_view name2);

}  // namespace family
