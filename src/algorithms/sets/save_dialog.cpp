// ZAPIS: the whole algorithm table saved as a named set, with the checks
// of its fields SPRAWDZ_NAZ, SPR_SYMB_PIT and the symbol list WYB_SYMB.

#include "algorithms/sets/algorithm_sets.h"
#include "algorithms/sets/sets.h"
#include "algorithms/unsaved_edits.h"
#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/option_editors.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace algorithms::sets {

namespace {

using family::screen::FamilyWindow;

std::string disp(const std::string& stored) { return rt::fromBackquote(stored); }

void tell(const rt::Value& stored) { family::screen::storedMessage(stored); }

// The archive standing on the live row of a normalised name; false (the
// position kept) when there is none.
bool findArchiveRow(db::Table& arch, const std::string& normalised) {
    // Record 0 stands for "no row to return to": when the archive is at end of file on entry, a
    // failed seek is not undone.
    uint32_t keep = arch.eof() ? 0 : arch.recNo();
    // The seek is exact, not soft. On success the archive stays on the found row, and saveSet
    // depends on that when it reads WZOR and later overwrites OPIS and PIT.
    if (arch.seek(rt::Value(normalised), false) && !arch.deleted()) return true;
    if (keep) arch.goTo(keep);
    return false;
}

}  // namespace

// The result depends on the name alone: an unknown name is accepted as that of a new set, and
// symbol and description then keep what they held. Unlike findArchiveRow it goes back to the
// remembered row even after a hit, because it only copies two fields out.
bool nameCheck(db::Table* arch, const std::string& name, rt::Value& symbol, rt::Value& description) {
    if (arch) {
        uint32_t keep = arch->eof() ? 0 : arch->recNo();
        // The name arrives as typed, so it is normalised here, the same way saveSet does before it
        // writes NAZWA; otherwise an existing set could be missed.
        if (arch->seek(rt::Value(normalisedName(name)), false) && !arch->eof() && !arch->deleted()) {
            description = rt::Value(arch->textOr("OPIS"));
            symbol = rt::Value(arch->textOr("PIT"));
        }
        if (keep) arch->goTo(keep);
    }
    return !rt::trim(name).empty();
}

// Only the blanks around the symbol are forgiven: "PIT11 " gives nullopt, while "PIT 11" gives the
// blank and "pit11" gives 'p'.
std::optional<char> refusedSymbolChar(std::string_view symbol) {
    for (char ch : rt::trim(symbol)) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return ch;
    }
    return std::nullopt;
}

// The blank symbol needs its own test first, since refusedSymbolChar finds nothing to refuse in an
// empty text and would let it pass.
bool symbolCheck(std::string_view symbol) {
    if (rt::trim(symbol).empty()) {
        tell(rt::Value(std::string("Jaki formularz (np. PIT11)?")));
        return false;
    }
    if (auto c = refusedSymbolChar(symbol)) {
        tell(rt::Value("Niedozwolony znak: " + std::string(1, *c) + " !"));
        return false;
    }
    return true;
}

// The list opens on the row of the present symbol, matched by its beginning, or on row 1 for
// anything else. For example "PIT4R " opens on row 2; picking row 3 then stores kSymbols[2],
// "PIT8AR". An answer outside 1 to 3 leaves the symbol alone.
void symbolList(rt::Value& symbol) {
    std::string s = symbol.isText() ? rt::trim(symbol.asText()) : std::string();
    int start = s.rfind("PIT11", 0) == 0 ? 1 : s.rfind("PIT4R", 0) == 0 ? 2 : s.rfind("PIT8AR", 0) == 0 ? 3 : 1;
    int r = family::screen::popupMenu({"  PIT11   ", "  PIT4R   ", "  PIT8AR  "}, -1, -1, start);
    // Each symbol is padded to six characters, the width of the form field in saveSet.
    static const char* kSymbols[] = {"PIT11 ", "PIT4R ", "PIT8AR"};
    if (r >= 1 && r <= 3) symbol = rt::Value(std::string(kSymbols[r - 1]));
}

