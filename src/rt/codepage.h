#pragma once
// Code pages and the backquote letter notation.
//
// Stored texts are code-page-852 bytes; UTF-8 exists only at the edges (the
// terminal, XML files, PDF text).  Program literals and many stored texts
// write a Polish letter as its base letter followed by a backquote
// ("Pl`atnik"); fromBackquote turns that into 852 bytes (the base of _P) and
// toBackquote turns 852 back into the notation.
//
// Code page 437 matters only for printers: the box-drawing variables hold
// 437 line-drawing bytes, eleven of which are letters in 852.  On screen we
// always show 852; a caller that sends bytes to a 437 printer, or wants to
// show what such a printer prints, uses the cp437 mapping.

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// ---- single characters ----------------------------------------------------

// The Unicode character of a code-page byte (every byte maps; 0x00..0x1F and
// 0x7F map to themselves, as the screen shows control bytes as they are).
char32_t cp852ToUnicode(uint8_t byte);
char32_t cp437ToUnicode(uint8_t byte);

// The code-page byte of a Unicode character; -1 when the page has none.
int unicodeToCp852(char32_t cp);
int unicodeToCp437(char32_t cp);

// ---- whole texts ------------------------------------------------------------

std::string cp852ToUtf8(std::string_view bytes);
std::string cp437ToUtf8(std::string_view bytes);

// UTF-8 to code page 852, as for input typed at the terminal: a character
// the page lacks, and every malformed UTF-8 sequence, becomes `unmappable`.
std::string utf8ToCp852(std::string_view utf8, char unmappable = '?');
std::string utf8ToCp437(std::string_view utf8, char unmappable = '?');

// Decodes one UTF-8 character at text[pos], advancing pos.  A malformed or
// truncated sequence consumes one byte and gives U+FFFD; at the end of the
// text it gives U+FFFD and leaves pos.
char32_t decodeUtf8(std::string_view text, size_t& pos);
// Appends the UTF-8 form of cp (U+FFFD for a value that is no character).
void appendUtf8(std::string& out, char32_t cp);

// ---- the backquote notation ---------------------------------------------------

// The 852 byte of a letter in the notation: base letter ('a', 'c', 'e', 'l',
// 'n', 'o', 's', 'x', 'z' and their capitals) followed by a backquote;
// -1 when the base letter takes no backquote.  x` is ż, z` is ź.
int backquoteLetter(char base);

// "Pl`atnik" -> "Płatnik" in 852.  A backquote after any other character,
// and a trailing one, stays as it is.
std::string fromBackquote(std::string_view text);
// A stored text as a column of the screen: converted first, then padded
// with blanks or cut to `width` characters as shown.  Padding the stored
// text instead leaves a column one short for every Polish letter.
std::string fromBackquoteColumn(std::string_view text, size_t width);
// The same two, appended to `out` (a line made of several columns).
void appendFromBackquote(std::string& out, std::string_view text);
void appendFromBackquoteColumn(std::string& out, std::string_view text, size_t width);
// The inverse: each of the eighteen Polish letters of 852 becomes its base
// letter and a backquote; every other byte stays.
std::string toBackquote(std::string_view text852);

// ---- case of 852 texts ----------------------------------------------------------

// ASCII letters and the Polish letters of 852 change case; other bytes stay.
uint8_t upper852(uint8_t byte);
uint8_t lower852(uint8_t byte);
std::string upper852(std::string_view text);
std::string lower852(std::string_view text);
// The same on bytes in place (an expression's UPPER on the text it builds).
void upper852InPlace(char* text, size_t n);
void lower852InPlace(char* text, size_t n);
// A letter of 852 (ASCII or Polish).
bool isAlpha852(uint8_t byte);

}  // namespace rt
