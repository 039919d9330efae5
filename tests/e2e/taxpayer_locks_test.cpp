// The taxpayer screen beside another user, and what a form run then reads.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "declaration/declaration_tree.h"
#include "family/screen/official_form_front.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/register_vevevez.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"
#include "taxpayer_fixture.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace taxpayertest {
namespace {

const std::string kKowalski = "    1";

// The screens' words, one blank between them: the windows' frames and the
// wrapping of their lines taken away.
std::string readAsOneLine(std::string text) {
    for (size_t at; (at = text.find("│")) != std::string::npos;) text.replace(at, std::string("│").size(), " ");
    std::string flat;
    std::istringstream in(text);
    for (std::string w; in >> w;) flat += w + " ";
    return flat;
}

// Another process holding the record lock of one employee's MAIN_2 row
// (or of his row of `logical`: MAIN, as a form run holds it) until it is
// told to let go.
class OtherUser {
public:
    explicit OtherUser(const std::string& nr, const char* logical = "MAIN_2") {
        if (pipe(toChild_) != 0 || pipe(toParent_) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            // Tables of its own: handles inherited from the parent would
            // share the parent's locks.
            int rc = 1;
            auto& wa = db::areas();
            if (wa.use(family::tablePath(*family::findTable(logical)), "__other", db::OpenMode::Shared, -1)) {
                db::Table& t = wa.cur();
                for (t.goTop(); !t.eof() && t.textOr("NR_PRAC") != nr; t.skip(1)) {}
                if (!t.eof() && t.rlock()) rc = 0;
            }
            char c = rc ? 'F' : 'L';
            (void)!write(toParent_[1], &c, 1);
            (void)!read(toChild_[0], &c, 1);
            _exit(rc);  // the lock goes with the process
        }
        char c = 0;
        (void)!read(toParent_[0], &c, 1);
        locked_ = c == 'L';
    }
    ~OtherUser() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (pid_ <= 0) return;
        char c = 'G';
        (void)!write(toChild_[1], &c, 1);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) close(fd);
    }

private:
    int toChild_[2], toParent_[2];
    pid_t pid_ = 0;
    bool locked_ = false;
};

TEST_F(TaxpayerScreen, ALockedRowIsToldAndNothingTypedIsLost) {
    headless_->setScreenFile(snapFile());
    OtherUser other(kKowalski);
    ASSERT_TRUE(other.locked());
    // F9 is where the other user lets go, between the two saves.
    Row whileLocked, historyWhileLocked;
    tui::setKey(tui::key::F9, [&](const tui::KeyContext&) {
        whileLocked = row("MAIN_2", kKowalski);
        historyWhileLocked = row("MIRTMAIN", kKowalski);
        other.release();
    });
    runScreen(
        "ENTER \"Zenon\" DOWN*5 \"75042804567\" CTRL-W "  // a new second name and PESEL: refused
        "SNAP ENTER "                                     // the message
        "F9 CTRL-W ESC");                                 // the other user is gone: saved
    tui::setKey(tui::key::F9, tui::KeyHandler());
    EXPECT_NE(snaps().find("Dane pracownika są właśnie zmieniane przez innego użytkownika."), std::string::npos)
        << snaps();
    // Nothing was written while the row was held, the history neither.
    EXPECT_EQ(whileLocked.text("IMIE_2"), "");
    EXPECT_EQ(whileLocked.text("NR_PESEL"), "75031401078");
    EXPECT_FALSE(historyWhileLocked.found);
    // What was typed stayed in the form and went in with the second save.
    Row r = row("MAIN_2", kKowalski);
    EXPECT_EQ(r.text("IMIE_2"), "Zenon");
    EXPECT_EQ(r.text("NR_PESEL"), "75042804567");
    Row h = row("MIRTMAIN", kKowalski);
    ASSERT_TRUE(h.found);
    EXPECT_EQ(h.text("OLD_PESEL"), "75031401078");
    EXPECT_EQ(h.text("OLD_NIP"), "");  // unchanged: no history
}

// The employee's MAIN record held, as a PIT-40, PIT-8C or PIT-2 run holds
// it while it works on him: the refusal says what may hold it.
TEST_F(TaxpayerScreen, ARecordHeldByARunIsToldAsSuch) {
    headless_->setScreenFile(snapFile());
    OtherUser run(kKowalski, "MAIN");
    ASSERT_TRUE(run.locked());
    tui::setKey(tui::key::F9, [&](const tui::KeyContext&) { run.release(); });
    runScreen("ENTER \"Zenon\" CTRL-W SNAP ENTER F9 CTRL-W ESC");
    tui::setKey(tui::key::F9, tui::KeyHandler());
    const std::string flat = readAsOneLine(snaps());
    EXPECT_NE(flat.find("Pracownik jest właśnie w użyciu: trwa dla niego wykonanie PIT-40, PIT-8C lub PIT-2 (albo "
                        "jego rekord zmienia inny program)."),
              std::string::npos)
        << snaps();
    EXPECT_EQ(flat.find("zmieniane przez innego użytkownika"), std::string::npos) << snaps();
    EXPECT_EQ(row("MAIN_2", kKowalski).text("IMIE_2"), "Zenon");  // saved once let go
}

