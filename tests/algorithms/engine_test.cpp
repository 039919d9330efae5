// The box amount engine over a small fixture: sums, breakdowns, month-by-month
// vectors, the single-period mode and what a run keeps between calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "algorithms/engine.h"
#include "memory_sources.h"

namespace algorithms {
namespace {

using testing::bit;
using testing::bits;
using testing::row;
using M = rt::Money;

M zl(int64_t z) { return M::fromZloty(z); }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.kavData = rt::Date::fromYmd(2026, 3, 15);
        ctx.zaglarch = 24;
        archive.addItem("00001", "01");        // factor 1
        archive.addItem("00001", "02", 1000);  // factor 1000: tells the items apart
        names.names = {{"01", "Wynagrodzenie zasadnicze"}, {"02", "Premia"}};
    }
    Employee emp(int miesArc, int rokArc, const char* nr = "00001") { return Employee{nr, miesArc, rokArc}; }

    testing::MemoryRows rows;
    testing::MemoryArchive archive;
    testing::MemoryNames names;
    Engine engine{rows, archive, &names};
    CallContext ctx;
};

TEST_F(EngineTest, SumsTheComponentsOfAKey) {
    rows.add(row("50511", "+", "01", "WZ", 1, 1, 12, 1));
    rows.add(row("50511", "-", "02", "PR", 1, 1, 12, 1));
    rows.add(row("50511", "+", "  ", "100", 7, 0, 6, 1));
    rows.add(row("50511", "+", "09", "XX", 1, 1, 12, 1));  // no archive record: 0
    // Open month July of the working year: January..July (the open month
    // itself included) are indexes 7..1.
    EXPECT_EQ(engine.amount(emp(6, 2026), ctx, "50511  "), bits(1, 7) - bits(1, 7, 1000) + zl(1200));
}

TEST_F(EngineTest, KeysWithACommonPrefix) {
    rows.add(row(" 21", "+", "01", "W", 1, 1, 1, 1));
    rows.add(row(" 211", "+", "02", "P", 1, 1, 1, 1));
    rows.add(row("4011", "+", "01", "W", 1, 1, 1, 1));
    rows.add(row("40111", "+", "02", "P", 1, 1, 1, 1));
    rows.add(row("*****", "+", "01", "W", 1, 1, 1, 1));
    Employee e = emp(12, 2026);  // open January of the next year: January is index 13
    struct Case {
        const char* key;
        M expected;
    } cases[] = {
        {" 21  ", bit(13)},                // five characters: not " 211"
        {" 21", bit(13) + bit(13, 1000)},  // a shorter key takes both
        {"4011   ", bit(13)},              // seven characters: exactly that key
        {"4011", bit(13) + bit(13, 1000)},
        {"40111  ", bit(13, 1000)},
        {"5051   ", M()},
        {"*", bit(13)},  // the legacy row only through its own key
    };
    for (const Case& c : cases) EXPECT_EQ(engine.amount(e, ctx, c.key), c.expected) << '"' << c.key << '"';
}

TEST_F(EngineTest, ArchiveTooOldIsAPlainZero) {
    rows.add(row("50511", "+", "  ", "100", 1, 1, 12, 1));
    Employee old = emp(11, 2024);
    EXPECT_EQ(engine.amount(old, ctx, "50511  "), M());
    EXPECT_FALSE(engine.breakdown(old, ctx, "50511  ").has_value());
    EXPECT_TRUE(engine.monthlyAmounts(old, ctx, "50511  ").months.empty());
    EXPECT_EQ(rows.reads, 0) << "the table is not read for a too old archive";
    // December two years back opens January of the year before: still valued.
    EXPECT_EQ(engine.amount(emp(12, 2024), ctx, "50511  "), zl(1200));
}

