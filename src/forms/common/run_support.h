#pragma once
// The kit every form run is written from: the cells of the box vector
// `dane`, fields of the open tables, the small texts of the cells, and the
// family's messages and questions.  The variables a run reaches by name
// are listed, with their readers, in run_variables.h.
//
// "&" in names: the cells keep what the tables hold; the official-form
// printer (printForm) and the XML builders unescape "&amp;" a table may
// still carry, and the XML writer escapes once.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "family/box_vector.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "rt/money.h"
#include "rt/value.h"
#include "rt/vars.h"

namespace forms {

// ---- the box vector ---------------------------------------------------------
using family::cell;
using family::cellText;
using family::dane;
using family::setCell;
// A pair of cells: whole złoty (E_INT) then grosze (DAJ_GROSZE).
void setPair(size_t whole, rt::Money amount);
// One cell of whole złoty, LICZ_ZAOKR(amount, 1).
void setWhole(size_t i, rt::Money amount);
rt::Money roundedZloty(rt::Money amount);
// The same writes (and setCell's) into the vector a caller found once with
// dane() for many cells in a row, nothing asked of the user in between.
void setPair(rt::Array& d, size_t whole, rt::Money amount);
void setWhole(rt::Array& d, size_t i, rt::Money amount);
inline void setCell(rt::Array& d, size_t i, rt::Value v) { family::cellOf(d, i) = std::move(v); }
// A tick cell: "@" and the digit of the box ticked ("@" alone for none).
std::string tick(int digit);
// The digit after "@" in a tick cell; -1 without one.
int tickDigit(size_t i);

// ---- tables -------------------------------------------------------------------
// A field read once, by alias and name; nil when the table or the field is
// not there.  A field read for every employee is read through a
// `static const db::FieldList` (db/field_list.h) instead, by its position.
rt::Value field(std::string_view alias, std::string_view name);
std::string fieldText(std::string_view alias, std::string_view name);  // as stored
std::string fieldTrim(std::string_view alias, std::string_view name);
double fieldNum(std::string_view alias, std::string_view name);
// A character field's bytes as stored, read in place (valid until its table
// moves); nullopt for a field of another kind, or none.
std::optional<std::string_view> fieldBytes(std::string_view alias, std::string_view name);
bool fieldBool(std::string_view alias, std::string_view name);
// ---- texts ----------------------------------------------------------------------
std::string display(std::string_view stored);  // _P
std::string removeHyphens(std::string_view s);  // WYWAL_Z_NIPU
std::string ampUnescape(std::string_view s);     // "&amp;" -> "&"
std::string padLeft(const std::string& s, size_t width);

// ---- the taxpayer's foreign identification ---------------------------------------
// The kinds of a foreign identification number as the taxpayer-data screen
// offers them (stored texts): the kind digit, "-", the description.  MAIN_2
// `rodznrid` holds the position, 1 to 7.
const std::array<const char*, 7>& identificationKinds();

// ---- the employee window ---------------------------------------------------------
// The row under "Deklaracja dla pracownika:" (row 8 from column 18) for the
// current record of "main". Laid out by the characters shown and cut at the
// window's border (columns 18 to 64): the name, then the number in a fixed
// column. A fixed width also overwrites what the row showed before.
std::string employeeRow();
void showEmployeeRow();
// The person window of a run ("Deklaracja dla pracownika:", rows 6 to 9)
// opened with the row of the employee MAIN stands on; closed when `window`
// is reset or left.  The family's handle form for a window kept in a run
// state (closed by family::screen::closeFamilyWindow).
void openPersonWindow(std::optional<family::screen::FamilyWindow>& window);
std::string openPersonWindowHandle();

// The screen under a run's windows (rows 2 to 22, columns 5 to 78), put
// back however the run ends.
class ScreenRegion {
public:
    ScreenRegion();
    ~ScreenRegion();
    ScreenRegion(const ScreenRegion&) = delete;
    ScreenRegion& operator=(const ScreenRegion&) = delete;

private:
    std::string saved_;
};

// ---- the family's messages and questions ---------------------------------------
using family::screen::storedMessage;
using family::screen::lines;
bool truthy(const rt::Value& v);
// DECYZJA as a typed call: yes or no to a stored question, with a stored comment (a text,
// or a list of texts); true for "Tak", false for "Nie" and for Esc.
bool askYesNo(bool def, const std::string& question, const rt::Value& comment = rt::Value());
// _ALERT as a typed call: one of the stored options (1-based), 0 after Esc,
// or 1 after Esc when `escGivesFirst` (_ALERT_1); a stored comment (a text,
// or a list of texts) above the buttons.
int askChoice(const std::string& question, std::initializer_list<std::string> options, int start = 1,
              bool escGivesFirst = false, const rt::Value& comment = rt::Value());
int lastKey();
constexpr int kEsc = 27;
// The runs' window for one number (the income year, the information's
// number): `storedTitle` over it, `storedPrompt` at row 13, column 23 and
// the number typed after it into `value` (the input named `getName`, laid
// out by `picture`).  `accept`, when given, must take the number before the
// field is left.  false after Esc (`value` then as it was).
bool askNumberInWindow(const char* storedTitle, const char* storedPrompt, rt::Value& value, const char* getName,
                       const char* picture, std::function<bool(double)> accept = {});
// The keys of a run's input window on the status line for as long as it
// reads (stored notation): kOneFieldKeys for one field, kFieldKeys for
// several the cursor moves between, Esc ending the read with what was
// typed; the line shown before comes back.
extern const char* const kOneFieldKeys;  // "Enter-Zatwierdz`  Esc-Rezygnacja"
extern const char* const kFieldKeys;     // "\x18\x19-Pole  Enter-Dalej  Esc-Koniec"
class InputKeys {
public:
    explicit InputKeys(const char* storedKeys);
    ~InputKeys();
    InputKeys(const InputKeys&) = delete;
    InputKeys& operator=(const InputKeys&) = delete;
};

// ---- electronic declarations ----------------------------------------------------
// `pl_edekl`: whether a declaration is to be made now ("Zawsze", or "Po
// zapytaniu" and a yes to the question).
bool declarationWanted();
// For a run that would make nothing but e-declarations: with them switched
// off (`pl_edekl` "Nie tworzyc`") the clerk is told so and where to switch
// them on, and true is answered (the run then ends).
bool declarationsSwitchedOff();

}  // namespace forms
