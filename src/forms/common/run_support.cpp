/*
 * Holds the helpers that runs share: writing amounts and ticks into the box vector, reading table
 * fields by alias and name, showing the employee at hand, and asking the clerk. Reads of a missing
 * field give an empty value, which the typed readers turn into an empty text, 0 or false instead
 * of failing. Texts arrive in stored notation and pass through display() before they reach the
 * screen. Windows, status line and screen areas are held by objects that put things back when they
 * go out of scope.
 */
#include "forms/common/run_support.h"

#include <array>
#include <cstdint>
#include <optional>

#include "db/field_list.h"
#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "forms/common/run_variables.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms {


void setPair(size_t whole, rt::Money amount) { setPair(family::dane(), whole, amount); }
// Splits the amount without rounding it to whole zlotys: 1234.56 puts 1234 into cell `whole` and
// 56 into the next one.
void setPair(rt::Array& d, size_t whole, rt::Money amount) {
    const double zloty = static_cast<double>(family::wholeZlotyOf(amount).zloty());
    const int grosze = family::groszePartOf(amount);
    // A pair past the vector's end is refused as setCell refuses it.
    if (whole >= 1 && whole < d.size()) {
        // Cells are numbered from 1 and the array from 0, so the pair for cell 10 lies at indexes
        // 9 and 10. The test above makes sure that both exist.
        d[whole - 1].setNumber(zloty);
        d[whole].setNumber(static_cast<double>(grosze));
        return;
    }
    setCell(d, whole, rt::Value(zloty));
    setCell(d, whole + 1, rt::Value(grosze));
}
rt::Money roundedZloty(rt::Money amount) { return family::roundForForm(amount, 1); }
void setWhole(size_t i, rt::Money amount) { setWhole(family::dane(), i, amount); }
// Unlike setPair this rounds, and it leaves no grosze cell: the box takes the rounded zlotys
// alone.
void setWhole(rt::Array& d, size_t i, rt::Money amount) {
    family::cellOf(d, i).setNumber(static_cast<double>(roundedZloty(amount).zloty()));
}
std::string tick(int digit) { return digit < 0 ? std::string("@") : "@" + std::to_string(digit); }
// Reads back what tick() wrote: "@2" gives 2, while a bare "@", an empty cell or any other text
// gives -1. Only one digit is read, so "@12" gives 1.
int tickDigit(size_t i) {
    std::string t = cellText(i);
    if (t.size() >= 2 && t[0] == '@' && t[1] >= '0' && t[1] <= '9') return t[1] - '0';
    return -1;
}

namespace {

// Gives a view into the table's record, padding included, not a copy; a caller that needs the text
// after the table moves must copy it. A missing field or one that is not of type C gives nullopt.
std::optional<std::string_view> characterField(const db::NamedField& at) {
    if (!at.table || at.index < 0) return std::nullopt;
    const db::FieldDef& f = at.table->fields()[static_cast<size_t>(at.index)];
    if (f.type != 'C') return std::nullopt;
    return at.table->recordBytes().substr(f.offset, static_cast<size_t>(f.len));
}

}  // namespace

std::optional<std::string_view> fieldBytes(std::string_view alias, std::string_view name) {
    return characterField(db::findNamedField(alias, name));
}

rt::Value field(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    if (!at.table || at.index < 0) return {};
    return at.table->get(static_cast<size_t>(at.index));
}
// A character field keeps its padding here. A field that holds no text, such as a number, gives an
// empty string and not its digits.
std::string fieldText(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    if (auto bytes = characterField(at)) return std::string(*bytes);
    rt::Value v = field(alias, name);
    return v.isText() ? v.asText() : std::string();
}
std::string fieldTrim(std::string_view alias, std::string_view name) {
    const db::NamedField at = db::findNamedField(alias, name);
    // Trimmed as a view first, so only the trimmed part is copied.
    if (auto bytes = characterField(at)) return std::string(rt::trimView(*bytes));
    return rt::trim(fieldText(alias, name));
}
// A missing field and one that holds 0 look the same to the caller; use field() where the
// difference matters.
double fieldNum(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    return v.isNumber() ? v.asNum() : 0;
}
bool fieldBool(std::string_view alias, std::string_view name) {
    rt::Value v = field(alias, name);
    return v.isLogical() && v.asBool();
}

std::string display(std::string_view stored) { return rt::fromBackquote(stored); }

