// The start-up and the parameter screens end to end: the demo data set,
// the real start-up, the screens driven by keys, "vevevez.plt" on disk.
// The screens take their keys in a row: what each key does in its field is
// what these tests check; a message on its own is answered by its text.

#include <filesystem>

#include "program_run.h"
#include "startup_fixture.h"
#include "support/answers.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

rt::Date ymd(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

TEST_F(StartedProgram, NoSavedFileGivesDefaultsByTheSystemDate) {
    start();
    EXPECT_FALSE(paramFileExists());
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 1, 1));
    EXPECT_EQ(var("pl_d_k").asDate(), ymd(2020, 12, 31));
    EXPECT_EQ(var("pl_d_i").asDate(), ymd(2021, 1, 5));
    EXPECT_EQ(var("pl_d_r").asDate(), ymd(2021, 1, 5));
    EXPECT_EQ(number("pl_sposob"), 1);
    EXPECT_FALSE(var("pl_objasnij").asBool());
    EXPECT_TRUE(var("pl_pit4").asBool());
    EXPECT_TRUE(var("pl_wyd_org").asBool());
    EXPECT_EQ(text("pl_roznica"), "  ");
    EXPECT_EQ(text("pl_edkat"), "");
    EXPECT_EQ(number("pl_przelp4"), 0);
    EXPECT_EQ(number("pl_przelkw"), 1);
    EXPECT_EQ(text("pl_urzad"), std::string(35, ' '));
    EXPECT_EQ(text("pl_bank"), std::string(120, ' '));
    EXPECT_EQ(text("pl_tabela"), "");
    EXPECT_EQ(text("pl_nazwisko"), std::string(40, ' '));
    EXPECT_EQ(text("pl_up_stanowisko"), std::string(30, ' '));
    EXPECT_EQ(number("pl_12_2020"), 2);
    // The picker and range defaults, and the family's context values.
    EXPECT_EQ(number("ky_zakres"), 1);
    EXPECT_FALSE(var("ky_tab").asBool());
    EXPECT_EQ(text("ky_index"), "");
    EXPECT_EQ(text("kav_pic_n2"), std::string(15, '!'));
    EXPECT_EQ(text("pustykod"), "\xFF\xFF\xFF");
    EXPECT_TRUE(var("poz").isNil());
    EXPECT_EQ(number("p_ile_zakl"), 1);
    EXPECT_FALSE(var("modyfikacja").asBool());
    EXPECT_EQ(text("wyr_on"), text("dev_b_on"));
    EXPECT_TRUE(var("_path_vovor").isText());
}

TEST_F(StartedProgram, ParametersLeftWithEnterAreSavedAndRestoredAtTheNextStart) {
    start();
    headless_->setScreenFile(snapFile());
    keys(
        "SNAP RIGHT RIGHT ENTER "   // option 1: fill in always
        "RIGHT ENTER ENTER "        // 2, 3: PIT-4R no, PIT-8AR yes
        "RIGHT ENTER "              // 4: only the first page
        "RIGHT ENTER RIGHT ENTER "  // 5: do not ask, 6: print zeros
        "ENTER RIGHT ENTER "        // 7: unchanged, 8: PDF yes
        "RIGHT RIGHT ENTER "        // 9: always
        "\"EDEKLTEST\" ENTER "      // 10: a directory that does not exist yet
        "SNAP RIGHT RIGHT ENTER "   // 11: always
        "RIGHT ENTER");             // 12: "???.??", Enter on the last ends
    call("PAR_PODAT");

    std::string shown = snaps();
    EXPECT_NE(shown.find("Parametry wydruku deklaracji:"), std::string::npos);
    EXPECT_NE(shown.find("6.Czy umożliwić wydruk danych na PIT-4 z algorytmów ?"), std::string::npos);
    EXPECT_NE(shown.find(" Nie wystawiać"), std::string::npos);
    EXPECT_NE(shown.find("Ctrl-W-Zapis  Esc-Rezygnacja"), std::string::npos);  // an editing screen's line

    // The directory was made because declarations are to be written.
    EXPECT_TRUE(std::filesystem::is_directory("EDEKLTEST"));
    ASSERT_TRUE(paramFileExists());
    EXPECT_EQ(stored("pl_sposob").asNum(), 3);
    EXPECT_EQ(stored("pl_przelp4").asNum(), 2);
    EXPECT_EQ(stored("pl_edkat").asText(), "EDEKLTEST" + std::string(55, ' '));
    // Every pl_ variable goes into the file, the untouched ones too.
    EXPECT_EQ(stored("pl_d_p").asDate(), ymd(2020, 1, 1));
    EXPECT_EQ(stored("pl_roznica").asText(), "  ");

    start();
    EXPECT_EQ(number("pl_sposob"), 3);
    EXPECT_FALSE(var("pl_pit4").asBool());
    EXPECT_TRUE(var("pl_pit8ab").asBool());
    EXPECT_EQ(number("pl_strony"), 2);
    EXPECT_FALSE(var("pl_pytaj_nr").asBool());
    EXPECT_TRUE(var("pl_dekl_zero").asBool());
    EXPECT_FALSE(var("pl_czy_alg").asBool());
    EXPECT_TRUE(var("pl_org_pdf").asBool());
    EXPECT_EQ(number("pl_edekl"), 3);
    EXPECT_EQ(text("pl_edkat").size(), 64u);
    EXPECT_EQ(number("pl_przelp4"), 2);
    EXPECT_EQ(number("pl_przelkw"), 2);
}

