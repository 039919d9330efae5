// The taxpayer-data screen: what a save writes, the dialogs on the way,
// and the record locks it takes.

#include "taxpayer_fixture.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace taxpayertest {
namespace {

const std::string kJankowski = "   20";  // no tax data in the demo data set
const std::string kKowalski = "    1";

TEST_F(TaxpayerScreen, EverythingTypedLandsInTheNewTaxRowAndTheBirthDateInMain) {
    ASSERT_EQ(rowCount("MAIN_2", kJankowski), 0);
    runScreen(
        "DOWN*19 ENTER "
        "\"Zenon\" ENTER \"Adam\" ENTER \"Ewa\" ENTER \"Radom\" ENTER \"28041977\" ENTER "
        "\"77042801230\" ENTER \"5260079194\" ENTER ENTER "  // PESEL, NIP, the country stays PL
        "\"MAZOWIECKIE\" ENTER \"radomski\" ENTER \"Radom\" ENTER \"Lipowa\" ENTER \"12\" ENTER \"3\" ENTER "
        "\"26600\" ENTER \"Radom\" ENTER \"Radom\" ENTER ENTER "  // postcode, post office, town, office
        "F3 RIGHT RIGHT ENTER RIGHT ENTER RIGHT ENTER "           // costs 2, PIT-R yes, NIP printed yes
        "\"1234.56\" ENTER "                                      // the refund; Enter on the last field saves
        "ESC");
    ASSERT_EQ(rowCount("MAIN_2", kJankowski), 1);
    Row r = row("MAIN_2", kJankowski);
    EXPECT_EQ(r.text("IMIE_2"), "Zenon");
    EXPECT_EQ(r.text("IMIE_O"), "Adam");
    EXPECT_EQ(r.text("IMIE_M"), "Ewa");
    EXPECT_EQ(r.text("MIEJSCE_UR"), "Radom");
    EXPECT_EQ(r["DATA_UR"].asDate(), ymd(1977, 4, 28));
    EXPECT_EQ(r.text("NR_PESEL"), "77042801230");
    EXPECT_EQ(r.text("NR_NIP"), "5260079194");
    EXPECT_EQ(r.text("KRAJ"), "Polska");
    EXPECT_EQ(r.text("KRAJ_KOD"), "PL");
    EXPECT_EQ(r.text("WOJEWODZ"), "MAZOWIECKIE");
    EXPECT_EQ(r.text("POWIAT"), "radomski");
    EXPECT_EQ(r.text("GMINA"), "Radom");
    EXPECT_EQ(r.text("ULICA"), "Lipowa");
    EXPECT_EQ(r.text("NR_DOMU"), "12");
    EXPECT_EQ(r.text("NR_MIESZK"), "3");
    EXPECT_EQ(r.text("KOD"), "26-600");
    EXPECT_EQ(r.text("POCZTA"), "Radom");
    EXPECT_EQ(r.text("MIASTO"), "Radom");
    EXPECT_EQ(r.text("NR_SKARB"), "0");  // none until one is picked: none is offered
    EXPECT_DOUBLE_EQ(r["DOKSZT"].asNum(), 1234.56);
    EXPECT_EQ(r["KOSZTY"].asNum(), 2);
    EXPECT_TRUE(r["PITR"].asBool());
    EXPECT_TRUE(r["DRUK_NIP"].asBool());
    EXPECT_EQ(r["REZYDENT"].asNum(), 1);
    EXPECT_EQ(r["NIP3"].asNum(), 2);
    EXPECT_EQ(r.text("ZAGRNRID"), "");
    EXPECT_EQ(row("MAIN", kJankowski)["DATA_UR"].asDate(), ymd(1977, 4, 28));
    // The history keeps what the row held before: nothing yet.
    Row h = row("MIRTMAIN", kJankowski);
    ASSERT_TRUE(h.found);
    EXPECT_TRUE(h["OLD_UR"].asDate().empty());
    EXPECT_EQ(h.text("OLD_PESEL"), "");
    EXPECT_EQ(h.text("OLD_NIP"), "");
    // No lock is left behind.
    EXPECT_TRUE(lockable("MAIN_2", kJankowski));
    EXPECT_TRUE(lockable("MAIN", kJankowski));
    EXPECT_TRUE(lockable("MIRTMAIN", kJankowski));
}

TEST_F(TaxpayerScreen, StoredLettersShowAndTypedLettersAreStoredInTheirNotation) {
    // Birth place (the fourth field) and street (the twelfth) typed with
    // Polish letters; the rest of each old value cleared with Ctrl-Y.
    headless_->setScreenFile(snapFile());
    runScreen("ENTER SNAP DOWN*3 \"Łódź\" CTRL-Y DOWN*8 \"Puławska\" CTRL-Y CTRL-W ESC");
    Row r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("MIEJSCE_UR"), "L`o`dz`");
    EXPECT_EQ(r.text("ULICA"), "Pul`awska");
    // The demo's street showed with its letters, never in the notation.
    EXPECT_NE(snaps().find("Marszałkowska"), std::string::npos) << snaps();
    EXPECT_EQ(snaps().find("Marszal`kowska"), std::string::npos);
    // The key line fits the screen, its last key included.
    EXPECT_NE(snaps().find("Ctrl_W-Zapis,Esc-Wyjście\n"), std::string::npos);
}

