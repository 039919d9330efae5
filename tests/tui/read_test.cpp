// The modal read: moving between fields, checks, confirmation, key
// handlers, nested reads and killing the read.

#include <fstream>
#include <iterator>

#include "fixture.h"
#include "rt/functions.h"
#include "rt/vars.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/tui_functions.h"

namespace {

using tui::Get;
using tui::GetList;
using tuitest::Headless;

// Drives modal reads with scripted keys and checks the variables, the screen and the last key
// afterwards. A field is tied to a variable: the read writes it when the field is left or a key
// handler is about to run, and Esc drops what was typed in the current field. The tests build on
// this with when and valid checks, handlers that change variables, and reads opened inside other
// reads. Settings and handlers have to be set before readModal(), which uses up the fed keys.
class ReadTest : public Headless {
protected:
    // The fields write into these members, so they must outlive each list. Every test gets a new
    // fixture and so starts with blanks and zero.
    rt::Value a{"   "}, b{"   "}, c{0.0};
    GetList three() {
        GetList l;
        l.add(Get::bind(1, 1, a, "a")).add(Get::bind(2, 1, b, "b")).add(Get::bind(3, 1, c, "c", "99"));
        return l;
    }
};

TEST_F(ReadTest, EnterWalksTheFieldsAndEndsAfterTheLast) {
    rt::settings().confirm = true;
    GetList l = three();
    h->feed("\"aa\" ENTER \"bb\" ENTER \"7\" ENTER");
    EXPECT_TRUE(tui::readModal(l));
    EXPECT_EQ(a.asText(), "aa ");
    EXPECT_EQ(b.asText(), "bb ");
    EXPECT_EQ(c.asNum(), 7);
    EXPECT_EQ(tui::lastKey(), tui::key::Enter);
}

TEST_F(ReadTest, UpOnTheFirstAndDownOnTheLastStay) {
    GetList l = three();
    // The first UP stays on a, which takes "x". Two DOWNs reach c, the third stays there for "5",
    // UP goes back to b for "y", and CTRL-W ends the read with b written.
    h->feed("UP \"x\" DOWN DOWN DOWN \"5\" UP \"y\" CTRL-W");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "x  ");
    EXPECT_EQ(b.asText(), "y  ");
    EXPECT_EQ(c.asNum(), 5);
}

TEST_F(ReadTest, AReadThatExitsAtItsEdgesEndsOnUpAndDown) {
    // Both passes share a, b and c, so the "x" of the UP pass is still there when the values are
    // checked after the loop.
    for (const char* k : {"UP", "DOWN"}) {
        GetList l = three();
        l.setExitAtEdges(true);
        h->feed(std::string(k) == "UP" ? "\"x\" UP" : "DOWN DOWN \"5\" DOWN");
        tui::readModal(l);
        // No key may be left over: the read has to end on the edge key itself, not before it.
        EXPECT_FALSE(tui::keysPending()) << k;
        EXPECT_EQ(tui::lastKey(), std::string(k) == "UP" ? tui::key::Up : tui::key::Down);
    }
    EXPECT_EQ(a.asText(), "x  ");
    EXPECT_EQ(c.asNum(), 5);
}

TEST_F(ReadTest, AStoredTextIsEditedWithItsLettersAndKeptInItsNotation) {
    // Shown with its letters, as wide as the stored text.
    rt::Value town("L`o`dz`   ");
    GetList l;
    l.add(Get::bind(1, 1, town, "town"));
    l[0].storedNotation();
    l.display();
    // The ten stored characters show as four letters and six blanks: each letter with its
    // backquote takes one cell, and the field is padded to the stored width.
    EXPECT_EQ(cells(1, 1, 10), "Łódź      ");
    // Every Polish letter typed goes into the stored notation.
    rt::Value all(std::string(40, ' '));
    GetList typed;
    typed.add(Get::bind(2, 1, all, "all"));
    typed[0].storedNotation();
    // Eighteen letters take two characters each, 36 of the 40, which leaves the four blanks at the
    // end. The stored form of "ź" is z with a backquote, that of "ż" is x with one.
    h->feed("\"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ\" ENTER");
    tui::readModal(typed);
    EXPECT_EQ(all.asText(), "a`c`e`l`n`o`s`z`x`A`C`E`L`N`O`S`Z`X`    ");
    // A field left as it was keeps its stored text byte for byte.
    h->feed("ENTER");
    tui::readModal(l);
    EXPECT_EQ(town.asText(), "L`o`dz`   ");
}

