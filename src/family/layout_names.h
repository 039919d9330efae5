#pragma once
// The forms as the clerk knows them.  A layout code ("M27", "R11", "B6")
// names the official form and the text template of one edition; a message
// names the form and edition instead ("PIT-11 (wzo`r 27)"), which the form
// runs register from their edition tables when the program starts.

#include <string>
#include <string_view>

namespace family {

// Registers the clerk's name (stored notation) of a layout.
void nameLayout(std::string_view code, std::string storedName);
// The clerk's name of a layout (stored notation); the code as it stands
// when no form registered it.
std::string layoutName(std::string_view code);
// The name of an edition of a form as the menu shows it: the form and the
// edition's number in two digits ("PIT-8C (wzo`r 07)").
std::string editionName(std::string_view form, int number);

}  // namespace family
