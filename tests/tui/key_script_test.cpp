// The key-script language and the headless back end's key delivery.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "tui/key_script.h"
#include "tui/keyboard.h"
#include "tui/keys.h"

namespace {

using tuitest::Headless;

std::vector<int> keysOf(const std::string& script) {
    std::vector<int> out;
    for (auto& i : tui::parseKeyScript(script).items)
        if (i.kind == tui::ScriptItem::Key) out.push_back(i.key);
    return out;
}

TEST(KeyScript, NamesTextNumbersAndRepeats) {
    EXPECT_EQ(keysOf("ENTER esc Tab shift-tab BS INS DEL HOME END PGUP PGDN CTRL-PGUP CTRL-PGDN"),
              (std::vector<int>{13, 27, 9, 271, 8, 22, 7, 1, 6, 18, 3, 31, 30}));
    EXPECT_EQ(keysOf("UP DOWN LEFT RIGHT CTRL-LEFT CTRL-RIGHT CTRL-HOME CTRL-END CTRL-W"),
              (std::vector<int>{5, 24, 19, 4, 26, 2, 29, 23, 23}));
    EXPECT_EQ(keysOf("F1 F2 F3 F4 F8 F9 F10 F11 F12"), (std::vector<int>{28, -1, -2, -3, -7, -8, -9, -40, -41}));
    EXPECT_EQ(keysOf("ALT-A ALT-Z ALT-1 SHIFT-F1 CTRL-F10 ALT-F2"), (std::vector<int>{286, 300, 376, -10, -29, -31}));
    EXPECT_EQ(keysOf("\"ab\" 13 -8 # a comment ENTER\n DOWN*3 \"x\"*2"),
              (std::vector<int>{'a', 'b', 13, -8, 24, 24, 24, 'x', 'x'}));
    // A run over many employees answers each of them.
    EXPECT_EQ(keysOf("ENTER*20000 ESC").size(), 20001u);
    // Typed UTF-8 arrives as code page 852.
    EXPECT_EQ(keysOf("\"ąŁ\\\"\""), (std::vector<int>{0xA5, 0x9D, '"'}));
}

// Answers are not keys of the script: each is its line's question, context
// and count, and keys to the line's end.
TEST(KeyScript, AnswersToTheLinesEnd) {
    const tui::KeyScript s = tui::parseKeyScript(
        "ESC\non \"Czy zastąpić\" => \"T\" ENTER # the file\nDOWN\nON NOTICE TIMES 2 IF \"Nowak\" => SNAP ENTER*2\n"
        "ON \"Czy przerwać\" OPTIONAL TIMES 1 => \"N\"");
    EXPECT_EQ(s.items.size(), 2u);
    ASSERT_EQ(s.answers.size(), 3u);
    EXPECT_FALSE(s.answers[0].optional);
    EXPECT_TRUE(s.answers[2].optional);
    EXPECT_EQ(s.answers[2].times, 1);
    EXPECT_EQ(s.answers[0].question, rt::utf8ToCp852("Czy zastąpić"));
    EXPECT_EQ(s.answers[0].answer.size(), 2u);
    EXPECT_EQ(s.answers[0].line, 2);
    EXPECT_TRUE(s.answers[1].notice);
    EXPECT_EQ(s.answers[1].times, 2);
    EXPECT_EQ(s.answers[1].context, "Nowak");
    EXPECT_EQ(s.answers[1].answer.size(), 3u);
    EXPECT_EQ(s.answers[1].answer[0].kind, tui::ScriptItem::Snap);
}

// A fault is told with the line it is on: a quote left open on the line
// where it was opened, not where the script ends.
TEST(KeyScript, BadTokensAreNamed) {
    const struct {
        const char* script;
        const char* told;
    } cases[] = {
        {"ENTER\nDOWN ENTRE", "wiersz 2: nieznana nazwa klawisza \"ENTRE\""},
        {"ENTER\n\"open ENTER\nDOWN\nESC\n", "wiersz 2: niezamknięty cudzysłów"},
        {"\"two\nlines\" BAD", "wiersz 2: nieznana nazwa klawisza \"BAD\""},
        // An answer is one line: the question, what it needs, "=>" and keys.
        {"ENTER\nON ENTER => ESC", "wiersz 2: po ON musi stać pytanie w cudzysłowie albo NOTICE"},
        {"ON \"Czy\" ENTER", "wiersz 1: brak \"=>\" przed odpowiedzią"},
        {"ON \"Czy\" =>\nENTER", "wiersz 1: odpowiedź bez żadnego klawisza"},
        {"ON \"Czy\" => SNAP", "wiersz 1: odpowiedź bez żadnego klawisza"},
        {"ON NOTICE TIMES => ENTER", "wiersz 1: po TIMES musi stać liczba odpowiedzi"},
        {"ON NOTICE TIMES 0 => ENTER", "wiersz 1: po TIMES musi stać liczba większa od zera"},
        {"ON NOTICE IF Kowalski => ENTER", "wiersz 1: po IF musi stać tekst w cudzysłowie"},
        {"ON \"Czy\" => ENTER ENTRE", "wiersz 1: nieznana nazwa klawisza \"ENTRE\""},
    };
    for (const auto& c : cases) {
        try {
            tui::parseKeyScript(c.script);
            ADD_FAILURE() << "no error: " << c.script;
        } catch (const rt::Error& e) {
            EXPECT_NE(std::string(e.what()).find(rt::utf8ToCp852(c.told)), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(tui::parseKeyScript("DOWN*"), rt::Error);
    EXPECT_THROW(tui::parseKeyScript("DOWN*1000001"), rt::Error);
    EXPECT_THROW(tui::parseKeyScript("DOWN*99999999999999999999"), rt::Error);
    EXPECT_THROW(tui::parseKeyScript("\"€\""), rt::Error);  // not in code page 852
}

class HeadlessKeys : public Headless {};

TEST_F(HeadlessKeys, TimedWaitsTakeOnlyBufferedAndPollKeys) {
    h->feed("\"a\" POLL ESC \"b\"");
    EXPECT_EQ(tui::inkey(), 0);     // a look without waiting leaves script keys alone
    EXPECT_EQ(tui::inkey(0.1), 0);  // so does a timed wait
    EXPECT_EQ(tui::waitKey(), 'a');
    EXPECT_EQ(tui::inkey(0.01), 27);  // marked POLL
    tui::putKey('z');
    EXPECT_EQ(tui::inkey(), 'z');  // the buffer comes first
    EXPECT_EQ(tui::lastKey(), 'z');
    EXPECT_EQ(tui::waitKey(), 'b');
    EXPECT_THROW(tui::waitKey(), tui::KeysExhausted);
}

TEST_F(HeadlessKeys, KeyboardBufferReplaceAddDrain) {
    tui::putKey('1');
    tui::putKey('2');
    tui::putKey(' ', true);
    EXPECT_EQ(tui::nextKey(), ' ');
    tui::keyboard("xy");
    EXPECT_EQ(tui::lastKey(), 0);  // pushing does not change the last key
    tui::drainKeys();
    EXPECT_EQ(tui::lastKey(), 'y');
    EXPECT_FALSE(tui::keysPending());
    tui::keyboard("q");
    tui::clearKeys();
    EXPECT_EQ(tui::lastKey(), 'y');
}

TEST_F(HeadlessKeys, SnapWritesTheScreenFile) {
    std::string path = ::testing::TempDir() + "tui_snap_screen.txt";
    h->setScreenFile(path);
    h->feed("SNAP \"a\" SNAP \"b\"");
    EXPECT_EQ(tui::inkey(0.01), 0);  // a timed wait neither takes the key nor snaps
    tui::screen().say(1, 2, rt::utf8ToCp852("Wynik: żółw"));
    EXPECT_EQ(tui::waitKey(), 'a');
    tui::screen().say(2, 2, "second");
    EXPECT_EQ(tui::waitKey(), 'b');
    h->shutdown();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_NE(text.find("=== SNAP 1 ===\n\n  Wynik: żółw\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("=== SNAP 2 ===\n\n  Wynik: żółw\n  second\n"), std::string::npos);
    EXPECT_NE(text.find("=== EXIT ==="), std::string::npos);
    std::remove(path.c_str());
    // A screen file that cannot be made is refused, not written nowhere.
    EXPECT_THROW(h->setScreenFile(::testing::TempDir() + "tui_no_such_dir/screen.txt"), rt::Error);
}

TEST_F(HeadlessKeys, HandlersRunInWaitStatesOnly) {
    int runs = 0;
    std::string seenVar;
    tui::setKey(tui::key::F2, [&](const tui::KeyContext& c) {
        ++runs;
        seenVar = c.readVar;
    });
    h->feed("F2 \"x\" F2");
    EXPECT_EQ(tui::waitKeyHandled(), 'x');
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tui::waitKey(), tui::key::F2);  // INKEY does not run handlers
    EXPECT_EQ(runs, 1);
    tui::setKey(tui::key::F2, tui::KeyHandler());
    EXPECT_FALSE(tui::hasKeyHandler(tui::key::F2));
}

}  // namespace
