#pragma once
// The screens of the named algorithm sets and of the legacy
// social-insurance declaration parameters, and their checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/table.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace algorithms::sets {

// ---- saving a set (ZAPIS) -----------------------------------------------------

// ZAPIS: the dialog; the table and the archive held exclusively meanwhile.
void saveSet();
// SPRAWDZ_NAZ: when the archive (may be null) holds the name, its symbol
// and description go into the fields; false for a blank name.
bool nameCheck(db::Table* arch, const std::string& name, rt::Value& symbol, rt::Value& description);
// The first character of the trimmed symbol that is neither A-Z nor 0-9.
std::optional<char> refusedSymbolChar(std::string_view symbol);
// SPR_SYMB_PIT: refusedSymbolChar with the user told why.
bool symbolCheck(std::string_view symbol);
// WYB_SYMB: the list of the three symbols; a choice replaces the symbol.
void symbolList(rt::Value& symbol);

// ---- reading and managing sets (ODCZYT) ---------------------------------------

// ODCZYT: the archive browse with its key handler OBS_OD.
void readSets();
// Reads the set of the archive's current row into ALGORYTM (offering the
// conversion of a set made before 2020); false when the table was left
// unchanged.
bool readSetIntoTable(db::Table& archive);

// ---- the legacy social-insurance declaration parameters (LOAD_KOD) -----------

// The parameter cells: 3 dictionary codes, then 16, 10, 11 and 14 payroll
// item codes; "" for an empty cell.
struct ZusCodes {
    static constexpr int kRows[5] = {3, 16, 10, 11, 14};
    static constexpr const char* kPrefix[5] = {"zsp_slow", "zsp_pl", "zsp_dni", "zsp_dan", "zsp_s9"};
    std::vector<std::string> table[5];
    ZusCodes();
};
// KOD_DNI: the legacy number of row `row` of the third table.
int legacyDayNumber(int row);
// The codes as a start of the editor finds them: "podat.zus" when it
// exists, else tables 2 and 3 from "zas.zus", else all empty.  Files are
// host paths; a damaged file gives empty cells and `damaged` its name.
ZusCodes loadZusCodes(const std::string& podatHost, const std::string& zasHost, std::string* damaged = nullptr);
// Writes all 54 codes to "podat.zus" (a host path); rt::Error when it
// cannot be written.
void saveZusCodes(const ZusCodes& codes, const std::string& podatHost);
// LOAD_KOD: the editor.
void zusParameters();

// Every function of the sets and the legacy parameters reached by name.
void registerSets(rt::Functions& f);
void registerSaveDialog(rt::Functions& f);
void registerArchiveScreen(rt::Functions& f);
void registerZusParameters(rt::Functions& f);

}  // namespace algorithms::sets
