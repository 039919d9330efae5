// The catalogues of the algorithm editor read through their typed API: the
// shape of every menu, the keys that sample boxes make, the column-kind
// table, and where a menu too wide for its place stands.

#include <gtest/gtest.h>

#include <set>

#include "algorithms/editor/catalogue.h"
#include "algorithms/editor/editor.h"
#include "rt/codepage.h"

namespace algorithms::editor {
namespace {

// Checks the algorithm editor's menus and the box keys made from them. A row of the top menu gives
// a form code, boxMenuOf leads from that code to a box menu, or to none when the entry is itself a
// box, and one kind of box has sub-positions below it. boxKey joins the codes met on that way with
// a column kind. The lookup helpers throw when a catalogue or row is absent, so a mistyped name
// fails the test at once.
const Catalogue& cat(const char* name) {
    const Catalogue* c = findCatalogue(name);
    if (!c) throw std::runtime_error(std::string("no catalogue ") + name);
    return *c;
}

int selectable(const std::vector<MenuRow>& rows) {
    int n = 0;
    for (const MenuRow& r : rows) n += r.selectable;
    return n;
}

// Kind n sits in slot n - 1, so slots 0, 1 and 3 give "124". The digits always ascend, so two sets
// are equal exactly when their strings are, and an empty set gives "".
std::string kinds(const KindSet& k) {
    std::string s;
    for (int i = 0; i < 9; ++i)
        if (k[static_cast<size_t>(i)]) s += static_cast<char>('1' + i);
    return s;
}

// The first selectable row whose text begins with the label.
MenuRow rowLabelled(const std::vector<MenuRow>& rows, const std::string& label) {
    // rfind starting at 0 can match only at the beginning of the text. The closing blank of a
    // label counts: "1.C1 " does not match a row that begins "1.C10". The row is returned by value
    // because callers pass temporary vectors, which are gone after the call.
    for (const MenuRow& r : rows)
        if (r.selectable && r.text.rfind(label, 0) == 0) return r;
    throw std::runtime_error("no row " + label);
}

TEST(EditorCatalogue, MenusHaveTheirRowsBoxesAndWidths) {
    struct Case {
        const char* entry;
        int form;  // 0: the top menu
        size_t rows;
        int boxes;
        int width;  // display characters; 0: not checked
    };
    const Case cases[] = {
        {"AKT_ALG_21", 0, 3, 3, 24},    {"AKT_ALG_21", 40, 16, 8, 0},   {"AKT_ALG_21", 50, 31, 18, 0},
        {"AKT_ALG_21", 60, 35, 26, 0},  {"AKT_ALG20A", 0, 3, 3, 24},    {"AKT_ALG20A", 40, 14, 7, 61},
        {"AKT_ALG20A", 50, 25, 15, 63}, {"AKT_ALG20A", 60, 47, 32, 77}, {"AKT_ALG_20", 40, 16, 8, 0},
        {"AKT_ALG_20", 50, 25, 15, 0},  {"AKT_ALG_20", 60, 35, 26, 0},  {"AKT_ALG_19", 0, 22, 15, 0},
        {"AKT_ALG_19", 1, 13, 7, 0},    {"AKT_ALG_19", 18, 12, 6, 0},   {"AKT_ALG_19", 26, 35, 26, 0},
        {"POP_ALG_18", 0, 22, 15, 0},   {"POP_ALG_18", 1, 13, 7, 0},    {"POP_ALG_18", 18, 12, 6, 0},
        {"POP_ALG_18", 23, 17, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " form " + std::to_string(c.form));
        const Catalogue& k = cat(c.entry);
        std::vector<MenuRow> rows;
        int width = 0;
        if (c.form == 0) {
            rows = topRows(k);
            width = menuWidth(rows);
        } else {
            // The pointer is null for a form without a box menu, so the test must stop here before
            // it is used. measureLast goes into the width because a menu may be measured without
            // its last rows.
            const BoxMenuDef* m = k.boxMenuOf(c.form);
            ASSERT_NE(m, nullptr);
            rows = boxRows(k, *m);
            width = menuWidth(rows, m->measureLast);
        }
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(selectable(rows), c.boxes);
        if (c.width) {
            EXPECT_EQ(width, c.width);
        }
        // Code 0 belongs to rows that cannot be chosen, such as continuation lines, so no box may
        // have it.
        for (const MenuRow& r : rows) EXPECT_EQ(r.selectable, r.code != 0) << r.text;
    }
}

// Each case walks the menus by label and builds the key from the codes found. The form takes two
// characters, then come the box, any sub-position and the kind without separators, padded with
// blanks to seven. E4.2 with kind 1 is 50, 56, 67 and 1, so "5056671"; form 1, box 10, kind 4
// gives " 1104  ", its leading blank filling the form's place.
TEST(EditorCatalogue, LabelsCodesAndKeysOfSampleBoxes) {
    struct Case {
        const char* entry;
        const char* top;  // top-menu label
        const char* box;  // box label ("" for an entry that is a box)
        const char* sub;  // E4 sub-position label
        int kind;
        const char* key;
    };
    const Case cases[] = {
        {"AKT_ALG_21", "(1)  ", "1.C1 ", "", 4, "4014   "},
        {"AKT_ALG_21", "(2)  ", "2.E1.1. ", "", 1, "50511  "},
        {"AKT_ALG_21", "(3)  ", "3.C4. ", "", 5, "6055   "},
        {"AKT_ALG_21", "(3)  ", "3.C26. ", "", 5, "60355  "},
        {"AKT_ALG_21", "(2)  ", "2.E9    ", "", 1, "50661  "},
        {"AKT_ALG_21", "(2)  ", "2.E4    ", "E4.2. ", 1, "5056671"},
        {"AKT_ALG_21", "(2)  ", "2.E4    ", "E4.6. ", 2, "5056662"},
        {"AKT_ALG_20", "(1)  ", "1.C6 ", "", 4, "4054   "},
        {"AKT_ALG_20", "(1)  ", "1.C9 ", "", 4, "4084   "},
        {"AKT_ALG_20", "(2)  ", "2.G88   ", "", 6, "50656  "},
        {"AKT_ALG20A", "(3)  ", "3.C25. ", "", 5, "60365  "},
        {"AKT_ALG20A", "(3)  ", "3.C31. ", "", 5, "60345  "},
        {"AKT_ALG20A", "(3)  ", "3.C30. ", "", 5, "60465  "},
        {"AKT_ALG_19", "(2)  ", "", "", 1, " 21    "},
        {"AKT_ALG_19", "(15) ", "", "", 1, "251    "},
        {"AKT_ALG_19", "(10) ", "10.3. ", "", 4, "1864   "},
        {"AKT_ALG_19", "(14) ", "14.C10. ", "", 5, "26125  "},
        {"AKT_ALG_19", "(1)  ", "1.6. ", "", 4, " 1104  "},
        {"POP_ALG_18", "(3)  ", "", "", 1, "241    "},
        {"POP_ALG_18", "(5)  ", "", "", 1, " 91    "},
        {"POP_ALG_18", "(14) ", "14.3. ", "", 5, "2335   "},
        {"POP_ALG_18", "(14) ", "14.4. ", "", 5, "2355   "},
        {"POP_ALG_18", "(10) ", "10.5. ", "", 1, "18101  "},
        {"POP_ALG_18", "(10) ", "10.1. ", "", 1, "1811   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.top + c.box + c.sub);
        const Catalogue& k = cat(c.entry);
        const MenuRow top = rowLabelled(topRows(k), c.top);
        std::optional<int> box, sub;
        if (*c.box) {
            const BoxMenuDef* m = k.boxMenuOf(top.code);
            ASSERT_NE(m, nullptr);
            box = rowLabelled(boxRows(k, *m), c.box).code;
        } else {
            // An entry that is a box itself must have no box menu; box then stays empty and the
            // key holds just form and kind.
            EXPECT_EQ(k.boxMenuOf(top.code), nullptr);
        }
        if (*c.sub) {
            // box is read here, so a case that names a sub-position must name its box too.
            ASSERT_TRUE(hasSubPositions(top.code, *box));
            sub = rowLabelled(subPositionRows(k), c.sub).code;
        }
        // The kind is checked first, so that the expected key is one the editor lets a clerk
        // choose.
        EXPECT_TRUE(selectableKinds(top.code, box, sub)[static_cast<size_t>(c.kind - 1)]);
        EXPECT_EQ(boxKey(top.code, box, sub, c.kind), c.key);
    }
}

TEST(EditorCatalogue, NoTwoBoxesOfACatalogueShareAKey) {
    for (const Catalogue* c : catalogues()) {
        SCOPED_TRACE(c->entryName);
        std::set<std::string> seen;
        std::vector<BoxKey> keys = boxKeys(*c);
        // An empty or badly shortened list would pass the loop below without testing anything.
        EXPECT_GT(keys.size(), 20u);
        for (const BoxKey& k : keys) {
            EXPECT_EQ(k.key.size(), 7u);
            // insert reports false for a key already seen, which would mean two boxes that the key
            // cannot tell apart.
            EXPECT_TRUE(seen.insert(k.key).second) << "[" << k.key << "] " << k.entryText << " " << k.boxText;
        }
    }
}

// The expected text lists the kinds offered, and "" means none. Form 50 is decided box by box: box
// 56 offers nothing alone or with sub-position 2, but "12469" with 67 or 11, and the unknown box
// 72 offers nothing. Form 33, which has no rule of its own, still gets "15".
TEST(EditorCatalogue, ColumnKindMatrix) {
    struct Case {
        int form;
        std::optional<int> box;
        std::optional<int> sub;
        const char* kinds;
    };
    const std::optional<int> none;
    const Case cases[] = {
        // Entries that are boxes themselves (the 2019 and 2018 sets).
        {25, none, none, "1"},
        {24, none, none, "12"},
        {2, none, none, "1246789"},
        {4, none, none, "146789"},
        {9, none, none, "1"},
        {10, none, none, "146789"},
        {11, none, none, "146789"},
        {15, none, none, "146789"},
        {16, none, none, "146789"},
        {20, none, none, "1246789"},
        {21, none, none, "1246789"},
        {22, none, none, "1246789"},
        {7, none, none, "124678"},
        // Box menus of the older sets.
        {18, 1, none, "1246789"},
        {18, 11, none, "1246789"},
        {1, 10, none, "4"},
        {23, 3, none, "5"},
        {26, 35, none, "5"},
        // PIT-4R, PIT-8AR and a form no rule names.
        {40, 1, none, "14"},
        {40, 5, none, "4"},
        {60, 46, none, "5"},
        {33, 1, none, "15"},
        // PIT-11, box by box; E4 only with one of its sub-positions.
        {50, 51, none, "124679"},
        {50, 52, none, "12"},
        {50, 53, none, "124679"},
        {50, 54, none, "12"},
        {50, 55, none, "14679"},
        {50, 56, none, ""},
        {50, 56, 67, "12469"},
        {50, 56, 11, "12469"},
        {50, 56, 2, ""},
        {50, 57, none, "12469"},
        {50, 58, none, "12469"},
        {50, 59, none, "1469"},
        {50, 60, none, "12"},
        {50, 61, none, "124679"},
        {50, 62, none, "1"},
        {50, 63, none, "1"},
        {50, 64, none, "169"},
        {50, 65, none, "169"},
        {50, 66, none, "124679"},
        {50, 67, none, "124679"},
        {50, 68, none, "1"},
        {50, 69, none, "169"},
        {50, 70, none, "169"},
        {50, 71, none, "169"},
        {50, 72, none, ""},
    };
    for (const Case& c : cases) {
        // No case uses code 0, so a 0 in the trace means that the box or sub-position was not
        // given.
        SCOPED_TRACE("form " + std::to_string(c.form) + " box " + std::to_string(c.box.value_or(0)) + " sub " +
                     std::to_string(c.sub.value_or(0)));
        EXPECT_EQ(kinds(selectableKinds(c.form, c.box, c.sub)), c.kinds);
    }
}

TEST(EditorCatalogue, MenuRowsAndTheirContinuations) {
    const Catalogue& k = cat("AKT_ALG_21");
    std::vector<MenuRow> pit4r = boxRows(k, *k.boxMenuOf(40));
    // Rows 11 and 12 continue "1.C7 " behind five blanks.
    EXPECT_EQ(pit4r[9].text.substr(0, 5), "1.C7 ");
    // The continuation is indented by the width of the label "1.C7 ", so the text lines up under
    // the text above. Expected Polish text is written with backquotes and converted, as the menu
    // rows hold code-page bytes.
    EXPECT_EQ(pit4r[10].text, "     " + rt::fromBackquote("poboru zaliczek w poprzednich miesia`cach dokonanym"));
    EXPECT_FALSE(pit4r[11].selectable);

    std::vector<MenuRow> subs = subPositionRows(k);
    // Rows are read by index below, so a wrong count must end the test here.
    ASSERT_EQ(subs.size(), 14u);
    EXPECT_EQ(selectable(subs), 7);
    EXPECT_EQ(subs[0].text, "E4.1 " + rt::fromBackquote("artystycznej, literackiej i pozostal`ej"));
    EXPECT_EQ(subs[1].text, "      " + rt::fromBackquote("okres`lonej w art. 13 pkt 2"));
    // Each position takes two rows, so index 2 is the second one, E4.2; its code 67 is the one
    // found in the key "5056671".
    EXPECT_EQ(subs[2].code, 67);

    // The kind names are the same in every set.
    for (const Catalogue* c : catalogues())
        for (int i = 1; i <= 9; ++i) EXPECT_EQ(kindRow(*c, i), kindRow(k, i)) << c->entryName;
    EXPECT_EQ(static_cast<int>(kindRow(k, 8).size()), 59);

    // The 2018 box menu (14) is measured without its row 16, which is wider.
    const BoxMenuDef& m18 = *cat("POP_ALG_18").boxMenuOf(23);
    std::vector<MenuRow> rows18 = boxRows(cat("POP_ALG_18"), m18);
    // Index 15 is row 16. Were that row measured, the width would be at least its length and this
    // comparison would fail.
    EXPECT_GT(static_cast<int>(rows18[15].text.size()), menuWidth(rows18, m18.measureLast));
}

// left is the first text column; the frame stands at left - 1 and left + width, and both must lie
// in columns 0 to 79. Normally left is rightEdge - width, as in 77 - 63 = 14, but it never goes
// below 1. Width 77 therefore pushes the frame to 1 + 77 = 78, and width 90 is cut to 78 so that
// the frame ends in column 79.
TEST(EditorCatalogue, MenuPlacesKeepTheFrameOnTheScreen) {
    struct Case {
        int width, rightEdge, left, shown;
    };
    const Case cases[] = {
        {63, 77, 14, 63},  // the frame ends in column 77
        {76, 77, 1, 76},   // the widest that fits as asked
        {77, 77, 1, 77},   // the 2020 A PIT-8AR menu: frame from column 0 to 78
        {90, 77, 1, 78},   // wider than the screen: the rows are cut
        {40, 75, 35, 40},  // the sub-position menu ends two columns further left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MenuPlace p = placeMenu(c.width, c.rightEdge);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.width, c.shown);
        EXPECT_GE(p.left - 1, 0);
        EXPECT_LE(p.left + p.width, 79);
    }
    // The bounds are row numbers counted from 1, both included. A first row after the last is an
    // empty range and measures 0.
    EXPECT_EQ(maxWidth({"ab", "abcd", "a"}, 3, 2), 0);
    EXPECT_EQ(maxWidth({"ab", "abcd", "a"}, 1, 3), 4);
}

}  // namespace
}  // namespace algorithms::editor
