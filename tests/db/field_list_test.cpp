#include <gtest/gtest.h>

#include <string>

#include "db/field_list.h"
#include "db_fixture.h"
#include "rt/value.h"

using dbtest::DbTest;

namespace {

// Every kind of field read each way, beside a field the table lacks; then
// the same list with no table under its alias.
TEST_F(DbTest, AFieldListReadsEveryKindOfFieldByItsPosition) {
    auto& t = make("people", {F("NAME", 'C', 8), F("AMOUNT", 'N', 8, 2), F("BORN", 'D'), F("ACTIVE", 'L')});
    ASSERT_TRUE(t.appendBlank());
    t.put("name", rt::Value(" Ala"));
    t.put("amount", rt::Value(12.5));
    t.put("born", rt::Value(rt::Date::fromYmd(1980, 5, 1)));
    t.put("active", rt::Value(true));
    static const db::FieldList fields("people", {"name", "amount", "born", "active", "missing"});
    struct Case {
        size_t k;
        std::string text, trimmed;
        double number;
        bool logical;
    };
    const Case cases[] = {
        {0, " Ala    ", "Ala", 0, false},
        {1, "", "", 12.5, false},
        {2, "", "", 0, false},
        {3, "", "", 0, true},
        {4, "", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(fields.text(c.k), c.text);
        EXPECT_EQ(fields.trimmed(c.k), c.trimmed);
        EXPECT_EQ(fields.number(c.k), c.number);
        EXPECT_EQ(fields.logical(c.k), c.logical);
    }
    EXPECT_EQ(fields.value(2).asDate(), rt::Date::fromYmd(1980, 5, 1));
    EXPECT_TRUE(fields.value(4).isNil());
    EXPECT_EQ(fields.place(0).length, 8u);
    EXPECT_EQ(fields.table(), &t);

    db::areas().close(t.area());
    EXPECT_EQ(fields.table(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_TRUE(fields.value(c.k).isNil());
        EXPECT_EQ(fields.text(c.k), "");
        EXPECT_EQ(fields.number(c.k), 0);
        EXPECT_FALSE(fields.logical(c.k));
    }
}

// The places are found again when a table of another layout is opened
// under the alias, even in the same area, and a text field's bytes follow
// the record the table stands on.
TEST_F(DbTest, AFieldListFollowsANewLayoutUnderItsAlias) {
    static const db::FieldList fields("t", {"b"});
    db::Table::create(path("one.dbf"), {F("A", 'C', 3), F("B", 'C', 4)});
    db::Table::create(path("two.dbf"), {F("B", 'C', 2), F("A", 'C', 5)});
    ASSERT_TRUE(db::areas().use(path("one.dbf"), "t", db::OpenMode::Exclusive, -1));
    db::Table& one = db::areas().cur();
    const int area = one.area();
    ASSERT_TRUE(one.appendBlank());
    one.put("b", rt::Value("xy"));
    ASSERT_TRUE(one.appendBlank());
    one.put("b", rt::Value("zw"));
    one.goTop();
    EXPECT_EQ(fields.text(0), "xy  ");
    one.skip(1);
    EXPECT_EQ(fields.text(0), "zw  ");
    ASSERT_TRUE(db::areas().use(path("two.dbf"), "t", db::OpenMode::Exclusive, area));
    db::Table& two = db::areas().cur();
    ASSERT_TRUE(two.appendBlank());
    two.put("b", rt::Value("q"));
    two.put("a", rt::Value("abcde"));
    EXPECT_EQ(fields.text(0), "q ");
    EXPECT_EQ(fields.place(0).offset, two.fields()[0].offset);
}

}  // namespace
