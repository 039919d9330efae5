// The window ending a run of the per-person forms (the newest PIT-11,
// PIT-40 and PIT-8C) names, for each person it passed over for missing
// data, what was missing, and each person whose form or file carries a
// number the clerk is to check, with what carries it; and the files it
// wrote, their paths whole however long: one case per form, output and
// fault, on the demo's own data, the person's tax data changed for the
// case and put back after it.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "form_fixture.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "rt/value.h"

namespace {

using support::answer;

enum class Form { Pit11, Pit40, Pit8c };

std::string runOf(Form form) {
    switch (form) {
        case Form::Pit11: return support::newestEdition(forms::pit11::kEditions).runName;
        case Form::Pit40: return support::newestEdition(forms::pit40::kEditions).runName;
        case Form::Pit8c: return support::newestEdition(forms::pit8c::kEditions).runName;
    }
    return {};
}

// A field of the person's MAIN_2 row as the case has it.
struct TaxData {
    const char* field;
    rt::Value value;
};

struct Case {
    const char* name;
    Form form;
    bool original;  // the official form; else the text print (where the form has one) and the e-declaration
    const char* nr;
    std::vector<TaxData> data;
    const char* shown;          // the person's entry in the window, its lines joined
    const char* notShown = "";  // a text the window must not show
    // The e-declarations' folder below E: where not the fixture's
    // (E:\EDEKLAR), made for the case.
    const char* declarations = "";
};

// The case as a failure names it.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Kowalski (1) has a PIT-11 and a PIT-40 of his pay; Grabowski (23) alone
// has other income, the PIT-8C's.
// clang-format off
const Case kCases[] = {
    // What was missing, in few words of the run's own messages.
    {"Pit11DeclarationWithoutTaxOffice", Form::Pit11, false, "    1", {{"NR_SKARB", rt::Value("  0")}},
     "  1 Kowalski Jan - brak wymaganych danych: urząd skarbowy"},
    {"Pit11OfficialFormWithoutTownAndPostcode", Form::Pit11, true, "    1",
     {{"MIASTO", rt::Value("")}, {"KOD", rt::Value("")}},
     "  1 Kowalski Jan - brak wymaganych danych: adres (kod, miejscowość)"},
    {"Pit40TextPrintWithoutCosts", Form::Pit40, false, "    1", {{"KOSZTY", rt::Value(0)}},
     "  1 Kowalski Jan - brak wymaganych danych: koszty uzyskania przychodu"},
    {"Pit40OfficialFormWithoutTownAndTaxOffice", Form::Pit40, true, "    1",
     {{"MIASTO", rt::Value("")}, {"NR_SKARB", rt::Value("  0")}},
     "  1 Kowalski Jan - brak wymaganych danych: adres (miejscowość), urząd skarbowy"},
    {"Pit8cOfficialFormWithoutIdentifierNorAddress", Form::Pit8c, true, "   23",
     {{"NR_PESEL", rt::Value("")}, {"NR_NIP", rt::Value("")}, {"WOJEWODZ", rt::Value("")},
      {"POWIAT", rt::Value("")}, {"GMINA", rt::Value("")}, {"NR_DOMU", rt::Value("")}},
     "  23 Grabowski Robert - brak wymaganych danych: adres (województwo, powiat, gmina, nr domu); "
     "brak identyfikatora podatkowego (PESEL, NIP)"},
    {"Pit8cDeclarationWithoutBirthDate", Form::Pit8c, false, "   23", {{"DATA_UR", rt::Value(rt::Date())}},
     "  23 Grabowski Robert - e-deklaracja: Podatnik. Nie wypełniona data urodzenia"},

    // A number to check, named with what carries it.
    {"Pit11DeclarationWithAWrongPeselCheckDigit", Form::Pit11, false, "    1",
     {{"NR_PESEL", rt::Value("75031401079")}},
     "  1 Kowalski Jan - PESEL 75031401079 ma błędną cyfrę kontrolną; sprawdź numer przed wysłaniem pliku"},
    {"Pit11OfficialFormWithAWrongPeselCheckDigit", Form::Pit11, true, "    1",
     {{"NR_PESEL", rt::Value("75031401079")}},
     "  1 Kowalski Jan - PESEL 75031401079 ma błędną cyfrę kontrolną; sprawdź numer przed przekazaniem "
     "formularza"},
    {"Pit40TextPrintAndDeclarationWithAWrongPeselCheckDigit", Form::Pit40, false, "    1",
     {{"NR_PESEL", rt::Value("75031401079")}},
     "  1 Kowalski Jan - PESEL 75031401079 ma błędną cyfrę kontrolną; sprawdź numer przed przekazaniem "
     "wydruku i wysłaniem pliku"},
    {"Pit8cDeclarationWithAWrongPeselCheckDigit", Form::Pit8c, false, "   23",
     {{"NR_PESEL", rt::Value("74112902337")}},
     "  23 Grabowski Robert - PESEL 74112902337 ma błędną cyfrę kontrolną; sprawdź numer przed wysłaniem "
     "pliku"},
    {"Pit11DeclarationWithAPeselOfNoBirthDate", Form::Pit11, false, "    1",
     {{"NR_PESEL", rt::Value("75133101078")}},
     "  1 Kowalski Jan - PESEL 75133101078 nie zawiera poprawnej daty urodzenia; sprawdź numer przed "
     "wysłaniem pliku"},
    {"Pit11DeclarationByAWrongNip", Form::Pit11, false, "    1",
     {{"DRUK_NIP", rt::Value(true)}, {"NR_NIP", rt::Value("526-007-91-95")}},
     "  1 Kowalski Jan - NIP 5260079195 ma błędną cyfrę kontrolną; sprawdź numer przed wysłaniem pliku"},
    // A file not written carries no number: he is named without his file.
    {"Pit11DeclarationNotWrittenNamesNoNumber", Form::Pit11, false, "    1",
     {{"NR_PESEL", rt::Value("75031401079")}, {"DATA_UR", rt::Value(rt::Date())}},
     "  1 Kowalski Jan - e-deklaracja: Podatnik. Nie wypełniona data urodzenia", "Numery do sprawdzenia"},

    // A file's path on lines of its own, each within the window beside its
    // indent, broken after a separator: here its folder with the year is
    // as wide as the window (74), and its last "2\" is not cut off.
    {"Pit40DeclarationInAFolderOfTheWindowsWidth", Form::Pit40, false, "    1", {},
     "E-deklaracje do wglądu: 1, plik\n"
     "  E:\\KADRY_I_PLACE\\DEKLARACJE_ELEKTRONICZNE\\ZAKLAD_1_ROCZNE_OBLICZENIA\\\n"
     "  2022\\Kowalski_Jan_75031401078_PIT-40.xml", "",
     "KADRY_I_PLACE/DEKLARACJE_ELEKTRONICZNE/ZAKLAD_1_ROCZNE_OBLICZENIA"},
};
// clang-format on

// The window the run ended with (the last screen snapped), its lines
// within the frame, each line that goes on an entry (four blanks first)
// joined to it.
std::string endWindow(const std::string& screens) {
    std::vector<std::string> lines;
    size_t from = screens.rfind("=== SNAP");
    while (from != std::string::npos && from < screens.size()) {
        const size_t end = screens.find('\n', from);
        const std::string line = screens.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? end : end + 1;
        const size_t left = line.find("│"), right = line.rfind("│");
        if (left == std::string::npos || right <= left) continue;
        std::string inner = line.substr(left + 4, right - left - 4);  // one blank inside the frame
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (inner.rfind("    ", 0) == 0 && !lines.empty())
            lines.back() += " " + inner.substr(inner.find_first_not_of(' '));
        else lines.push_back(inner);
    }
    std::string joined;
    for (const std::string& l : lines) joined += l + "\n";
    return joined;
}

class EndWindow : public formtest::FormRunTest, public ::testing::WithParamInterface<Case> {
protected:
    static void SetUpTestSuite() { makeDataSet("end_window"); }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        formtest::declarePersonRunParameters();
        auto& v = rt::vars();
        v.declarePrivate("pl_tabela", "SKALA2022");
        v.declarePrivate("pl_roznica", "  ");
        v.declarePrivate("pl_pytaj_nr", false);
    }
};

