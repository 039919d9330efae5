// The built program cut off in the middle of a run of official forms (its
// key script runs out, as a closed terminal ends it): the forms still being
// drawn are written on the way out, and the program ends with the status
// of a key script run out.  It once reached, on that way, what the exit had
// already destroyed: it hung or broke its heap more often than not.
// Skipped when the program has not been built.

#include <algorithm>
#include <string>
#include <vector>

#include "forms/pit11/pit11_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"
#include "tui/headless.h"

namespace {

namespace fs = std::filesystem;
using support::answer;

// The newest PIT-11 edition's run on the official form, by name: the
// edition filed for the demo's year.
std::string pit11Forms() {
    return "\"" + std::string(support::newestEdition(forms::pit11::kEditions).runName) + "(.T.)\"";
}

TEST(VevevezProgram, KeysRunningOutAmongOfficialFormsEndTheProgramCleanly) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    // The PIT-11 on the official form, its questions answered, then the
    // forms of the first employees with the questions between them, cut
    // off after a dozen.
    const std::string keys = pit11Forms() + " ENTER\n" +
                             answer("Czy drukować deklarację dla kolejnego pracownika", "ENTER", 12) +
                             e2e::pit11RunAnswers() + support::answerNotices();
    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE(attempt);
        e2e::ProgramRun p("vevevez_cut_forms");
        ASSERT_EQ(p.error(), "");
        EXPECT_EQ(p.runToUnanswered(keys, "Wybierz Poprzednio drukowana deklaracja"), tui::kKeysExhaustedStatus)
            << p.screen();
    }
}

// The PDF files in a folder; each must be whole: a PDF from its header to
// its end-of-file mark, and no other file (a temporary one left) beside.
std::vector<std::string> wholePdfs(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(e.is_regular_file());
        EXPECT_EQ(e.path().extension(), ".pdf");
        std::string bytes = e2e::readAll(e.path());
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        EXPECT_TRUE(bytes.size() >= 5 && bytes.compare(bytes.size() - 5, 5, "%%EOF") == 0);
        names.push_back(name);
    }
    return names;
}

// With a PDF copy of every form (parameter 7) the run asks nothing after a
// form: it hands one form after another to the other cores and its keys
// run out at a later employee's message while those are still drawn.  The
// program used to end with its heap broken (SIGABRT) there every time.
// Now every form handed over is on the disk whole, with its copy.
TEST(VevevezProgram, KeysRunningOutAmongFormsWithPdfCopiesLeaveEveryPdfWhole) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    // The PIT-11 on the official form, its forms one after another into
    // their PDF files, its questions answered; then Enter at the first of
    // the messages of employee 20 (his address, tax office, PESEL and NIP,
    // costs), or at three of them, the run cut off at the next.
    for (int enters : {1, 3}) {
        SCOPED_TRACE(enters);
        e2e::ProgramRun p("vevevez_cut_pdf_copies");
        ASSERT_EQ(p.error(), "");
        p.saveParameters({{"pl_org_pdf", rt::Value(true)}, {"pl_edkat", rt::Value("C:\\EDEKLAR")}});
        const std::string keys = pit11Forms() + " ENTER\n" +
                                 answer("Czy kontynuować ciągły wydruk oryginałów do plików PDF", "ENTER") +
                                 answer("Uwaga !", "ENTER", enters) + e2e::pit11RunAnswers();
        ASSERT_EQ(p.runToUnanswered(keys, "Uwaga !"), tui::kKeysExhaustedStatus) << p.screen();

        const auto forms = wholePdfs(p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "WYDRUKI");
        const auto copies = wholePdfs(p.root() / "EDEKLAR" / "2022" / "PDF");
        EXPECT_FALSE(forms.empty());
        EXPECT_EQ(forms.size(), copies.size());
        EXPECT_TRUE(std::all_of(copies.begin(), copies.end(), [](const std::string& n) {
            return n.size() > 11 && n.substr(n.size() - 11) == "_PIT-11.pdf";
        }));
    }
}

}  // namespace