// The dialog repeats until a set is saved, Esc is pressed or the copy fails. The three values live
// outside the loop, so after a refusal the user finds the earlier entries still in the fields.
void saveSet() {
    family::TableSet alg("ALGORYTM", "E");
    if (!alg.isOpen()) return;
    family::TableSet arch("ARCH_ALG", "E");
    if (!arch.isOpen()) return;
    rt::settings().confirm = true;
    rt::settings().cursor = false;
    // The result of find is used without a null test, so this line has to stay after the check
    // that ARCH_ALG is open.
    db::Table& archive = *db::areas().find("arch_alg");

    rt::Value nazwa(std::string(8, ' ')), pit(std::string(6, ' ')), opis(std::string(60, ' '));
    family::screen::showStatus(family::screen::numberedStatusText(30));
    FamilyWindow win(2, 14, 1, 19, 78, "Zapis algorytmo`w do archiwum", 38);
    for (;;) {
        tui::GetList list;
        {
            ui::SetGuard colours(38);
            // The column comes from the length of the stored label. All three labels have 14
            // characters, so the fields line up at column 3 + 14 + 1 = 18; a label with a
            // backquote letter would count one character too many.
            auto field = [&](int row, const char* label, rt::Value& v, const char* name, const char* picture) {
                ui::port::put(row, 3, disp(label));
                auto g = tui::Get::bind(row, 3 + static_cast<int>(std::string(label).size()) + 1, v, name, picture);
                list.add(g);
                return g;
            };
            auto gName = field(16, "Nazwa zbioru: ", nazwa, "_NAZWA", "NNNNNNNN");
            auto gOpis = field(17, "Opis zbioru:  ", opis, "_OPIS", "@S60");
            gOpis->storedNotation();
            auto gPit = field(18, "Formularz:    ", pit, "_PIT", "!!!!!!");
            // nameCheck writes straight into pit and opis, which the other two fields are bound
            // to. Their buffers must be refreshed and redrawn here, or they would go on showing
            // the old texts.
            gName->valid = [&, gOpis, gPit](tui::Get& g) {
                g.assign();
                bool ok = nameCheck(&archive, g.varGet().isText() ? g.varGet().asText() : std::string(), pit, opis);
                gOpis->updateBuffer();
                gOpis->display();
                gPit->updateBuffer();
                gPit->display();
                return ok;
            };
            // The list of symbols changes pit before the field is edited, hence the refreshed
            // buffer. Returning true lets the user type a symbol even after leaving the list
            // without a choice.
            gPit->when = [&](tui::Get& g) {
                symbolList(pit);
                g.updateBuffer();
                return true;
            };
            gPit->valid = [](tui::Get& g) {
                g.assign();
                return symbolCheck(g.varGet().isText() ? g.varGet().asText() : std::string());
            };
            list.display();
            ui::port::setCursorShape(tui::CursorNormal);
            tui::readModal(list);
            ui::port::setCursorShape(tui::CursorNone);
        }
        if (tui::lastKey() == tui::key::Esc) break;

        const std::string name = nazwa.isText() ? nazwa.asText() : std::string();
        const std::string normal = normalisedName(name);
        const bool exists = findArchiveRow(archive, normal);
        // A row whose WZOR is true is a template and cannot be overwritten; a WZOR that is not
        // logical counts as false.
        if (exists && archive.get("WZOR").isLogical() && archive.get("WZOR").asBool()) {
            tell(family::screen::lines({"Brak mox`liwos`ci zapisu pliku be`da`cego wzorcem !", "Wpisz inna` nazwe`."}));
            continue;
        }
        // From here on a further round of the dialog shows the normalised name instead of the
        // typed one.
        nazwa = rt::Value(normal);
        rt::Result<std::string> file = setFileName(normal);
        if (!file) {
            tell(rt::Value(file.message()));
            continue;
        }
        if (exists && !family::screen::decide(true, disp("Czy zapisac` nowa` zawartos`c` zbioru ?"),
                                              {disp("Zbio`r o identycznej nazwie jux` istnieje !")}))
            continue;
        // The set's file first, whole, and only then its archive row: a
        // copy that fails leaves the old set and its row as they were.
        alg.close();
        // A failed copy ends the dialog instead of asking again, because ALGORYTM is already
        // closed and another round would run without holding it.
        if (rt::Status copied = copyTableToSet(*file); !copied) {
            tell(rt::Value(copied.message()));
            break;
        }
        db::AreaGuard keep(archive.area());
        // A new row gets the normalised name, the form later searches use, and WZOR false, so that
        // the set can be saved over later. An existing row keeps both and changes only in OPIS and
        // PIT.
        if (!exists) {
            archive.appendBlank();
            archive.put("NAZWA", rt::Value(normal));
            archive.put("WZOR", rt::Value(false));
        }
        archive.put("OPIS", opis);
        archive.put("PIT", pit);
        archive.commit();
        archive.unlock();
        // Reached only after both the file and the archive row are written; Esc and a failed copy
        // leave the table marked as it was.
        markTableSaved();
        break;
    }
    family::screen::restoreStatus();
}

void registerSaveDialog(rt::Functions& f) {
    // ZAPIS(): the menu entry, the whole dialog.
    f.add("ZAPIS", [](rt::Args&) -> rt::Value {
        saveSet();
        return rt::Value();
    });
    // SPRAWDZ_NAZ(name, @symbol, @description): an archived set's symbol
    // and description into the fields; false for a blank name.
    f.add("SPRAWDZ_NAZ", [](rt::Args& a) -> rt::Value {
        std::string name = a.passed(0) && a[0].isText() ? a[0].asText() : std::string();
        rt::Value symbol = a.passed(1) ? a[1] : rt::Value(), description = a.passed(2) ? a[2] : rt::Value();
        // With the archive not open, find gives null and only the test for a blank name remains.
        bool ok = nameCheck(db::areas().find("arch_alg"), name, symbol, description);
        // Both arguments are written back even when no set was found; they then receive the values
        // they came with.
        if (a.size() > 1) a.ref(1) = symbol;
        if (a.size() > 2) a.ref(2) = description;
        return rt::Value(ok);
    });
    // SPR_SYMB_PIT(symbol): capital letters A-Z and digits only.
    f.add("SPR_SYMB_PIT", [](rt::Args& a) -> rt::Value {
        return rt::Value(symbolCheck(a.passed(0) && a[0].isText() ? a[0].asText() : std::string()));
    });
    // WYB_SYMB(): the list of symbols over the private `_pit`; always true.
    f.add("WYB_SYMB", [](rt::Args&) -> rt::Value {
        if (rt::Value* p = rt::vars().find("_pit")) symbolList(*p);
        return rt::Value(true);
    });
}

}  // namespace algorithms::sets