TEST_F(TaxpayerScreen, ACountryCodeTheDictionaryLacksIsRefusedWithTheReason) {
    // "20" typed in the country field, its list left with Esc: refused and
    // told; "PL" typed again is taken.
    headless_->setScreenFile(snapFile());
    runScreen("ENTER DOWN*7 \"20\" ENTER ESC SNAP ENTER \"PL\" ENTER CTRL-W ESC");
    EXPECT_NE(snaps().find("Kodu kraju \"20\" nie ma w słowniku krajów."), std::string::npos) << snaps();
    EXPECT_EQ(row("MAIN_2", kKowalski).text("KRAJ_KOD"), "PL");
}

TEST_F(TaxpayerScreen, ThePickerComesBackOnTheEmployeeJustEdited) {
    // Enter straight away in the picker after the first save edits the same employee.
    runScreen("DOWN*17 ENTER CTRL-W ENTER \"Otto\" CTRL-W ESC");
    EXPECT_EQ(row("MAIN_2", "   18").text("IMIE_2"), "Otto");
    EXPECT_EQ(row("MAIN_2", kKowalski).text("IMIE_2"), "");
}

TEST_F(TaxpayerScreen, LeavingWithoutSavingKeepsOnlyTheNewRowAndNoLock) {
    // Esc, then Esc in the question whether to go on (its default is no).
    runScreen("DOWN*19 ENTER \"Zenon\" ESC ESC ESC");
    ASSERT_EQ(rowCount("MAIN_2", kJankowski), 1);
    Row r = row("MAIN_2", kJankowski);
    EXPECT_EQ(r["NR_SKARB"].asText(), "  0");
    EXPECT_EQ(r.text("IMIE_2"), "");
    EXPECT_TRUE(r["DATA_UR"].asDate().empty());
    EXPECT_EQ(r["KOSZTY"].asNum(), 0);
    EXPECT_TRUE(lockable("MAIN_2", kJankowski));
    EXPECT_FALSE(row("MIRTMAIN", kJankowski).found);
}

TEST_F(TaxpayerScreen, AWrongCheckDigitIsToldAndNeverSaved) {
    headless_->setScreenFile(snapFile());
    runScreen(
        "ENTER DOWN*5 \"75031401079\" CTRL-W SNAP ENTER "  // the PESEL's last digit is wrong
        "ESC ESC ESC");                                    // give up the edit
    EXPECT_NE(snaps().find("Nieprawidłowy numer PESEL !"), std::string::npos) << snaps();
    EXPECT_EQ(row("MAIN_2", kKowalski).text("NR_PESEL"), "75031401078");
    runScreen("ENTER DOWN*6 CTRL-Y \"5260079195\" CTRL-W SNAP ENTER ESC ESC ESC");
    EXPECT_NE(snaps().find("Nieprawidłowy numer NIP !"), std::string::npos);
    EXPECT_EQ(row("MAIN_2", kKowalski).text("NR_NIP"), "5260079194");
}

