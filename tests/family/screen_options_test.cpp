// The family's in-place option editors: the variable's type decides what
// WYBOR_OP stores, READ_PAR takes a value only when its check agrees, and
// INC_OPCJE moves between options by the key that ended the editor.

#include "screen_fixture.h"

#include <functional>

#include "tui/keys.h"
#include "tui/read.h"

namespace {

namespace key = tui::key;

// The tests script an editor: key names are queued first, then a function is called by its
// registered name, and the script is consumed inside that call. Results come back through a
// variable passed by reference, a return value or an array, and tui::lastKey() acts as a second
// channel, left behind by the editors and read by the option stepper. Keys therefore have to be
// queued, or the last key set, before the call they are meant for.
class ScreenOptions : public ScreenTest {};

class Block : public rt::Callable {
public:
    explicit Block(std::function<rt::Value(rt::Args&)> f) : f_(std::move(f)) {}
    rt::Value call(rt::Args& a) override { return f_(a); }

private:
    std::function<rt::Value(rt::Args&)> f_;
};

// Works on its own copy of var: pushRef points at the parameter, so the table's start value is
// untouched and the edited copy is returned.
rt::Value choose(rt::Value var, const char* keyScript, rt::Value texts, ScreenTest& t,
                 const std::function<void(const std::string&)>& feed) {
    feed(keyScript);
    rt::Args a;
    a.push(5);
    a.push(10);
    a.pushRef(&var);
    // A nil texts leaves the fourth argument off altogether, which is how the SPACE CTRL-W case
    // runs.
    if (!texts.isNil()) a.push(texts);
    rt::functions().call("WYBOR_OP", a);
    return var;
}

TEST_F(ScreenOptions, ChoiceInPlaceStoresByTheVariablesType) {
    auto feed = [this](const std::string& s) { keys(s); };
    rt::Value three = rt::Value::array({" jeden ", " dwa ", " trzy "});
    rt::Value takNie = rt::Value::array({"Tak", "Nie"});
    struct Case {
        rt::Value start;
        const char* keys;
        rt::Value texts;
        rt::Value expect;
        int lastKey;
    };
    // With three texts, LEFT from 1 wraps to 3, and DOWN then ends the edit. Under Tak/Nie a
    // logical true is the first text, so RIGHT gives false, while a numeric 2 moved LEFT gives 1.
    const Case cases[] = {
        {rt::Value(1), "RIGHT ENTER", three, rt::Value(2), key::Enter},
        {rt::Value(1), "LEFT DOWN", three, rt::Value(3), key::Down},     // wraps back
        {rt::Value(2), "\"t\" ENTER", three, rt::Value(3), key::Enter},  // typed letter
        {rt::Value(2), "RIGHT ESC", three, rt::Value(2), key::Esc},      // Esc keeps
        {rt::Value(true), "RIGHT ENTER", takNie, rt::Value(false), key::Enter},
        {rt::Value(false), "SPACE CTRL-W", rt::Value(), rt::Value(true), key::CtrlW},
        {rt::Value(2), "LEFT ENTER", takNie, rt::Value(1), key::Enter},  // a number stays a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        rt::Value got = choose(c.start, c.keys, c.texts, *this, feed);
        EXPECT_EQ(got.typeLetter(), c.expect.typeLetter());
        EXPECT_TRUE(got.identical(c.expect));
        EXPECT_EQ(tui::lastKey(), c.lastKey);
    }
}

TEST_F(ScreenOptions, InPlaceEditIsCheckedAndReportsZmienna) {
    rt::Value var(std::string("abc  "));
    std::string seenVar;
    int checks = 0;
    // Captures by reference, so checks and seenVar must outlive the READ_PAR call. The name is
    // sampled here because the edit is still running.
    rt::Value check(rt::BlockRef(std::make_shared<Block>([&](rt::Args& a) {
        ++checks;
        seenVar = tui::readVarName();
        return rt::Value(a[0].isText() && a[0].asText().substr(0, 1) == "X");
    })));
    // The first value is refused, so the field is not left; the second goes.
    keys("\"y\" ENTER HOME \"x\" ENTER");
    rt::Args a;
    a.push(3);
    a.push(4);
    a.pushRef(&var);
    a.push("@!");
    a.push(check);
    rt::functions().call("READ_PAR", a);
    // Typing y over "abc  " gives "YBC  ", which is refused; HOME and x then give "XBC  ", with
    // "@!" raising the letters to capitals.
    EXPECT_EQ(var.asText(), "XBC  ");
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(seenVar, "ZMIENNA");

    keys("\"zzz\" ESC");
    rt::Args b;
    b.push(3);
    b.push(4);
    b.pushRef(&var);
    rt::functions().call("READ_PAR", b);
    EXPECT_EQ(var.asText(), "XBC  ");
    EXPECT_EQ(tui::lastKey(), key::Esc);
}

TEST_F(ScreenOptions, OptionStepperByLastKey) {
    struct Case {
        int option, count, key;
        int expect;
        bool ends;
    };
    // Enter on 3 of 3 ends without moving, whereas Down there wraps to 1 and goes on. F2 neither
    // moves nor ends.
    const Case cases[] = {
        {1, 3, key::Enter, 2, false}, {3, 3, key::Enter, 3, true}, {3, 3, key::Down, 1, false},
        {1, 3, key::Up, 3, false},    {2, 3, key::Esc, 2, true},   {2, 3, key::CtrlW, 2, true},
        {2, 3, key::PgDn, 2, true},   {2, 3, key::F2, 2, false},
    };
    for (const auto& c : cases) {
        tui::setLastKey(c.key);
        rt::Value opt(c.option);
        rt::Args a;
        a.pushRef(&opt);
        a.push(c.count);
        rt::Value r = rt::functions().call("INC_OPCJE", a);
        EXPECT_EQ(r.asBool(), c.ends) << c.option << " " << c.key;
        EXPECT_EQ(opt.asNum(), c.expect) << c.option << " " << c.key;
    }
}

TEST_F(ScreenOptions, LabelWidthsAndPopupMenu) {
    rt::Value widths = rt::Value::array({0, 0, 0});
    rt::Value shown = call("_LEN", {"Koszty uzyskania:", 2, widths});
    EXPECT_EQ(shown.asText(), "Koszty uzyskania:");
    // The slot number 2 is one-based, so index 1 is filled: 17 characters plus one.
    EXPECT_EQ(widths.asArray()[1].asNum(), 18);
    EXPECT_EQ(call("_LEN", {"Wie`cej", 1, widths}).asText(), rt::fromBackquote("Wie`cej"));

    rt::Value rows = rt::Value::array({"  PIT11   ", "  PIT4R   ", "  PIT8AR  "});
    std::string before = screenText();
    keys("DOWN ENTER");
    // The bar starts on row 2, so DOWN ENTER returns 3; rows count from 1, which leaves 0 free to
    // mean Esc.
    EXPECT_EQ(call("MENU", {rows, rt::Value(), rt::Value(), 2}).asNum(), 3);
    keys("ESC");
    EXPECT_EQ(call("MENU", {rows, rt::Value(), rt::Value(), 1}).asNum(), 0);
    EXPECT_EQ(screenText(), before);
}

}  // namespace
