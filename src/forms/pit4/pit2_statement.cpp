// WYDR_OBL_PIT2: one PIT-2 statement, its cells and its print.

#include <array>
#include <cstring>

#include "db/work_areas.h"
#include "family/identifiers.h"
#include "family/screen/print_front.h"
#include "forms/common/form_output.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/pit4/pit2_run.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace forms::pit4 {
namespace {

// The employee's character fields of the statement, each with the cell it
// fills (1 the NIP as stored, the rest trimmed).
struct EmployeeField {
    const char* alias;
    const char* name;
    size_t cell;
};
constexpr EmployeeField kEmployeeFields[] = {
    {"main_2", "nr_nip", 1},     {"main", "nazwisko", 2},    {"main", "imie", 3},        {"main_2", "nr_pesel", 5},
    {"main_2", "wojewodz", 6},   {"main_2", "powiat", 7},    {"main_2", "gmina", 8},     {"main_2", "ulica", 9},
    {"main_2", "nr_domu", 10},   {"main_2", "nr_mieszk", 11}, {"main_2", "miasto", 12},   {"main_2", "kod", 13},
    {"main_2", "poczta", 14},
};
constexpr size_t kFieldCount = sizeof(kEmployeeFields) / sizeof(kEmployeeFields[0]);

// Where each of those fields lies in its table's record, found by name once
// for the tables as they are open (again after a table was opened or
// closed).  A field that is missing or not of characters is read by name.
struct FieldPlaces {
    const db::WorkAreas* areas = nullptr;
    uint64_t generation = 0;
    struct Place {
        const db::Table* table = nullptr;
        size_t offset = 0, len = 0;
    };
    std::array<Place, kFieldCount> places;
};

const FieldPlaces& fieldPlaces() {
    thread_local FieldPlaces known;
    db::WorkAreas& w = db::areas();
    if (known.areas == &w && known.generation == w.generation()) return known;
    for (size_t i = 0; i < kFieldCount; ++i) {
        FieldPlaces::Place& p = known.places[i];
        p = {};
        const db::Table* t = w.find(kEmployeeFields[i].alias);
        const int index = t ? t->fieldIndex(kEmployeeFields[i].name) : -1;
        if (index < 0) continue;
        const db::FieldDef& f = t->fields()[static_cast<size_t>(index)];
        if (f.type != 'C') continue;
        p = {t, f.offset, static_cast<size_t>(f.len)};
    }
    known.areas = &w;
    known.generation = w.generation();
    return known;
}

// The cell's text made the given one; a cell that holds a text keeps its
// room.
void putText(rt::Value& cell, std::string_view text) {
    if (!cell.isText()) {
        cell = rt::Value(std::string(text));
        return;
    }
    std::string& s = cell.asText();
    const bool inside = !text.empty() && text.data() >= s.data() && text.data() < s.data() + s.size();
    if (inside) {
        s.assign(text);
        return;
    }
    s.resize(text.size());
    if (!text.empty()) std::memcpy(s.data(), text.data(), text.size());
}

void fillEmployeeCells(bool oryginal) {
    // The box vector is looked up once for the employee's cells.
    rt::Array& cells = dane();
    auto at = [&cells](size_t i) -> rt::Value& {
        if (i == 0 || i > cells.size()) throw rt::Error("dane: no cell " + std::to_string(i));
        return cells[i - 1];
    };
    const FieldPlaces& places = fieldPlaces();
    for (size_t i = 0; i < kFieldCount; ++i) {
        const EmployeeField& f = kEmployeeFields[i];
        const FieldPlaces::Place& p = places.places[i];
        rt::Value& cell = at(f.cell);
        if (f.cell == 1) {
            // The NIP as DAJ_NIP gives it from the field as stored.
            cell = rt::Value(p.table ? family::dajNip(p.table->recordBytes().substr(p.offset, p.len))
                                     : family::dajNip(fieldText(f.alias, f.name)));
            continue;
        }
        if (p.table)
            putText(cell, rt::trimView(p.table->recordBytes().substr(p.offset, p.len)));
        else
            putText(cell, fieldTrim(f.alias, f.name));
    }
    rt::Value born = field("main_2", "data_ur");
    rt::Date d = born.isDate() ? born.asDate() : rt::Date();
    at(4) = oryginal ? rt::Value(d) : rt::Value(rt::dtoc(d));
}

// The text print: one page, the page chooser and the return to the page
// when the parameters ask for them.  A stop of the whole run leaves by
// rt::Break; false when this employee's page was given up.
void printTextPage(const StatementEdition& e) {
    static rt::Variables::Symbol* const askSymbol = rt::vars().symbol("pl_pytaj_nr");
    const rt::Value* asked = rt::vars().find(askSymbol);
    const bool ask = asked && asked->isLogical() && asked->asBool();
    int page = 1;
    while (page < 2) {
        if (ask && family::screen::choosePage(page, display(e.pageTitle), 1) == 0) {
            if (askYesNo(false, "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?")) throw rt::Break();
            return;
        }
        printTemplatePage(e.formCode, page);
        ++page;
        if (page > 1 && ask && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
}

}  // namespace

void fillIdentifierCells() {
    rt::Array& cells = dane();
    if (cells.size() < 20) throw rt::Error("dane: no cell 20");
    auto text = [&cells](size_t i) -> std::string_view {
        return cells[i - 1].isText() ? std::string_view(cells[i - 1].asText()) : std::string_view();
    };
    // A NIP is what DAJ_NIP gives, unless empty or blank; tested before
    // the official form takes its dashes out.
    if (!rt::isBlank(text(1))) {
        putText(cells[16], "Identyfikator podatkowy NIP podatnika  .");
        putText(cells[17], text(1));
        putText(cells[18], std::string_view());
        putText(cells[19], "____________");
    } else {
        putText(cells[16], "Numer PESEL podatnika                  .");
        putText(cells[17], text(5));
        putText(cells[18], "________________________");
        putText(cells[19], std::string_view());
    }
}

void printStatement(const StatementEdition& e, bool oryginal) {
    // MAIN current and the employee's record held for his statement; it
    // is made whether or not the lock was granted.  The caller's work area
    // is selected again however the statement ends.
    db::AreaGuard area;
    EmployeeLock lock;
    fillEmployeeCells(oryginal);
    fillIdentifierCells();
    if (oryginal) {
        setCell(1, removeHyphens(cellText(1)));
        setCell(18, removeHyphens(cellText(18)));
        const bool before = varBool("pl_wyd_org");
        setVar("pl_wyd_org", true);
        struct Restore {
            bool v;
            ~Restore() { setVar("pl_wyd_org", v); }
        } restore{before};
        printForm(e.formCode, e.title, std::nullopt, {15});
        return;
    }
    printTextPage(e);
}

}  // namespace forms::pit4