TEST_F(EngineTest, BreakdownListsEveryComponentInTableOrder) {
    rows.add(row("50621", "+", "02", "PR", 1, 1, 1, 1));
    rows.add(row("50621", "+", "  ", "50", 1, 1, 2, 1));
    rows.add(row("50621", "+", "01", "WZ", 2, 1, 2, 1));      // after the open month: 0, still listed
    rows.add(row("50621", "+", "77", "XX", 1, 1, 1, 1));      // not in the catalogue
    auto b = engine.breakdown(emp(1, 2026), ctx, "50621  ");  // open February
    ASSERT_TRUE(b.has_value());
    std::vector<Component> expected = {
        {bit(2, 1000), "Premia"}, {zl(100), ""}, {bit(1), "Wynagrodzenie zasadnicze"}, {M(), ""}};
    EXPECT_EQ(*b, expected);

    auto none = engine.breakdown(emp(1, 2026), ctx, "50631  ");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, std::vector<Component>{Component{}});

    // Named only where there is a value: the same amounts, the zero
    // component of a catalogued item left without its name.
    rows.add(row("50641", "+", "01", "WZ", 1, 1, 1, 1));
    rows.add(row("50641", "+", "02", "PR", 6, 1, 6, 1));  // after the open month: 0
    auto nonZero = engine.breakdown(emp(1, 2026), ctx, "50641  ", Naming::NonZero);
    ASSERT_TRUE(nonZero.has_value());
    EXPECT_EQ(*nonZero, (std::vector<Component>{{bit(2), "Wynagrodzenie zasadnicze"}, {M(), ""}}));
    auto all = engine.breakdown(emp(1, 2026), ctx, "50641  ");
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, (std::vector<Component>{{bit(2), "Wynagrodzenie zasadnicze"}, {M(), "Premia"}}));
}

TEST_F(EngineTest, MonthByMonth) {
    struct Case {
        const char* what;
        std::vector<AlgorithmRow> rows;
        Employee e;
        std::vector<M> expected;
    };
    const Employee janNext{"00001", 12, 2026};  // open January of the next year: January is index 13
    std::vector<M> twelve;
    for (int i = 13; i >= 2; --i) twelve.push_back(bit(i));
    std::vector<M> nineteen;
    for (int i = 19; i >= 1; --i) nineteen.push_back(bit(i));
    std::vector<M> twoComponents = twelve;
    for (int k = 0; k < 6; ++k) twoComponents[k] += bit(13 - k, 1000);
    std::vector<M> byPosition = twelve;
    for (int k = 0; k < 6; ++k) byPosition[k] += bit(7 - k, 1000);  // July lands on January
    std::vector<M> withNumber = twelve;
    withNumber[0] += zl(600);
    std::vector<M> negated;
    for (M m : twelve) negated.push_back(-m);

    Case cases[] = {
        {"open January: January only", {row("4011", "+", "01", "W", 1, 1, 12, 1)}, {"00001", 12, 2025}, {bit(1)}},
        {"open January of the next year: twelve months", {row("4011", "+", "01", "W", 1, 1, 12, 1)}, janNext, twelve},
        {"open July: nineteen months, more than twelve",
         {row("4011", "+", "01", "W", 1, 0, 12, 1)},
         {"00001", 6, 2026},
         nineteen},
        {"two periods of different length",
         {row("4011", "+", "01", "W", 1, 1, 12, 1), row("4011", "+", "02", "P", 1, 1, 6, 1)},
         janNext,
         twoComponents},
        {"aligned by position: the July component starts at element 1",
         {row("4011", "+", "01", "W", 1, 1, 12, 1), row("4011", "+", "02", "P", 7, 1, 12, 1)},
         janNext,
         byPosition},
        {"a number adds its whole value to element 1",
         {row("4011", "+", "01", "W", 1, 1, 12, 1), row("4011", "+", "  ", "50", 1, 1, 12, 1)},
         janNext,
         withNumber},
        {"minus negates", {row("4011", "-", "01", "W", 1, 1, 12, 1)}, janNext, negated},
        {"only item without a record", {row("4011", "+", "09", "X", 1, 1, 12, 1)}, janNext, {}},
        {"no row", {}, janNext, {}},
        {"reversed item period", {row("4011", "+", "01", "W", 6, 1, 3, 1)}, janNext, {}},
        {"reversed number period", {row("4011", "+", "  ", "5", 6, 1, 3, 1)}, janNext, {zl(-10)}},
    };
    for (const Case& c : cases) {
        testing::MemoryRows rs;
        for (const AlgorithmRow& r : c.rows) rs.add(r);
        Engine eng(rs, archive);
        MonthlyAmounts got = eng.monthlyAmounts(c.e, ctx, "4011   ");
        EXPECT_FALSE(got.sum.has_value()) << c.what;
        EXPECT_EQ(got.months, c.expected) << c.what;
    }
}