TEST_F(StartedProgram, EveryParameterShowsFromTheStartAndUpGoesBackFromTheDirectory) {
    start();
    headless_->setScreenFile(snapFile());
    // Up from the directory (option 10) goes back to the declarations (9).
    keys("SNAP ENTER*9 UP RIGHT ENTER \"EDEKLUP\" ENTER ENTER ENTER");
    call("PAR_PODAT");
    const std::string shown = snaps();
    for (const char* value : {"PIT-4R: Tak", "PIT-8AR: Tak", "strony:  pierwsze i drugie", "numery stron ? Tak",
                              "(pit-4)?  Nie wystawiać", "w formie  ??? zł ?? gr", "e-deklaracji  Nie tworzyć"})
        EXPECT_NE(shown.find(value), std::string::npos) << value << "\n" << shown;
    // The status line names the keys of this screen, Space among them.
    EXPECT_NE(shown.find("Spacja/←→-Zmiana  ↑↓-Pole  Enter-Dalej  Ctrl-W-Zapis  Esc-Rezygnacja"), std::string::npos)
        << shown;
    EXPECT_EQ(stored("pl_edekl").asNum(), 2);
}

TEST_F(StartedProgram, ParametersLeftWithEscAreNotKept) {
    start();
    keys("RIGHT ENTER RIGHT ENTER RIGHT ESC");
    call("PAR_PODAT");
    EXPECT_FALSE(paramFileExists());
    EXPECT_EQ(number("pl_sposob"), 1);
    EXPECT_TRUE(var("pl_pit4").asBool());
    EXPECT_TRUE(var("pl_pit8ab").asBool());
}

TEST_F(StartedProgram, TheDirectoryIsNotCheckedWhenNoDeclarationsAreMade) {
    start();
    // Option 9 stays on "never": an impossible directory is still taken.
    keys("ENTER*9 \"/dev/null/x\" ENTER ESC");
    call("PAR_PODAT");
    EXPECT_FALSE(paramFileExists());
    keys("ENTER*9 \"/dev/null/x\" ENTER ENTER ENTER");
    call("PAR_PODAT");
    EXPECT_EQ(stored("pl_edkat").asText().substr(0, 11), "/dev/null/x");

    // Declarations always: a directory that cannot be made (a file stands
    // in its way) holds the cursor, and the user is told why.
    headless_->setScreenFile(snapFile());
    keys("ENTER*8 RIGHT RIGHT ENTER \"C:\\SYS_TOR\\VOVOR.INI\\X\" ENTER SNAP ENTER ESC");
    call("PAR_PODAT");
    EXPECT_NE(snaps().find("Brak lub błąd tworzenia katalogu docelowego!"), std::string::npos) << snaps();
    EXPECT_EQ(stored("pl_edkat").asText().substr(0, 11), "/dev/null/x");
}

