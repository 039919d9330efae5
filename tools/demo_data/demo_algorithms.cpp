// The demo's algorithm tables: the model set, which maps each box of the
// editor's catalogues to the payroll items its caption and the act name,
// and the set for the tests that read every row of a form.

#include <string>
#include <vector>

#include "demo_data/demo_data.h"

namespace family {

namespace {

// A box key and the items it adds (codes separated by blanks), each over
// January to December of the year before the working year.
struct AlgRow {
    const char* key;
    const char* items;
};

// What a firm's books hold of each box, where the demo pays it.  Boxes
// the demo pays nothing for (foreign pensions, the pay of detained
// persons, activation agreements, the limitation of advances under art.
// 32 ust. 2, the tax collected additionally or set off from last year's
// settlement, the income of persons under 26 above the relief, exempt
// stipends, the flat-rate taxes other than of small contracts) read no
// item, nor "251" (exempt income of the older sets), which the PIT-11 of
// editions 25 to 27 reads for a box of part G beside the youth relief's.  The health contribution's box (kinds 8 and 9)
// is the part deducted from the tax: 7,75 % up to 2021 (ZDR.ODL, ZLEC.ODL), nothing from 2022; the 9 % collected is no
// box's.
// clang-format off
const AlgRow kModel[] = {
    // PIT-11 of the 2020 and 2021 sets (form code 50).  E1.1 employment,
    // E1.2 copyright within employment (costs of art. 22 ust. 9 pkt 3).
    {"50511", "06"}, {"50512", "16"}, {"50514", "17"}, {"50516", "13"}, {"50519", "15"},
    {"50521", "30"}, {"50522", "31"},
    // E4: members of a supervisory board (art. 13 pkt 7) and a management
    // contract (art. 13 pkt 9); E5 contracts of mandate (art. 13 pkt 8).
    {"505681", "38"}, {"505682", "39"}, {"505684", "42"},
    {"5056111", "44"}, {"5056112", "45"}, {"5056114", "46"}, {"5056116", "47"},
    {"50571", "20"}, {"50572", "21"}, {"50574", "22"}, {"50576", "23"}, {"50579", "59"},
    // Other sources (art. 20 ust. 1): co-operative membership, Labour
    // Fund and guaranteed-benefits fund, a taxable stipend, benefits paid
    // as a pension body, the rest; E8 of the 2020 sets, E10 of 2021's.
    {"50611", "32 34 36 49 54 56"}, {"50612", "50"}, {"50614", "33 35 37 51 55 57"},
    {"50671", "32 34 36 49 54 56"}, {"50672", "50"}, {"50674", "33 35 37 51 55 57"},
    // Part G: the youth relief (art. 21 ust. 1 pkt 148) from employment
    // (G87 of 2020, G93 of 2021) and from contracts of mandate (G88, G94),
    // with the social contributions whose base it is.
    {"50641", "07"}, {"50646", "08"}, {"50651", "25"}, {"50656", "26"},
    {"50691", "07"}, {"50696", "08"}, {"50701", "25"}, {"50706", "26"},

    // PIT-4R (form code 40): C1 employment, C2 the advances of art. 33 to
    // 35 (the PIT-4's columns 2 to 8), C3 those of art. 13 pkt 2 and 4 to
    // 9, C9 last year's overpayment refunded in cash.
    {"4011", "06"}, {"4014", "17"}, {"4024", "33 35 37 51 55 57"}, {"4034", "22 42 46"}, {"4084", "58"},

    // The 2019 and 2018 sets, whose keys the PIT-4R of editions 05 to 08,
    // the PIT-4, the PIT-40, the PIT-8C and the PIT-11 before 25 read.
    // Entry (1), the PIT-4R's amounts: 1.5 refund in cash, 1.6 the
    // advances of art. 13, 1.7 those of art. 33 to 35.
    {" 194", "58"}, {" 1104", "22 42 46"}, {" 1124", "33 35 37 51 55 57"},
    // (2) employment, the youth relief exempt; (3) copyright within
    // employment; (4) co-operative membership; (5) the PIT-8C's income.
    {" 21", "06"}, {" 22", "16"}, {" 24", "17"}, {" 26", "13"}, {" 27", "07"}, {" 28", "15"}, {" 29", "15"},
    {"241", "30"}, {"242", "31"},
    {" 41", "32"}, {" 44", "33"},
    {" 91", "29 52 53"},
    // (7) benefits paid as a pension body; (9) the Labour Fund and the
    // guaranteed-benefits fund.
    {"111", "56"}, {"114", "57"},
    {"151", "34 54"}, {"154", "35 55"},
    // (10) activity performed personally: 10.4 a supervisory board, 10.5
    // contracts of mandate, 10.6 a management contract.
    {"1881", "38"}, {"1882", "39"}, {"1884", "42"},
    {"18101", "20"}, {"18102", "21"}, {"18104", "22"}, {"18106", "23"}, {"18107", "25"}, {"18108", "59"},
    {"18109", "59"},
    {"18111", "44"}, {"18112", "45"}, {"18114", "46"}, {"18116", "47"},
    // (13) other income: the taxable stipend and the rest.
    {"221", "36 49"}, {"222", "50"}, {"224", "37 51"},

    // PIT-8AR: the flat-rate tax on small contracts (art. 30 ust. 1 pkt
    // 5a), C6 of the 2020 and 2021 sets, 14.C6 of 2019's; the 2018 set has
    // no box of its own for it, so 14.13 "other receivables".
    {"6075", "28"}, {"2675", "28"}, {"23175", "28"},
};
// clang-format on

// The set that fills every row: each box over an item some employee has,
// whatever its caption names, so that the tests of a form's rows, cells
// and positions see an amount in every one.  No clerk is offered it.
// clang-format off
const AlgRow kEveryRow[] = {
    {"50511", "06"}, {"50512", "16"}, {"50514", "17"}, {"50516", "13"}, {"50519", "14"},
    {"50571", "20"}, {"50572", "21"}, {"50574", "22"}, {"50576", "23"}, {"50579", "24"},
    {"50641", "07"}, {"50646", "08"}, {"50649", "09"},
    {"50651", "25"}, {"50656", "26"}, {"50659", "19"},
    {"4011", "06"}, {"4014", "17"}, {"4034", "22"},
    {"4024", "09"}, {"4044", "24"}, {"4054", "19"}, {"4064", "08"}, {"4074", "18"}, {"4084", "23 58"},
    {" 1124", "09"}, {" 1104", "22"}, {"214", "24"}, {" 164", "18"}, {" 184", "23"}, {" 194", "58"},
    {"6075", "28"},
    {" 21", "06"}, {" 22", "16"}, {" 24", "17"}, {" 26", "13"}, {" 29", "15"},
    {"241", "30"}, {"242", "31"},
    {" 41", "32"}, {" 44", "33"},
    {"101", "34"}, {"104", "35"},
    {"161", "36"}, {"164", "37"},
    {"1811", "38"}, {"1812", "39"}, {"1814", "42"}, {"1819", "43"},
    {"1831", "44"}, {"1832", "45"}, {"1834", "46"}, {"1836", "47"}, {"1839", "48"},
    {"201", "20"}, {"202", "21"}, {"204", "22"}, {"206", "23"}, {"209", "24"},
    {"221", "49"}, {"222", "50"}, {"224", "51"},
    {" 91", "29 52 53"},
    {" 114", "19"}, {" 134", "08"},
    {" 27", "07"}, {"107", "20"}, {"151", "54"}, {"154", "55"}, {"211", "20"}, {"212", "21"},
    {"227", "25"},
    {"111", "56"}, {"114", "57"},
};
// clang-format on

void addRows(std::vector<DemoAlgorithmRow>& out, const AlgRow* first, const AlgRow* last) {
    for (const AlgRow* a = first; a != last; ++a) {
        std::string key(a->key);
        key.resize(7, ' ');
        const std::string items(a->items);
        for (size_t k = 0; k < items.size(); k += 3) out.push_back({key, items.substr(k, 2)});
    }
}

// Every PIT-8AR row of editions 03 to 10 in the set that fills every row:
// the rows the form keeps with grosze (12 to 14 of editions 07 to 10, 6
// and 7 of 03 to 06) over contributions with grosze, the others over
// amounts in whole złoty, which raise no grosze question.
void addEveryPit8arRow(std::vector<DemoAlgorithmRow>& out) {
    const char* const whole[] = {"28", "27", "22", "17", "20"};
    const char* const withGrosze[] = {"24", "14", "13"};
    auto add = [&](const std::string& key, const char* kod) {
        out.push_back({key + std::string(7 - key.size(), ' '), kod});
    };
    // The box codes of rows 1 to 32 of editions 07 to 10; rows 12 to 14
    // (codes 15, 17, 18) keep grosze.
    const int codes[] = {1,  2,  3,  5,  6,  7,  9,  10, 11, 12, 13, 15, 17, 18, 20, 21,
                         23, 25, 26, 27, 28, 29, 30, 32, 34, 35, 36, 38, 40, 42, 44, 46};
    for (size_t i = 0; i < std::size(codes); ++i) {
        const int code = codes[i];
        const char* kod = code == 15 || code == 17 || code == 18 ? withGrosze[(i - 11) % 3] : whole[i % 5];
        const std::string box = std::to_string(code) + "5";
        // Edition 07's keys (form code 26) for its 26 rows; "6075" (row 6
        // over the flat-rate tax) is the table's own.
        if (i < 26) add("26" + box, kod);
        if (code != 7) add("60" + box, kod);
    }
    // Editions 03 to 06 (form code 23): thirteen rows, the interest rows
    // 6 and 7 (codes 7 and 10) with grosze.
    const int older[] = {1, 2, 3, 5, 6, 7, 10, 11, 12, 14, 15, 16, 17};
    for (size_t i = 0; i < std::size(older); ++i) {
        const int code = older[i];
        add("23" + std::to_string(code) + "5", code == 7 || code == 10 ? withGrosze[i % 2] : whole[i % 5]);
    }
}

}  // namespace

std::vector<DemoAlgorithmRow> demoAlgorithmRows(DemoAlgorithms set) {
    std::vector<DemoAlgorithmRow> rows;
    if (set == DemoAlgorithms::Model) {
        addRows(rows, std::begin(kModel), std::end(kModel));
    } else {
        addRows(rows, std::begin(kEveryRow), std::end(kEveryRow));
        addEveryPit8arRow(rows);
    }
    return rows;
}

}  // namespace family