TEST_F(EngineTest, SinglePeriodMode) {
    rows.add(row(" 21", "+", "01", "W", 1, 1, 12, 1));
    rows.add(row(" 21", "-", "02", "P", 1, 1, 12, 1));
    rows.add(row(" 21", "-", "  ", "40", 5, 1, 3, 1));  // the period is not read: counted once, unsigned
    ctx.czyAlgorytm = false;
    ctx.mies = 1;               // the fixture's period value of `_mies` 1 is element 2
    Employee e = emp(2, 2026);  // working date March: `_mies` 1 is February, depth 1
    M expected = bit(2) - bit(2, 1000) + zl(40);
    EXPECT_EQ(engine.amount(e, ctx, " 21  "), expected);
    MonthlyAmounts m = engine.monthlyAmounts(e, ctx, " 21  ");
    ASSERT_TRUE(m.sum.has_value());
    EXPECT_EQ(*m.sum, expected);
    EXPECT_TRUE(m.months.empty());
    EXPECT_FALSE(engine.monthlyAmounts(e, ctx, " 99  ").sum.has_value()) << "no row: the empty array";

    ctx.mies = 0;  // the open month itself: depth 0, the number adds nothing
    EXPECT_EQ(engine.amount(e, ctx, " 21  "), bit(1) - bit(1, 1000));
}

TEST_F(EngineTest, RowsOncePerKeyRecordsOncePerEmployee) {
    rows.add(row("50511", "+", "01", "W", 1, 1, 12, 1));
    rows.add(row("50514", "+", "01", "W", 1, 1, 12, 1));
    rows.add(row("50514", "+", "02", "P", 1, 1, 12, 1));
    archive.addItem("00002", "01", 7);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50511  "), bit(1));
        EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50514  "), bit(1) + bit(1, 1000));
    }
    EXPECT_EQ(rows.reads, 2);
    EXPECT_EQ(archive.vectorReads, 2);

    // The next employee reads its own records; the rows stay.
    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50514  "), bit(1, 7));
    EXPECT_EQ(archive.vectorReads, 4);
    EXPECT_EQ(rows.reads, 2);

    // A key with and without its trailing blanks are two keys.
    rows.add(row("505141", "+", "02", "P", 1, 1, 12, 1));
    EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50514"), bit(1) + bit(1, 1000) + bit(1, 1000));
    EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50514  "), bit(1) + bit(1, 1000));
}

// The items the employees before asked for are read for the next one in
// one batch, as soon as he is asked for; a read that fails there is told
// only if he is asked for that item.
TEST_F(EngineTest, ItemsAskedBeforeAreReadForTheNextEmployeeInOneBatch) {
    rows.add(row("50511", "+", "01", "W", 1, 1, 12, 1));
    rows.add(row("50512", "+", "02", "W", 1, 1, 12, 1));
    archive.addItem("00002", "01", 7);
    archive.addItem("00002", "02", 9);
    EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50511  "), bit(1));
    EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50512  "), bit(1, 1000));
    EXPECT_EQ(archive.batches, 0);

    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50512  "), bit(1, 9));
    EXPECT_EQ(archive.batches, 1);
    EXPECT_EQ(archive.readsInBatch, 2);
    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50511  "), bit(1, 7));
    EXPECT_EQ(archive.vectorReads, 4);

    archive.addItem("00003", "02", 3);
    archive.failing = "0000301";
    EXPECT_EQ(engine.amount(emp(12, 2025, "00003"), ctx, "50512  "), bit(1, 3));
    EXPECT_THROW(engine.amount(emp(12, 2025, "00003"), ctx, "50511  "), rt::Error);
    EXPECT_THROW(engine.amount(emp(12, 2025, "00003"), ctx, "50511  "), rt::Error);  // told again, never a 0

    // Whoever has none of the items gets nothing of the one before him.
    EXPECT_EQ(engine.amount(emp(12, 2025, "00004"), ctx, "50512  "), rt::Money());
    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50512  "), bit(1, 9));
}

