// The built program's payer declarations (PIT-4R, PIT-8AR, PIT-4, PIT-4
// DW), made of the whole payroll or saying what they leave out: a stop
// before the last employee makes none, the dismissed left out are summed
// in the window, a range the menu holds is asked about.  Skipped when the
// program has not been built.

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

// The year the form outputs run an edition on: the demo's where the
// edition is filed for it, else the first it is filed for.
template <class Years>
int outputsYear(const Years& y) {
    const bool demos = y.first == 0 || (y.first <= support::kDemoYear && (y.last == 0 || y.last >= support::kDemoYear));
    return demos ? support::kDemoYear : y.first;
}

struct Row {
    std::string call;  // "PIT4R_11(.F.)"
    int year;
    // The last question before the walk (the walk's stop key is pressed
    // after it): the device of a text print, the PFRON amount of the
    // monthly declarations, else the dismissed employees.
    const char* lastBeforeWalk;
    bool proof = false;  // the PIT-4 DW: its export (KLEPOT) and its transfer order
};
void PrintTo(const Row& r, std::ostream* out) { *out << r.call; }

const char* const kDismissed = "Czy uwzględniać pracowników zwolnionych";
const char* const kDevice = "Wybierz urządzenie wydruku";
const char* const kPfron = "Wprowadź kwotę pobranego podatku";

std::vector<Row> rows() {
    std::vector<Row> out;
    const auto both = [&out](const std::string& run, int year, bool textPrint, bool monthly) {
        out.push_back({run + "(.T.)", year, monthly ? kPfron : kDismissed});
        out.push_back({run + "(.F.)", year, textPrint ? kDevice : kDismissed});
    };
    for (const auto& e : forms::pit4r::kEditions) both(e.runName, outputsYear(e.years), e.textPrint, false);
    for (const auto& e : forms::pit8ar::kEditions) both(e.runName, outputsYear(e.years), e.textPages > 0, false);
    for (const auto& e : forms::pit4::kMonthlyEditions) {
        if (e.output == forms::pit4::MonthlyOutput::Proof)
            out.push_back({std::string(e.runName) + "(.T.)", support::kDemoYear, kPfron, true});
        else both(e.runName, support::kDemoYear, true, true);
    }
    return out;
}

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files) out.push_back(name);
    return out;
}

// Every edition on the data set of the year the form outputs run it on,
// each output it makes: a run stopped by the clerk (Esc, "Czy przerwać
// wykonywanie ?" - "Tak") after the first employee makes no declaration of
// him alone and changes no file an earlier whole run left (nor asks about
// one), and its window says how far it came; one stopped after the last
// employee makes the whole declaration.
class StoppedDeclaration : public ::testing::TestWithParam<Row> {};

