// The other income of an information shows every kind paid: three rows and
// their total, the third row carrying the third and every later kind under
// "inne", as the PIT-11's row F has it; the PIT-8C of every edition and
// the PIT-11 of edition 24 alike.

#include <string>
#include <utility>
#include <vector>

#include "forms/kit/other_income.h"
#include "pit11_fixture.h"
#include "pit8c_fixture.h"
#include "rt/money.h"

namespace {

using formtest::FixtureTable;
using rt::Money;

Money m(const char* amount) { return Money::parse(amount); }

TEST(OtherIncome, TheThirdRowCarriesEveryLaterKind) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> parts;  // amount, item name
        std::array<const char*, 3> amounts, names;
        const char* total;
    } cases[] = {
        {"three kinds, a zero one passed over",
         {{"100.00", "A"}, {"0.00", "Z"}, {"250.50", "B"}, {"300.00", "C"}},
         {"100.00", "250.50", "300.00"},
         {"A", "B", "C"},
         "650.50"},
        {"four kinds",
         {{"2500.00", "A"}, {"800.00", "B"}, {"1250.50", "C"}, {"999.99", "D"}},
         {"2500.00", "800.00", "2250.49"},
         {"A", "B", "inne"},
         "5550.49"},
        {"five kinds, one negative",
         {{"10.00", "A"}, {"20.00", "B"}, {"30.00", "C"}, {"-40.00", "D"}, {"5.00", "E"}},
         {"10.00", "20.00", "-5.00"},
         {"A", "B", "inne"},
         "25.00"},
        {"two kinds",
         {{"10.00", "A"}, {"0.00", "Z"}, {"20.00", "B"}},
         {"10.00", "20.00", "0.00"},
         {"A", "B", ""},
         "30.00"},
        {"none", {{"0.00", ""}}, {"0.00", "0.00", "0.00"}, {"", "", ""}, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<algorithms::Component> parts;
        for (const auto& [amount, name] : c.parts) parts.push_back({m(amount), name});
        const forms::OtherIncome o = forms::otherIncome(parts);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(o.amount[i], m(c.amounts[i])) << i;
            EXPECT_EQ(o.name[i], c.names[i]) << i;
        }
        EXPECT_EQ(o.total, m(c.total));
        EXPECT_EQ(o.amount[0] + o.amount[1] + o.amount[2], o.total);
    }
    // The archive too old for the engine: no breakdown, no income.
    EXPECT_TRUE(forms::otherIncome(std::nullopt).total.isZero());
}

// The demo's own algorithm rows with the contracts' income (item 20,
// ZLEC.PRZ) added to position " 91  ": Grabowski then has four kinds.
class Pit8cFourKinds : public formtest::Pit8cTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit8c_kinds");
        FixtureTable alg("ALGORYTM", false);
        alg->appendBlank();
        alg->put("POZYCJA", " 91    ");
        alg->put("ZNAK", "+");
        alg->put("KOD", "20");
        alg->put("S_LUB_L", "ZLEC.PRZ");
        alg->put("MIES_POCZ", 1);
        alg->put("ROK_POCZ", 0);
        alg->put("MIES_KONC", 12);
        alg->put("ROK_KONC", 0);
    }
    static void TearDownTestSuite() { removeDataSet(); }
};

TEST_F(Pit8cFourKinds, EveryKindOfGrabowskiIsOnTheInformation) {
    rt::vars().assign("ky_tab", "   23");
    // The file's notice; the end.
    keys(opening() + formtest::placeholderNoticeOf(editionRow(9)) + summary());
    rt::functions().call("PIT8C_09", {rt::Value(false)});
    EXPECT_EQ(notAsked(), kNone);
    const std::vector<std::string> files = filesBelow("EDEKLAR");
    ASSERT_EQ(files.size(), 1u);
    const std::string xml = formtest::readFile(out("EDEKLAR/" + files[0]));
    EXPECT_TRUE(formtest::wellFormed(xml));
    // 2 500.00 and 800.00 in rows of their own, 1 250.50 and the contracts'
    // 33 600.00 in the third; the total of them all.
    for (const char* part : {"<P_25>2500.00</P_25>", "<P_27>800.00</P_27>", "<P_28>inne</P_28>",
                             "<P_29>34850.50</P_29>", "<P_30>38150.50</P_30>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}

}  // namespace

namespace pit11test {
namespace {

// Employee 3's four components of row F (1.00, 2.00, 3.00, 4.50) under
// edition 24's key " 91  " as well.
class Pit11Edition24FourKinds : public Pit11Test {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit11_f24");
        installFixture();
        FixtureTable alg("ALGORYTM", false);
        for (const char* kod : {"R1", "R2", "R3", "R4"}) formtest::algorithmRow(alg, " 91    ", kod, 12);
    }
};

TEST_F(Pit11Edition24FourKinds, TheThirdRowCarriesEveryLaterKind) {
    rt::vars().get("ky_tab") = "    3";
    // E-declarations only; the run's end.
    keys(opening({.infoNumber = false, .xmlOnly = true}) + summary());
    run(24, false, true);
    EXPECT_EQ(notAsked(), kNone);
    const std::string doc = onlyDeclaration();
    ASSERT_FALSE(doc.empty());
    expectPositions(doc, {{"P_75", "Karnet"},
                          {"P_76", "1.00"},
                          {"P_77", "Paczka"},
                          {"P_78", "2.00"},
                          {"P_79", "inne"},
                          {"P_80", "7.50"},
                          {"P_81", "10.50"}});
}

}  // namespace
}  // namespace pit11test
