#include <gtest/gtest.h>

#include "rt/error.h"
#include "rt/vars.h"

using namespace rt;

namespace {

TEST(Variables, PrivatesHideAndReturn) {
    Variables v;
    v.declarePublic("x", Value(1));
    EXPECT_EQ(v.get("X").asNum(), 1);
    v.pushFrame();
    v.declarePrivate("x", Value(2));
    EXPECT_EQ(v.get("x").asNum(), 2);
    v.pushFrame();
    v.declarePrivate("x");
    EXPECT_TRUE(v.get("x").isNil());
    v.assign("x", Value(3));
    v.popFrame();
    EXPECT_EQ(v.get("x").asNum(), 2);
    v.popFrame();
    EXPECT_EQ(v.get("x").asNum(), 1);
    v.popFrame();  // the outermost frame stays
    EXPECT_EQ(v.depth(), 1u);
}

TEST(Variables, AssignmentCreatesAPrivateInTheNewestFrame) {
    Variables v;
    v.pushFrame();
    v.assign("made", Value("x"));
    EXPECT_TRUE(v.exists("MADE"));
    v.popFrame();
    EXPECT_FALSE(v.exists("made"));
    EXPECT_THROW(v.get("made"), Error);
}

TEST(Variables, PublicKeepsAnExistingValue) {
    Variables v;
    v.declarePublic("p", Value(1));
    v.declarePublic("p", Value(2));
    EXPECT_EQ(v.get("p").asNum(), 1);
}

TEST(Variables, ReleaseByNameAndPattern) {
    Variables v;
    v.declarePublic("a", Value(1));
    v.pushFrame();
    v.declarePrivate("a", Value(2));
    v.declarePrivate("pl_x", Value(3));
    v.declarePrivate("pl_y", Value(4));
    v.declarePrivate("other", Value(5));
    v.release("a");
    EXPECT_EQ(v.get("a").asNum(), 1);  // the public shows again
    v.releaseMatching("pl_*");
    EXPECT_FALSE(v.exists("pl_x"));
    EXPECT_FALSE(v.exists("pl_y"));
    EXPECT_TRUE(v.exists("other"));
    v.declarePrivate("keep1", Value(1));
    v.releaseMatching("keep?", false);  // ALL EXCEPT
    EXPECT_TRUE(v.exists("keep1"));
    EXPECT_FALSE(v.exists("other"));
    EXPECT_TRUE(v.exists("a"));  // publics untouched unless asked
    v.releaseMatching("*", true, true);
    EXPECT_FALSE(v.exists("a"));
    v.popFrame();
}

TEST(Variables, VisibleInCreationOrderNewestWins) {
    Variables v;
    v.declarePublic("b", Value(1));
    v.declarePublic("a", Value(2));
    v.pushFrame();
    v.declarePrivate("b", Value(3));
    std::string seen;
    v.forEachVisible([&](const std::string& n, Value& val) { seen += n + "=" + std::to_string(int(val.asNum())) + " "; });
    EXPECT_EQ(seen, "A=2 B=3 ");
    v.popFrame();
}

TEST(Variables, PrivateFrameGuard) {
    {
        PrivateFrame f;
        vars().declarePrivate("guarded", Value(1));
        EXPECT_TRUE(vars().exists("guarded"));
    }
    EXPECT_FALSE(vars().exists("guarded"));
}

TEST(Variables, LikePatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool want;
    } cases[] = {
        {"*", "ANY", true},     {"pl_*", "PL_ROK", true}, {"pl_*", "XPL_", false},
        {"a?c", "abc", true},   {"a?c", "ac", false},     {"*x*y", "axbxy", true},
        {"ABC", "abc", true},   {"", "", true},           {"", "a", false},
        {"a*", "a", true},      {"*a", "ba", true},       {"**?", "", false},
    };
    for (auto& c : cases) EXPECT_EQ(likeMatch(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
}

}  // namespace
