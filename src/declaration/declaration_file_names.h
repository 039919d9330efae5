#pragma once
// The names of electronic-declaration files (EDFNAME) and the year
// directory below `pl_edkat` (KAT_ROK).

#include <string>
#include <string_view>

#include "declaration/dispatch_table.h"

namespace declaration {

// EDFNAME: the name without extension of a declaration file of `form`,
// in the stored notation (the writer converts it).  Short names have at
// most eight characters; the employee's texts matter only for a form named
// after the taxpayer.  The enterprise's names read `p_przds` and the open
// PRZEDS record (`skrot`).
std::string fileName(const DeclarationForm& form, bool shortName, std::string_view surname, std::string_view firstName,
                     std::string_view identifier);
// EDFNAME by name: the form of a registered edition whose type is
// `formType`; "????" for a type no form registered.
std::string fileNameOfType(std::string_view formType, bool shortName, std::string_view surname,
                           std::string_view firstName, std::string_view identifier);

// The identification a long name carries: `id` (the PESEL, or the foreign
// number) as given; when it is blank, the NIP's digits instead, so that two
// taxpayers of the same name without a PESEL never share one file.
std::string nameIdentifier(std::string_view id, std::string_view nip);

// The long file name of a declaration or of its PDF copy: EDFNAME's long
// name with the letters of the stored notation converted, `extension`
// (".xml", ".pdf") appended, cleaned for use as a file name.  The XML and
// its copy are named alike.
std::string longFileName(const DeclarationForm& form, std::string_view surname, std::string_view firstName,
                         std::string_view identifier, std::string_view extension);

// KAT_ROK: sets `dir` to `pl_edkat`\<year>\[<sub>\] and makes the missing
// directories; true when the last of them exists.  A failure is shown.
// A blank `pl_edkat` is refused rather than taken as the root of the disk,
// and so is a year that does not fit four digits.
bool makeYearDirectory(double year, std::string& dir, std::string_view subdir = {});

// ISDIR / MAKEDIR on a DOS path; false for a path that cannot be mapped.
bool isDir(std::string_view dosPath);
bool makeDir(std::string_view dosPath);

}  // namespace declaration
