// The program's one registration list against its menu and the
// declaration writer, every form's edition rows taken from its table: the
// menu shows only registered names, so a built function left out of the
// list would silently vanish from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "algorithms/table_notices.h"
#include "declaration/dispatch_table.h"
#include "edition_rows.h"
#include "family/layout_names.h"
#include "family/screen/menu_tree.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"
#include "support/editions.h"

namespace {

using formtest::EditionRow;
using formtest::everyEditionRow;

// The menu functions that are the program's own, not a form's edition
// (the editions' runs come from their rows).
const char* const kOwnMenuFunctions[] = {
    "AKT_ALG_21", "AKT_ALG20A", "AKT_ALG_20", "AKT_ALG_19", "POP_ALG_18",  // algorithm editors
    "ODCZYT",     "ZAPIS",      "INNE",       "TABELA",     "LOAD_KOD",    // algorithm sets
    "PAR_PODAT",  "DATY",       "PARAM_DK",   "WYBOR_URZ",  "_PODATNIK",   // parameters
};

// Every edition row's run is in the menu and registered, with its builder
// and its layout's name; the menu calls nothing else but the program's own.
TEST(VevevezRegistration, EveryBuiltMenuFunctionIsRegistered) {
    rt::Functions f;
    forms::registerVevevez(f);
    const std::vector<std::string> menu = family::screen::menuFunctionNames();
    std::set<std::string> expected(std::begin(kOwnMenuFunctions), std::end(kOwnMenuFunctions));
    for (const char* name : kOwnMenuFunctions) {
        EXPECT_NE(std::find(menu.begin(), menu.end(), name), menu.end()) << name << " is not in the menu";
        EXPECT_TRUE(f.exists(name)) << name;
    }
    for (const EditionRow& r : everyEditionRow()) {
        expected.insert(r.runName);
        EXPECT_NE(std::find(menu.begin(), menu.end(), r.runName), menu.end())
            << r.name() << ": its run " << r.runName << " is not in the menu";
        EXPECT_TRUE(f.exists(r.runName)) << r.name() << ": its run " << r.runName << " is not registered";
        if (r.builderName) {
            EXPECT_TRUE(f.exists(r.builderName))
                << r.name() << ": its builder " << r.builderName << " is not registered";
        }
        for (const std::string& code : r.layoutCodes)
            EXPECT_EQ(family::layoutName(code), r.clerkName) << r.name() << ": the name of its layout " << code;
    }
    for (const std::string& name : menu)
        EXPECT_TRUE(expected.count(name))
            << "the menu calls " << name << ", neither an edition's run nor one of the program's own";
}

// The menu, one line per entry, indented by its depth: its label and what
// it calls.
void menuLines(const std::vector<family::screen::MenuEntry>& entries, int depth, std::vector<std::string>& out) {
    for (const auto& e : entries) {
        out.push_back(std::string(2 * depth, ' ') + e.label + " | " + e.call + e.internal);
        menuLines(e.children, depth + 1, out);
    }
}

// The lines of `got` against those of `want`: the first line that differs,
// with the lines around it, rather than the whole menu.
void expectSameLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    if (i == got.size() && i == want.size()) return;
    std::string around;
    const size_t from = i < 3 ? 0 : i - 3;
    for (const auto* lines : {&want, &got}) {
        around += lines == &want ? "\nexpected:\n" : "\nmade:\n";
        for (size_t k = from; k < std::min(lines->size(), i + 4); ++k)
            around += (k == i ? "> " : "  ") + std::to_string(k + 1) + " " + (*lines)[k] + "\n";
    }
    ADD_FAILURE() << "the menu differs at line " << i + 1 << " (" << got.size() << " lines made, " << want.size()
                  << " expected):" << around;
}