TEST_F(ReadTest, ALetterTheStoredTextHasNoRoomForIsRefusedWithTheReason) {
    rt::settings().confirm = true;
    rt::Value v("    ");
    GetList l;
    l.add(Get::bind(1, 1, v, "v"));
    l[0].storedNotation();
    const std::string snap = ::testing::TempDir() + "no_room.txt";
    h->setScreenFile(snap);
    // The third "ą" would make the stored text six characters long.
    h->feed("\"ąąą\" SNAP ENTER ENTER");
    tui::readModal(l);
    EXPECT_EQ(v.asText(), "a`a`");
    // Both ENTERs must be used up: one closes the message, the other leaves the field.
    EXPECT_FALSE(tui::keysPending());
    std::ifstream in(snap);
    std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find("Brak miejsca: polska litera zajmuje w bazie dwa znaki."), std::string::npos) << shown;
}

TEST_F(ReadTest, EscLeavesTheCurrentFieldAsItWas) {
    GetList l = three();
    h->feed("\"zz\" DOWN \"qq\" ESC");
    // Ending with Esc still returns true; false is for a read in which no field could be entered.
    EXPECT_TRUE(tui::readModal(l));  // the first field was written when left
    EXPECT_EQ(a.asText(), "zz ");
    EXPECT_EQ(b.asText(), "   ");
    EXPECT_EQ(tui::lastKey(), 27);
}

TEST_F(ReadTest, PgDnEndsTheReadKeepingTheField) {
    GetList l = three();
    // Unlike ESC, PGDN writes the field being edited before it ends the read.
    h->feed("\"k\" PGDN");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "k  ");
    EXPECT_EQ(tui::lastKey(), tui::key::PgDn);
}

TEST_F(ReadTest, WithoutConfirmAFullFieldMovesOn) {
    rt::settings().confirm = false;
    GetList l = three();
    // "abc" fills a and "def" fills b, each moving on by itself. "1" fills only one of the two
    // places in c, so ENTER is needed there.
    h->feed("\"abcdef\" \"1\" ENTER");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "abc");
    EXPECT_EQ(b.asText(), "def");
    EXPECT_EQ(c.asNum(), 1);
}

TEST_F(ReadTest, WithConfirmTypingPastTheEndIsRefused) {
    rt::settings().confirm = true;
    GetList l = three();
    // "def" is refused at the end of a instead of running on into b, which ENTER then enters and
    // CTRL-W leaves blank.
    h->feed("\"abcdef\" ENTER CTRL-W");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "abc");
    EXPECT_EQ(b.asText(), "   ");
}

TEST_F(ReadTest, ValidRefusesAValueUntilItIsRight) {
    // With confirm on, the second digit of "13" does not try to leave the field, so only the three
    // ENTERs ask the check and calls ends at 3.
    rt::settings().confirm = true;
    rt::Value month(1.0);
    GetList l;
    auto g = Get::bind(5, 5, month, "mp", "99");
    int calls = 0;
    // The check reads month itself, which works because the variable is written before valid is
    // asked.
    g->valid = [&](Get&) {
        ++calls;
        return month.asNum() >= 1 && month.asNum() <= 12;
    };
    l.add(g);
    h->feed("\"13\" ENTER \"0\" ENTER \"12\" ENTER");
    tui::readModal(l);
    EXPECT_EQ(month.asNum(), 12);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(cells(5, 5, 2), "12");
}

TEST_F(ReadTest, ValidIsNotAskedOnEsc) {
    rt::Value v("a");
    GetList l;
    auto g = Get::bind(0, 0, v, "v");
    // This check refuses everything, so leaving the field depends on ESC passing it by.
    g->valid = [](Get&) { return false; };
    l.add(g);
    h->feed("\"b\" ESC");
    tui::readModal(l);
    EXPECT_EQ(v.asText(), "a");
}

TEST_F(ReadTest, WhenFalseSkipsInTheDirectionOfTravel) {
    GetList l = three();
    l[1].when = [](Get&) { return false; };
    // ENTER skips b on the way down, so "2" lands in c. UP must skip it upwards to reach a, where
    // "3" overwrites the "1"; a skip that only went forward would come back to c.
    h->feed("\"1\" ENTER \"2\" UP \"3\" CTRL-W");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "3  ");  // Up from the third skipped the second
    EXPECT_EQ(b.asText(), "   ");
    EXPECT_EQ(c.asNum(), 2);
}