TEST_P(StoppedDeclaration, MakesNothingOfPartOfThePayrollAndAllAfterTheLast) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const Row& row = GetParam();
    family::DemoOptions options;
    options.archivedYear = row.year;
    e2e::ProgramRun p("vevevez_declaration_stop", options);
    ASSERT_EQ(p.error(), "");
    std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
    parameters.push_back({"pl_pytaj_nr", rt::Value(false)});
    if (row.proof) {
        parameters.push_back({"pl_przelp4", rt::Value(1)});  // the transfer order asked for
        std::ofstream(p.root() / "VOVOR" / "PRZEDS" / "0001" / "KLEPOT") << "";
    }
    p.saveParameters(parameters);
    const size_t employees = e2e::DbfBytes(p.root() / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF").records();
    ASSERT_GT(employees, 2u);

    // The run's questions, the one before the walk by the keys `atWalk`
    // (the walk's stop key among them); its window snapped.
    const auto run = [&](const std::string& atWalk) {
        const std::string before[] = {kDismissed, kDevice, kPfron};
        const std::string keys[] = {"\"N\"", "RIGHT ENTER", "ENTER"};
        std::string answers;
        for (size_t i = 0; i < std::size(before); ++i)
            answers += answer(before[i], before[i] == row.lastBeforeWalk ? keys[i] + " " + atWalk : keys[i]);
        EXPECT_EQ(
            p.run("\"" + row.call + "\" ENTER\n" +
                  support::optionalAnswers(answer("Rok uzyskania dochodów", "\"" + std::to_string(row.year) + "\"") +
                                           answer("Cel złożenia formularza", "ENTER") + answers +
                                           e2e::decemberAnswer() + answer("Liczba podatników zatrudnionych", "ENTER") +
                                           answer("Czy przesłać dokument wewnętrzny do strefy klienta", "\"T\"") +
                                           answer("Czy wystawić przelew", "\"T\"") +
                                           answer("Czy przerwać wykonywanie", "\"T\"")) +
                  support::answerNotices() + answer("- podsumowanie", "SNAP ENTER") + e2e::leaveFromTheMenuAnswers()),
            0)
            << p.screen();
        const std::string screen = p.screen();
        return e2e::windowText(screen.substr(0, screen.find("=== EXIT")));
    };

    const auto made = e2e::outputFiles(p.root());
    const std::string wholeWindow = run("");
    const auto whole = e2e::outputFiles(p.root());
    ASSERT_GT(whole.size(), made.size()) << wholeWindow;
    if (row.proof) {
        EXPECT_EQ(whole.count("VOVOR/PRZEDS/0001/EKSPORT/2022/12/PIT4.ini"), 1u) << wholeWindow;
        EXPECT_EQ(whole.count("VOVOR/PRZEDS/0001/SPEC/WYDRUKI/PRZELEW.prn"), 1u) << wholeWindow;
    }
    EXPECT_EQ(wholeWindow.find("Wykonanie przerwano"), std::string::npos) << wholeWindow;

    // After the first employee: his declaration alone is not made, and
    // the whole one stays as it was.
    const std::string stopped = run("POLL ESC");
    EXPECT_EQ(namesOf(e2e::outputFiles(p.root())), namesOf(whole)) << stopped;
    EXPECT_TRUE(e2e::outputFiles(p.root()) == whole) << stopped;
    EXPECT_NE(stopped.find("Nie zapisano żadnego formularza, wydruku ani e-deklaracji."), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("Deklaracji nie wykonano: objęłaby tylko 1 z 27 pracowników. Wykonanie przerwano."),
              std::string::npos)
        << stopped;
    EXPECT_EQ(stopped.find("zanim do niego doszło"), std::string::npos) << stopped;

    // After the last (a stop test after every record, the last one's
    // too): the whole declaration, into a folder the whole run's files
    // were taken out of.
    for (const auto& [name, bytes] : whole)
        if (!made.count(name)) fs::remove(p.root() / name);
    std::string lastPoll;
    for (size_t i = 1; i < employees; ++i) lastPoll += "POLL 0 ";
    const std::string last = run(lastPoll + "POLL ESC");
    EXPECT_TRUE(e2e::outputFiles(p.root()) == whole) << last;
    EXPECT_EQ(last.find("Wykonanie przerwano"), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(VevevezProgram, StoppedDeclaration, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = info.param.call.substr(0, info.param.call.find('('));
                             return name + (info.param.call.find(".T.") != std::string::npos ? "_org" : "_txt");
                         });

}  // namespace