// What a save makes of stored values that the screen reads by its rules.
TEST_F(TaxpayerScreen, ASaveNormalisesOnlyWhatItMust) {
    struct Case {
        const char* what;
        std::map<std::string, rt::Value> stored;
        std::map<std::string, rt::Value> expected;
    } cases[] = {
        {"no cost option, kept lacking", {{"KOSZTY", 0}}, {{"KOSZTY", 0}}},
        {"costs above range", {{"KOSZTY", 7}}, {{"KOSZTY", 1}}},
        {"costs in range", {{"KOSZTY", 4}}, {{"KOSZTY", 4}}},
        {"filing flag 0", {{"NIP3", 0}}, {{"NIP3", 2}}},
        {"filing flag 3", {{"NIP3", 3}}, {{"NIP3", 2}}},
        {"filing flag 1", {{"NIP3", 1}}, {{"NIP3", 1}}},
        {"obligation unknown in Poland", {{"REZYDENT", 3}}, {{"REZYDENT", 1}}},
        {"no country", {{"KRAJ", ""}, {"KRAJ_KOD", ""}}, {{"KRAJ", "Polska"}, {"KRAJ_KOD", "PL"}}},
        {"no birth date", {{"DATA_UR", rt::Date()}}, {{"DATA_UR", ymd(1975, 3, 14)}}},
        {"no office, kept lacking", {{"NR_SKARB", "  0"}}, {{"NR_SKARB", "0"}}},
        {"blank office, kept lacking", {{"NR_SKARB", "   "}}, {{"NR_SKARB", ""}}},
        {"abroad, obligation not stated, kept lacking",
         {{"KRAJ_KOD", "DE"}, {"KRAJ", "Niemcy"}, {"REZYDENT", 0}},
         {{"REZYDENT", 0}, {"KRAJ_KOD", "DE"}, {"ULICA", "Marszal`kowska"}}},
        {"abroad, obligation unknown, kept as it is",
         {{"KRAJ_KOD", "DE"}, {"KRAJ", "Niemcy"}, {"REZYDENT", 3}},
         {{"REZYDENT", 3}}},
        {"in Poland, foreign leftovers",
         {{"KRAJ_KOD", "PL"},
          {"REZYDENT", 2},
          {"ZAGRNRID", "X1"},
          {"RODZNRID", 4},
          {"KRAJNRID", "UA"},
          {"STREET", "Long St"},
          {"CITY", "Kyiv"},
          {"ZIPCODE", "01001"}},
         {{"REZYDENT", 1},
          {"ZAGRNRID", ""},
          {"RODZNRID", 0},
          {"KRAJNRID", ""},
          {"STREET", ""},
          {"CITY", ""},
          {"ZIPCODE", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store("MAIN_2", kKowalski, c.stored);
        // A foreign number in Poland: the save names it before it clears it.
        runScreen(c.stored.count("ZAGRNRID") ? "ENTER CTRL-W ENTER ESC" : "ENTER CTRL-W ESC");
        Row r = row("MAIN_2", kKowalski);
        for (const auto& [field, want] : c.expected) {
            SCOPED_TRACE(field);
            if (want.isText()) {
                EXPECT_EQ(r.text(field), want.asText());
            } else if (want.isDate()) {
                EXPECT_EQ(r[field].asDate(), want.asDate());
            } else {
                EXPECT_EQ(r[field].asNum(), want.asNum());
            }
        }
    }
    // Nothing the user did not change: the names, the identifiers.
    Row r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("NR_PESEL"), "75031401078");
    EXPECT_EQ(r.text("IMIE_O"), "Jan");
}

TEST_F(TaxpayerScreen, AForeignResidenceEmptiesThePolishAddressAndBackInPolandTheForeignData) {
    runScreen(
        "ENTER DOWN*7 \"DE\" ENTER "                 // the country field: Germany opens the dialog
        "RIGHT ENTER \"X123\" ENTER RIGHT*3 ENTER "  // limited obligation, number, a passport
        "ENTER ENTER "                               // issuing country and residence DE (taken from it)
        "\"Hauptstrasse\" ENTER \"5\" ENTER ENTER \"Berlin\" ENTER \"10115\" ENTER "
        "ENTER ENTER "  // the office, the refund: saved
        "ESC");
    Row r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("KRAJ_KOD"), "DE");
    EXPECT_EQ(r.text("KRAJ"), "Niemcy");
    EXPECT_EQ(r["REZYDENT"].asNum(), 2);
    EXPECT_EQ(r.text("ZAGRNRID"), "X123");
    EXPECT_EQ(r["RODZNRID"].asNum(), 4);
    EXPECT_EQ(r.text("KRAJNRID"), "DE");
    EXPECT_EQ(r.text("STREET"), "Hauptstrasse");
    EXPECT_EQ(r.text("HOUSE_NO"), "5");
    EXPECT_EQ(r.text("CITY"), "Berlin");
    EXPECT_EQ(r.text("ZIPCODE"), "10115");
    for (const char* f : {"WOJEWODZ", "POWIAT", "GMINA", "ULICA", "NR_DOMU", "NR_MIESZK", "MIASTO", "POCZTA"})
        EXPECT_EQ(r.text(f), "") << f;
    EXPECT_EQ(r.text("KOD"), "");

    // Back to Poland: the address can be typed again, the foreign data go
    // (the save names the number it clears).
    runScreen(
        "ENTER DOWN*7 \"PL\" ENTER "
        "\"POMORSKIE\" ENTER \"Gdansk\" ENTER \"Gdansk\" ENTER \"Dluga\" ENTER \"1\" ENTER \"2\" ENTER "
        "\"80001\" ENTER \"Gdansk\" ENTER \"Gdansk\" ENTER ENTER ENTER ENTER ESC");
    r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("KRAJ_KOD"), "PL");
    EXPECT_EQ(r.text("KRAJ"), "Polska");
    EXPECT_EQ(r["REZYDENT"].asNum(), 1);
    EXPECT_EQ(r["RODZNRID"].asNum(), 0);
    for (const char* f : {"ZAGRNRID", "KRAJNRID", "STREET", "HOUSE_NO", "CITY", "ZIPCODE"})
        EXPECT_EQ(r.text(f), "") << f;
    EXPECT_EQ(r.text("WOJEWODZ"), "POMORSKIE");
    EXPECT_EQ(r.text("ULICA"), "Dluga");
    EXPECT_EQ(r.text("NR_MIESZK"), "2");
    EXPECT_EQ(r.text("KOD"), "80-001");
    EXPECT_EQ(r.text("MIASTO"), "Gdansk");
}

