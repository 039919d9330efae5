/*
 * Checks the variable store: lookup through nested frames where a private hides what lies below
 * it, release by name or by pattern, and the freeing of arrays caught in reference cycles. The
 * store's tests each build their own Variables object, so nothing carries over between them,
 * except the guard test, which works on the shared vars(). Names are found whatever their case.
 * The last test checks likeMatch, the wildcard matcher, with no store at all.
 */
#include <memory>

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
    // Declared without a value, the new x is nil; it neither inherits the 2 below it nor lets it
    // show through.
    v.declarePrivate("x");
    EXPECT_TRUE(v.get("x").isNil());
    // Writes to the nearest x, the one of the third level. The 3 goes with that frame, so the pop
    // brings back 2 and not 3.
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
    // No frame holds the name yet, so the assignment makes it in the frame just pushed. After the
    // pop, exists answers false where get throws.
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
    // Takes just the newest variable of that name, the private 2; the public 1 under it survives.
    v.release("a");
    EXPECT_EQ(v.get("a").asNum(), 1);  // the public shows again
    v.releaseMatching("pl_*");
    EXPECT_FALSE(v.exists("pl_x"));
    EXPECT_FALSE(v.exists("pl_y"));
    EXPECT_TRUE(v.exists("other"));
    v.declarePrivate("keep1", Value(1));
    // False turns the match round: "keep1" fits "keep?" and stays, "other" does not and goes. The
    // public "a" does not fit either, but is out of reach without the third argument.
    v.releaseMatching("keep?", false);  // ALL EXCEPT
    EXPECT_TRUE(v.exists("keep1"));
    EXPECT_FALSE(v.exists("other"));
    EXPECT_TRUE(v.exists("a"));  // publics untouched unless asked
    v.releaseMatching("*", true, true);
    EXPECT_FALSE(v.exists("a"));
    v.popFrame();
}

// Arrays that hold one another go when the variables that held them go
// (released, given another value, their frame ended), as the platform's
// collector frees them; an array still held elsewhere stays whole.
TEST(Variables, ArraysHoldingOneAnotherGoWithTheirVariables) {
    // Builds an array of two elements, the number 1 and a handle to the array itself. Its
    // reference count therefore cannot reach zero by itself, and dropping the variable is not
    // enough to free it.
    auto selfHolding = [] {
        Value a = Value::array({Value(1)});
        a.asArray().push_back(a);
        return a;
    };
    Variables v;
    std::weak_ptr<Array> w;
    v.pushFrame();
    // The weak pointer watches the stored array without holding it, so expired() tells whether the
    // memory really went.
    w = v.declarePrivate("r", selfHolding()).arrayRef();
    v.popFrame();
    EXPECT_TRUE(w.expired()) << "frame ended";
    w = v.declarePublic("p", selfHolding()).arrayRef();
    v.release("p");
    EXPECT_TRUE(w.expired()) << "public released";
    w = v.declarePublic("p", selfHolding()).arrayRef();
    v.releaseMatching("P*", true, true);
    EXPECT_TRUE(w.expired()) << "public released by pattern";
    w = v.assign("r", selfHolding()).arrayRef();
    v.assign("r", Value(0));
    EXPECT_TRUE(w.expired()) << "another value";
    w = v.declarePrivate("r", selfHolding()).arrayRef();
    v.declarePrivate("r");
    EXPECT_TRUE(w.expired()) << "declared again";
    v.release("r");

    // Two arrays holding each other, each in a variable: both stay while
    // either variable does.
    v.pushFrame();
    std::weak_ptr<Array> wa, wb;
    {
        // These handles end with the block, so that afterwards the two variables are the sole
        // outside owners of the pair.
        Value a = Value::array();
        Value b = Value::array({a});
        a.asArray().push_back(b);
        wa = v.declarePrivate("a", a).arrayRef();
        wb = v.declarePrivate("b", b).arrayRef();
    }
    v.release("a");
    ASSERT_FALSE(wa.expired());
    // A size of 1 shows the release did not empty the array to break the cycle while b still led
    // to it.
    EXPECT_EQ(wa.lock()->size(), 1u);
    EXPECT_EQ(wb.lock()->size(), 1u);
    v.popFrame();
    EXPECT_TRUE(wa.expired() && wb.expired());

    // A cycle reached only through the array a variable held.
    v.pushFrame();
    {
        Value inner = selfHolding();
        w = inner.arrayRef();
        v.declarePrivate("x", Value::array({inner}));
    }
    v.popFrame();
    EXPECT_TRUE(w.expired()) << "reached through another array";
    // The array a variable held, held back by an array of its own.
    {
        // The image holds the pair and the pair holds the image: image, pair, image.
        Value pair = Value::array({Value("NAZWA")});
        Value image = Value::array({pair});
        pair.asArray().push_back(image);
        w = v.assign("r", image).arrayRef();
    }
    v.assign("r", Value(0));
    EXPECT_TRUE(w.expired()) << "held back by its own array";

    // Held by C++ code as well: untouched.
    Value kept = selfHolding();
    v.pushFrame();
    v.declarePrivate("r", kept);
    v.popFrame();
    ASSERT_EQ(kept.asArray().size(), 2u);
    EXPECT_TRUE(kept.asArray()[1].identical(kept));
    // Breaks the cycle by hand, so the array can go with the local handle.
    kept.asArray().pop_back();
}

TEST(Variables, VisibleInCreationOrderNewestWins) {
    Variables v;
    v.declarePublic("b", Value(1));
    v.declarePublic("a", Value(2));
    v.pushFrame();
    v.declarePrivate("b", Value(3));
    std::string seen;
    // The public b is hidden and skipped, which leaves a, created second, and the private b,
    // created third. Names come out in upper case.
    v.forEachVisible(
        [&](const std::string& n, Value& val) { seen += n + "=" + std::to_string(int(val.asNum())) + " "; });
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
    // Case is ignored, "?" stands for exactly one character and "*" for none or more. So "a?c"
    // refuses "ac", and "**?" refuses the empty name because the "?" still needs a character. In
    // "axbxy" the second "*" of "*x*y" has to take "bx".
    struct Case {
        const char* pattern;
        const char* name;
        bool want;
    } cases[] = {
        {"*", "ANY", true},   {"pl_*", "PL_ROK", true}, {"pl_*", "XPL_", false}, {"a?c", "abc", true},
        {"a?c", "ac", false}, {"*x*y", "axbxy", true},  {"ABC", "abc", true},    {"", "", true},
        {"", "a", false},     {"a*", "a", true},        {"*a", "ba", true},      {"**?", "", false},
    };
    for (auto& c : cases) EXPECT_EQ(likeMatch(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
}

}  // namespace
