// WYDR_OBL_PIT2: one PIT-2 statement, its cells and its print.

#include <cstring>
#include <optional>
#include <string_view>

#include "db/field_list.h"
#include "db/work_areas.h"
#include "document/official_form.h"
#include "family/identifiers.h"
#include "family/screen/print_front.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/form_output.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/walk_support.h"
#include "forms/pit2/pit2_run.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/text.h"

namespace forms::pit2 {
namespace {

// The employee's fields of the statement, read by their positions: each
// with the cell it fills (1 the NIP as stored, the rest trimmed), in the
// order of the cells.
const db::FieldList kMainFields("main", {"nazwisko", "imie"});
const db::FieldList kMain2Fields("main_2", {"nr_nip", "nr_pesel", "wojewodz", "powiat", "gmina", "ulica", "nr_domu",
                                            "nr_mieszk", "miasto", "kod", "poczta", "data_ur"});
constexpr size_t kBirthDateField = 11;  // of kMain2Fields
struct EmployeeField {
    const db::FieldList* fields;
    size_t k;
    size_t cell;
};
const EmployeeField kEmployeeFields[] = {
    {&kMain2Fields, 0, 1},   {&kMainFields, 0, 2},   {&kMainFields, 1, 3},   {&kMain2Fields, 1, 5},
    {&kMain2Fields, 2, 6},   {&kMain2Fields, 3, 7},  {&kMain2Fields, 4, 8},  {&kMain2Fields, 5, 9},
    {&kMain2Fields, 6, 10},  {&kMain2Fields, 7, 11}, {&kMain2Fields, 8, 12}, {&kMain2Fields, 9, 13},
    {&kMain2Fields, 10, 14},
};

// The cell's text made the given one; a cell that holds a text keeps its
// room.
void putText(rt::Value& cell, std::string_view text) {
    if (!cell.isText()) {
        cell = rt::Value(std::string(text));
        return;
    }
    // A text no longer than the one there is copied over it and the rest
    // cut off (the library's assignment asks more); a longer one assigned.
    std::string& s = cell.asText();
    const size_t n = text.size();
    if (n > s.size()) {
        s.assign(text.data(), n);
        return;
    }
    if (n > 0) std::memmove(s.data(), text.data(), n);
    s.resize(n);
}

void fillEmployeeCells(bool oryginal) {
    // The box vector is looked up once for the employee's cells; a cell
    // beyond it is told as the lookup of that cell tells it.
    rt::Array& d = dane();
    auto cellAt = [&d](size_t i) -> rt::Value& { return i <= d.size() ? d[i - 1] : family::cellOf(d, i); };
    // The character fields are read from their records in place.
    for (const EmployeeField& f : kEmployeeFields) {
        rt::Value& cell = cellAt(f.cell);
        const std::string_view stored = f.fields->text(f.k);
        if (f.cell == cells::kNip) {
            // The NIP as DAJ_NIP gives it from the field as stored.
            char room[13];
            putText(cell, family::formatNip(stored, room));
            continue;
        }
        putText(cell, rt::trimView(stored));
    }
    rt::Value born = kMain2Fields.value(kBirthDateField);
    const rt::Date date = born.isDate() ? born.asDate() : rt::Date();
    rt::Value& birthDate = cellAt(cells::kBirthDate);
    if (oryginal) birthDate = rt::Value(date);
    else putText(birthDate, rt::dtoc(date));
}

// The text print: one page, the page chooser and the return to the page
// when the parameters ask for them.  A stop of the whole run leaves by
// rt::Break; false when this employee's page was given up.  A print that
// will not be written (the run's report names the file kept) asks nothing.
bool printTextPage(const StatementEdition& e) {
    if (family::screen::printDropped()) return true;
    const bool ask = runvar::pl_pytaj_nr().flag();
    int page = 1;
    while (page < 2) {
        if (ask && family::screen::choosePage(page, display(e.pageTitle), 1) == 0) {
            if (askYesNo(false, kStopAllQuestion)) throw rt::Break();
            return false;
        }
        printTemplatePage(e.formCode, page);
        ++page;
        if (page > 1 && ask && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
    return true;
}

}  // namespace

void fillIdentifierCells() {
    rt::Array& d = dane();
    if (d.size() < cells::kNipMarking) throw rt::Error("dane: no cell 20");
    auto text = [&d](size_t i) -> std::string_view {
        return d[i - 1].isText() ? std::string_view(d[i - 1].asText()) : std::string_view();
    };
    auto put = [&d](size_t i, std::string_view t) { putText(d[i - 1], t); };
    // A NIP is what DAJ_NIP gives, unless empty or blank; tested before
    // the official form takes its dashes out.  The clerk's "Czy na
    // deklaracjach PIT-11 i 2 drukowac` NIP ?" holds as on the PIT-11:
    // with Nie the statement names him by his PESEL though he has a NIP.
    if (!rt::isBlank(text(cells::kNip)) && identifiedByNip(text(cells::kNip), text(cells::kPesel))) {
        put(cells::kIdentifierLabel, "Identyfikator podatkowy NIP podatnika  .");
        put(cells::kIdentifier, text(cells::kNip));
        put(cells::kPeselMarking, std::string_view());
        put(cells::kNipMarking, "____________");
    } else {
        put(cells::kIdentifierLabel, "Numer PESEL podatnika                  .");
        put(cells::kIdentifier, text(cells::kPesel));
        put(cells::kPeselMarking, "________________________");
        put(cells::kNipMarking, std::string_view());
    }
}

bool printStatement(const StatementEdition& e, bool oryginal) {
    // MAIN current and the employee's record held for his statement; it
    // is made whether or not the lock was granted.  The caller's work area
    // is selected again however the statement ends.
    db::AreaGuard area;
    EmployeeLock lock;
    fillEmployeeCells(oryginal);
    fillIdentifierCells();
    if (oryginal) {
        setCell(cells::kNip, removeHyphens(cellText(cells::kNip)));
        setCell(cells::kIdentifier, removeHyphens(cellText(cells::kIdentifier)));
        const bool before = runvar::pl_wyd_org().flag();
        runvar::pl_wyd_org().set(true);
        struct Restore {
            bool v;
            ~Restore() { runvar::pl_wyd_org().set(v); }
        } restore{before};
        const int printed = printForm(e.formCode, e.title, std::nullopt, {cells::kPlantName});
        return printed != document::kFormNoLayout && printed != document::kFormNotWritten;
    }
    return printTextPage(e);
}

}  // namespace forms::pit2
