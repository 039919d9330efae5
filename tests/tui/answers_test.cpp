// A headless run answered by what it asks: the ON lines of a key script
// against the window core's windows, message and choice boxes.

#include <cstdio>

#include "fixture.h"
#include "rt/error.h"
#include "support/answers.h"
#include "support/files.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/dialogs.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace {

using tuitest::Headless;

std::string cp852(const char* utf8) { return rt::utf8ToCp852(utf8); }

int askWhetherToStop() {
    ui::ChoiceSpec c;
    c.question = cp852("Czy przerwać wydruk?");
    c.buttons = {"Tak", "Nie"};
    return ui::choiceBox(c);
}

void tellRounding() {
    ui::MessageSpec m;
    m.lines = {cp852("Kwoty zostaną zaokrąglone.")};
    ui::messageBox(m);
}

// A small run: a window naming the employee, over it the question whether
// to stop, a notice, and the question again; the two buttons chosen.
std::vector<int> runFor(const char* employee) {
    ui::WindowSpec w;
    w.type = 2;
    w.top = 2;
    w.left = 5;
    w.bottom = 6;
    w.right = 60;
    w.title = "Pracownik";
    const std::string window = ui::openWindow(w);
    ui::port::put(4, 7, cp852(employee));
    std::vector<int> chosen{askWhetherToStop()};
    tellRounding();
    chosen.push_back(askWhetherToStop());
    ui::closeWindow(window);
    return chosen;
}

class Answers : public Headless {};

TEST_F(Answers, GivenByWhatTheProgramAsks) {
    const std::string notice = "ON NOTICE => ENTER\n";
    const struct {
        const char* what;
        std::string script;
        const char* employee;
        std::vector<int> chosen;
    } cases[] = {
        // The question is the innermost window's: the window under the box
        // answers nothing, though its answer comes first.
        {"innermost window", "ON \"Pracownik\" => ESC\nON \"Czy przerwać\" => \"N\"\n" + notice, "Kowalski", {2, 2}},
        {"once, then the next answer",
         "ON \"Czy przerwać\" TIMES 1 => \"N\"\nON \"Czy przerwać\" => \"T\"\n" + notice,
         "Kowalski",
         {2, 1}},
        {"in the context of another employee",
         "ON \"Czy przerwać\" IF \"Nowak\" => \"T\"\nON \"Czy przerwać\" => \"N\"\n" + notice,
         "Kowalski",
         {2, 2}},
        {"in the context of its employee",
         "ON \"Czy przerwać\" IF \"Nowak\" => \"T\"\nON \"Czy przerwać\" => \"N\"\n" + notice,
         "Nowak",
         {1, 1}},
        // The script's own keys come first; the answers take over after.
        {"explicit keys first", "\"T\"\nON \"Czy przerwać\" => \"N\"\n" + notice, "Kowalski", {1, 2}},
        // A notice's own text answers it as well as the rule for any notice.
        {"a notice by its text", "ON \"Czy przerwać\" => RIGHT ENTER\nON \"zaokrąglone\" => ESC\n", "Kowalski", {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h->clear();
        h->feed(c.script);
        EXPECT_EQ(runFor(c.employee), c.chosen);
    }
}

// What has no answer stops the run naming the question, with the screen.
TEST_F(Answers, AQuestionWithoutAnAnswerIsNamed) {
    const struct {
        const char* what;
        const char* script;
        const char* question;
    } cases[] = {
        {"a question", "ON NOTICE => ENTER\n", "Wybierz Czy przerwać wydruk? Tak Nie"},
        {"a notice", "ON \"Czy przerwać\" => \"N\"\n", "Uwaga ! Kwoty zostaną zaokrąglone."},
        {"a question answered as often as its answer says",
         "ON \"Czy przerwać\" TIMES 1 => \"N\"\nON NOTICE => ENTER\n", "Wybierz Czy przerwać wydruk? Tak Nie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h->clear();
        h->feed(c.script);
        try {
            runFor("Kowalski");
            ADD_FAILURE() << "answered whole";
        } catch (const tui::NoAnswer& e) {
            EXPECT_EQ(e.question(), c.question);
            EXPECT_NE(e.screen().find("Kowalski"), std::string::npos) << e.screen();
            EXPECT_NE(std::string(e.what()).find(c.question), std::string::npos) << e.what();
        }
    }
    // A script without answers runs out as before, naming what was asked.
    h->clear();
    h->feed("\"N\"");
    try {
        runFor("Kowalski");
        ADD_FAILURE() << "answered whole";
    } catch (const tui::NoAnswer&) {
        ADD_FAILURE() << "no answer was given";
    } catch (const tui::KeysExhausted& e) {
        EXPECT_EQ(e.question(), "Uwaga ! Kwoty zostaną zaokrąglone.");
    }
}

// With no window open the screen is the question; a window the screen no
// longer shows (cleared over, not closed) is not.
TEST_F(Answers, WithoutAWindowTheScreenAsks) {
    ui::WindowSpec w;
    w.top = 3;
    w.left = 3;
    w.bottom = 8;
    w.right = 40;
    ui::openWindow(w);
    tui::screen().clear();
    tui::screen().say(1, 2, cp852("Menu główne"));
    tui::screen().say(24, 0, "Esc-Koniec");
    h->feed("ON \"Menu główne Esc-Koniec\" => ESC");
    EXPECT_EQ(tui::waitKey(), tui::key::Esc);
}

// An answer the program keeps refusing is told, not typed for ever.
TEST_F(Answers, AnAnswerThatGoesRoundIsTold) {
    h->feed("\n\nON \"Czy przerwać\" => \"N\"");
    try {
        for (int i = 0; i < 100000 && askWhetherToStop() != 1; ++i) {}
        ADD_FAILURE() << "the answer was given for ever";
    } catch (const tui::NoAnswer& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

// The answers the run never needed: those to questions not asked (as often
// as they say), not those to any notice nor those marked OPTIONAL; a
// screen file ends with their lines, as a scripted run's check reads them.
TEST_F(Answers, TheAnswersNotGivenAreListed) {
    const std::string screen = ::testing::TempDir() + "tui_answers_not_given.txt";
    h->setScreenFile(screen);
    h->feed(
        "ON \"Czy przerwać\" TIMES 3 => \"N\"\nON \"Czy zastąpić\" => \"T\"\nON \"Kwoty\" => ENTER\n"
        "ON \"Czy wrócić\" OPTIONAL => \"N\"\nON NOTICE => ENTER");
    runFor("Kowalski");
    EXPECT_EQ(h->answersNotGiven(), (std::vector<std::string>{"ON \"Czy przerwać\"", "ON \"Czy zastąpić\""}));
    h->shutdown();
    const std::string shown = support::readFile(screen);
    EXPECT_EQ(shown.substr(shown.rfind("\n=== ") + 1), "=== NOT ASKED: lines 1, 2 ===\n") << shown;
    EXPECT_EQ(support::notAskedIn(shown), (std::vector<int>{1, 2}));
    std::remove(screen.c_str());

    // Every answer given: the screen file ends with the screen.
    h = &tui::useHeadless();
    h->setScreenFile(screen);
    h->feed("ON \"Czy przerwać\" => \"N\"\nON \"Czy zastąpić\" OPTIONAL => \"T\"\nON NOTICE => ENTER");
    runFor("Kowalski");
    h->shutdown();
    EXPECT_EQ(support::readFile(screen).find("NOT ASKED"), std::string::npos);
    EXPECT_TRUE(support::notAskedIn(support::readFile(screen)).empty());
    std::remove(screen.c_str());
}

}  // namespace
