// The detailed positions of each edition's declaration, in the order they
// are written: P_<number>, its cell, pair or whole złoty (or text), its
// rule and when a zero is still written.

#include <initializer_list>

#include "forms/pit11/pit11_xml_builder.h"

namespace forms::pit11 {
namespace {

using Kind = XmlPosition::Kind;
using Rule = XmlPosition::Rule;
using Fill = XmlPosition::Fill;

// A position list written as the declarations number their positions:
// single positions, and runs of positions over consecutive cells.
class PositionList {
public:
    PositionList& pair(int number, int cell, Rule rule = Rule::NonZero, Fill fill = Fill::Never, int fillCell = 0) {
        list_.push_back({number, cell, Kind::Pair, rule, fill, fillCell});
        return *this;
    }
    PositionList& whole(int number, int cell, Rule rule = Rule::NonZero, Fill fill = Fill::Never) {
        list_.push_back({number, cell, Kind::Whole, rule, fill, 0});
        return *this;
    }
    // Pairs over cells first..last numbered after `before`, with single
    // cells (whole złoty, or `singleKind`) at the numbers `singles`.
    PositionList& run(int first, int last, int before, std::initializer_list<int> singles, Rule rule = Rule::NonZero,
                      Kind singleKind = Kind::Whole) {
        int number = before;
        for (int c = first; c <= last;) {
            ++number;
            bool single = false;
            for (int s : singles) single = single || s == number;
            list_.push_back({number, c, single ? singleKind : Kind::Pair, rule, Fill::Never, 0});
            c += single ? 1 : 2;
        }
        return *this;
    }
    // The first five positions of every edition (29 to 33 from edition 22
    // on): row 1's income, costs, income less costs, exempt income and
    // rounded advance, written as 0 when the cost option is.
    PositionList& row1(int first = 29) {
        const Fill z = Fill::CostOption;
        return pair(first, 34, Rule::NonZero, z)
            .pair(first + 1, 36, Rule::NonZero, z)
            .pair(first + 2, 42, Rule::NonZero, z)
            .pair(first + 3, 44, Rule::NonZero, z)
            .whole(first + 4, 46, Rule::NonZero, z);
    }
    XmlPositions take() { return std::move(list_); }

private:
    XmlPositions list_;
};

constexpr Fill kCost = Fill::CostOption;
constexpr Fill kIfPair = Fill::PairNonZero;
constexpr Rule kNonZero = Rule::NonZero;
constexpr Rule kNumeric = Rule::Numeric;

XmlPositions make25() {
    PositionList l;
    l.row1()
        .pair(34, 38)
        .pair(35, 40, kNonZero, kIfPair, 38)
        .pair(36, 150, kNonZero, kCost)
        .pair(37, 152, kNonZero, kCost)
        .pair(38, 158, kNonZero, kCost)
        .pair(39, 160, kNonZero, kCost)
        .whole(40, 162, kNonZero, kCost)
        .pair(41, 154)
        .pair(42, 156, kNonZero, kIfPair, 154)
        .run(52, 58, 42, {46})
        .run(69, 75, 46, {50})
        .run(163, 176, 50, {54, 58}, kNumeric)
        .pair(59, 123, kNonZero, kIfPair, 87)
        .pair(60, 87)
        .whole(61, 89)
        .pair(62, 83)
        .pair(63, 85, kNonZero, kIfPair, 83)
        .pair(64, 97, kNumeric)
        .pair(65, 177, kNumeric)
        .run(99, 103, 65, {68}, kNumeric)
        .run(179, 190, 68, {})
        .run(131, 145, 74, {76, 78, 80}, kNonZero, Kind::Text)
        .run(112, 115, 83, {})
        .run(191, 196, 85, {});
    return l.take();
}

// Rows 1 to 11 of editions 23 and 24, and row 12 beside row 9.  `beside`:
// whether P_35 and P_61 are written as 0 when the pair before them is not.
PositionList& oldRows(PositionList& l, Fill beside) {
    return l.row1()
        .pair(34, 38)
        .pair(35, 40, kNonZero, beside, 38)
        .run(47, 82, 35, {38, 42, 45, 48, 52, 56})
        .pair(57, 123, kNonZero, kIfPair, 87)
        .pair(58, 87)
        .whole(59, 89)
        .pair(60, 83)
        .pair(61, 85, kNonZero, beside, 83);
}

// Editions 20 and 21: the cells of 22 and 23 numbered four places lower
// (P_24 the cost option), row 2 and row 9's costs with no zero fill.
XmlPositions make20() {
    PositionList l;
    l.row1(25)
        .pair(30, 38)
        .pair(31, 40)
        .run(47, 82, 31, {34, 38, 41, 44, 48, 52})
        .pair(53, 123, kNonZero, kIfPair, 87)
        .pair(54, 87)
        .whole(55, 89)
        .pair(56, 83)
        .pair(57, 85)
        .run(90, 115, 57, {61, 65});
    return l.take();
}

// Edition 19: the cells of 20 without row 12, numbered from P_35 in the
// order of the rows (row 9: income, costs, income less costs, advance).
XmlPositions make19() {
    PositionList l;
    l.row1(35).pair(40, 38).pair(41, 40).run(47, 115, 41, {44, 48, 51, 54, 58, 62, 66, 70, 74});
    return l.take();
}

XmlPositions make23() {
    PositionList l;
    oldRows(l, Fill::Never).run(90, 115, 61, {65, 69});
    return l.take();
}

// Edition 24: row F between the contributions and the key "251  ".
XmlPositions make24() {
    PositionList l;
    oldRows(l, kIfPair)
        .run(90, 111, 61, {65, 69})
        .run(131, 145, 73, {75, 77, 79}, kNonZero, Kind::Text)
        .run(112, 115, 82, {});
    return l.take();
}

}  // namespace

// Each list is made once, at its first use.
template <XmlPositions (*make)()>
const XmlPositions& madeOnce() {
    static const XmlPositions list = make();
    return list;
}

const XmlPositions& positions25to27() { return madeOnce<make25>(); }
const XmlPositions& positions19() { return madeOnce<make19>(); }
const XmlPositions& positions20and21() { return madeOnce<make20>(); }
const XmlPositions& positions22and23() { return madeOnce<make23>(); }
const XmlPositions& positions24() { return madeOnce<make24>(); }

}  // namespace forms::pit11
