#pragma once
// Pictures of input fields: a function part ("@!", "@R",
// "@S35", "@K", "@Z", "@D", "@E", combined as in "@S48@!" or "@R! ") and a
// template ("999 999 999.99", "99-999", "!!!!").
//
// Template characters: 9 a digit (and a sign in a number), # a digit, blank
// or sign, X anything, ! anything in upper case, A a letter, N a letter or
// digit, L a logical (T/F/Y/N), Y Y or N.  Every other character is shown as
// it stands: with @R it is only shown, without @R it is part of a text's
// value.  In a number "." is the decimal point and "," a thousands mark
// shown only after a digit.

#include <string>
#include <string_view>

#include "rt/value.h"

namespace tui {

struct Picture {
    bool upper = false;           // @!
    bool insertLiterals = false;  // @R
    bool clearOnType = false;     // @K
    bool blankZero = false;       // @Z
    bool dateFormat = false;      // @D
    bool european = false;        // @E
    int scroll = 0;               // @S<n>: shown in n columns
    std::string mask;             // the template; empty when none

    static Picture parse(std::string_view text);
};

// Whether a template character takes input.
bool isMaskChar(char c);
// Whether the template character accepts the byte in a field of the type
// (the platform's type letter: C, N, D, L).  For "!" and @! the caller
// turns the byte to upper case.
bool maskAccepts(char maskChar, uint8_t byte, char type);

// Why the template character refuses the byte (display text naming the
// byte and what the field takes); empty when it accepts it.
std::string maskRefusal(char maskChar, uint8_t byte, char type);

// The template a number, date or logical gets when its picture has none.
std::string defaultMask(const rt::Value& v, const Picture& p);

// The text an input field shows for a value with its picture (the same
// layout as TRANSFORM, rt::transform, for the pictures fields take).
std::string fieldText(const rt::Value& v, std::string_view picture);
std::string transformNumber(double n, const Picture& p);

// Dates in the SET DATE format (rt::settings().dateFormat): "dd.mm.yyyy".
std::string dateToText(rt::Date d);
// The empty date for a text of blanks; false when the text is no date.
bool textToDate(std::string_view text, rt::Date& out);
// The template of the date format: its letters as 9s ("99.99.9999").
std::string dateMask();

}  // namespace tui