TEST_F(TaxpayerScreen, APit11OfEdition27CarriesWhatWasSaved) {
    // The street, the flat, and the office chosen with F2 (Gdansk's, 2206).
    runScreen("ENTER DOWN*11 CTRL-Y \"Lipowa\" ENTER ENTER CTRL-Y \"17\" ENTER DOWN*3 F2 END ENTER CTRL-W ESC");
    ASSERT_EQ(row("MAIN_2", kKowalski).text("ULICA"), "Lipowa");

    auto& f = rt::functions();
    forms::registerVevevez(f);
    declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
    family::screen::setFormLayoutDir(std::string(TORVELA_SOURCE_DIR) + "/data/forms");
    auto& v = rt::vars();
    v.assign("pl_edekl", 3);
    v.assign("pl_edkat", "C:\\EDEKLAR");
    v.assign("ky_zakres", 3);
    v.assign("ky_tab", kKowalski);
    // The year (the screen left input confirmation on: Enter leaves the
    // full field), the number, no dismissed, no zero forms, a filing; "Nie"
    // to any question whether to stop; any notice closed; the run's end.
    keys(support::answer("Rok uzyskania dochodów", "\"2022\" ENTER") + support::answer("Numer informacji", "ENTER") +
         support::answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
         support::answer("deklaracje dla zerowych kwot", "\"N\"") +
         support::answer("Cel złożenia formularza", "ENTER") + support::answer("Czy przerwać", "\"N\"") +
         support::answerNotices() + support::answer("- podsumowanie", "ENTER"));
    f.call(support::newestEdition(forms::pit11::kEditions).runName, {false});  // the edition filed for 2022
    headless_->clear();
    declaration::releaseDeclarationTree();

    const std::string doc = readFile(root_ / "EDEKLAR" / "2022" / "Kowalski_Jan_75031401078_PIT-11.xml");
    ASSERT_FALSE(doc.empty());
    // The elements by their content (their attributes are the edition's).
    EXPECT_NE(doc.find(">2206</KodUrzedu>"), std::string::npos) << doc;
    EXPECT_NE(doc.find(">Lipowa</Ulica>"), std::string::npos) << doc;
    EXPECT_NE(doc.find(">17</NrLokalu>"), std::string::npos) << doc;
    EXPECT_NE(doc.find(">1975-03-14</"), std::string::npos);
}

// Two clerks on one employee: this session's form of Jankowski (no tax
// data in the demo) open while the other session (the built program)
// opens his data, types a second name and the father's name, and saves;
// this one then types the mother's name and saves.
class TwoFormsOfOneEmployee : public TaxpayerScreen {
protected:
    const std::string kJankowski = "   20";
    // F9, in this session's form: the other session's whole visit.
    void otherSavesOnF9() {
        tui::setKey(tui::key::F9, [this](const tui::KeyContext&) {
            e2e::ProgramRun other("vevevez_other_taxpayer", root_);
            using support::answer;
            EXPECT_EQ(other.run("\"_PODATNIK\" ENTER\n" + answer("Wybierz pracownika", "DOWN*19 ENTER", 1) +
                                answer("Nr pracownika:", "\"Karol\" ENTER \"Jan\" CTRL-W", 1) +
                                answer("Wybierz pracownika", "ESC") + e2e::leaveFromTheMenuAnswers()),
                      0)
                << other.screen();
            saved = row("MAIN_2", kJankowski);
        });
    }
    void TearDown() override {
        tui::setKey(tui::key::F9, tui::KeyHandler());
        TaxpayerScreen::TearDown();
    }
    Row saved;  // the row as the other session left it
};

