// The program's one registration list against its menu: the menu shows
// only registered names, so a built function left out of the list would
// silently vanish from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <filesystem>

#include "declaration/dispatch_table.h"
#include "family/screen/menu_tree.h"
#include "forms/kit/editions.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "forms/register_vevevez.h"
#include "rt/functions.h"

namespace {

// The menu functions built so far; a new form run adds its names here.
const char* const kBuiltMenuFunctions[] = {
    "PIT11_27", "PIT11_26", "PIT11_25", "PIT11_24", "PIT11_23", "PIT11_22", "PIT11_21",  // PIT-11
    "PIT11_20", "PIT11_19", "PIT11_18", "PIT11_17",
    "PIT4R_11", "PIT4R_10", "PIT4R_09", "PIT4R_08", "PIT4R_07", "PIT4R_06", "PIT4R_05",  // PIT-4R
    "PIT8AR10", "PIT8AR09", "PIT8AR08", "PIT8AR07", "PIT8AR06", "PIT8AR05", "PIT8AR04",   // PIT-8AR
    "PIT8AR03",
    "PIT40_22", "PIT40_21", "PIT40_20", "PIT40_19",                                       // PIT-40
    "PIT8C_09", "PIT8C_08", "PIT8C_07",                                                   // PIT-8C
    "PIT4_17", "PIT4DW_1", "PIT2_06",                                                     // PIT-4, PIT-4 DW, PIT-2
    "AKT_ALG_21", "AKT_ALG20A", "AKT_ALG_20", "AKT_ALG_19", "POP_ALG_18",                // algorithm editors
    "ODCZYT", "ZAPIS", "INNE", "TABELA", "LOAD_KOD",                                      // algorithm sets
    "PAR_PODAT", "DATY", "PARAM_DK", "WYBOR_URZ", "_PODATNIK",                            // parameters
};

TEST(VevevezRegistration, EveryBuiltMenuFunctionIsRegistered) {
    rt::Functions f;
    forms::registerVevevez(f);
    const std::vector<std::string> menu = family::screen::menuFunctionNames();
    for (const char* name : kBuiltMenuFunctions) {
        EXPECT_NE(std::find(menu.begin(), menu.end(), name), menu.end()) << name << " is not in the menu";
        EXPECT_TRUE(f.exists(name)) << name;
    }
}

// The menu, one line per entry, indented by its depth: its label and what
// it calls.
void menuLines(const std::vector<family::screen::MenuEntry>& entries, int depth, std::vector<std::string>& out) {
    for (const auto& e : entries) {
        out.push_back(std::string(2 * depth, ' ') + e.label + " | " + e.call + e.internal);
        menuLines(e.children, depth + 1, out);
    }
}

// The forms' groups, made from their editions' rows by their
// registrations, give the menu as it stood when it was written by hand:
// every text, call and place.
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
    auto form = [&](const std::string& label, const std::string& prefix, std::vector<std::string> numbers) {
        call(0, label, "");
        for (const auto& n : numbers) edition("Wzo`r " + n, prefix + n);
    };
    form("PIT-11   Informacja o dochodach", "PIT11_", {"27", "26", "25", "24", "23", "22", "21", "20", "19", "18", "17"});
    form("PIT-4R   Deklaracja roczna o zaliczkach", "PIT4R_", {"11", "10", "09", "08", "07", "06", "05"});
    form("PIT-8AR  Deklaracja o zryczal`towanym podatku", "PIT8AR", {"10", "09", "08", "07", "06", "05", "04", "03"});
    form("PIT-40   Roczne obliczenie podatku", "PIT40_", {"22", "21", "20", "19"});
    form("PIT-8C   Informacja o innych przychodach", "PIT8C_", {"09", "08", "07"});
    call(0, "PIT-4, PIT-4 DW, PIT-2", "");
    edition("PIT-4   Deklaracja miesie`czna (wzo`r 17)", "PIT4_17");
    call(1, "PIT-4 DW Dowo`d wewne`trzny", "PIT4DW_1(.T.)");
    edition("PIT-2   Os`wiadczenie pracownika (wzo`r 06)", "PIT2_06");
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
        EXPECT_EQ(got, want);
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

    // The rows name the same templates as the editions' own tables.
    for (const auto* e = forms::pit11::kEditions.data(); e != forms::pit11::kEditions.data() + forms::pit11::kEditions.size(); ++e) {
        SCOPED_TRACE(e->number);
        const auto* row = declaration::registeredDeclaration("PIT-11", e->number);
        ASSERT_EQ(row != nullptr, e->builderName != nullptr);
        if (row) {
            EXPECT_EQ(row->templateName, e->templateName);
        }
    }
    for (const auto& e : forms::pit4r::kEditions) {
        const auto* row = declaration::registeredDeclaration("PIT-4R", e.number);
        ASSERT_NE(row, nullptr) << e.number;
        EXPECT_EQ(row->templateName, e.templateName);
    }
    for (const auto& e : forms::pit8ar::kEditions) {
        const auto* row = declaration::registeredDeclaration("PIT-8AR", e.number);
        ASSERT_NE(row, nullptr) << e.number;
        EXPECT_EQ(row->templateName, e.templateName);
    }
    for (const auto& e : forms::pit40::kEditions) {
        const auto* row = declaration::registeredDeclaration("PIT-40", e.number);
        ASSERT_EQ(row != nullptr, e.declaration()) << e.number;
        if (row) {
            EXPECT_EQ(row->templateName, e.templateName);
        }
    }
    for (const auto& e : forms::pit8c::kEditions) {
        const auto* row = declaration::registeredDeclaration("PIT-8C", e.number);
        ASSERT_NE(row, nullptr) << e.number;
        EXPECT_EQ(row->templateName, e.templateName);
    }
    // Every registered template is installed; 30 pairs have a file.
    const auto rows = declaration::registeredDeclarations();
    EXPECT_EQ(rows.size(), 30u);
    for (const auto* row : rows)
        EXPECT_TRUE(std::filesystem::exists(std::string(TORVELA_SOURCE_DIR) + "/data/xml/" + row->templateName + ".txt"))
            << row->templateName;
}

}  // namespace
