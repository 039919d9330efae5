// A builder's steps go to the open tree directly; a step the tree refuses
// is shown as the checked step shows it, once, and leaves the tree as it was.

#include "declaration/decl_fixture.h"

#include <cmath>

#include "document/xml_tree.h"
#include "forms/kit/xml_steps.h"

namespace decltest {
namespace {

using XmlStepsTest = DeclTest;

// Reads the result back from the open tree's nodes, not from written XML, so it sees the kind of
// content each step stored.
TEST_F(XmlStepsTest, StepsBuildTheTreeAsTheCheckedStepsDo) {
    ASSERT_TRUE(declaration::beginDeclarationTree(30));
    forms::XmlSteps s;
    s.node("Deklaracja");
    s.number("P_29", 12.5, 10, true);
    s.elem("Rok", rt::Value(2024), 4, false);  // a number's value, wrapped
    s.elem("Nazwa", "Kompleks", 240, true);
    // Closes Deklaracja; without it the tree would still stand inside that node and atTop() below
    // would fail.
    s.up();
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(declaration::openXmlTree()->atTop());
    const document::XmlNode& decl = *declaration::openXmlTree()->top().children.at(0);
    ASSERT_EQ(decl.children.size(), 3u);
    EXPECT_EQ(decl.children[0]->tag(), "P_29");
    EXPECT_EQ(decl.children[0]->content.kind, document::XmlContent::Kind::Number);
    EXPECT_EQ(decl.children[0]->content.number, 12.5);
    // With false as the last argument "Rok" is not an element itself: its value 2024 sits one
    // level down, in a single child.
    EXPECT_FALSE(decl.children[1]->isElement);
    ASSERT_EQ(decl.children[1]->children.size(), 1u);
    EXPECT_EQ(decl.children[1]->children[0]->content.number, 2024);
    EXPECT_EQ(decl.children[2]->content.text, "Kompleks");
}

// Each case gets its own tree holding one good child, so anything a refused step added would show
// in the child count.
TEST_F(XmlStepsTest, ARefusedStepIsShownOnceAndAddsNothing) {
    const struct {
        const char* what;
        void (*step)(forms::XmlSteps&);
        const char* shown;  // stored notation
    } cases[] = {
        {"text no document holds", [](forms::XmlSteps& s) { s.elem("Nazwa", std::string("a\x01z"), 20, true); },
         "Element Nazwa: tekst zawiera znak steruja`cy (niedozwolony w pliku XML)!"},
        {"number without a written form", [](forms::XmlSteps& s) { s.number("P_30", std::nan(""), 10, true); },
         "Element: P_30 bl`a`d zapisu"},
        {"name that is no XML name", [](forms::XmlSteps& s) { s.number("1P", 1, 10, true); },
         "Element: 1P bl`a`d zapisu"},
        {"node name that is no XML name", [](forms::XmlSteps& s) { s.node("1Wezel"); },
         "We`zel`: 1Wezel, bl`a`d dodania we`zl`a!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(declaration::beginDeclarationTree(30));
        forms::XmlSteps s;
        s.node("Deklaracja");
        s.number("Rok", 2024, 4, true);
        // The snapshots grow from case to case; searching from this length on keeps an earlier
        // case's message from counting.
        const size_t before = snaps().size();
        // In the stored notation a backquote follows the letter it changes: "bl`a`d" becomes
        // "błąd".
        const std::string want = rt::cp852ToUtf8(rt::fromBackquote(c.shown));
        // The answer is queued before the step, which shows its message while it runs; notAsked()
        // then proves that the answer was used.
        keys(support::answer(want, "SNAP ENTER", 1));
        c.step(s);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(notAsked(), kNone);
        const std::string seen = snaps().substr(before);
        const size_t at = seen.find(want);
        EXPECT_NE(at, std::string::npos) << seen;
        // If the message was not found, at + 1 wraps to 0 and this search finds nothing either, so
        // only the check above fails.
        EXPECT_EQ(seen.find(want, at + 1), std::string::npos);  // once
        const document::XmlNode& decl = *declaration::openXmlTree()->top().children.at(0);
        ASSERT_EQ(decl.children.size(), 1u);
        EXPECT_EQ(decl.children[0]->tag(), "Rok");
        // The builder stops: later steps add nothing.
        s.number("P_31", 1, 10, true);
        // P_31 is a valid step, so the count stays 1 only because the earlier refusal still holds.
        EXPECT_EQ(decl.children.size(), 1u);
    }
}

}  // namespace
}  // namespace decltest