TEST_F(StartedProgram, AnOlderFileKeepsItsTypesUntilTheScreenConvertsThem) {
    start();
    rt::writeSavedVariablesFile(paramHostPath(), {{"pl_sposob", rt::Value(true)},
                                                  {"pl_edekl", rt::Value(3)},
                                                  {"pl_imie", rt::Value("Anna")},
                                                  {"pl_d_p", rt::Value(ymd(2019, 2, 1))},
                                                  {"pl_edkat", rt::Value(7)}});
    start();
    ASSERT_TRUE(var("pl_sposob").isLogical());
    EXPECT_TRUE(var("pl_sposob").asBool());
    EXPECT_EQ(number("pl_edekl"), 3);
    EXPECT_EQ(text("pl_imie"), "Anna");
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2019, 2, 1));
    EXPECT_EQ(var("pl_d_k").asDate(), ymd(2020, 12, 31));  // not in the file
    EXPECT_EQ(text("pl_nazwisko"), std::string(40, ' '));

    headless_->setScreenFile(snapFile());
    keys("SNAP ENTER*9 SNAP ENTER*3");
    call("PAR_PODAT");
    std::string shown = snaps();
    EXPECT_NE(shown.find(" wypełniać po zapytaniu"), std::string::npos);
    EXPECT_NE(shown.find("EDEKLAR"), std::string::npos);  // a number falls back
    EXPECT_EQ(number("pl_sposob"), 2);
    EXPECT_EQ(stored("pl_sposob").asNum(), 2);
    EXPECT_EQ(stored("pl_edkat").asText(), "EDEKLAR" + std::string(57, ' '));
    EXPECT_EQ(stored("pl_przelp4").asNum(), 0);
}

TEST_F(StartedProgram, ADamagedFileLeavesTheDefaults) {
    start();
    {
        std::ofstream out(paramHostPath(), std::ios::binary);
        out << "not a saved-variables file";
    }
    keys(support::answer("Plik parametrów vevevez.plt jest uszkodzony", "ENTER"));
    start();
    EXPECT_EQ(notAsked(), std::vector<std::string>{});  // told
    EXPECT_EQ(number("pl_sposob"), 1);
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 1, 1));
}

// Parameters that cannot be saved (a read-only data set; here the file's
// name taken by a directory) are told in one Polish message that fits its
// box, naming the folder.
TEST_F(StartedProgram, ParametersThatCannotBeSavedAreToldInPolish) {
    start();
    std::filesystem::create_directories(paramHostPath());
    headless_->setScreenFile(snapFile());
    keys(support::answer("Nie można zapisać parametrów", "SNAP ENTER"));
    EXPECT_FALSE(shell::saveParameters({"pl_sposob"}));
    EXPECT_EQ(notAsked(), std::vector<std::string>{});
    const std::string screen = snaps();
    for (const char* line : {"Nie można zapisać parametrów do pliku vevevez.plt.",
                             "Sprawdź prawo zapisu i wolne miejsce w katalogu:", "C:\\VOVOR\\PRZEDS\\0001\\SPEC\\"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
    for (const char* english : {"cannot", "failed", "rename", "write"})
        EXPECT_EQ(screen.find(english), std::string::npos) << english << "\n" << screen;
}

TEST_F(StartedProgram, PeriodDatesOfTwoYearsAreRefused) {
    start();
    headless_->setScreenFile(snapFile());
    keys(
        "\"01012020\" ENTER \"31122021\" ENTER ENTER "  // years differ
        "SNAP ENTER "                                   // the message
        "ENTER \"31122020\" ENTER \"15012021\" ENTER");
    call("DATY");
    EXPECT_NE(snaps().find("Lata w datach nr 1. i 2. muszą być identyczne !"), std::string::npos);
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 1, 1));
    EXPECT_EQ(var("pl_d_k").asDate(), ymd(2020, 12, 31));
    EXPECT_EQ(var("pl_d_i").asDate(), ymd(2021, 1, 15));
    EXPECT_EQ(stored("pl_d_i").asDate(), ymd(2021, 1, 15));
}