// An item only one employee was asked for (a box filled only for those with
// such income) is read in the batch of the employee after him, and then no
// more for the ones who follow.
TEST_F(EngineTest, AnItemOneEmployeeNeededIsNotReadForAllWhoFollow) {
    rows.add(row("50511", "+", "01", "W", 1, 1, 12, 1));
    rows.add(row("50512", "+", "02", "W", 1, 1, 12, 1));
    for (const char* nr : {"00002", "00003", "00004", "00005"}) {
        archive.addItem(nr, "01", 3);
        archive.addItem(nr, "02", 5);
    }
    EXPECT_EQ(engine.amount(emp(12, 2025), ctx, "50511  "), bit(1));
    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50511  "), bit(1, 3));
    EXPECT_EQ(engine.amount(emp(12, 2025, "00002"), ctx, "50512  "), bit(1, 5));  // only he has it
    EXPECT_EQ(archive.vectorReads, 3);
    EXPECT_EQ(engine.amount(emp(12, 2025, "00003"), ctx, "50511  "), bit(1, 3));
    EXPECT_EQ(archive.readsInBatch, 3);  // 01 for 00002, 01 and 02 for 00003
    for (const char* nr : {"00004", "00005"}) EXPECT_EQ(engine.amount(emp(12, 2025, nr), ctx, "50511  "), bit(1, 3));
    EXPECT_EQ(archive.vectorReads, 7) << "02 read no more after the employee who followed";
    // Asked again, it is read as it was the first time.
    EXPECT_EQ(engine.amount(emp(12, 2025, "00005"), ctx, "50512  "), bit(1, 5));
    EXPECT_EQ(archive.vectorReads, 8);
}

// A record is read for the months its rows ask of it; a row that asks
// months beyond what was read has the record read again, and the employee
// after reads at once every month the rows asked before.
TEST_F(EngineTest, AnItemIsReadForTheMonthsItsRowsAsk) {
    rows.add(row("50511", "+", "01", "W", 1, 1, 3, 1));    // January..March
    rows.add(row("50512", "+", "01", "W", 10, 1, 12, 1));  // October..December
    rows.add(row("50513", "+", "01", "W", 1, 0, 12, 0));   // the year before
    rows.add(row("50514", "+", "01", "W", 11, 1, 2, 1));   // reversed: no month
    archive.addItem("00002", "01", 3);
    archive.addItem("00003", "01", 5);
    // Open January of the next year (index 1): December is index 2, January
    // of the working year 13, of the year before 25.
    EXPECT_EQ(engine.amount(emp(12, 2026), ctx, "50514  "), M());
    EXPECT_EQ(engine.amount(emp(12, 2026), ctx, "50512  "), bits(2, 4));
    EXPECT_EQ(engine.amount(emp(12, 2026), ctx, "50511  "), bits(11, 13));
    EXPECT_EQ(engine.amount(emp(12, 2026), ctx, "50512  "), bits(2, 4));
    EXPECT_EQ(engine.amount(emp(12, 2026), ctx, "50513  "), bits(14, 25));
    EXPECT_EQ(archive.vectorReads, 4);

    // Open April (index 1) moves every index; one read covers all the keys.
    struct Case {
        const char* key;
        M expected;
    } cases[] = {
        {"50511  ", bits(2, 4, 3)},   // March..January
        {"50512  ", M()},             // October..December lie after the open month
        {"50513  ", bits(5, 16, 3)},  // December..January of the year before
        {"50514  ", M()},
    };
    for (const Case& c : cases) EXPECT_EQ(engine.amount(emp(3, 2026, "00002"), ctx, c.key), c.expected) << c.key;
    EXPECT_EQ(archive.vectorReads, 5);
    for (const Case& c : cases) EXPECT_EQ(engine.amount(emp(3, 2026, "00002"), ctx, c.key), c.expected) << c.key;
    EXPECT_EQ(archive.vectorReads, 5);

    // Month by month and the breakdown read the same months.
    EXPECT_EQ(engine.monthlyAmounts(emp(3, 2026, "00003"), ctx, "50511  ").months,
              (std::vector<M>{bit(4, 5), bit(3, 5), bit(2, 5)}));
    auto parts = engine.breakdown(emp(3, 2026, "00003"), ctx, "50513  ");
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0].value, bits(5, 16, 5));
}