TEST_F(ReadTest, NoFieldToEnterEndsTheReadWithoutAKey) {
    GetList l = three();
    for (size_t i = 0; i < l.size(); ++i) l[i].when = [](Get&) { return false; };
    // No keys are fed, so the read has to return without asking for one.
    EXPECT_FALSE(tui::readModal(l));
    GetList none;
    EXPECT_FALSE(tui::readModal(none));
}

TEST_F(ReadTest, NestedReadInsideAValid) {
    // A field check opens a dialog with a field of its own; after it the
    // outer read goes on where it was.
    rt::settings().confirm = true;
    rt::Value outer("   "), inner("  ");
    std::string varInValid, varInInner;
    GetList l;
    auto g = Get::bind(1, 1, outer, "outer");
    g->valid = [&](Get&) {
        varInValid = tui::readVarName();
        GetList dialog;
        auto d = Get::bind(10, 10, inner, "inner");
        d->valid = [&](Get&) {
            varInInner = tui::readVarName();
            return true;
        };
        dialog.add(d);
        tui::readModal(dialog);
        return inner.asText() == "ok";
    };
    l.add(g).add(Get::bind(2, 1, b, "b"));
    // "no" makes the outer check fail, so the cursor stays in outer. The next ENTER asks the check
    // again and opens a second dialog, where "ok" overwrites "no"; only then does the read go on
    // to b.
    h->feed("\"xyz\" ENTER \"no\" ENTER ENTER \"ok\" ENTER \"bb\" ENTER");
    tui::readModal(l);
    EXPECT_EQ(outer.asText(), "xyz");
    EXPECT_EQ(inner.asText(), "ok");
    EXPECT_EQ(b.asText(), "bb ");
    // The name comes back in upper case although the field was bound as "outer".
    EXPECT_EQ(varInValid, "OUTER");
    EXPECT_EQ(varInInner, "INNER");
    EXPECT_EQ(tui::readVarName(), "");
}

TEST_F(ReadTest, KeyHandlerSeesTheFieldWrittenAndItsChangesShow) {
    rt::vars().declarePrivate("kod", rt::Value("  "));
    rt::Value other("   ");
    GetList l;
    l.add(Get::byName(4, 4, "kod")).add(Get::bind(5, 4, other, "other"));
    std::string seenVar;
    std::string seenValue;
    tui::setKey(tui::key::F2, [&](const tui::KeyContext& ctx) {
        seenVar = ctx.readVar;
        // ASSERT_NE returns from the enclosing function without a value, so this handler must stay
        // void.
        ASSERT_NE(ctx.field, nullptr);
        seenValue = ctx.field->varGet().asText();
        rt::vars().get("kod") = rt::Value("PL");
    });
    // F2 writes "d " to kod before the handler puts "PL" there. The read must take the new value
    // into the field, or the ENTER after it would write "d " back.
    h->feed("\"d\" F2 ENTER ENTER");
    tui::readModal(l);
    EXPECT_EQ(seenVar, "KOD");
    EXPECT_EQ(seenValue, "d ");
    EXPECT_EQ(rt::vars().get("kod").asText(), "PL");
    EXPECT_EQ(cells(4, 4, 2), "PL");
}

TEST_F(ReadTest, PushedUpDownRedrawsAFieldAPickerChanged) {
    // The pattern of a check that picks a value: it sets the variable and
    // pushes Up and Down, so the field is shown again and left again.
    rt::Value skr("   "), mp(1.0);
    GetList l;
    auto g = Get::bind(1, 1, skr, "skr");
    int checks = 0;
    g->valid = [&](Get&) {
        ++checks;
        int k = tui::lastKey();
        // Without this test the pushed Down would run the picker again and push two more keys each
        // time.
        if (k == tui::key::Up || k == tui::key::Down) return true;
        skr = rt::Value("ABC");
        tui::putKey(tui::key::Up);
        tui::putKey(tui::key::Down);
        return true;
    };
    l.add(g).add(Get::bind(1, 10, mp, "mp", "99"));
    // ENTER runs the first check and moves to mp. The pushed Up goes back to skr, now showing
    // "ABC", and the pushed Down leaves it through the second check, all before the script's "3"
    // is read into mp.
    h->feed("\"x\" ENTER \"3\" ENTER");
    tui::readModal(l);
    EXPECT_EQ(skr.asText(), "ABC");
    EXPECT_EQ(mp.asNum(), 3);
    EXPECT_EQ(checks, 2);  // the pushed Down passes the check at once
}