// The position in the list is not the code: the codes jump from 4 to 8, so index 5 holds "8-..."
// and index 6 "9-...". The code is the digit at the start of the text.
const std::array<const char*, 7>& identificationKinds() {
    static const std::array<const char*, 7> kinds = {
        "0-brak", "1-numer identyfikacyjny TIN", "2-numer ubezpieczeniowy", "3-paszport",
        "4-urze`dowy dokument stwierdzaja`cy tox`samos`c`", "8-inny rodzaj identyfikacji podatkowej",
        "9-inny dokument potwierdzaja`cy tox`samos`c`"};
    return kinds;
}

namespace {

// Appends the row to `row`.  Drawn for every person of a walk: made from
// the record's bytes in place where the three fields are texts, as they are
// in MAIN.  The name's two parts are converted each on its own: a Polish
// letter never spans the space between them, so the row is the one the
// joined name gives.
void appendEmployeeRow(std::string& row) {
    static const db::FieldList kRowFields("main", {"imie", "nazwisko", "nr_prac"});
    db::Table* main = kRowFields.table();
    // At the end of the table, or when one of the fields has no place in the record, the slower
    // reading by name below builds the row.
    if (main && !main->eof()) {
        const db::FieldList::Place imie = kRowFields.place(0), nazwisko = kRowFields.place(1), nr = kRowFields.place(2);
        if (imie.length && nazwisko.length && nr.length) {
            const std::string_view rec = main->recordBytes();
            auto bytes = [&](const db::FieldList::Place& f) { return rec.substr(f.offset, f.length); };
            const size_t start = row.size();
            rt::appendFromBackquote(row, rt::trimView(bytes(imie)));
            row += ' ';
            rt::appendFromBackquote(row, rt::trimView(bytes(nazwisko)));
            // Pads or cuts the name to 41 columns, counted from `start` so that text already in
            // `row` is kept. With the blank and the five columns of the number the row is 47 wide,
            // the same as on the path below.
            row.resize(start + 41, ' ');
            row += ' ';
            rt::appendFromBackquoteColumn(row, bytes(nr), 5);
            return;
        }
    }
    row += rt::fromBackquoteColumn(fieldTrim("main", "imie") + " " + fieldTrim("main", "nazwisko"), 41);
    row += ' ';
    row += rt::fromBackquoteColumn(fieldText("main", "nr_prac"), 5);
}

}  // namespace

std::string employeeRow() {
    std::string row;
    row.reserve(41 + 1 + 5);
    appendEmployeeRow(row);
    return row;
}

void showEmployeeRow() {
    // The set's bold pair as say() reads it: its first field, or the
    // standard colour of the moment when that names none.
    tui::screen().put(8, 18, employeeRow(), ui::pairAttr(38, 7));
}

namespace {
// Made once: the window is opened for every person of a walk.
const std::string& personTitle() {
    static const std::string title = "Deklaracja dla pracownika:";
    return title;
}
}  // namespace

void openPersonWindow(std::optional<family::screen::FamilyWindow>& window) {
    // emplace destroys the window held so far before it makes the new one, so calling this for
    // each person does not pile windows up. The row is drawn afterwards, since the new window
    // would cover it.
    window.emplace(-2, 6, 15, 9, 65, personTitle(), 38);
    showEmployeeRow();
}