// What a run is told of rows that compute other than they read: each once,
// when its key is first read (a box read month by month when it is read so),
// and the amounts as they always were.
TEST_F(EngineTest, RowsThatComputeOtherThanTheyReadAreToldOnceARun) {
    rows.add(row("50511", "-", "  ", "100", 1, 1, 12, 1));  // a number with "-": still added
    rows.add(row("50511", "+", "01", "13", 1, 1, 12, 1));   // digits, the code an item's: the number
    rows.add(row("50511", "+", "77", "5", 1, 1, 12, 1));    // a code no item has: nothing to tell
    rows.add(row("50511", "-", "02", "PR", 1, 1, 12, 1));   // an item subtracted, as it reads
    rows.add(row("50514", "+", "  ", "7", 1, 1, 12, 1));
    rows.add(row("4014", "+", "01", "W", 1, 1, 6, 1));  // split in July: the second half fills January on
    rows.add(row("4014", "+", "01", "W", 7, 1, 12, 1));
    rows.add(row("4024", "+", "01", "W", 1, 1, 6, 1));  // both from January: months in place
    rows.add(row("4024", "+", "02", "P", 1, 1, 12, 1));
    auto told = [this] {
        std::string all;
        for (const std::string& line : engine.takeNotices()) all += line + "\n";
        return all;
    };
    const Employee e = emp(12, 2026);  // open January of the next year: the working year's months are 13..2
    EXPECT_EQ(engine.amount(e, ctx, "50511  "), zl(1200) + zl(156) + zl(60) - bits(2, 13, 1000));
    EXPECT_EQ(told(),
              "Pozycja 50511: liczba 100 ze znakiem - jest dodawana, bo liczbe` algorytm zawsze dodaje; odja`c` "
              "mox`na skl`adnik pl`acowy ze znakiem -.\n"
              "Pozycja 50511: wpis 13 liczony jako liczba, choc` wiersz wskazuje tex` skl`adnik pl`acowy o kodzie "
              "01: Wynagrodzenie zasadnicze.\n");
    EXPECT_EQ(engine.amount(e, ctx, "50511  "), zl(1200) + zl(156) + zl(60) - bits(2, 13, 1000));
    EXPECT_EQ(engine.amount(e, ctx, "50514  "), zl(84));
    EXPECT_EQ(told(), "") << "told once; a number with \"+\" and no code computes as it reads";

    // Summed, a split box keeps its months; read month by month it does not.
    EXPECT_EQ(engine.amount(e, ctx, "4014   "), bits(2, 13));
    EXPECT_EQ(told(), "");
    std::vector<M> byPosition;
    for (int k = 0; k < 6; ++k) byPosition.push_back(bit(13 - k) + bit(7 - k));
    for (const char* nr : {"00001", "00002"}) {
        EXPECT_EQ(engine.monthlyAmounts(emp(12, 2026, nr), ctx, "4014   ").months,
                  std::string(nr) == "00001" ? byPosition : std::vector<M>{});
        EXPECT_EQ(engine.monthlyAmounts(emp(12, 2026, nr), ctx, "4024   ").months.size(),
                  std::string(nr) == "00001" ? 12u : 0u);
    }
    const std::string split = told();
    EXPECT_NE(split.find("Pozycja 4014: okresy jej skl`adniko`w zaczynaja` sie` w ro`x`nych miesia`cach"),
              std::string::npos)
        << split;
    EXPECT_EQ(split.find("4024"), std::string::npos) << split;
    EXPECT_EQ(std::count(split.begin(), split.end(), '\n'), 1) << split;
}

}  // namespace
}  // namespace algorithms