// The forms' groups, made from their editions' rows by their
// registrations, give the menu as it stood when it was written by hand:
// every text, call and place, each form's editions newest first.
TEST(VevevezRegistration, TheMenuFromTheEditionRowsIsTheMenuAsItStood) {
    std::vector<std::string> want;
    auto call = [&want](int depth, const std::string& label, const std::string& c) {
        want.push_back(std::string(2 * depth, ' ') + label + " | " + c);
    };
    auto edition = [&](const std::string& label, const std::string& fn) {
        call(1, label, "");
        call(2, "Druk na formularzu oryginalnym", fn + "(.T.)");
        call(2, "Wydruk tekstowy / e-deklaracja", fn + "(.F.)");
    };
    auto form = [&](const std::string& label, const auto& rows) {
        call(0, label, "");
        std::vector<std::pair<int, std::string>> newestFirst;
        for (const auto& e : rows) newestFirst.emplace_back(e.number, e.runName);
        std::sort(newestFirst.rbegin(), newestFirst.rend());
        for (const auto& [number, run] : newestFirst) edition("Wzo`r " + support::twoDigits(number), run);
    };
    form("PIT-11   Informacja o dochodach", forms::pit11::kEditions);
    form("PIT-4R   Deklaracja roczna o zaliczkach", forms::pit4r::kEditions);
    form("PIT-8AR  Deklaracja o zryczal`towanym podatku", forms::pit8ar::kEditions);
    form("PIT-40   Roczne obliczenie podatku", forms::pit40::kEditions);
    form("PIT-8C   Informacja o innych przychodach", forms::pit8c::kEditions);
    call(0, "PIT-4, PIT-4 DW, PIT-2", "");
    for (const auto& e : forms::pit4::kMonthlyEditions) {
        // The proof is the official form only: one entry.
        if (e.output == forms::pit4::MonthlyOutput::Proof) call(1, e.menuLabel, std::string(e.runName) + "(.T.)");
        else edition(e.menuLabel, e.runName);
    }
    edition(forms::pit2::pit2Edition().menuLabel, forms::pit2::pit2Edition().runName);
    auto own = [&](const std::string& label, std::initializer_list<std::pair<const char*, const char*>> calls) {
        call(0, label, "");
        for (auto [entry, c] : calls) call(1, entry, c);
    };
    own("Algorytmy podatkowe", {{"Edycja algorytmo`w - zestaw 2021", "AKT_ALG_21"},
                                {"Edycja algorytmo`w - zestaw 2020 A", "AKT_ALG20A"},
                                {"Edycja algorytmo`w - zestaw 2020", "AKT_ALG_20"},
                                {"Edycja algorytmo`w - zestaw 2019", "AKT_ALG_19"},
                                {"Edycja algorytmo`w - zestaw 2018 i starsze", "POP_ALG_18"},
                                {"Odczyt zestawu algorytmo`w", "ODCZYT"},
                                {"Zapis zestawu algorytmo`w", "ZAPIS"},
                                {"Skl`adnik ro`x`nicy rocznej", "INNE"},
                                {"Tabela podatku dochodowego", "TABELA"},
                                {"Parametry deklaracji ZUS", "LOAD_KOD"}});
    own("Parametry", {{"Parametry wydruku i e-deklaracji", "PAR_PODAT"},
                      {"Daty okresu rozliczeniowego", "DATY"},
                      {"Osoba obliczaja`ca i pobieraja`ca podatek", "PARAM_DK(1)"},
                      {"Osoba upowax`niona do sporza`dzenia informacji", "PARAM_DK(2)"},
                      {"Miesia`ce oznaczone COVID-19", "PARAM_DK(3)"},
                      {"Urze`dy skarbowe", "WYBOR_URZ"},
                      {"Dane podatnika (pracownika)", "_PODATNIK"}});
    call(0, "Zakres pracowniko`w", "ZAKRES");
    call(0, "Koniec pracy", "KONIEC");

    // Registered twice, as the tests' fixtures do: the menu is the same.
    for (int times = 0; times < 2; ++times) {
        rt::Functions f;
        forms::registerVevevez(f);
        std::vector<std::string> got;
        menuLines(family::screen::programMenu(f), 0, got);
        expectSameLines(got, want);
    }
}

