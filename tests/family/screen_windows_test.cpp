// The family's windows opened again and again at one place (a walk's
// window for each person): the screen is the same, cell for cell, as when
// each is drawn anew, and closing one gives back what was under it.

#include "screen_fixture.h"

#include "family/screen/family_dialogs.h"
#include "tui/headless.h"
#include "tui/ui/palette.h"
#include "tui/ui/window.h"

namespace {

using family::screen::closeFamilyWindow;
using family::screen::openFamilyWindow;

class FamilyWindows : public ScreenTest {
protected:
    static std::string cells() { return tui::screen().save(0, 0, tui::kRows - 1, tui::kCols - 1); }

    // The person window as a walk opens it, with a row written into it.
    static std::string openPerson(const std::string& row) {
        std::string h = openFamilyWindow(-2, 6, 15, 9, 65, "Deklaracja dla pracownika:", 38);
        tui::screen().say(8, 18, row);
        return h;
    }

    // The screen the same window shows when the window core draws it anew
    // over what is there (the family's windows untouched).
    static std::string drawnAnew(const std::string& row) {
        const std::string before = cells();
        ui::WindowSpec w;
        w.type = -2;
        w.top = 6;
        w.left = 15;
        w.bottom = 9;
        w.right = 65;
        w.title = "Deklaracja dla pracownika:";
        w.set = 38;
        std::string h = ui::openWindow(w);
        tui::screen().say(8, 18, row);
        std::string shown = cells();
        ui::closeWindow(h);
        EXPECT_EQ(cells(), before);
        return shown;
    }
};

TEST_F(FamilyWindows, OpenedAgainShowsWhatADrawnWindowShows) {
    tui::screen().say(7, 20, "pod oknem");
    struct Case {
        const char* what;
        std::function<void()> between;  // what changes after the first window closed
    };
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"the screen under it changed", [] { tui::screen().say(8, 30, "inny tekst"); }},
        {"a cell under its shadow changed", [] { tui::screen().say(10, 40, "X"); }},
        {"the palette casts no shadow", [] { ui::currentPalette().shadow = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string first = openPerson("Jan Kowalski");
        closeFamilyWindow(first);
        c.between();
        const std::string under = cells();
        const std::string expected = drawnAnew("Anna Nowak");
        std::string again = openPerson("Jan Kowalski");
        closeFamilyWindow(again);
        again = openPerson("Anna Nowak");
        EXPECT_EQ(cells(), expected);
        closeFamilyWindow(again);
        EXPECT_EQ(cells(), under);
    }
}

TEST_F(FamilyWindows, AWindowOfAnotherPlaceOrTitleIsDrawnForItself) {
    std::string person = openPerson("Jan Kowalski");
    closeFamilyWindow(person);
    const std::string under = cells();
    std::string other = openFamilyWindow(-2, 6, 15, 9, 65, "Inny tytul", 38);
    EXPECT_NE(row(6).find("Inny tytul"), std::string::npos);
    closeFamilyWindow(other);
    std::string moved = openFamilyWindow(-2, 7, 15, 10, 65, "Deklaracja dla pracownika:", 38);
    EXPECT_NE(row(7).find("Deklaracja dla pracownika:"), std::string::npos);
    closeFamilyWindow(moved);
    EXPECT_EQ(cells(), under);
}

// A handle names its window's number and carries the core's handle: the
// region with the shadow's cells and the screen under it.  Closing the
// last window opened gives back its screen and leaves the others open;
// closing one under others makes those over it stale (not closable), and
// leaves open the ones beside it.
TEST_F(FamilyWindows, HandlesAndTheOrderTheyAreClosedIn) {
    tui::screen().say(7, 20, "pod oknem");
    const std::string under = cells();
    const std::string lower = openFamilyWindow(-2, 6, 15, 9, 65, "Dolne", 38);
    ASSERT_EQ(lower.size(), 9u + 8u + 5u * 53u * 2u);
    EXPECT_EQ(lower[0], '#');
    EXPECT_EQ(lower.substr(9, 8), " 6151067");
    std::string saved;
    for (int r = 6; r <= 10; ++r) saved += under.substr(static_cast<size_t>((r * 80 + 15) * 2), 53 * 2);
    EXPECT_EQ(lower.substr(17), saved);
    const std::string withLower = cells();
    const std::string over = openFamilyWindow(1, 7, 20, 9, 40, "Nad nim", 38);
    const std::string beside = openFamilyWindow(1, 16, 50, 18, 70, "Obok", 38);
    EXPECT_TRUE(family::screen::familyWindowOpen(over));
    closeFamilyWindow(beside);  // the last one: the screen as before it
    EXPECT_FALSE(family::screen::familyWindowOpen(beside));
    EXPECT_TRUE(family::screen::familyWindowOpen(over));
    closeFamilyWindow(over);
    EXPECT_EQ(cells(), withLower);
    EXPECT_TRUE(family::screen::familyWindowOpen(lower));

    const std::string over2 = openFamilyWindow(1, 7, 20, 9, 40, "Nad nim", 38);
    const std::string beside2 = openFamilyWindow(1, 16, 50, 18, 70, "Obok", 38);
    closeFamilyWindow(lower);  // under the other two
    EXPECT_FALSE(family::screen::familyWindowOpen(lower));
    EXPECT_FALSE(family::screen::familyWindowOpen(over2));
    EXPECT_TRUE(family::screen::familyWindowOpen(beside2));
    const std::string now = cells();
    closeFamilyWindow(over2);  // stale: the screen stays
    EXPECT_EQ(cells(), now);
    closeFamilyWindow(beside2);
    EXPECT_EQ(cells(), under);
    closeFamilyWindow(beside2);  // twice: nothing
    EXPECT_EQ(cells(), under);
}

}  // namespace