TEST_P(EndWindow, NamesThePersonWithWhatToPutRight) {
    const Case& c = GetParam();
    rt::vars().assign("ky_tab", c.nr);
    if (*c.declarations) {
        std::filesystem::create_directories(out(c.declarations));
        std::string dos = std::string("E:\\") + c.declarations;
        std::replace(dos.begin(), dos.end(), '/', '\\');
        rt::vars().assign("pl_edkat", dos);
    }
    std::vector<TaxData> held;
    for (const TaxData& d : c.data)
        held.push_back({d.field, formtest::putEmployeeField("MAIN_2", c.nr, d.field, d.value)});
    watchScreen();
    keys(support::optionalAnswers(answer("Rok uzyskania dochodów", "\"2022\"") + answer("Numer informacji", "ENTER") +
                                  answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
                                  answer("deklaracje dla zerowych kwot", "\"N\"") +
                                  answer("Cel złożenia formularza", "ENTER") + formtest::kDiskFile) +
         summary("SNAP ENTER"));
    const bool ran = answered([&] { rt::functions().call(runOf(c.form), {rt::Value(c.original)}); });
    for (const TaxData& d : held) formtest::putEmployeeField("MAIN_2", c.nr, d.field, d.value);
    ASSERT_TRUE(ran);
    EXPECT_EQ(notAsked(), kNone);
    const std::string window = endWindow(screens());
    EXPECT_NE(window.find(std::string(c.shown) + "\n"), std::string::npos) << window;
    if (*c.notShown) {
        EXPECT_EQ(window.find(c.notShown), std::string::npos) << window;
    }
}

INSTANTIATE_TEST_SUITE_P(PersonForms, EndWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