TEST_F(StartedProgram, PeriodDatesThatCannotBeAreRefusedWithTheReason) {
    start();
    headless_->setScreenFile(snapFile());
    keys(
        "\"31022020\" ENTER SNAP ENTER "                // no such day: told, typed again
        "\"01062020\" ENTER \"01012020\" ENTER ENTER "  // the end before the start
        "SNAP ENTER ESC ESC");                          // told; left without saving
    call("DATY");
    EXPECT_NE(snaps().find("Nie ma takiej daty: 31.02.2020."), std::string::npos) << snaps();
    EXPECT_NE(snaps().find("Koniec okresu (data nr 2.) nie może być wcześniejszy od jego początku !"),
              std::string::npos)
        << snaps();
    EXPECT_FALSE(paramFileExists());
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 1, 1));
}

TEST_F(StartedProgram, PeriodDatesLeftWithEscAreKeptOnlyWhenEditingGoesOn) {
    start();
    // Esc, then Esc on the question: nothing changes, nothing is saved.
    keys("\"01032020\" ENTER ESC ESC");
    call("DATY");
    EXPECT_FALSE(paramFileExists());
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 1, 1));
    // Esc, then yes: the typed value is still there and is saved.
    keys("\"01032020\" ENTER ESC ENTER ENTER ENTER ENTER");
    call("DATY");
    EXPECT_EQ(var("pl_d_p").asDate(), ymd(2020, 3, 1));
    EXPECT_EQ(stored("pl_d_p").asDate(), ymd(2020, 3, 1));
}

TEST_F(StartedProgram, SigningPersonsAreCutAndTrimmed) {
    start();
    rt::vars().assign("pl_imie", std::string("Aleksandra-Magdalena-Zofia"));  // 26 from an older file
    keys("ENTER \"  Kowalska\" ENTER \"Kierownik\" ENTER");
    call("PARAM_DK", {1});
    EXPECT_EQ(text("pl_imie"), "Aleksandra-Magdalena");
    EXPECT_EQ(text("pl_nazwisko"), "Kowalska");
    EXPECT_EQ(text("pl_stanowisko"), "Kierownik");
    EXPECT_EQ(stored("pl_nazwisko").asText(), "Kowalska");
    // The other person stays as it was.
    EXPECT_EQ(text("pl_up_nazwisko"), std::string(40, ' '));

    keys("\"Jan\" ESC");  // Esc keeps what the other fields hold and saves
    call("PARAM_DK", {2});
    EXPECT_EQ(text("pl_up_imie"), "");
    EXPECT_EQ(stored("pl_up_nazwisko").asText(), "");
}

// April set to "Tak" is kept and saved whichever key leaves the screen,
// also the Esc in the April field itself: what the field shows is what is
// kept.
TEST_F(StartedProgram, CovidMonthsAreSavedEvenWhenLeftWithEsc) {
    start();
    for (const char* way : {"DOWN RIGHT DOWN ESC", "DOWN SPACE ESC", "DOWN RIGHT CTRL-W", "DOWN SPACE PGDN"}) {
        SCOPED_TRACE(way);
        rt::vars().assign("pl_04_2020", 2);
        std::filesystem::remove(paramHostPath());
        keys(way);
        call("PARAM_DK", {3});
        EXPECT_EQ(number("pl_03_2020"), 2);
        EXPECT_EQ(number("pl_04_2020"), 1);
        EXPECT_EQ(stored("pl_04_2020").asNum(), 1);
        EXPECT_EQ(stored("pl_12_2020").asNum(), 2);
    }

    std::filesystem::remove(paramHostPath());
    call("PARAM_DK", {7});  // no such group: an empty window, then the save
    EXPECT_EQ(stored("pl_04_2020").asNum(), 1);
}