TEST_F(ReadTest, DialogOpenedFromAKeyHandlerByName) {
    // A handler named in text opens a dialog with a read of its own; the
    // names the registry offers see the outer field again afterwards.
    rt::Functions& f = rt::functions();
    tui::registerTui(f);
    rt::Value inner(0.0);
    std::vector<std::string> seen;
    f.add("T_F4", [&](rt::Args& args) {
        seen.push_back(args[2].asText());
        GetList dialog;
        dialog.add(Get::bind(12, 12, inner, "inner", "999"));
        tui::readModal(dialog);
        seen.push_back(f.call("READVAR").asText());
        return rt::Value();
    });
    // The name is found whatever its case: it is registered as "T_F4".
    tui::setKey(tui::key::F4, rt::Value("t_f4"));
    GetList l = three();
    h->feed("F4 \"42\" ENTER \"x\" CTRL-W");
    tui::readModal(l);
    EXPECT_EQ(inner.asNum(), 42);
    EXPECT_EQ(a.asText(), "x  ");
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(f.call("LASTKEY").asNum(), tui::key::CtrlW);
}

TEST_F(ReadTest, ClearGetsFromAHandlerEndsTheRead) {
    GetList l = three();
    // The list being read here is l, not the pending one, yet the read still ends once the handler
    // has returned.
    tui::setKey(tui::key::F9, [](const tui::KeyContext&) { tui::clearGets(); });
    h->feed("\"q\" F9");
    tui::readModal(l);
    EXPECT_EQ(a.asText(), "q  ");  // written before the handler ran
    EXPECT_EQ(b.asText(), "   ");
    EXPECT_EQ(h->keysLeft(), 0u);
}

TEST_F(ReadTest, SayGetPlacesAndShowsTheFields) {
    rt::settings().confirm = true;
    rt::Value kod("00-950"), kwota(1234.5), on(true), d(rt::Date::fromYmd(2021, 3, 7));
    rt::settings().dateFormat = "dd.mm.yyyy";
    // The pending list is shared by the whole program, so it is emptied to hold just the four
    // fields added below.
    tui::pendingGets().clear();
    tui::screen().setColour("W/B,N/W,,,GR+/B");
    // sayGet() replaces the 0, 0 of bind(). "Poczta:" takes columns 2 to 8, a blank follows, and
    // the field starts in column 10; with an empty text it starts in the given column itself.
    tui::sayGet(3, 2, "Poczta:", Get::bind(0, 0, kod, "kod", "99-999"));
    tui::sayGet(4, 2, "Kwota:", Get::bind(0, 0, kwota, "kwota", "999 999 999.99"));
    tui::sayGet(5, 2, "", Get::bind(0, 0, on, "on"));
    tui::sayGet(6, 2, "Data:", Get::bind(0, 0, d, "d"));
    EXPECT_EQ(row(3), "  Poczta: 00-950");
    EXPECT_EQ(row(4), "  Kwota:       1 234.50");
    EXPECT_EQ(row(5), "  T");
    EXPECT_EQ(row(6), "  Data: 07.03.2021");
    EXPECT_EQ(tui::screen().at(3, 10).attr, tui::attr(14, 1));  // unselected colour
    EXPECT_EQ(tui::screen().at(3, 2).attr, tui::attr(7, 1));
    h->feed("\"31337\" ENTER \"99.9\" CTRL-W");
    tui::readModal(tui::pendingGets());
    tui::clearGets();
    EXPECT_EQ(kod.asText(), "31-337");
    EXPECT_EQ(kwota.asNum(), 99.9);
    EXPECT_TRUE(tui::pendingGets().empty());
}

TEST_F(ReadTest, ActiveFieldIsInTheEnhancedColour) {
    tui::screen().setColour("W/B,N/W,,,GR+/B");
    GetList l = three();
    l.display();
    bool checked = false;
    l[0].valid = [&](Get&) {
        checked = true;
        return true;
    };
    // The enhanced colour is on the field only while it is active, so it has to be looked at from
    // a handler during the read.
    tui::setKey(tui::key::F3, [&](const tui::KeyContext&) {
        EXPECT_EQ(tui::screen().at(1, 1).attr, tui::attr(0, 7));
        EXPECT_EQ(tui::screen().at(2, 1).attr, tui::attr(14, 1));
    });
    h->feed("F3 CTRL-W");
    tui::readModal(l);
    EXPECT_TRUE(checked);
    EXPECT_EQ(tui::screen().at(1, 1).attr, tui::attr(14, 1));
}

}  // namespace