// Each form registers with the writer every edition whose file it makes,
// with the template the edition's row names (installed), whose taxpayer
// the file is named after and where a foreign number names it; an
// edition without an e-declaration is not registered.
TEST(VevevezRegistration, EveryEditionWithAFileRegistersItsBuilderAndTemplateWithTheWriter) {
    rt::Functions f;
    forms::registerVevevez(f);
    using declaration::ForeignNumberInName;
    struct Case {
        const char* type;
        int edition;
        const char* tmpl;
        bool perPerson;
        ForeignNumberInName foreign;
    } cases[] = {
        {"PIT-4R", 5, "PIT4R_05", false, ForeignNumberInName::Never},
        {"PIT-4R", 11, "PIT4R_11", false, ForeignNumberInName::Never},
        {"PIT-8AR", 3, "PIT8AR03", false, ForeignNumberInName::Never},
        {"PIT-8AR", 6, "PIT8AR06", false, ForeignNumberInName::Never},
        {"PIT-8AR", 7, "PIT8AR07", false, ForeignNumberInName::Never},
        {"PIT-8AR", 10, "PIT8AR10", false, ForeignNumberInName::Never},
        {"PIT-11", 18, "PIT11_18", true, ForeignNumberInName::Never},
        {"PIT-11", 21, "PIT11_21", true, ForeignNumberInName::Never},
        {"PIT-11", 22, "PIT11_22", true, ForeignNumberInName::BeforePesel},
        {"PIT-11", 24, "PIT11_24", true, ForeignNumberInName::BeforePesel},
        {"PIT-11", 27, "PIT11_27", true, ForeignNumberInName::BeforePesel},
        {"PIT-40", 20, "PIT40_20", true, ForeignNumberInName::Never},
        {"PIT-40", 22, "PIT40_22", true, ForeignNumberInName::WhenNoOther},
        {"PIT-8C", 7, "PIT8C_07", true, ForeignNumberInName::Never},
        {"PIT-8C", 9, "PIT8C_09", true, ForeignNumberInName::Never},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.edition));
        const auto* row = declaration::registeredDeclaration(c.type, c.edition);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->templateName, c.tmpl);
        EXPECT_EQ(row->foreignNumber, c.foreign);
        ASSERT_TRUE(row->identity && row->build);
        EXPECT_EQ(row->identity().person.has_value(), c.perPerson);
    }
    for (auto [type, edition] : {std::pair{"PIT-11", 17}, {"PIT-40", 19}, {"PIT-40", 21}})
        EXPECT_EQ(declaration::registeredDeclaration(type, edition), nullptr) << type << " " << edition;

    // The writer has every row that names a template, with that template,
    // and no other edition; every template it has is installed.
    for (const EditionRow& r : everyEditionRow()) {
        const auto* row = declaration::registeredDeclaration(r.form, r.number);
        if (!r.templateName) {
            EXPECT_EQ(row, nullptr) << r.name() << ": registered with the writer, though its row names no template";
            continue;
        }
        ASSERT_NE(row, nullptr) << r.name() << ": its template " << r.templateName
                                << " is not registered with the writer";
        EXPECT_EQ(row->templateName, r.templateName) << r.name();
    }
    for (const auto* row : declaration::registeredDeclarations()) {
        const std::string edition = std::string(row->form->type) + " " + support::twoDigits(row->edition);
        EXPECT_TRUE(std::any_of(everyEditionRow().begin(), everyEditionRow().end(),
                                [&](const EditionRow& r) { return r.templateName && r.name() == edition; }))
            << "the writer has " << edition << ", which no edition row with a template is";
        EXPECT_TRUE(
            std::filesystem::exists(std::string(TORVELA_SOURCE_DIR) + "/data/xml/" + row->templateName + ".txt"))
            << edition << ": its template " << row->templateName << " is not installed";
    }
}

// The keys the editor takes for boxes read month by month are those the
// PIT-4R and PIT-8AR editions sum (their stored seven characters), and no
// box a form sums over its periods.
TEST(VevevezRegistration, TheMonthByMonthKeysAreThoseOfTheEmployersDeclarations) {
    rt::Functions f;
    forms::registerVevevez(f);
    struct Case {
        const char* stored;
        bool byMonth;
    } cases[] = {
        {"4014   ", true},  {"4084   ", true},  {" 21    ", true},   // PIT-4R: current, older keys
        {" 1124  ", true},  {"6015   ", true},  {"60465  ", true},   // PIT-8AR (07 to 10)
        {"26105  ", true},  {"23175  ", true},                       // PIT-8AR of the 2019 and 2018 sets
        {"60155  ", true},  {"50511  ", false}, {" 91    ", false},  // PIT-8AR box 15; PIT-11, PIT-8C
        {"60335  ", false}, {"4011", false},                         // no box of the PIT-8AR; a key cut short
    };
    for (const Case& c : cases) EXPECT_EQ(algorithms::readMonthByMonth(c.stored), c.byMonth) << '"' << c.stored << '"';
}

}  // namespace
