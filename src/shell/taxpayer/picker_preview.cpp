// The address preview beside the family's employee picker: ADRES_PRAC
// draws the frame and its labels, ADRES_WYP the employee under the bar,
// USTAW_BYLA_RAMA asks for the frame to be drawn anew.

#include "shell/taxpayer/picker_preview.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/screen/family_windows.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace shell::taxpayer {

namespace {

// Whether the frame is on the screen; for the whole run of the program.
bool g_frameShown = false;

constexpr int kOffset = 47;
// The columns between the frame's edges: a value or its blanking is cut
// there, or the street (30 characters) wipes out the frame's right edge.
constexpr size_t kInside = 28;
const std::string kRule(kInside, '\xC4');

size_t widthOf(db::Table* t, const char* field) {
    if (!t) return 0;
    int i = t->fieldIndex(field);
    return i < 0 ? 0 : static_cast<size_t>(t->fields()[static_cast<size_t>(i)].len);
}

// The name row: surname and first name, or the initial when both do not
// fit in 28 columns.  Measured, cut and initialled as shown: in the stored
// notation every Polish letter takes two characters, so a name that fits
// would lose its first name, and the initial of "X`aneta" would be "X".
std::string nameRow(const std::string& surname, const std::string& first) {
    std::string s = rt::fromBackquote(rt::trim(surname)), f = rt::fromBackquote(rt::trim(first));
    std::string whole = s + " " + f;
    if (whole.size() > kInside) whole = s + " " + f.substr(0, 1) + ".";
    return family::fitToWidth(whole, static_cast<int>(kInside));
}

}  // namespace

std::string openAddressPreview(int x, int y, int szer) {
    ui::ColourState before = ui::selectSet(38);
    std::string handle = family::screen::openFamilyWindow(-2, x - 3, y + kOffset + 1, x + 14, y + kOffset + szer,
                                                          "\x10 Miejsce zamieszkania \x11", 38);
    const int col = y + kOffset + 2;
    ui::port::put(x, col, "Pracownik");
    ui::port::put(x + 2, col, kRule);
    ui::port::put(x + 3, col, "Gmina/Dzielnica             ");
    ui::port::put(x + 5, col, kRule);
    ui::port::put(x + 6, col, "Ulica                       ");
    ui::port::put(x + 8, col, kRule);
    ui::port::put(x + 9, col, "Nr domu        Nr mieszkania");
    ui::port::put(x + 11, col, kRule);
    ui::port::put(x + 12, col, rt::fromBackquote("Kod pocz.        Miejscowos`c`"));
    ui::restoreColourState(before);
    return handle;
}

void showAddressPreview(int x, int y) {
    db::AreaGuard area;
    ui::ColourState before = ui::selectSet(38);
    if (!g_frameShown) {
        openAddressPreview(6, 0, 30);
        g_frameShown = true;
    }
    db::Table* main = db::areas().find("main");
    db::Table* main2 = db::areas().find("main_2");
    bool found = false;
    if (main && main2) {
        db::areas().select(main2->area());
        found = main2->orderCount() > 0 && main2->seek(rt::Value(main->textOr("NR_PRAC")), false);
    }
    const int col = y + kOffset + 2;
    auto blank = [](size_t n) { return std::string(n, ' '); };
    auto inside = [](std::string s) { return s.size() > kInside ? s.substr(0, kInside) : s; };
    ui::port::put(x + 4, col, inside(blank(widthOf(main2, "GMINA"))));
    ui::port::put(x + 7, col, inside(blank(widthOf(main2, "ULICA"))));
    ui::port::put(x + 10, col,
                  family::placeInField(blank(widthOf(main2, "NR_DOMU")), 24, "") +
                      family::placeInField(blank(widthOf(main2, "NR_MIESZK")), 4, "#"));
    ui::port::put(
        x + 13, col,
        family::placeInField(family::formatByPicture(rt::Value(blank(widthOf(main2, "KOD"))), "99-999"), 6, "") +
            family::placeInField(blank(widthOf(main2, "MIASTO")), 22, "#"));
    const std::string bold = ui::boldString(38);
    // The name comes from the register, so it is shown for every employee:
    // an employee without tax data must not keep the previous one's name.
    if (main) ui::port::put(x + 1, col, nameRow(main->textOr("NAZWISKO"), main->textOr("IMIE")), bold);
    if (found) {
        auto field = [&](const char* name) { return rt::fromBackquote(rt::trim(main2->textOr(name))); };
        ui::port::put(x + 4, col, inside(field("GMINA")), bold);
        ui::port::put(x + 7, col, inside(field("ULICA")), bold);
        ui::port::put(x + 10, col,
                      family::placeInField(field("NR_DOMU"), 24, "") + family::placeInField(field("NR_MIESZK"), 4, "#"),
                      bold);
        ui::port::put(x + 13, col,
                      family::placeInField(family::formatByPicture(rt::Value(field("KOD")), "99-999"), 6, "") +
                          family::placeInField(field("MIASTO"), 22, "#"),
                      bold);
    }
    ui::restoreColourState(before);
}

void redrawPreviewFrame() { g_frameShown = false; }

}  // namespace shell::taxpayer
