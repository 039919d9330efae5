// The main loop's menu and quick entry: a registered function is reached by
// walking the menu and by typing its name; names that are not menu
// functions, or not registered, are refused.

#include "screen_fixture.h"

#include "rt/error.h"

#include <vector>

#include "family/screen/main_loop.h"
#include "family/screen/menu_tree.h"
#include "tui/keys.h"

namespace {

struct Seen {
    std::string name;
    std::vector<rt::Value> args;
};

class ScreenMenu : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        seen_.clear();
        // A registry of our own, so that no form of the program is there
        // but the ones this test registers.
        registry_ = rt::Functions();
        family::registerFamilyScreen(registry_);
        // The PIT-11's group as its registration hands the menu two of its
        // editions; only edition 27 is in the registry.
        for (int edition : {27, 26})
            family::screen::addFormMenuEntry("PIT-11   Informacja o dochodach",
                                             family::screen::editionMenuEntry(family::screen::editionMenuLabel(edition),
                                                                              "PIT11_" + std::to_string(edition)));
        saved_ = rt::functions();
        for (const char* n : {"PIT11_27", "PARAM_DK"}) {
            std::string name = n;
            registry_.add(name, [this, name](rt::Args& a) -> rt::Value {
                Seen s{name, {}};
                for (size_t i = 0; i < a.size(); ++i) s.args.push_back(a[i]);
                seen_.push_back(s);
                return rt::Value();
            });
        }
        rt::functions() = registry_;
    }
    void TearDown() override { rt::functions() = saved_; }

    void runMenu() { family::screen::runMainLoop("vevevez", rt::Value()); }

    rt::Functions registry_, saved_;
    std::vector<Seen> seen_;
};

TEST_F(ScreenMenu, OnlyRegisteredFunctionsAppear) {
    auto menu = family::screen::programMenu(rt::functions());
    ASSERT_GE(menu.size(), 3u);
    EXPECT_NE(menu[0].label.find("PIT-11"), std::string::npos);
    ASSERT_EQ(menu[0].children.size(), 1u);  // only edition 27 is registered
    EXPECT_EQ(menu[0].children[0].children[0].call, "PIT11_27(.T.)");
    for (const auto& g : menu) EXPECT_EQ(g.label.find("PIT-4R"), std::string::npos);
    // The parameters group holds the three PARAM_DK entries and nothing else.
    bool params = false;
    for (const auto& g : menu)
        if (g.label == "Parametry") {
            params = true;
            ASSERT_EQ(g.children.size(), 3u);
            EXPECT_EQ(g.children[1].call, "PARAM_DK(2)");
        }
    EXPECT_TRUE(params);
}

TEST_F(ScreenMenu, WalkingTheMenuRunsTheEdition) {
    // PIT-11 group, edition 27, the text print; back out and leave.
    keys("ENTER ENTER DOWN ENTER ESC ESC ESC \"t\"");
    runMenu();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].name, "PIT11_27");
    ASSERT_EQ(seen_[0].args.size(), 1u);
    EXPECT_TRUE(seen_[0].args[0].isLogical());
    EXPECT_FALSE(seen_[0].args[0].asBool());
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenMenu, WhatTheMenuCallsDoesNotShowTheMenusKeys) {
    // The menu's line ("lub wpisz nazwę funkcji") works only in the menu:
    // a called function that reads keys names its own.
    std::string during;
    rt::functions().add("PIT11_27", [&](rt::Args&) -> rt::Value {
        during = row(24);
        return rt::Value();
    });
    keys("ENTER ENTER DOWN ENTER ESC ESC ESC \"t\"");
    runMenu();
    EXPECT_EQ(during, "");
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenMenu, OpenMenusStayOnTheScreenAfterACall) {
    // Each call paints the whole screen over, as a run does; the second
    // call sees what the menu left after the first.
    std::vector<std::string> screens;
    rt::functions().add("PIT11_27", [&](rt::Args&) -> rt::Value {
        screens.push_back(screenText());
        for (int r = 0; r < 25; ++r) tui::screen().say(r, 0, std::string(80, 'x'));
        return rt::Value();
    });
    keys("ENTER ENTER DOWN ENTER UP ENTER ESC ESC ESC \"t\"");
    runMenu();
    ASSERT_EQ(screens.size(), 2u);
    const std::string& after = screens[1];
    for (const char* shown :
         {"Menu", "PIT-11", "Parametry", "Wz\xC3\xB3r", "Wydruk tekstowy / e-deklaracja", "System TORVELA"})
        EXPECT_NE(after.find(shown), std::string::npos) << shown << "\n" << after;
    EXPECT_EQ(after.find("xxxx"), std::string::npos) << after;
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenMenu, QuickEntryRunsANameWithLiteralArguments) {
    keys("\"PARAM_DK(2)\" ENTER \"pit11_27\" ENTER ESC ENTER ESC \"t\"");
    runMenu();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].name, "PARAM_DK");
    ASSERT_EQ(seen_[0].args.size(), 1u);
    EXPECT_EQ(seen_[0].args[0].asNum(), 2);
    EXPECT_EQ(seen_[1].name, "PIT11_27");
    EXPECT_TRUE(seen_[1].args.empty());
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenMenu, QuickEntryRefusesWhatIsNoMenuCall) {
    // Each refusal shows a message that a key closes; nothing runs.
    keys(
        "\"PIT11_26\" ENTER SPACE "             // a menu name, not registered
        "\"FERASE('x')\" ENTER SPACE "          // not a menu function
        "\"PARAM_DK(ky_zakres)\" ENTER SPACE "  // a variable, no literal
        "\"PARAM_DK(1)+PIT11_27()\" ENTER SPACE "
        "ESC \"t\"");
    runMenu();
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenMenu, QuickCallParser) {
    using family::screen::parseQuickCall;
    struct Case {
        const char* text;
        bool ok;
        size_t args;
    };
    const Case cases[] = {
        {"PIT11_27", true, 0},
        {"pit11_27()", true, 0},
        {"PIT11_27(.T.)", true, 1},
        {" PARAM_DK( 3 ) ", true, 1},
        {"PARAM_DK(1,,\"a\")", true, 3},
        {"PARAM_DK(-1.5)", true, 1},
        {"PARAM_DK(x)", false, 0},
        {"PARAM_DK(1", false, 0},
        {"PARAM_DK(1))", false, 0},
        {"UNKNOWN_FN()", false, 0},
        {"", false, 0},
        {"PARAM_DK(\"a)", false, 0},
        {"PARAM_DK(NIL)", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto q = parseQuickCall(c.text);
        EXPECT_EQ(q.has_value(), c.ok);
        if (q && c.ok) {
            EXPECT_EQ(q->args.size(), c.args);
        }
    }
    auto q = parseQuickCall("PARAM_DK(1,,'x')");
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->args.passed(1));
    EXPECT_EQ(q->args[2].asText(), "x");
}

TEST_F(ScreenMenu, ErrorsOfACallAreShownAndTheMenuGoesOn) {
    registry_.add("PIT11_27", [](rt::Args&) -> rt::Value { throw rt::Error("zepsute"); });
    rt::functions() = registry_;
    keys("\"PIT11_27\" ENTER SNAP SPACE ESC \"t\"");
    runMenu();
    EXPECT_EQ(keysLeft(), 0u);
}

}  // namespace