namespace {

// The payer's declarations on the demo.  With the answers a single Enter
// gives they take the dismissed employees; at "Nie" the window names the
// tax the declaration lacks of them.  Over the one employee the menu's
// "Zakres pracowników" holds (set before the run, in the same program, as
// for a PIT-11's correction), the run asks before its walk: "Nie" makes
// nothing, "Tak" makes his declaration and says so in its window, and in
// the question about the file it replaces.
TEST(VevevezProgram, APayersDeclarationSaysWhatItLeavesOut) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const char* const kChosen = "Czy wykonać deklarację tylko dla wybranych pracowników";
    // The three dismissed were paid up to June: the PIT-4R lacks their
    // advances of January to June (9954 - 9232, ..., 11947 - 11430 of the
    // declaration's months), a PIT-4 of June those of June; the demo has no
    // flat-rate tax of theirs.
    const struct {
        const char* call;
        const char* leftOut;  // the window's line at "Nie"
        bool replaces;        // its file is asked about when there (an e-declaration)
    } cases[] = {
        {"PIT4R_11(.F.)", "Deklaracja nie obejmuje zaliczek pominiętych pracowników zwolnionych: 3 664,00 zł.", true},
        {"PIT8AR10(.F.)",
         "Deklaracja nie obejmuje zryczałtowanego podatku pominiętych pracowników zwolnionych: 0,00 zł.", true},
        {"PIT4_17(.T.)", "Deklaracja nie obejmuje zaliczek pominiętych pracowników zwolnionych: 517,00 zł.", false},
        {"PIT4DW_1(.T.)", "Deklaracja nie obejmuje zaliczek pominiętych pracowników zwolnionych: 517,00 zł.", false},
    };
    // The monthly declarations of June 2022 (the list offers January 2023
    // first), from its archive.  The main menu's "Zakres pracowników" (the
    // entry above the last):
    // one employee, Nowak (number 2).
    const std::string kOneEmployee = "END UP ENTER DOWN DOWN ENTER \"2\" ENTER\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        e2e::ProgramRun p("vevevez_payer_left_out");
        ASSERT_EQ(p.error(), "");
        p.saveParameters(e2e::formRunParameters());
        // The run: `range` the menu's keys before it, `dismissed` and
        // `chosen` the keys of those questions; its window and a question
        // about a file to replace snapped.  The text of their windows, and
        // whether the run's window came.
        const auto run = [&](const std::string& range, const char* dismissed, const char* chosen) {
            EXPECT_EQ(
                p.run(range + "\"" + c.call + "\" ENTER\n" + answer(kDismissed, dismissed) +
                      (chosen ? answer(kChosen, std::string("SNAP ") + chosen) : std::string()) +
                      support::optionalAnswers(
                          answer("Rok uzyskania dochodów", "\"2022\"") + answer("Cel złożenia formularza", "ENTER") +
                          support::answerIf("grudzień", "Wybierz miesiąc", "DOWN*7 ENTER") + answer(kPfron, "ENTER") +
                          answer("Liczba podatników zatrudnionych", "ENTER") +
                          answer("Czy przesłać dokument wewnętrzny", "\"N\"") +
                          answer("W katalogu e-deklaracji jest już plik", "SNAP \"T\"") +
                          answer("- podsumowanie", "SNAP ENTER")) +
                      support::answerNotices() + e2e::leaveFromTheMenuAnswers()),
                0)
                << p.screen();
            return std::pair(e2e::windowText(p.screen()), p.screen().find(" - podsumowanie") != std::string::npos);
        };
        auto [shown, ended] = run("", "ENTER", nullptr);
        EXPECT_EQ(shown.find("zwolnieni"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("nie obejmuje"), std::string::npos) << shown;
        std::tie(shown, ended) = run("", "\"N\"", nullptr);
        EXPECT_NE(shown.find("Pominięci pracownicy zwolnieni (odpowiedź na pytanie: Nie): 3"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find(c.leftOut), std::string::npos) << shown;

        const auto files = e2e::outputFiles(p.root());
        std::tie(shown, ended) = run(kOneEmployee, "ENTER", "\"N\"");
        for (const char* line : {"W menu 'Zakres pracowników' wybrano jednego pracownika: 2 Nowak Anna.",
                                 "Deklaracja obejmie 1 z 30 pracowników.", "Nie: deklaracja nie zostanie wykonana."})
            EXPECT_NE(shown.find(line), std::string::npos) << shown;
        EXPECT_FALSE(ended) << shown;
        EXPECT_TRUE(e2e::outputFiles(p.root()) == files) << shown;

        std::tie(shown, ended) = run(kOneEmployee, "ENTER", "\"T\"");
        EXPECT_TRUE(ended) << shown;
        // In the question about the file it replaces, and in its window.
        const std::string share = "Deklaracja obejmuje wybranych pracowników: 1 z 30.";
        const size_t replaced = shown.find("Czy zastąpić istniejące pliki e-deklaracji");
        EXPECT_EQ(replaced != std::string::npos, c.replaces) << shown;
        const size_t first = shown.find(share);
        if (c.replaces) EXPECT_LT(first, replaced) << shown;
        EXPECT_NE(shown.find(share, c.replaces ? replaced : first), std::string::npos) << shown;
        EXPECT_FALSE(e2e::outputFiles(p.root()) == files) << shown;
    }
}

}  // namespace