TEST_F(TwoFormsOfOneEmployee, TheLaterSaveNamesWhatTheOtherSavedAndNieWritesNothing) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    otherSavesOnF9();
    Row rowAfterNie;  // F10, right after the answer
    tui::setKey(tui::key::F10, [&](const tui::KeyContext&) { rowAfterNie = row("MAIN_2", kJankowski); });
    headless_->setScreenFile(snapFile());
    // "Nie": nothing written, the form shows the stored names; the
    // mother's name typed again is then saved without a question.
    runScreen(
        "DOWN*19 ENTER F9 DOWN DOWN \"Maria\" CTRL-W\n" +
        support::answer("Od otwarcia formularza inny użytkownik", "SNAP \"N\" F10 SNAP DOWN DOWN \"Maria\" CTRL-W", 1) +
        support::answer("Wybierz pracownika", "ESC"));
    tui::setKey(tui::key::F10, tui::KeyHandler());
    for (const char* field : {"IMIE_2", "IMIE_O", "IMIE_M"})
        EXPECT_TRUE(rowAfterNie[field].identical(saved[field])) << field;
    ASSERT_EQ(saved.text("IMIE_2"), "Karol");
    ASSERT_EQ(saved.text("IMIE_O"), "Jan");
    const std::string shown = snaps();
    EXPECT_NE(shown.find("imię 2, imię ojca,"), std::string::npos) << shown;
    const std::string afterNie = shown.substr(shown.find("=== SNAP 2 ==="));
    EXPECT_NE(afterNie.find("Imię: 2. Karol"), std::string::npos) << afterNie;
    EXPECT_NE(afterNie.find("Imię ojca: Jan"), std::string::npos) << afterNie;
    Row r = row("MAIN_2", kJankowski);
    EXPECT_EQ(r.text("IMIE_2"), "Karol");
    EXPECT_EQ(r.text("IMIE_O"), "Jan");
    EXPECT_EQ(r.text("IMIE_M"), "Maria");
    EXPECT_TRUE(lockable("MAIN_2", kJankowski));
}

TEST_F(TwoFormsOfOneEmployee, TakWritesThisFormsValues) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    otherSavesOnF9();
    runScreen("DOWN*19 ENTER F9 DOWN DOWN \"Maria\" CTRL-W\n" +
              support::answer("Od otwarcia formularza inny użytkownik", "\"T\"", 1) +
              support::answer("Wybierz pracownika", "ESC"));
    ASSERT_EQ(saved.text("IMIE_2"), "Karol");
    Row r = row("MAIN_2", kJankowski);
    EXPECT_EQ(r.text("IMIE_2"), "");
    EXPECT_EQ(r.text("IMIE_O"), "");
    EXPECT_EQ(r.text("IMIE_M"), "Maria");
}

// Wójcik without a tax office and without a cost option: a save of his
// address (passing the office field with Enter) stores neither, and the
// PIT-11 refuses him as before, naming both.
TEST_F(TaxpayerScreen, ASaveKeepsALackingOfficeAndCostOptionAndThePit11StillRefusesHim) {
    const std::string wojcik = "    4";
    store("MAIN_2", wojcik, {{"NR_SKARB", rt::Value("  0")}, {"KOSZTY", rt::Value(0)}});
    // Fourth in the picker; the street (the twelfth field) typed anew, the
    // office (the eighteenth) passed with Enter, then saved.
    runScreen("DOWN*3 ENTER DOWN*11 CTRL-Y \"Lipowa\" ENTER DOWN*5 ENTER CTRL-W ESC");
    Row r = row("MAIN_2", wojcik);
    EXPECT_EQ(r.text("ULICA"), "Lipowa");
    EXPECT_EQ(r.text("NR_SKARB"), "0");
    EXPECT_EQ(r["KOSZTY"].asNum(), 0);

    auto& f = rt::functions();
    forms::registerVevevez(f);
    declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
    auto& v = rt::vars();
    v.assign("pl_edekl", 3);
    v.assign("pl_edkat", "C:\\EDEKLAR");
    v.assign("ky_zakres", 3);
    v.assign("ky_tab", wojcik);
    headless_->setScreenFile(snapFile());
    keys(support::answer("Rok uzyskania dochodów", "\"2022\" ENTER") + support::answer("Numer informacji", "ENTER") +
         support::answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
         support::answer("deklaracje dla zerowych kwot", "\"N\"") +
         support::answer("Cel złożenia formularza", "ENTER") + support::answerNotices() +
         support::answer("- podsumowanie", "SNAP ENTER"));
    f.call(support::newestEdition(forms::pit11::kEditions).runName, {false});
    headless_->clear();
    declaration::releaseDeclarationTree();
    if (std::filesystem::exists(root_ / "EDEKLAR" / "2022"))
        for (const auto& e : std::filesystem::directory_iterator(root_ / "EDEKLAR" / "2022"))
            EXPECT_EQ(e.path().filename().string().find("jcik_Piotr"), std::string::npos) << e.path();
    const std::string flat = readAsOneLine(snaps());
    EXPECT_NE(flat.find("4 Wójcik Piotr - brak wymaganych danych: urząd skarbowy, koszty uzyskania przychodu"),
              std::string::npos)
        << snaps();
}

}  // namespace
}  // namespace taxpayertest
