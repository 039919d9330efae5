/*
 * Runs the print options screen over a typed working copy of the parameters. Values go from the
 * variables into the copy, through the in-place editors, back into the variables and then into the
 * file; leaving with Esc skips the last two steps. Choices are numbered from one to match their
 * lists of texts, so the parameter that counts from zero is shifted when loaded and shifted back
 * when stored. A missing or wrongly typed parameter takes a default, so the screen opens on an
 * incomplete set too.
 */
#include "shell/params/print_params.h"

#include <vector>

#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/params/in_place.h"
#include "shell/params/parameter_file.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/palette.h"

namespace shell::params {

namespace {

// A missing variable gives nil, which fails the type tests of the callers and so leads to their
// defaults.
rt::Value param(const char* name) {
    rt::Value* p = rt::vars().find(name);
    return p ? *p : rt::Value();
}

bool logicalOr(const char* name, bool def) {
    rt::Value v = param(name);
    return v.isLogical() ? v.asBool() : def;
}

// The cast drops a fraction, 2.7 becoming 2. The range is not checked here, so a number outside
// the list of texts can reach the screen.
int numberOr(const char* name, int def) {
    rt::Value v = param(name);
    return v.isNumber() ? static_cast<int>(v.asNum()) : def;
}

void set(const char* name, rt::Value v) { rt::vars().assign(name, std::move(v)); }

// What this screen shows and saves (`pl_wyd_org` only normalised).
const ParameterNames kShown = {"pl_sposob",    "pl_pit4",    "pl_pit8ab",  "pl_strony",  "pl_pytaj_nr",
                               "pl_dekl_zero", "pl_czy_alg", "pl_wyd_org", "pl_org_pdf", "pl_edekl",
                               "pl_edkat",     "pl_przelp4", "pl_przelkw"};

// Option n stands three columns after the end of its display line.
struct Layout {
    std::vector<std::string> lines;  // display form
    int optionRow(int line) const { return 4 + line; }
    int optionCol(int line) const { return 3 + static_cast<int>(lines[line - 1].size()) + 3; }
};

std::vector<std::string> display(std::initializer_list<const char*> stored) {
    std::vector<std::string> out;
    for (const char* s : stored) out.push_back(rt::fromBackquote(s));
    return out;
}

}  // namespace

// Reads memory only; values saved by another session must have been taken over before the call.
PrintParamCopies loadPrintParamCopies() {
    PrintParamCopies c;
    rt::Value sposob = param("pl_sposob");
    // Older files kept a yes/no here: no stood for "never", yes for "after
    // asking".  Anything that is neither shows the first choice.
    if (sposob.isLogical()) c.sposob = sposob.asBool() ? 2 : 1;
    else c.sposob = sposob.isNumber() ? static_cast<int>(sposob.asNum()) : 1;
    c.pit4 = logicalOr("pl_pit4", true);
    c.pit8ab = logicalOr("pl_pit8ab", true);
    c.pytajNr = logicalOr("pl_pytaj_nr", true);
    c.wydOrg = logicalOr("pl_wyd_org", true);
    c.deklZero = logicalOr("pl_dekl_zero", false);
    c.czyAlg = logicalOr("pl_czy_alg", false);
    c.orgPdf = logicalOr("pl_org_pdf", false);
    c.strony = numberOr("pl_strony", 1);
    c.edekl = numberOr("pl_edekl", 1);
    c.przelkw = numberOr("pl_przelkw", 1);
    rt::Value edkat = param("pl_edkat");
    // Padded or cut to a fixed width, so the copy and the stored parameter have the same length
    // and the name has to be trimmed before use as a directory.
    c.edkat = fit(edkat.isText() ? edkat.asText() : std::string("EDEKLAR"), kEdkatWidth);
    // Stored 0, 1 and 2 become choices 1, 2 and 3; a missing parameter counts as 0 and shows the
    // first text.
    c.przelp4 = numberOr("pl_przelp4", 0) + 1;
    return c;
}

// Changes the variables in memory, not the file. It also settles the types: a yes/no left in
// `pl_sposob` by an older file becomes a number here.
void storePrintParamCopies(const PrintParamCopies& c) {
    set("pl_sposob", c.sposob);
    set("pl_pit4", c.pit4);
    set("pl_pit8ab", c.pit8ab);
    set("pl_strony", c.strony);
    set("pl_pytaj_nr", c.pytajNr);
    set("pl_dekl_zero", c.deklZero);
    set("pl_czy_alg", c.czyAlg);
    set("pl_wyd_org", c.wydOrg);
    set("pl_org_pdf", c.orgPdf);
    set("pl_edekl", c.edekl);
    set("pl_edkat", c.edkat);
    set("pl_przelp4", c.przelp4 - 1);
    set("pl_przelkw", c.przelkw);
}

void printParameters() {
    Layout lay;
    lay.lines = display({
        "1.Czy wypel`niac` dane dodatkowe przed wydrukiem deklaracji ",
        "PIT-4R, PIT-40 i PIT-11 ?",
        "2.Czy uwzgle`dnic` kwote` wynagrodzenia pl`atnika na podstawie",
        "art. 28 ustawy Ordynacja podatkowa w deklaracjach ?",
        "                           PIT-4R:",
        "                          PIT-8AR:",
        "3.Dla deklaracji PIT-11 drukowac` strony:",
        "4.Czy przy wydruku deklaracji pytac` o numery stron ?",
        "5.Czy drukowac` wartos`ci zerowe na deklaracjach ?",
        "6.Czy umox`liwic` wydruk danych na PIT-4 z algorytmo`w ?",
        "7.Czy wydruk oryginal`o`w (PIT-11) do pliko`w PDF?",
        "8.Tworzenie e-deklaracji",
        "9.Katalog e-deklaracji i pliko`w PDF",
        "10.Czy przelew do US po wydruku DW (pit-4)?",
        "11.Na przelewie do US kwote` drukowac` w formie",
    });
    // The position of a text is the number kept in the copy, so reordering this list or those
    // below would change the meaning of values already saved.
    const std::vector<std::string> sposobTexts =
        display({"       nie wypel`niac`    ", " wypel`niac` po zapytaniu  ", "     wypel`niac` zawsze    "});
    const std::vector<std::string> stronyTexts =
        display({" pierwsze i drugie  ", " wyl`a`cznie pierwsze ", " wyl`a`cznie drugie   "});
    const std::vector<std::string> edeklTexts = display({" Nie tworzyc`  ", " Po zapytaniu ", " Zawsze       "});
    const std::vector<std::string> przelp4Texts =
        display({" Nie wystawiac`          ", " Wystawiac` po zapytaniu ", " Zawsze wystawiac`       "});
    const std::vector<std::string> przelkwTexts = display({" ??? zl` ?? gr ", "    ???.??    ", "    ???,??    "});

    ui::SetGuard colours(38);
    rt::settings().confirm = true;
    // The keys of this screen: a choice changes with Space (or the arrows
    // across), the fields follow each other; Esc drops every change.
    family::screen::StatusGuard keys(
        rt::fromBackquote("Spacja/\x1B\x1A-Zmiana  \x18\x19-Pole  Enter-Dalej  Ctrl-W-Zapis  Esc-Rezygnacja"));

    // Must precede the load, since the copy is made from memory and would otherwise miss what
    // another session saved.
    takeSavedParameters(kShown);
    PrintParamCopies c = loadPrintParamCopies();

    family::screen::FamilyWindow win(-2, 3, 3, 20, 76, "Parametry wydruku deklaracji:", 38);
    for (int i = 1; i <= 15; ++i) say(4 + i, 5, lay.lines[i - 1]);
    // Every value shows from the start, not only once the cursor is on it.
    auto show = [&lay](int line, const std::vector<std::string>& texts, int value) {
        // A value outside the list draws nothing, which also keeps the index within the vector.
        if (value >= 1 && value <= static_cast<int>(texts.size()))
            say(lay.optionRow(line), lay.optionCol(line), texts[static_cast<size_t>(value - 1)]);
    };
    auto showYesNo = [&](int line, bool value) { show(line, yesNoTexts(), value ? 1 : 2); };
    show(2, sposobTexts, c.sposob);
    showYesNo(5, c.pit4);
    showYesNo(6, c.pit8ab);
    show(7, stronyTexts, c.strony);
    showYesNo(8, c.pytajNr);
    showYesNo(9, c.deklZero);
    showYesNo(10, c.czyAlg);
    showYesNo(11, c.orgPdf);
    show(12, edeklTexts, c.edekl);
    // Cut to 35 characters, the width the editor's "@S35" picture shows, so the text looks the
    // same before the cursor reaches it.
    say(lay.optionRow(13), lay.optionCol(13), fit(c.edkat, 35));
    show(14, przelp4Texts, c.przelp4);
    show(15, przelkwTexts, c.przelkw);

    int option = 1;
    // The editor runs before nextOption, which reads the key that left the field to choose the
    // next option or end the loop.
    do {
        switch (option) {
            case 1: chooseNumber(lay.optionRow(2), lay.optionCol(2), c.sposob, sposobTexts); break;
            case 2: chooseYesNo(lay.optionRow(5), lay.optionCol(5), c.pit4); break;
            case 3: chooseYesNo(lay.optionRow(6), lay.optionCol(6), c.pit8ab); break;
            case 4: chooseNumber(lay.optionRow(7), lay.optionCol(7), c.strony, stronyTexts); break;
            case 5: chooseYesNo(lay.optionRow(8), lay.optionCol(8), c.pytajNr); break;
            case 6: chooseYesNo(lay.optionRow(9), lay.optionCol(9), c.deklZero); break;
            case 7: chooseYesNo(lay.optionRow(10), lay.optionCol(10), c.czyAlg); break;
            case 8: chooseYesNo(lay.optionRow(11), lay.optionCol(11), c.orgPdf); break;
            case 9: chooseNumber(lay.optionRow(12), lay.optionCol(12), c.edekl, edeklTexts); break;
            case 10: {
                // The editor works on an rt::Value, so the text goes through a temporary and is
                // brought back to its fixed width afterwards.
                rt::Value dir(c.edkat);
                // The directory must exist (or be made) only when declarations
                // are to be written into it.
                editText(lay.optionRow(13), lay.optionCol(13), dir, "@S35", [&c](const rt::Value& v) {
                    // Reads the copy by reference, so a choice changed earlier in the same visit
                    // already counts; with "Nie tworzyc`" any text is accepted.
                    if (c.edekl == 1) return true;
                    if (v.isText() && family::ensureDirectory(rt::trim(v.asText()))) return true;
                    // Told, or the field would hold the cursor without a word.
                    family::screen::message({rt::fromBackquote("Brak lub bl`a`d tworzenia katalogu docelowego!")}, true,
                                            0, 0);
                    return false;
                });
                if (dir.isText()) c.edkat = fit(dir.asText(), kEdkatWidth);
                break;
            }
            // Works on the choice counted from one; storing takes the one off again.
            case 11: chooseNumber(lay.optionRow(14), lay.optionCol(14), c.przelp4, przelp4Texts); break;
            case 12: chooseNumber(lay.optionRow(15), lay.optionCol(15), c.przelkw, przelkwTexts); break;
        }
    } while (!nextOption(option, 12));

    // The key that ended the loop decides. The copy goes into the variables first, because the
    // save reads them from memory.
    if (tui::lastKey() != tui::key::Esc) {
        storePrintParamCopies(c);
        saveParameters(kShown);
    }
}

}  // namespace shell::params
