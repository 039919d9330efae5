#include "forms/kit/run_windows.h"

#include "db/field_list.h"
#include "family/screen/status_line.h"
#include "forms/kit/questions.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms {

ScreenRegion::ScreenRegion() : saved_(tui::screen().save(2, 5, 22, 78)) {}
ScreenRegion::~ScreenRegion() { tui::screen().restore(2, 5, 22, 78, saved_); }

namespace {

// Appends the row to `row`.  Drawn for every person of a walk: made from
// the record's bytes in place where the three fields are texts, as they are
// in MAIN.  The name's two parts are converted each on its own: a Polish
// letter never spans the space between them, so the row is the one the
// joined name gives.
void appendEmployeeRow(std::string& row) {
    static const db::FieldList kRowFields("main", {"imie", "nazwisko", "nr_prac"});
    db::Table* main = kRowFields.table();
    if (main && !main->eof()) {
        const db::FieldList::Place imie = kRowFields.place(0), nazwisko = kRowFields.place(1), nr = kRowFields.place(2);
        if (imie.length && nazwisko.length && nr.length) {
            const std::string_view rec = main->recordBytes();
            auto bytes = [&](const db::FieldList::Place& f) { return rec.substr(f.offset, f.length); };
            const size_t start = row.size();
            rt::appendFromBackquote(row, rt::trimView(bytes(imie)));
            row += ' ';
            rt::appendFromBackquote(row, rt::trimView(bytes(nazwisko)));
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

// Made once: the window is opened for every person of a walk.
const std::string& personTitle() {
    static const std::string title = "Deklaracja dla pracownika:";
    return title;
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

void openPersonWindow(std::optional<family::screen::FamilyWindow>& window) {
    window.emplace(-2, 6, 15, 9, 65, personTitle(), 38);
    showEmployeeRow();
}

std::string openPersonWindowHandle() {
    std::string handle = family::screen::openFamilyWindow(-2, 6, 15, 9, 65, personTitle(), 38);
    showEmployeeRow();
    return handle;
}

const char* const kOneFieldKeys = "Enter-Zatwierdz`  Esc-Rezygnacja";
const char* const kFieldKeys = "\x18\x19-Pole  Enter-Dalej  Esc-Koniec";

InputKeys::InputKeys(const char* storedKeys) { family::screen::showStatus(display(storedKeys)); }
InputKeys::~InputKeys() { family::screen::restoreStatus(); }

bool askNumberInWindow(const char* storedTitle, const char* storedPrompt, rt::Value& value, const char* getName,
                       const char* picture, std::function<bool(double)> accept) {
    family::screen::FamilyWindow window(-2, 11, 9, 14, 70, storedTitle, 38);
    ui::SetGuard colours(38);
    const std::string prompt = display(storedPrompt);
    tui::screen().say(13, 23, prompt);
    rt::Value typed = value;
    tui::GetList list;
    auto get = tui::Get::bind(13, 23 + static_cast<int>(prompt.size()) + 1, typed, getName, picture);
    if (accept)
        get->valid = [accept](tui::Get& g) {
            rt::Value v = g.bufferValue();
            return v.isNumber() && accept(v.asNum());
        };
    list.add(get);
    list.display();
    {
        InputKeys keys(kOneFieldKeys);
        tui::readModal(list);
    }
    if (lastKey() == kEsc) return false;
    value = typed;
    return true;
}

}  // namespace forms