// The same question asked of person after person: the box put back shows,
// cell for cell, what a box drawn anew shows over the same screen, and its
// answer gives back the screen under it.
namespace {

class QuestionBoxes : public ScreenTest {
protected:
    static std::string cells() { return tui::screen().save(0, 0, tui::kRows - 1, tui::kCols - 1); }
    static void setCells(const std::string& c) { tui::screen().restore(0, 0, tui::kRows - 1, tui::kCols - 1, c); }

    // The screen while the box waits for its key (the keys run out there).
    static std::string whileAsking(const std::string& question) {
        try {
            family::screen::decide(false, question, {}, false);
        } catch (const tui::KeysExhausted&) {
            return cells();
        }
        ADD_FAILURE() << "the question did not wait for a key";
        return {};
    }
    void answer(const std::string& question) {
        keys("ENTER");
        family::screen::decide(false, question, {}, false);
    }
};

TEST_F(QuestionBoxes, AskedAgainShowsWhatADrawnBoxShows) {
    const std::string question = "Wszystkie kwoty zerowe! Czy przerwac dla wszystkich?";
    struct Case {
        const char* what;
        std::function<void()> change;  // the screen under the next box
    };
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"a person's row under the box", [] { tui::screen().say(8, 18, "Anna Nowak                 00002"); }},
        {"cells under its shadow",
         [] {
             tui::screen().say(9, 60, "XYZWV", "GR+/R");
             tui::screen().say(15, 10, std::string(70, 'q'), "B/W");
         }},
        {"the palette casts no shadow", [] { ui::currentPalette().shadow = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tui::screen().say(8, 18, "Jan Kowalski               00001");
        const std::string before = cells();
        answer("Inne pytanie?");
        answer(question);
        EXPECT_EQ(cells(), before);
        c.change();
        const std::string under = cells();
        const std::string again = whileAsking(question);
        setCells(under);
        answer("Inne pytanie?");  // the next box is drawn anew
        EXPECT_EQ(again, whileAsking(question));
        setCells(under);
        answer(question);
        EXPECT_EQ(cells(), under);
    }
}

// A box with more buttons, a comment and a question cut at its width,
// asked in between, leaves nothing in the next yes-or-no box: it shows what
// it showed before, while it waits and after it is answered.
TEST_F(QuestionBoxes, ABiggerBoxBetweenLeavesNothingInTheNext) {
    const std::string question = "Wszystkie kwoty zerowe! Czy przerwac dla wszystkich?";
    tui::screen().say(8, 18, "Jan Kowalski               00001");
    const std::string under = cells();
    const std::string first = whileAsking(question);
    setCells(under);
    keys("RIGHT ENTER");
    EXPECT_EQ(family::screen::choose(std::string(80, 'x'), {"Pierwszy", "Drugi", "Trzeci"}, 1, false,
                                     {"uwaga pierwsza", "uwaga druga"}, true),
              2);
    setCells(under);
    EXPECT_EQ(whileAsking(question), first);
    setCells(under);
    keys("LEFT ENTER");
    EXPECT_TRUE(family::screen::decide(false, question, {}, false));
    EXPECT_EQ(cells(), under);
}

}  // namespace

// A question whose comment names the person: the box is put back and only
// the rows that changed are drawn, and still shows, character and colour,
// what a box drawn anew shows.
namespace {

class CommentedQuestions : public ScreenTest {
protected:
    static std::string cells() { return tui::screen().save(0, 0, tui::kRows - 1, tui::kCols - 1); }
    static void setCells(const std::string& c) { tui::screen().restore(0, 0, tui::kRows - 1, tui::kCols - 1, c); }
    static std::vector<std::string> comment(const std::string& who) {
        return {"Pracownikowi: " + who, "przypisano koszty uzyskania na podstawie",
                "wydatkow faktycznie poniesionych,"};
    }
    static std::string whileAsking(const std::string& who) {
        try {
            family::screen::decide(true, "Czy przerwac wydruk?", comment(who), true);
        } catch (const tui::KeysExhausted&) {
            return cells();
        }
        ADD_FAILURE() << "the question did not wait for a key";
        return {};
    }
    void answer(const std::string& who) {
        keys("ENTER");
        family::screen::decide(true, "Czy przerwac wydruk?", comment(who), true);
    }
};

TEST_F(CommentedQuestions, APersonNamedAnewShowsWhatADrawnBoxShows) {
    tui::screen().say(8, 18, "Jan Kowalski               00001", "W+/B");
    const std::string under = cells();
    // Names shorter than the widest line and of other lengths (the row's
    // text moves), then the first name again.
    const char* const names[] = {"Jan Kowalski", "Anna Maria Nowak-Wisniewska", "Ewa Lis", "Jan Kowalski"};
    for (const char* who : names) {
        SCOPED_TRACE(who);
        answer("Inna Osoba");  // kept: the next box is put back from it
        setCells(under);
        const std::string again = whileAsking(who);
        setCells(under);
        answer("Ktos Jeszcze Inny Zupelnie");
        ui::WindowSpec w;  // push the kept box out with other windows
        w.type = -2;
        for (int i = 0; i < 4; ++i) {
            w.top = 1 + i, w.left = 2, w.bottom = 4 + i, w.right = 30;
            ui::closeWindow(ui::openKeptWindow(w));
        }
        setCells(under);
        EXPECT_EQ(again, whileAsking(who));
        setCells(under);
    }
    answer("Jan Kowalski");
    EXPECT_EQ(cells(), under);
}

}  // namespace
