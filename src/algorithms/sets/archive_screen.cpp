// ODCZYT: the archive of saved algorithm sets as a browse, and its key
// handler OBS_OD: delete a set, edit its description, or read it into
// ALGORYTM (converting a set made before 2020 when the user wants it).

#include <algorithm>
#include <filesystem>

#include "algorithms/sets/algorithm_sets.h"
#include "algorithms/sets/sets.h"
#include "algorithms/unsaved_edits.h"
#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "tui/browse.h"
#include "tui/db_browse.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace algorithms::sets {

namespace {

namespace key = tui::key;
using family::screen::FamilyWindow;
using family::screen::lines;

std::string disp(const std::string& stored) { return rt::fromBackquote(stored); }
void tell(const rt::Value& stored) { family::screen::storedMessage(stored); }
void status(int n) { family::screen::showStatus(family::screen::numberedStatusText(n)); }

// A set read as it was saved leaves the table as a set holds it; one
// converted while it was read holds keys no set holds yet, as the
// conversion's message says (save it under a new name).
void noteTableRead(const std::vector<std::string>& convertedPit) {
    const bool converted =
        std::any_of(convertedPit.begin(), convertedPit.end(), [](const std::string& p) { return !p.empty(); });
    if (converted) markTableEdited();
    else markTableSaved();
}

bool fileExists(const std::string& dosPath) {
    if (dosPath.empty()) return false;
    std::error_code ec;
    try {
        return std::filesystem::is_regular_file(rt::Path::toHost(dosPath), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

// The conversion offered for a set made before 2020: the rows keep their
// keys unless the user agrees and the conversion table is there.
void offerConversion(const std::string& fileName, std::vector<SetRow>& rows, std::vector<std::string>& pit) {
    const char* old = kConversionOldSetsLine;
    if (!family::screen::decide(
            true, disp("Czy wykonac` konwersje`?"),
            {"Zostanie przeprowadzona konwersja pliku " + fileName + " ", disp("do nowych algorytmo`w podatkowych."),
             disp("Po tej operacji zapisz plik pod nowa` nazwa`.")})) {
        tell(lines({"Konwersja przerwana!", old}));
        return;
    }
    const std::string table = specPath("alg_konw.dbf");
    if (!fileExists(table)) {
        tell(lines({"Konwersja przerwana !", "W katalogu SPEC nie ma pliku alg_konw.dbf !", old}));
        return;
    }
    auto conversion = readConversionTable(table);
    if (!conversion) {
        tell(lines({"Konwersja przerwana !", conversion.message(), old}));
        return;
    }
    // The forms offered, as the choice shows them and as the conversion
    // table names them.
    struct Form {
        const char* shown;
        const char* symbol;
    };
    static const Form kForms[] = {{"PIT-4R", "PIT4R"}, {"PIT-11", "PIT11"}, {"PIT_8AR", "PIT8AR"}};
    const int form =
        family::screen::choose(disp("Plik dla formularza:"), {kForms[0].shown, kForms[1].shown, kForms[2].shown});
    const Form none{"", ""};
    const Form& chosen = form >= 1 && form <= 3 ? kForms[form - 1] : none;
    const size_t converted = convertRows(rows, pit, *conversion, chosen.symbol);
    // What the clerk is to put right before he saves the set: the rows
    // still under an old key, or that nothing was converted.
    const std::vector<std::string> message = conversionMessage(rows, pit, converted, chosen.shown);
    tell(rt::Value::array(std::vector<rt::Value>(message.begin(), message.end())));
}

}  // namespace

bool readSetIntoTable(db::Table& archive) {
    if (tableHoldsUnsavedEdits()) {
        family::screen::showStatus(std::string());
        bool yes = family::screen::decide(false, disp("Czy wykonac` operacje` ?"),
                                          {disp("Uwaga - Baza algorytmo`w byl`a modyfikowana !"),
                                           disp("Operacja spowoduje zamazanie obecnej bazy algorytmo`w !")});
        family::screen::restoreStatus();
        if (!yes) return false;
    }
    rt::Result<std::string> file = setFileName(archive.textOr("NAZWA"));
    if (!file) {
        tell(rt::Value(file.message()));
        return false;
    }
    const std::string symbol = archive.textOr("PIT");
    // The set is read whole before the table is touched: a missing,
    // damaged or foreign file leaves the algorithm table as it was.
    auto rows = readSetFile(specPath(*file));
    if (!rows) {
        tell(lines({rows.message(), "Baza algorytmo`w nie zostal`a zmieniona."}));
        return false;
    }
    db::AreaGuard keep;
    std::vector<std::string> pit;
    {
        family::TableSet algorytm("ALGORYTM", "E");
        if (!algorytm.isOpen()) {
            // Another program holds the table (a form run, the editor): the
            // Enter must not look as if it did nothing.
            tell(lines({"Baza algorytmo`w jest ux`ywana przez innego ux`ytkownika.",
                        "Baza algorytmo`w nie zostal`a zmieniona."}));
            return false;
        }
        if (family::screen::runningSystem() == 1 && rt::trim(symbol).empty()) offerConversion(*file, *rows, pit);
        fillAlgorithmTable(*db::areas().find("algorytm"), *rows, pit);
    }
    family::reindex("ALGORYTM");
    noteTableRead(pit);
    return true;
}

namespace {

// The browse of one visit of the archive screen, for OBS_OD by name.
tui::Browse* activeBrowse = nullptr;

int archiveBrowseKey(tui::Browse* b) {
    db::Table* arch = db::areas().find("arch_alg");
    if (!arch) return tui::BrowseAbort;
    db::AreaGuard keep(arch->area());
    const int k = tui::lastKey();
    const bool none = arch->eof() || (b && b->isEmpty());
    if (k == key::Esc) return tui::BrowseAbort;
    if (k == key::Del) {
        if (none) {
            tell(rt::Value(std::string("Brak zbioro`w do usunie`cia !")));
            return tui::BrowseContinue;
        }
        family::screen::showStatus(std::string());
        bool yes = family::screen::decide(false, disp("Czy usuna`c` zbio`r z algorytmami ?"));
        family::screen::restoreStatus();
        if (!yes) return tui::BrowseContinue;
        // A name that is no plain file name never reaches the file system:
        // its row goes, and no file with it.
        if (auto file = setFileName(arch->textOr("NAZWA"))) {
            std::error_code ec;
            try {
                std::filesystem::remove(rt::Path::toHost(specPath(*file)), ec);
            } catch (const rt::Error&) {}
        }
        arch->deleteRecord();
        arch->skip(1);
        if (arch->eof()) arch->skip(-1);
        tui::putKey(' ');
        return tui::BrowseRefresh;
    }
    if (k == key::F2) {
        if (none) {
            tell(rt::Value(std::string("Brak zbioro`w do edycji !")));
            return tui::BrowseContinue;
        }
        tui::clearKeys();
        rt::Value opis(arch->textOr("OPIS"));
        tui::GetList list;
        // Over the description column, where the browse draws it.
        const int col = b && b->screenCol(2) >= 0 ? b->screenCol(2) : 15;
        list.add(tui::Get::bind(b ? b->screenRow() : ui::port::cursorRow(), col, opis, "OPIS"));
        list[0].storedNotation();
        ui::port::setCursorShape(tui::CursorNormal);
        status(30);
        tui::readModal(list);
        family::screen::restoreStatus();
        ui::port::setCursorShape(tui::CursorNone);
        if (tui::lastKey() != key::Esc) {
            arch->put("OPIS", opis);
            arch->commit();
        }
        return tui::BrowseRefresh;
    }
    if (k == key::Enter) {
        if (none) {
            tell(rt::Value(std::string("Brak zbioro`w do odczytu !")));
            return tui::BrowseContinue;
        }
        return readSetIntoTable(*arch) ? tui::BrowseAbort : tui::BrowseContinue;
    }
    return tui::BrowseContinue;
}

}  // namespace

void readSets() {
    family::TableSet archive("ARCH_ALG", "E");
    if (!archive.isOpen()) return;
    db::Table& arch = *db::areas().find("arch_alg");
    rt::settings().deleted = true;
    arch.goTop();
    if (arch.eof()) {
        tell(rt::Value(std::string("Brak zbioro`w z bazami algorytmo`w !")));
        return;
    }
    rt::settings().confirm = true;
    ui::port::setCursorShape(tui::CursorNone);
    status(206);
    {
        FamilyWindow outer(2, 0, 0, 22, 79, "Odczyt algorytmo`w z archiwum", 32);
        FamilyWindow inner(2, 3, 2, 20, 77, "Wybierz zbio`r", 35);
        ui::SetGuard colours(35);
        tui::putKey(' ');
        tui::Browse b(5, 3, 19, 76, tui::tableSource(arch.area()));
        b.headSep = "\xC4\xC2\xC4";
        b.colSep = " \xB3 ";
        b.columns = {
            {" Nazwa", [&arch] { return rt::Value(arch.textOr("NAZWA")); }, "", 0},
            // As wide as the field: the browse takes a column's width from
            // its first value, and a first description with Polish letters
            // would be shorter as shown and cut the longer ones below it.
            {std::string(20, ' ') + "Opis zbioru",
             [&arch] {
                 const std::string opis = arch.textOr("OPIS");
                 return rt::Value(rt::fromBackquoteColumn(opis, opis.size()));
             },
             "", 0},
        };
        activeBrowse = &b;
        struct Forget {
            ~Forget() { activeBrowse = nullptr; }
        } forget;
        tui::dbEdit(b, [&b](int mode, int) -> int {
            if (mode != tui::BrowseException) return tui::BrowseContinue;
            return archiveBrowseKey(&b);
        });
        // The sets deleted during the visit go for good; a read closed
        // nothing of the archive, so it is still ours to pack.
        db::AreaGuard keep(arch.area());
        arch.pack();
    }
    family::screen::restoreStatus();
}

void registerArchiveScreen(rt::Functions& f) {
    // ODCZYT(): the menu entry, the archive of saved sets.
    f.add("ODCZYT", [](rt::Args&) -> rt::Value {
        readSets();
        return rt::Value();
    });
    // OBS_OD(): the archive browse's key handler, by the last key: Esc ends
    // (0), Del deletes a set, F2 edits its description (1 or 2), Enter
    // reads it and ends the browse.
    f.add("OBS_OD", [](rt::Args&) -> rt::Value { return rt::Value(archiveBrowseKey(activeBrowse)); });
}

}  // namespace algorithms::sets