TEST_F(StartedProgram, EveryCovidMonthShowsItsAnswerFromTheStart) {
    start();
    rt::vars().assign("pl_11_2020", 1);
    headless_->setScreenFile(snapFile());
    keys("SNAP ESC");
    call("PARAM_DK", {3});
    const std::string shown = snaps();
    for (const char* value : {"Marzec 2020:      Nie", "Kwiecień 2020: Nie", "Maj 2020:      Nie",
                              "Październik 2020: Nie", "Listopad 2020: Tak", "Grudzień 2020: Nie"})
        EXPECT_NE(shown.find(value), std::string::npos) << value << "\n" << shown;
    EXPECT_NE(shown.find("Spacja/←→-Tak/Nie  ↑↓-Pole  Enter-Dalej  Esc-Koniec"), std::string::npos) << shown;
}

// Two sessions on one data set: this one in the process, started before
// the other (the built program) saves.
class TwoSessions : public StartedProgram {
protected:
    // This session started on the parameters an earlier one saved (the
    // period 2020): the other session, started today, keeps them too.
    void startOnSavedParameters() {
        start();
        rt::writeSavedVariablesFile(paramHostPath(), {{"pl_d_p", rt::Value(ymd(2020, 1, 1))},
                                                      {"pl_d_k", rt::Value(ymd(2020, 12, 31))},
                                                      {"pl_d_i", rt::Value(ymd(2021, 1, 5))}});
        start();
    }
    // The other session changes parameter 1 to its next choice and saves.
    void otherChangesParameter1() {
        e2e::ProgramRun other("vevevez_other_session", root_);
        EXPECT_EQ(
            other.run("\"PAR_PODAT\" ENTER\n" + support::answer("Parametry wydruku deklaracji", "SPACE CTRL-W", 1) +
                      e2e::leaveFromTheMenuAnswers()),
            0)
            << other.screen();
    }
};

TEST_F(TwoSessions, ASaveKeepsWhatAnotherSessionSavedOfAnotherScreen) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    startOnSavedParameters();
    otherChangesParameter1();
    ASSERT_EQ(stored("pl_sposob").asNum(), 2);
    // This session saves the dates only (Enter to each): the other's
    // parameter 1 stays, though this session's memory still holds 1.
    keys("\"01032020\" ENTER ENTER ENTER");
    call("DATY");
    EXPECT_EQ(stored("pl_sposob").asNum(), 2);
    EXPECT_EQ(stored("pl_d_p").asDate(), ymd(2020, 3, 1));
    // Its parameter screen then opens on what was saved, and a save of it
    // unchanged keeps it, telling nothing (a message would have no answer).
    headless_->setScreenFile(snapFile());
    keys("SNAP CTRL-W");
    call("PAR_PODAT");
    EXPECT_NE(snaps().find("PIT-4R, PIT-40 i PIT-11 ?  wypełniać po zapytaniu"), std::string::npos) << snaps();
    EXPECT_EQ(stored("pl_sposob").asNum(), 2);
    EXPECT_EQ(number("pl_sposob"), 2);
}

TEST_F(TwoSessions, TheSameParameterSavedInBothIsToldByTheLaterSave) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    startOnSavedParameters();
    // F9, with this session's screen open: the other saves parameter 1 as
    // "after asking"; this one then chooses "always" and saves.
    tui::setKey(tui::key::F9, [&](const tui::KeyContext&) { otherChangesParameter1(); });
    headless_->setScreenFile(snapFile());
    keys("F9 RIGHT RIGHT CTRL-W\n" + support::answer("Inny użytkownik zapisał w międzyczasie", "SNAP ENTER", 1));
    call("PAR_PODAT");
    tui::setKey(tui::key::F9, tui::KeyHandler());
    EXPECT_NE(snaps().find("- 1. dane dodatkowe przed wydrukiem"), std::string::npos) << snaps();
    EXPECT_NE(snaps().find("Zapisano wartości z tego ekranu."), std::string::npos) << snaps();
    EXPECT_EQ(stored("pl_sposob").asNum(), 3);
    EXPECT_EQ(notAsked(), std::vector<std::string>{});
}

}  // namespace
