#pragma once
// Named algorithm sets: the archive ARCH_ALG (one row per set) and the set
// files in the company's data directory, each a byte copy of ALGORYTM's
// data file under the set's name with ".alg"; and the conversion of sets
// made for the forms before 2020 to the box keys of the 2020 forms.
//
// The screens (ZAPIS, ODCZYT) sit on the typed pieces here, so that what a
// save or a read does to the files can be tested without a screen.

#include <string>
#include <string_view>
#include <vector>

#include "db/table.h"
#include "rt/status.h"

namespace algorithms::sets {

// Width of ARCH_ALG's `nazwa`.
inline constexpr size_t kNameWidth = 8;

// The archive's form of a name: blanks at both ends removed, lower case,
// padded with blanks to the width of `nazwa`.
std::string normalisedName(std::string_view name);

// The set file's name of an archive name (trimmed, lower case, ".alg").
// A name from the archive is outside input: one that could leave the data
// directory or name another kind of file (separators, dots, a drive colon,
// blanks, control or national characters, nothing at all) is refused with
// a message, and no path is made from it.
rt::Result<std::string> setFileName(std::string_view nazwa);

// The DOS path of a file in the company's data directory `_path_spec`;
// "" when no company is loaded.
std::string specPath(std::string_view fileName);

// Copies ALGORYTM's data file (closed) to the set file: the copy goes to
// a temporary file beside the set and replaces it only when whole, so a
// failed copy leaves the old set as it was.
rt::Status copyTableToSet(const std::string& setFile);

// What a read copies of each row of a set file.
struct SetRow {
    std::string pozycja, znak, kod, sLubL;
    int miesPocz = 0, rokPocz = 0, miesKonc = 0, rokKonc = 0;
};

// Reads every row of a set file (rows marked deleted skipped) in its
// physical order.  A missing file, a damaged one or one that lacks a field
// of the eight the read copies is refused with a message; the algorithm
// table is not touched by this.
rt::Result<std::vector<SetRow>> readSetFile(const std::string& dosPath);

// Empties the (exclusively open) algorithm table and writes the rows into
// it; `pit` stays as each row gives it (empty unless converted).
void fillAlgorithmTable(db::Table& algorytm, const std::vector<SetRow>& rows, const std::vector<std::string>& pit = {});

// ---- conversion of sets made before 2020 --------------------------------------

// A row of the conversion table "alg_konw.dbf".
struct ConversionRow {
    std::string pit;      // "PIT4R", "PIT11", "PIT8AR"
    std::string pozOld;   // the key in the sets made before 2020
    std::string pozycja;  // the key of the same box in the 2020 forms
};

// The conversion table as the catalogues give it: every box that the
// catalogues of the 2019 and 2018 edition sets describe with the same
// words as a box of the 2020 (then the 2021) set, column kind by column
// kind; the form symbol is the new box's form.  For one old key and symbol
// the first match is kept (2019 before 2018, 2020 before 2021).
std::vector<ConversionRow> deriveConversionRows();

// The rows of a conversion table file in physical order; a message when
// it cannot be read or lacks `pit`, `poz_old` or `pozycja`.
rt::Result<std::vector<ConversionRow>> readConversionTable(const std::string& dosPath);

// Gives each row whose trimmed key has a conversion row for the symbol
// (the first in the table's order) the new key; `pit` receives the symbol
// for the rows converted and stays empty for the others.  The number of
// rows converted.
size_t convertRows(std::vector<SetRow>& rows, std::vector<std::string>& pit, const std::vector<ConversionRow>& table,
                   std::string_view symbol);

// The last line of every message of a conversion given up, none of the
// rows converted (stored notation).
extern const char* const kConversionOldSetsLine;

// The message that ends a conversion (stored notation, one line each):
// how many of the set's rows took a new key for the form `formShown` (as
// the choice named it; empty when none was chosen), and each row left with
// its old key (`pit` empty for it, convertRows), which feeds no box of the
// new forms; with none converted, that nothing was.
std::vector<std::string> conversionMessage(const std::vector<SetRow>& rows, const std::vector<std::string>& pit,
                                           size_t converted, std::string_view formShown);

}  // namespace algorithms::sets