// For callers that keep a handle instead of an object: nothing here closes the window, so the
// handle must be kept until it is closed.
std::string openPersonWindowHandle() {
    std::string handle = family::screen::openFamilyWindow(-2, 6, 15, 9, 65, personTitle(), 38);
    showEmployeeRow();
    return handle;
}
std::string removeHyphens(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '-') out += c;
    return out;
}
std::string ampUnescape(std::string_view s) {
    std::string out(s);
    // Erases "amp;" and steps past the "&" that is left, so one level is undone: "&amp;amp;"
    // becomes "&amp;", not "&".
    for (size_t p = 0; (p = out.find("&amp;", p)) != std::string::npos; ++p) out.erase(p + 1, 4);
    return out;
}
// A text already as wide as `width` or wider comes back whole; nothing is cut.
std::string padLeft(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

bool truthy(const rt::Value& v) { return v.isLogical() && v.asBool(); }
namespace {

// A stored comment in display lines; `list` tells a list from one text.
std::vector<std::string> commentLines(const rt::Value& comment, bool& list) {
    std::vector<std::string> shown;
    list = comment.isArray();
    if (list) {
        // An element that is no text becomes an empty line, so the other lines keep their places.
        for (const auto& e : comment.asArray()) shown.push_back(e.isText() ? display(e.asText()) : std::string());
    } else if (comment.isText()) {
        shown.push_back(display(comment.asText()));
    }
    return shown;
}

}  // namespace

bool askYesNo(bool def, const std::string& question, const rt::Value& comment) {
    bool list = false;
    std::vector<std::string> shown = commentLines(comment, list);
    return family::screen::decide(def, display(rt::trim(question)), shown, list);
}

int askChoice(const std::string& question, std::initializer_list<std::string> options, int start, bool escGivesFirst,
              const rt::Value& comment) {
    bool list = false;
    std::vector<std::string> shown = commentLines(comment, list);
    std::vector<std::string> buttons;
    for (const auto& o : options) buttons.push_back(display(rt::trim(o)));
    return family::screen::choose(display(rt::trim(question)), buttons, start, escGivesFirst, shown, list);
}
int lastKey() { return tui::lastKey(); }

const char* const kOneFieldKeys = "Enter-Zatwierdz`  Esc-Rezygnacja";
const char* const kFieldKeys = "\x18\x19-Pole  Enter-Dalej  Esc-Koniec";

// Shows the key hints for as long as the object lives; the destructor brings the former status
// line back on every way out of the scope.
InputKeys::InputKeys(const char* storedKeys) { family::screen::showStatus(display(storedKeys)); }
InputKeys::~InputKeys() { family::screen::restoreStatus(); }

bool askNumberInWindow(const char* storedTitle, const char* storedPrompt, rt::Value& value, const char* getName,
                       const char* picture, std::function<bool(double)> accept) {
    family::screen::FamilyWindow window(-2, 11, 9, 14, 70, storedTitle, 38);
    ui::SetGuard colours(38);
    const std::string prompt = display(storedPrompt);
    tui::screen().say(13, 23, prompt);
    // The input works on a copy, so `value` stays untouched until the entry is confirmed.
    rt::Value typed = value;
    tui::GetList list;
    // The prompt is measured in display form, as the stored one is longer by its backquotes. A
    // prompt of 24 characters puts the input at column 48.
    auto get = tui::Get::bind(13, 23 + static_cast<int>(prompt.size()) + 1, typed, getName, picture);
    if (accept)
        get->valid = [accept](tui::Get& g) {
            rt::Value v = g.bufferValue();
            // A buffer that is not a number is refused before `accept` is asked.
            return v.isNumber() && accept(v.asNum());
        };
    list.add(get);
    list.display();
    {
        InputKeys keys(kOneFieldKeys);
        tui::readModal(list);
    }
    // The last key tells how the read ended; after Esc the typed copy is dropped.
    if (lastKey() == kEsc) return false;
    value = typed;
    return true;
}

bool declarationWanted() {
    const double edekl = runvar::pl_edekl().num();
    // 3 makes the declaration without asking, 2 asks with yes as the default, and any other value
    // means no. The question appears only for 2.
    return edekl == 3 || (edekl == 2 && askYesNo(true, "Utworzyc` E-deklaracje?"));
}

bool declarationsSwitchedOff() {
    const double edekl = runvar::pl_edekl().num();
    // Either setting can still lead to a declaration, so the run may go on. For the others the
    // clerk is told why nothing would be made, and true tells the caller so.
    if (edekl == 2 || edekl == 3) return false;
    storedMessage(lines({"E-deklaracje sa` wyl`a`czone (Tworzenie e-deklaracji: Nie tworzyc`).",
                         "Ten wzo`r bez oryginal`u tworzy tylko e-deklaracje,",
                         "wie`c nic nie zostanie utworzone.",
                         "Wl`a`cz je w menu Parametry >> Parametry wydruku i e-deklaracji, punkt 8."}));
    return true;
}

// Saves the area on construction and puts it back on destruction. The coordinates of both calls
// must stay the same, or the saved content would not match the area it is restored to.
ScreenRegion::ScreenRegion() : saved_(tui::screen().save(2, 5, 22, 78)) {}
ScreenRegion::~ScreenRegion() { tui::screen().restore(2, 5, 22, 78, saved_); }

}  // namespace forms