// The bottom line names the keys of what is open: the form, the foreign
// data dialog (Space where a value is chosen from a list), and the
// office list over the form, with the form's line back after it.
TEST_F(TaxpayerScreen, TheBottomLineNamesTheKeysOfWhatIsOpen) {
    headless_->setScreenFile(snapFile());
    runScreen("ENTER SNAP F4 SNAP DOWN SNAP ESC DOWN*17 F2 SNAP ESC SNAP ESC ESC ESC");
    std::vector<std::string> bottom;
    std::istringstream in(snaps());
    int row = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== SNAP", 0) == 0) row = 0;
        else if (row >= 0 && ++row == 25) bottom.push_back(rt::trimRight(line));
    }
    const std::string form = "F2-Słowniki,F3-Parametry deklar.,F4-Obcokrajowiec ,Ctrl_W-Zapis,Esc-Wyjście";
    EXPECT_EQ(bottom, (std::vector<std::string>{form, "Spacja-Zmiana,F2-Słowniki,Ctrl_W-Wyjście,Esc-Wyjście",
                                                "F2-Słowniki,Ctrl_W-Wyjście,Esc-Wyjście", "Enter-Wybór  Esc-Rezygnacja",
                                                form}));
}

// A residence in Poland keeps no foreign identification number: one typed
// into the F4 dialog is named at the save, which goes on and clears it.  A
// residence abroad keeps its number without a word, and so does a save
// with no number to clear.
TEST_F(TaxpayerScreen, ASaveNamesTheForeignNumberThatAResidenceInPolandDoesNotKeep) {
    struct Case {
        const char* who;
        std::string nr;
        const char* keys;  // after the pick: the edit and the save, the message closed when shown
        bool told;
        const char* stored;
    };
    const Case cases[] = {
        {"Kowalski, PL, a number typed", kKowalski, "F4 DOWN \"X123\" ENTER ESC CTRL-W SNAP ENTER ", true, ""},
        {"Kowalski, PL, no number", kKowalski, "CTRL-W SNAP ", false, ""},
        {"Mueller, DE, a number typed", "   18", "F4 DOWN CTRL-Y \"DE778\" ENTER ESC CTRL-W SNAP ", false, "DE778"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        std::filesystem::remove(snapFile());
        headless_->setScreenFile(snapFile());
        runScreen(std::string(c.nr == kKowalski ? "ENTER " : "DOWN*17 ENTER ") + c.keys + "ESC");
        const std::string shown = snaps();
        EXPECT_EQ(shown.find("Zagraniczny numer identyfikacyjny \"X123\" nie zostanie zapisany:") != std::string::npos,
                  c.told)
            << shown;
        if (c.told) {
            EXPECT_NE(shown.find("przy kraju zamieszkania PL dane zagraniczne (F4) nie są zapisywane."),
                      std::string::npos)
                << shown;
        }
        EXPECT_EQ(row("MAIN_2", c.nr).text("ZAGRNRID"), c.stored);
    }
}

// The dialogs have no cancel: a choice changed and left at once with Esc
// is kept as the field shows it, and the save stores it.
TEST_F(TaxpayerScreen, AChoiceLeftWithEscInADialogIsKept) {
    const double costs = row("MAIN_2", kKowalski)["KOSZTY"].asNum();
    runScreen("ENTER F3 RIGHT ESC CTRL-W ESC");  // Kowalski's costs one option on
    EXPECT_EQ(row("MAIN_2", kKowalski)["KOSZTY"].asNum(), costs + 1);
    ASSERT_EQ(row("MAIN_2", "   18")["REZYDENT"].asNum(), 2);
    runScreen("DOWN*17 ENTER F4 RIGHT ESC CTRL-W ESC");  // Mueller's liability from limited to unlimited
    EXPECT_EQ(row("MAIN_2", "   18")["REZYDENT"].asNum(), 1);
}

TEST_F(TaxpayerScreen, AnotherIssuingCountryIsAskedAboutBeforeTheDialogCloses) {
    headless_->setScreenFile(snapFile());
    // Mueller lives in Germany; F4 opens the dialog, option 4 gets CZ.
    runScreen(
        "DOWN*17 ENTER F4 ENTER ENTER ENTER \"CZ\" ENTER "
        "CTRL-W SNAP ENTER "  // leaving asks; the default answer no stays in the dialog
        "CTRL-W \"T\" "       // asked again: yes
        "CTRL-W ESC");        // the form saved
    EXPECT_NE(snaps().find("Czy mimo to chcesz zakończyć edycję danych ?"), std::string::npos) << snaps();
    EXPECT_NE(snaps().find("Kraj zamieszkania różny od kraju wydania dokumentu !"), std::string::npos);
    Row r = row("MAIN_2", "   18");
    EXPECT_EQ(r.text("KRAJNRID"), "CZ");
    EXPECT_EQ(r.text("KRAJ_KOD"), "DE");
    EXPECT_EQ(r["REZYDENT"].asNum(), 2);
}

TEST_F(TaxpayerScreen, F2ChoosesTheOfficeAndTheCountryFromTheirLists) {
    // The office field is the eighteenth; the last office is Gdansk's.
    // F9 notes where the country table stands: the office picker closes
    // it and opens it again on the same country.
    std::vector<std::string> countries;
    tui::setKey(tui::key::F9, [&](const tui::KeyContext&) {
        db::Table* t = db::areas().find("sl_kraj");
        countries.push_back(t && !t->eof() ? t->textOr("SKROT") : "<closed>");
    });
    runScreen("ENTER DOWN*17 F9 F2 END ENTER F9 CTRL-W ESC");
    tui::setKey(tui::key::F9, tui::KeyHandler());
    EXPECT_EQ(row("MAIN_2", kKowalski).text("NR_SKARB"), "6");
    EXPECT_EQ(countries, (std::vector<std::string>{"PL", "PL"}));
    // F2 in the country field opens the list even on a known code; the
    // last country by code is ZA, which is abroad: the dialog opens and
    // Ctrl-W closes it (the issuing country defaults to the residence).
    runScreen("ENTER DOWN*7 F2 END ENTER CTRL-W CTRL-W ESC");
    Row r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("KRAJ_KOD"), "ZA");
    EXPECT_EQ(r.text("KRAJNRID"), "ZA");
    // Kept as the dictionary stores it, in the letter notation.
    EXPECT_EQ(r["KRAJ"].asText(), std::string("Republika Pol`udniowej Afryki").substr(0, 20));
    EXPECT_EQ(r.text("ULICA"), "");
    // F2 and Esc keeps the code.
    runScreen("ENTER DOWN*7 F2 ESC ESC ESC ESC");
    EXPECT_EQ(row("MAIN_2", kKowalski).text("KRAJ_KOD"), "ZA");
}

