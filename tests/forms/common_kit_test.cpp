// The shared kit of the form runs, where a fault would reach every form:
// the order a key list is walked in, and the payer's name as the tables
// hold it.

#include "forms/common/walk_support.h"
#include "forms/pit11_fixture.h"

namespace pit11test {
namespace {

// The family names the order of a key list by its tag or by its key
// expression, in any case and with blanks; a name it does not know leaves
// the order as it was.
TEST_F(Pit11Test, KeyListOrderByTagOrKeyExpression) {
    family::TableSet set("MAIN", "S");
    ASSERT_TRUE(set.isOpen());
    db::Table& main = *db::areas().find("main");
    struct Case {
        const char* index;
        int before, want;
    } cases[] = {
        {"MAIN2", 1, 2},
        {"NR_PRAC", 2, 1},
        {" upper(nazwisko+imie) ", 1, 2},
        {"NIEMA", 2, 2},
        {"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        main.setOrder(c.before);
        forms::selectKeyListOrder(main, c.index);
        EXPECT_EQ(main.order(), c.want);
    }
}

// The cells keep the name as the table holds it: "&" is escaped once, by
// the XML writer, never in the cells (it would show as "&amp;" on the
// printed form and be escaped twice in the file).
TEST_F(Pit11Test, PayerNameKeepsItsAmpersandInTheCells) {
    keys(opening());
    Seen s = run(27, false, false);
    ASSERT_EQ(s.dane.size(), 1u);
    const std::string name = s.dane[0][5].asText();
    EXPECT_NE(name.find("Kompleks & Partnerzy"), std::string::npos) << name;
    EXPECT_EQ(name.find("&amp;"), std::string::npos) << name;
}

}  // namespace
}  // namespace pit11test
