// DAJ_OKRESY: the flags and texts of the legacy social-insurance print of
// the employee on which MAIN and MAIN_2 stand.

#include "shell/taxpayer/insurance_flags.h"

#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "shell/taxpayer/tax_data.h"
#include "tui/get.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::taxpayer {

namespace {

// With the five one-letter flags in front, a `zus` that went through splitZus packs to at most 46
// characters.
constexpr size_t kColumn8 = 41;

// A one-letter flag: its value must be one of `allowed`.
tui::Get::Check oneOf(const char* allowed) {
    // The lambda keeps the pointer, not a copy of the letters, so `allowed` must outlive the Get.
    // The string literals in the dialog's field table do.
    return [allowed](tui::Get& g) {
        std::string v = textOf(g.varGet());
        if (v.size() == 1 && std::string(allowed).find(v[0]) != std::string::npos) return true;
        std::string letters;
        // The blank is a permitted value but cannot be named in a list of letters, so "TN " is
        // shown to the user as "T, N".
        for (const char* c = allowed; *c; ++c)
            if (*c != ' ') letters += std::string(letters.empty() ? "" : ", ") + *c;
        family::screen::message(rt::fromBackquote("Wpisz jedna` z liter: ") + letters + ".", 37);
        return false;
    };
}

// MAIN_2 opened shared for the dialog alone, closed with the scope; no
// table when it can only be read (the data set is read-only).
struct OwnTaxTable {
    db::Table* table = nullptr;
    int area = 0;
    OwnTaxTable() {
        db::AreaGuard back;
        const family::TableDef* def = family::findTable("MAIN_2");
        if (!def || !family::openFamilyTable(*def, db::OpenMode::Shared, "zus_main_2")) return;
        // Noted before the mode and order are tested: a table refused below leaves `table` null,
        // yet the destructor still has the area to close.
        area = db::areas().current();
        db::Table& t = db::areas().cur();
        // The employee's row is later found with seek, which needs an order, so a table without
        // one is as useless here as a read-only one.
        if (t.mode() == db::OpenMode::ReadOnly || t.orderCount() == 0) return;
        t.setOrder(1);
        table = &t;
    }
    ~OwnTaxTable() {
        if (area) db::areas().close(area);
    }
    // A copy would close the same area a second time.
    OwnTaxTable(const OwnTaxTable&) = delete;
    OwnTaxTable& operator=(const OwnTaxTable&) = delete;
};

// A `zus` that is too short, or empty for an employee without a row, reads as blanks instead of
// failing.
std::string flagAt(const std::string& zus, size_t i) { return i < zus.size() ? zus.substr(i, 1) : std::string(" "); }

}  // namespace

// For example "TNTXNabc" gives part flags "T" and "N", kind change "T", address change blank
// because "X" is neither "T" nor "N", kinship change "N" and the column-8 text "abc".
InsuranceFlags splitZus(const std::string& zus) {
    InsuranceFlags f;
    f.partA = flagAt(zus, 0);
    f.partB = flagAt(zus, 1);
    f.kindChange = flagAt(zus, 2);
    f.addressChange = flagAt(zus, 3);
    f.kinshipChange = flagAt(zus, 4);
    f.column8 = zus.size() > 5 ? zus.substr(5) : std::string();
    for (std::string* c : {&f.kindChange, &f.addressChange, &f.kinshipChange})
        if (*c != "T" && *c != "N") *c = " ";
    if (f.column8.size() > kColumn8) f.column8.resize(kColumn8);
    return f;
}

// The fields are found again by position alone, so every flag must be exactly one character: an
// empty one would move all that follows a place to the left, and splitZus would read it under the
// wrong flags.
std::string joinZus(const InsuranceFlags& f) {
    return f.partA + f.partB + f.kindChange + f.addressChange + f.kinshipChange + f.column8;
}