TEST_F(TaxpayerScreen, WhatTheRowLacksIsShownAsLackingAndASaveKeepsItSo) {
    // Jankowski has no tax data: the country is the screen's offer, the
    // office and the costs are shown as lacking, and a save stores the
    // country but neither of them; F4 shows the unlimited liability of a
    // resident of Poland.
    headless_->setScreenFile(snapFile());
    runScreen(
        "DOWN*19 ENTER SNAP F4 SNAP ESC F3 SNAP ENTER ENTER ENTER CTRL-W "  // the form, the dialogs, then saved
        "ENTER SNAP ESC ESC ESC");                                          // the same employee again
    const std::string all = snaps();
    const size_t first = all.find("=== SNAP 1 ==="), second = all.find("=== SNAP 2 ==="),
                 third = all.find("=== SNAP 3 ==="), fourth = all.find("=== SNAP 4 ===");
    ASSERT_NE(fourth, std::string::npos) << all;
    const std::string form = all.substr(first, second - first);
    EXPECT_NE(form.find("Brak: urząd skarbowy, koszty uzyskania; propozycje (niezapisane): kraj"), std::string::npos)
        << form;
    EXPECT_NE(form.find("Urząd Skarbowy  nie przypisano"), std::string::npos) << form;
    EXPECT_NE(form.find("Koszty uzyskania:  nie przypisano"), std::string::npos) << form;
    const std::string dialog = all.substr(second, third - second);
    EXPECT_NE(dialog.find("Propozycje (niezapisane): kraj wydania, kraj zamieszkania"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Rodzaj obowiązku podatkowego: 1-nieograniczony"), std::string::npos) << dialog;
    // The dialog's bottom lies on the form's inner frame: no doubled corners.
    EXPECT_EQ(dialog.find("└└"), std::string::npos) << dialog;
    EXPECT_EQ(dialog.find("┘┘"), std::string::npos) << dialog;
    // The options dialog shows the cost option as lacking; passed with
    // Enter, it chooses none.
    EXPECT_NE(all.substr(third, fourth - third).find("Koszty uzyskania:  nie przypisano"), std::string::npos)
        << all.substr(third, fourth - third);
    // Saved: the country is his; the office and the costs still lack.
    const std::string again = all.substr(fourth);
    EXPECT_EQ(again.find("Propozycje"), std::string::npos) << again;
    EXPECT_NE(again.find("Brak: urząd skarbowy, koszty uzyskania"), std::string::npos) << again;
    Row r = row("MAIN_2", kJankowski);
    EXPECT_EQ(r.text("KRAJ_KOD"), "PL");
    EXPECT_EQ(r.text("NR_SKARB"), "0");
    EXPECT_EQ(r["KOSZTY"].asNum(), 0);
    EXPECT_EQ(r["REZYDENT"].asNum(), 1);
}

TEST_F(TaxpayerScreen, AnEmployeeWithHisDataStoredSeesNoOffers) {
    headless_->setScreenFile(snapFile());
    runScreen("ENTER SNAP ESC ESC ESC");
    EXPECT_EQ(snaps().find("Propozycje"), std::string::npos) << snaps();
}

}  // namespace
}  // namespace taxpayertest