// The row is unpacked into local values, the fields edit those, and the table is touched only
// after a read that did not end with Esc. Without both tables open the dialog does not appear at
// all. At the end of MAIN_2 it opens with empty values, but saving is refused.
void editInsuranceFlags(int x, int y) {
    db::Table* main = db::areas().find("main");
    db::Table* main2 = db::areas().find("main_2");
    if (!main || !main2) return;
    InsuranceFlags f = splitZus(main2->eof() ? std::string() : main2->textOr("ZUS"));
    // These values live outside the loop, so another attempt after a failed lock starts from what
    // the user typed.
    rt::Value a(f.partA), b(f.partB), zt(f.kindChange), ad(f.addressChange), pk(f.kinshipChange);
    rt::Value column8(f.column8);
    rt::Value gr(main2->eof() ? std::string() : main2->textOr("GR_INW"));
    rt::Value dt = main2->eof() ? rt::Value(rt::Date()) : main2->get("DATA_INW");
    if (!dt.isDate()) dt = rt::Value(rt::Date());

    ui::SetGuard colours(38);
    family::screen::FamilyWindow win(-2, x, y, x + 11, 79 - y, "Parametry dotycza`ce wydruku deklaracji ZUS S-8", 38);
    ui::port::put(x + 2, y + 2, "Pracownik:");
    ui::port::put(x + 2, y + 13,
                  rt::fromBackquote(rt::trim(main->textOr("NAZWISKO")) + " " + rt::trim(main->textOr("IMIE")) +
                                    "   Nr " + rt::trim(main->textOr("NR_PRAC"))),
                  ui::boldString(38));
    struct Field {
        const char* prompt;
        rt::Value* var;
        std::string picture;
        const char* allowed;
    };
    // The order here is the order on the screen: entry 0 stands on row x + 3 and entry 7 on row x
    // + 10, just above the window's last row x + 11. The column-8 picture has one X for each
    // stored character and at least one, so an empty text still gets a field.
    const Field fields[] = {
        {"Czy drukowac` pracownika w cze`s`ci Ia deklaracji ? (T/N/?)", &a, "!", "TN?"},
        {"Czy drukowac` pracownika w cze`s`ci Ib deklaracji ? (T/N/?)", &b, "!", "TN?"},
        {"Zawartos`c` kolumny 8 cze`s`ci Ib:", &column8, std::string(std::max<size_t>(f.column8.size(), 1), 'X'),
         nullptr},
        {"Grupa inwalidzka (Ib 5):", &gr, "XXX", nullptr},
        {"Data przyznania grupy inwalidzkiej (Ib 5):", &dt, "", nullptr},
        {"Czy zmiana rodzaju zatrudnienia ? (T/N)", &zt, "!", "TN "},
        {"Czy zmiana adresu ? (T/N)", &ad, "!", "TN "},
        {"Czy zmiana stopnia pokrewien`stwa ? (T/N)", &pk, "!", "TN "},
    };
    // Only a refused record lock reaches the end of the body and repeats it; every other outcome
    // returns.
    for (;;) {
        tui::GetList list;
        for (size_t i = 0; i < std::size(fields); ++i) {
            const Field& fd = fields[i];
            const int row = x + 3 + static_cast<int>(i);
            const std::string prompt = rt::fromBackquote(fd.prompt);
            ui::port::put(row, y + 2, prompt);
            const int col = y + 2 + static_cast<int>(prompt.size()) + 1;
            std::string picture = fd.picture;
            // A field wider than the room before the window's right frame
            // scrolls in that room: it never writes over the frame.
            const int room = (79 - y) - col;
            // With y = 5 the right frame is at column 74 and this prompt takes 30 columns, so the
            // field starts at 38 and has 36 columns of room. A text of 41 characters then gets
            // "@S36 " before its picture.
            if (fd.var == &column8 && static_cast<int>(picture.size()) > room && room > 0)
                picture = "@S" + std::to_string(room) + " " + picture;
            auto g = tui::Get::bind(row, col, *fd.var, "ZUS", picture);
            if (fd.var == &column8) g->storedNotation();
            if (fd.allowed) g->valid = oneOf(fd.allowed);
            list.add(g);
        }
        list.display();
        family::screen::StatusGuard keys(rt::fromBackquote("\x18\x19-Pole  Enter-Dalej  Ctrl-W-Zapis  Esc-Rezygnacja"));
        int shape = ui::port::cursorShape();
        ui::port::setCursorShape(tui::CursorNormal);
        tui::readModal(list);
        ui::port::setCursorShape(shape);
        if (tui::lastKey() == tui::key::Esc) return;

        db::AreaGuard area;
        db::areas().select(main2->area());
        // The dialog changes an existing row and does not append one, so the values typed are
        // dropped here.
        if (main2->eof()) {
            family::screen::message({rt::fromBackquote("Pracownik nie ma jeszcze danych podatnika."),
                                     rt::fromBackquote("Wprowadz` je najpierw w danych podatnika (pracownika).")},
                                    true, 0, 0, 37);
            return;
        }
        const InsuranceFlags out{textOf(a), textOf(b), textOf(zt), textOf(ad), textOf(pk), textOf(column8)};
        // False means the lock was refused and nothing was changed. The commit comes before the
        // unlock, so the row is written out while it is still held.
        auto write = [&](db::Table& t) {
            if (!t.rlock()) return false;
            t.put("ZUS", rt::Value(joinZus(out)));
            t.put("GR_INW", gr);
            t.put("DATA_INW", dt);
            t.commit();
            t.unlock();
            return true;
        };
        if (main2->mode() == db::OpenMode::ReadOnly) {
            // A form run reads its tables only: the dialog writes the
            // employee's row through a table of its own.
            OwnTaxTable own;
            // Null covers a table that is not defined, did not open, opened read-only or has no
            // order.
            if (!own.table) {
                family::screen::message({rt::fromBackquote("Zbio`r danych jest tylko do odczytu: nic nie zapisano.")},
                                        true, 0, 0, 37);
                return;
            }
            // The second table has its own record position, so the employee is looked up by number
            // instead of relying on where MAIN_2 stands.
            const std::string nr = main2->textOr("NR_PRAC");
            if (!own.table->seek(rt::Value(nr), false)) {
                family::screen::message({rt::fromBackquote("Pracownik nie ma jeszcze danych podatnika."),
                                         rt::fromBackquote("Wprowadz` je najpierw w danych podatnika (pracownika).")},
                                        true, 0, 0, 37);
                return;
            }
            // After a refused lock `own` is closed at the end of this block and opened afresh on
            // the next attempt.
            if (write(*own.table)) {
                main2->goTo(main2->recNo());  // the run sees what was written
                return;
            }
        } else if (write(*main2)) {
            return;
        }
        // Nothing typed is lost: the user may try again or leave with Esc.
        family::screen::message(
            {rt::fromBackquote("Dane pracownika sa` wl`as`nie zmieniane przez innego ux`ytkownika."),
             rt::fromBackquote("Nic nie zapisano: spro`buj ponownie albo wyjdz` (Esc).")},
            true, 0, 0, 37);
    }
}

}  // namespace shell::taxpayer
