// The built program on the demo data set, headless: whatever the clerk
// answers to a run's stop questions, and however the run ends, its window
// accounts for every employee.  Each employee of the range has his file or
// is named in the window (passed over, left without a file, not reached,
// or dismissed and not taken): files + named = MAIN's employees.  A "Nie"
// loses nobody: the run writes the files of the run answered to its end.
// Skipped when the program has not been built.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "program_run.h"
#include "support/answers.h"
#include "support/editions.h"

namespace {

namespace fs = std::filesystem;
using e2e::readAll;
using support::answer;

constexpr const char* kTitleEnd = " - podsumowanie";

// The run's window, whole: snapped once per page (a window that scrolls
// goes on with PgDn; one that has no more closes), closed; then leave.
const std::string kWindowAndLeave =
    answer(kTitleEnd, "SNAP PGDN SNAP PGDN SNAP PGDN SNAP ESC", 1) + e2e::leaveFromTheMenuAnswers();

// The two questions whether to stop: the walk's, and an employee's routine's
// after an Esc in it.
constexpr const char* kStopAll = "Czy przerwać wydruk deklaracji dla wszystkich pracowników";
constexpr const char* kStopThese = "Czy przerwać wydruk deklaracji dla pracowników";

// The questions of the runs here that a case leaves to their answer: the
// year 2022, no dismissed, a filing, the printer (with none there the print
// stays in its file), the costs of the one whose costs the run asks for: 0,
// "Nie" to every question whether to stop; any notice closed; each run
// asks some of them (support::optionalAnswers).  A case's own answers
// come before these.
const std::string kRunAnswers =
    support::optionalAnswers(
        answer("Rok uzyskania dochodów", "\"2022\"") + answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
        answer("Cel złożenia formularza", "ENTER") + answer("Wybierz urządzenie wydruku", "ENTER") +
        answer("Wprowadź koszty uzyskania przychodów", "\"0\" ENTER") + answer("Czy przerwać", "\"N\"")) +
    support::answerNotices();

// The lines of the run's window, whole: a window that scrolls is snapped
// once per page (kWindowAndLeave), each page placed by its
// "(first-last/all)" hint.
std::vector<std::string> windowLines(const std::string& screen, std::string& title) {
    std::vector<std::string> all;
    size_t at = 0;
    while ((at = screen.find(kTitleEnd, at)) != std::string::npos) {
        const size_t lineStart = screen.rfind('\n', at) + 1;
        // The title centred over the frame, the background left of it.
        title = screen.substr(lineStart, at - lineStart);
        title.erase(0, title.rfind("  ") + 2);
        std::vector<std::string> page;
        size_t from = screen.find('\n', at) + 1;
        for (;;) {
            const size_t end = screen.find('\n', from);
            const std::string line = screen.substr(from, end - from);
            from = end + 1;
            const size_t left = line.find("│"), right = line.rfind("│");
            if (left == std::string::npos || right <= left) break;  // the bottom frame
            // The text stands one column inside the frame.
            std::string inner = line.substr(left + 4, right - left - 4);
            inner.erase(inner.find_last_not_of(' ') + 1);
            page.push_back(inner);
        }
        at = from;
        size_t first = 0, count = page.size();
        if (!page.empty() && page.back().rfind("Strzałki", 0) == 0) {
            const std::string hint = page.back();
            page.pop_back();
            const size_t open = hint.rfind('('), slash = hint.rfind('/');
            first = std::strtoul(hint.c_str() + open + 1, nullptr, 10) - 1;
            count = std::strtoul(hint.c_str() + slash + 1, nullptr, 10);
        }
        all.resize(std::max(all.size(), count));
        for (size_t i = 0; i < page.size() && first + i < all.size(); ++i) all[first + i] = page[i];
    }
    return all;
}

// The window's lines, each ended by a newline: a text of several lines
// found whole.
std::string windowShown(const std::string& screen) {
    std::string title, shown;
    for (const std::string& l : windowLines(screen, title)) shown += l + "\n";
    return shown;
}

// The same with each entry on one line: the lines it wraps (indented by
// four blanks) joined to the line before.
std::string unwrappedWindow(const std::string& screen) {
    std::string shown = windowShown(screen);
    for (size_t at; (at = shown.find("\n    ")) != std::string::npos;) shown.replace(at, 5, " ");
    return shown;
}

// The numbers of the employees the window names in its lists of employees
// (each list a heading, then "  number surname first name - reasons", the
// reasons parted by "; ", wrapped onto lines indented by four blanks)
// without the file counted: under "Pracownicy bez zapisanego pliku" only
// those without a file of the kind counted (`kind`, the reason's first
// word: "e-deklaracja", "formularz", "wydruk"), as one whose text print
// was dropped has his declaration all the same; among those passed over
// not one whose only reasons are his difference not written into DANE_WE
// (his forms were made).
std::set<int> namedEmployees(const std::vector<std::string>& lines, const std::string& kind) {
    std::vector<std::string> entries;
    bool inList = false, filesList = false;
    const auto take = [&](const std::string& entry) {
        const size_t dash = entry.find(" - ");
        std::vector<std::string> reasons;
        for (size_t from = dash == std::string::npos ? entry.size() : dash + 3; from < entry.size();) {
            size_t end = entry.find("; ", from);
            if (end == std::string::npos) end = entry.size();
            reasons.push_back(entry.substr(from, end - from));
            from = end + 2;
        }
        const auto any = [&reasons](auto test) { return std::any_of(reasons.begin(), reasons.end(), test); };
        if (filesList) return any([&kind](const std::string& r) { return r.rfind(kind + ":", 0) == 0; });
        return reasons.empty() ||
               any([](const std::string& r) { return r.rfind("różnica nie została zapisana w DANE_WE", 0) != 0; });
    };
    std::set<int> named;
    std::string entry;
    const auto close = [&] {
        if (!entry.empty() && take(entry)) named.insert(std::atoi(entry.c_str() + 2));
        entry.clear();
    };
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] != ' ') {
            close();
            filesList = l.rfind("Pracownicy bez zapisanego pliku", 0) == 0;
            inList = l.rfind("Pominięci pracownicy", 0) == 0 || filesList;
            continue;
        }
        if (!inList) continue;
        if (l.rfind("    ", 0) == 0 && !entry.empty()) {
            entry += " " + l.substr(4);
            continue;
        }
        close();
        if (l.size() > 3 && l.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(l[2]))) entry = l;
    }
    close();
    return named;
}

size_t filesBelow(const fs::path& dir, const std::string& prefix, const std::string& suffix) {
    size_t n = 0;
    if (!fs::exists(dir)) return 0;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        n += name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    return n;
}

// Records in a DBF file (its header's count).
size_t records(const fs::path& dbf) { return e2e::DbfBytes(dbf).records(); }

// A run's window title: "PIT-40 (wzór 22)".
std::string title(const char* form, int number) {
    return std::string(form) + " (wzór " + support::twoDigits(number) + ")";
}
// A run's call from the quick entry: "PIT40_22(.F.)" in quotes, Enter.
std::string call(const char* runName, const char* oryginal) {
    return "\"" + std::string(runName) + "(" + oryginal + ")\" ENTER\n";
}

const char* const kDeclarations = "EDEKLAR/2022";
const char* const kPrints = "VOVOR/PRZEDS/0001/SPEC/WYDRUKI";

struct StopCase {
    const char* name;
    std::string title;  // the window's, before " - podsumowanie"
    std::string keys;   // the run's call from the menu, and the case's own answers
    // Where the run writes a file per employee (for an employer's
    // declaration: its one file).
    const char* dir;
    std::string prefix;
    const char* suffix;
    // The files of the same run answered to its end without a stop; -1
    // for a run stopped (or ended by an error) before its end.
    int whole;
    bool pages = false;    // the page chooser asked (`pl_pytaj_nr`)
    bool damaged = false;  // ARCHIW damaged at employee 6
    bool summed = false;   // an employer's declaration, summed over the employees
    // The table that fills every row, whose advances carry grosze (the
    // demo's model set has none to warn of).
    bool everyRowFilled = false;
};

TEST(VevevezProgram, EveryStopAnswerAccountsForEveryEmployee) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    // The forms in their newest editions, the ones filed for the demo's
    // year: their run by name, the window's title.
    const auto& pit11 = support::newestEdition(forms::pit11::kEditions);
    const std::string pit11Title = title("PIT-11", pit11.number);
    // The PIT-11's runs: their questions as e2e::pit11RunAnswers answers
    // them, after the case's own.
    const std::string pit11Run = e2e::pit11RunAnswers();
    const std::string pit11Texts = call(pit11.runName, ".F.");
    const std::string pit11Forms = call(pit11.runName, ".T.");
    const std::string pit11Printed = std::string(pit11.formCode) + "-";
    const auto& pit4r = support::newestEdition(forms::pit4r::kEditions);
    const std::string pit4rTitle = title("PIT-4R", pit4r.number);
    const std::string pit4rTexts = call(pit4r.runName, ".F.");
    const auto& pit40 = support::newestEdition(forms::pit40::kEditions);
    const std::string pit40Title = title("PIT-40", pit40.number);
    const std::string pit40Texts = call(pit40.runName, ".F.");
    const auto& pit8c = support::newestEdition(forms::pit8c::kEditions);
    const std::string pit8cTitle = title("PIT-8C", pit8c.number);
    const std::string pit8cTexts = call(pit8c.runName, ".F.");
    // Esc at Kowalczyk's cost warning and at the question that follows in
    // his routine.
    const std::string escAtTheCosts = answer("przypisano koszty uzyskania", "ESC") + answer(kStopThese, "ESC");
    const char* const kNextForm = "Czy drukować deklarację dla kolejnego pracownika";
    const char* const kPage = "Wybierz stronę do wydruku";
    const char* const kZero = "Wszystkie kwoty zerowe";
    // The notice of the PIT-40's first file (no official schema for its
    // edition) closed with Esc: the run asks whether to stop.
    const std::string escAtTheFile = answer("Tego pliku nie można złożyć elektronicznie", "ESC", 1);
    const StopCase cases[] = {
        // PIT-11, e-declarations: "Nie" to every question on the way.
        {"PIT-11 e-declarations answered to the end", pit11Title, pit11Texts + pit11Run, kDeclarations, "", ".xml", 24},
        // Esc at Kowalczyk's cost warning and at the question that follows
        // in his routine: the walk asks before Kamiński; "Nie" keeps him.
        {"PIT-11 e-declarations, Nie at the walk's question", pit11Title, pit11Texts + escAtTheCosts + pit11Run,
         kDeclarations, "", ".xml", 24},
        {"PIT-11 e-declarations, Tak at the walk's question", pit11Title,
         pit11Texts + escAtTheCosts + answer(kStopAll, "\"T\"") + pit11Run, kDeclarations, "", ".xml", -1},
        // Esc at the question after Jankowski's failed checks (the first
        // whether to stop for all): Mazur kept.
        {"PIT-11 official forms, Nie after the failed checks", pit11Title,
         pit11Forms + answer(kStopAll, "ESC", 1) + answer(kNextForm, "ENTER") + pit11Run, kPrints, pit11Printed, ".pdf",
         24},
        {"PIT-11 official forms, Przerwij after the first", pit11Title,
         pit11Forms + answer(kNextForm, "ESC") + pit11Run, kPrints, pit11Printed, ".pdf", -1},
        // Edition 24's text print, both outputs: Esc at Kowalski's "back to
        // the first page" after his three pages, "Nie" to the walk's
        // question (Nowak kept), then the page chooser given up at
        // Wiśniewska (after Nowak's three pages) and the run stopped there.
        {"PIT-11 (24) text print, a page question", "PIT-11 (wzór 24)",
         call("PIT11_24", ".F.") + answer("Czy same E-deklaracje bez wydruku", "\"N\"") + answer(kPage, "ENTER", 6) +
             answer(kPage, "ESC") + answer("Czy wrócić do wydruku pierwszej strony", "ESC", 1) +
             answer("Czy wrócić do wydruku pierwszej strony", "\"N\"") + answer(kStopAll, "\"N\"", 1) +
             answer(kStopAll, "\"T\"") + pit11Run,
         kDeclarations, "", ".xml", -1, true},
        {"PIT-11 e-declarations ended by an error", pit11Title, pit11Texts + pit11Run, kDeclarations, "", ".xml", -1,
         false, true},
        // PIT-40: the notice after Kowalski's file closed with Esc; Nowak's
        // routine asks whether to stop.
        {"PIT-40, Nie in the routine", pit40Title, pit40Texts + escAtTheFile + answer(kStopThese, "\"N\""),
         kDeclarations, "", ".xml", 26},
        {"PIT-40, Tak in the routine", pit40Title, pit40Texts + escAtTheFile + answer(kStopThese, "\"T\""),
         kDeclarations, "", ".xml", -1},
        {"PIT-40, the page chooser given up and the run stopped", pit40Title,
         pit40Texts + answer(kPage, "ESC") + answer(kStopAll, "\"T\""), kDeclarations, "", ".xml", -1, true},
        {"PIT-40 ended by an error", pit40Title, pit40Texts, kDeclarations, "", ".xml", -1, false, true},
        // PIT-8C: Esc at the zero question before Grabowski (the 19th),
        // whose routine then asks whether to stop (then the notice of his
        // file); and a stop at the first.
        {"PIT-8C, Nie in the routine", pit8cTitle,
         pit8cTexts + answer(kZero, "\"N\"", 18) + answer(kZero, "ESC", 1) + answer(kStopThese, "\"N\"") +
             answer(kZero, "\"N\""),
         kDeclarations, "", ".xml", 1},
        {"PIT-8C, Tak at the zero question", pit8cTitle, pit8cTexts + answer(kZero, "\"T\""), kDeclarations, "", ".xml",
         -1},
        // The date offered; the next form after the first two, then Przerwij.
        {"PIT-2 official forms, Przerwij after the third", "PIT-2 (wzór 06)",
         call("PIT2_06", ".T.") + answer("Data wypełnienia deklaracji", "ENTER") + answer(kNextForm, "ENTER", 2) +
             answer(kNextForm, "ESC"),
         kPrints, "B6-", ".pdf", -1},
        // The employer's declaration sums everyone: a "Nie" to its grosze
        // warning makes it, a "Tak" makes none and names nobody.
        {"PIT-4R, Nie at the grosze warning", pit4rTitle, pit4rTexts + answer("wykryto grosze", "\"N\""), kDeclarations,
         "", ".xml", 1, false, false, true, true},
        {"PIT-4R, Tak at the grosze warning", pit4rTitle, pit4rTexts + answer("wykryto grosze", "\"T\""), kDeclarations,
         "", ".xml", -1, false, false, true, true},
    };
    // Each case on its own: one whose window is not found does not end
    // the others.
    const auto check = [](const StopCase& c) {
        e2e::ProgramRun p("vevevez_stops",
                          c.everyRowFilled ? family::DemoAlgorithms::EveryRowFilled : family::DemoAlgorithms::Model);
        ASSERT_EQ(p.error(), "");
        const fs::path root = p.root();
        std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
        parameters.push_back({"pl_pytaj_nr", rt::Value(c.pages)});
        p.saveParameters(parameters);
        if (c.damaged) {
            ASSERT_NE(e2e::damageArchive(root), 0u);
        }
        const int status = p.run(c.keys + kRunAnswers + kWindowAndLeave);
        EXPECT_EQ(status, 0) << p.screen();
        std::string title;
        const std::vector<std::string> lines = windowLines(p.screen(), title);
        ASSERT_FALSE(lines.empty()) << p.screen();
        EXPECT_EQ(title, c.title);
        const std::string shown = windowShown(p.screen());
        const std::set<int> named =
            namedEmployees(lines, std::string(c.suffix) == ".xml" ? "e-deklaracja" : "formularz");
        const size_t files = filesBelow(root / c.dir, c.prefix, c.suffix);
        const bool stopped = shown.find("Wykonanie przerwano.") != std::string::npos;
        EXPECT_EQ(stopped, c.whole < 0) << shown;
        if (c.summed) {
            // Made for all, naming the three dismissed; or not made at all.
            EXPECT_EQ(files, c.whole < 0 ? 0u : 1u) << shown;
            EXPECT_EQ(named.size(), c.whole < 0 ? 0u : 3u) << shown;
            return;
        }
        EXPECT_EQ(files + named.size(), records(root / "VOVOR" / "PRZEDS" / "0001" / "MAIN.DBF")) << shown;
        if (c.whole >= 0) {
            EXPECT_EQ(files, static_cast<size_t>(c.whole)) << shown;
        }
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// The newest PIT-40 on ARCHIW damaged at employee 6: the window tells the error,
// names whom the run did not reach, and says how many differences it wrote
// into DANE_WE and for whom.  With the table mended, the run made again
// leaves DANE_WE as a run on the sound data set does: each row replaced,
// none added twice.  (The sound run's window says how many it wrote, and,
// its text print made for the printer with none there, that nothing was
// printed.)
TEST(VevevezProgram, APit40EndedByAnErrorSaysWhatItWroteAndARepeatMakesItWhole) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
    parameters.push_back({"pl_pytaj_nr", rt::Value(false)});
    // Year, dismissed, purpose, the printer, the notice of the first file,
    // Kowalczyk's costs, Jankowski's three messages and his stop question;
    // the window snapped and closed, leave.
    const std::string pit40 = call(support::newestEdition(forms::pit40::kEditions).runName, ".F.") + kRunAnswers;
    const std::string whole = pit40 + answer(kTitleEnd, "SNAP ENTER ESC") + e2e::leaveAnswer();
    const auto rowsOf = [](const fs::path& dbf) {
        const std::string b = readAll(dbf);
        return b.substr(e2e::rd16(b, 8));
    };
    e2e::ProgramRun sound("vevevez_pit40_sound");
    ASSERT_EQ(sound.error(), "");
    sound.saveParameters(parameters);
    EXPECT_EQ(sound.run(whole), 0) << sound.screen();
    const fs::path soundDaneWe = sound.root() / "VOVOR" / "PRZEDS" / "0001" / "DANE_WE.DBF";
    EXPECT_EQ(records(soundDaneWe), 26u);
    std::string shown = windowShown(sound.screen());
    EXPECT_NE(shown.find("Różnice roczne zapisane w DANE_WE: 26\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n  Brak drukarki: wydruku nie wydrukowano, jest tylko w pliku.\n"), std::string::npos)
        << shown;

    e2e::ProgramRun p("vevevez_pit40_error");
    ASSERT_EQ(p.error(), "");
    p.saveParameters(parameters);
    const fs::path dir = p.root() / "VOVOR" / "PRZEDS" / "0001";
    const std::string archive = readAll(dir / "ARCHIW.DBF");
    ASSERT_NE(e2e::damageArchive(p.root()), 0u);
    // The window scrolls: two pages on, then closed.
    EXPECT_EQ(p.run(pit40 + answer(kTitleEnd, "SNAP PGDN SNAP PGDN SNAP ENTER ESC") + e2e::leaveAnswer()), 0)
        << p.screen();
    shown = windowShown(p.screen());
    EXPECT_NE(shown.find("Błąd: Baza C:\\VOVOR\\PRZEDS\\0001\\ARCHIW.DBF jest uszkodzona"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Różnice roczne zapisane w DANE_WE: 5, dla pracowników:\n  1 Kowalski Jan\n  2 Nowak Anna\n"
                         "  3 Wiśniewska Magdalena\n  4 Wójcik Piotr\n  5 Kowalczyk Krzysztof\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("  6 Kamiński Tomasz - wykonanie przerwano z powodu błędu\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  30 Olszewska Natalia - wykonanie przerwano, zanim do niego doszło\n"), std::string::npos)
        << shown;
    EXPECT_EQ(records(dir / "DANE_WE.DBF"), 5u);

    // Mended; the files of the first run out of the way, so that nothing
    // asks whether to replace them.
    e2e::writeAll(dir / "ARCHIW.DBF", archive);
    fs::remove_all(p.root() / "EDEKLAR");
    fs::remove(dir / "SPEC" / "WYDRUKI" / "rozlicz.prn");
    EXPECT_EQ(p.run(whole), 0) << p.screen();
    EXPECT_EQ(records(dir / "DANE_WE.DBF"), 26u);
    EXPECT_TRUE(rowsOf(dir / "DANE_WE.DBF") == rowsOf(soundDaneWe));
}

// A stop answered "Tak" while one person's forms are being made makes
// nothing more for him: a PIT-40 (its e-declaration and its official form,
// Esc in Kowalczyk's costs window; edition 20 at Wójcik's extra-data
// question), a PIT-8C's zero question at its first person (the official
// form), a PIT-11 (24) on a data set of 2018 at the costs it cannot mark.
// Each is run with the same answers going on ("Nie", the costs typed) and
// stopped, each on a data set of its own: the stopped run's files are the
// going-on run's of the people before him, byte for byte, and none of his;
// the PIT-40 writes no difference for him, those before him keep theirs;
// the window names him as the one at whom it was stopped.
TEST(VevevezProgram, AStopAtAPersonMakesNothingMoreForHim) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const char* const kExtraData = "Czy wypełnić dane dodatkowe";
    const char* const kCosts = "Wprowadź koszty uzyskania przychodów";
    const char* const kZero = "Wszystkie kwoty zerowe";
    const char* const kCostsUnmarked = "przypisano koszty uzyskania";
    const std::string pit40Declarations = "EDEKLAR/2022/";
    const std::string pit40Forms = std::string(kPrints) + "/D22-";
    const struct {
        const char* name;
        std::string call;  // "PIT40_22(.F.)"
        int year;
        std::string goOn, stop;  // the case's own answers: going on, stopped at him
        // His file in the run going on (the start of its path; the PIT-8C's
        // zero form: the start of every form's, of which he gets none).
        std::string his;
        const char* named;           // the window's line of him
        bool inGoingOn;              // such a file is there in the run going on
        int extraData = 1;           // pl_sposob
        int differencesBefore = -1;  // the PIT-40: DANE_WE's rows, of those before him
    } cases[] = {
        {"PIT-40 (22) e-declaration, Esc in Kowalczyk's costs", "PIT40_22(.F.)", 2022, "",
         answer(kCosts, "ESC") + answer(kStopThese, "\"T\""), pit40Declarations + "Kowalczyk_Krzysztof_",
         "5 Kowalczyk Krzysztof - wykonanie przerwane; różnica nie została zapisana w DANE_WE", true, 1, 4},
        {"PIT-40 (22) official form, Esc in Kowalczyk's costs", "PIT40_22(.T.)", 2022, "",
         answer(kCosts, "ESC") + answer(kStopThese, "\"T\""), pit40Forms + "005.pdf",
         "5 Kowalczyk Krzysztof - wykonanie przerwane; różnica nie została zapisana w DANE_WE", true, 1, 4},
        {"PIT-40 (20) e-declaration, Esc at Wójcik's extra data", "PIT40_20(.F.)", 2022, answer(kExtraData, "\"N\""),
         answer(kExtraData, "\"N\"", 3) + answer(kExtraData, "ESC") + answer(kStopThese, "\"T\""),
         pit40Declarations + "Wójcik_Piotr_",
         "4 Wójcik Piotr - wykonanie przerwane; różnica nie została zapisana w DANE_WE", true, 2, 3},
        {"PIT-8C official form, Tak at the first person's zero question", "PIT8C_09(.T.)", 2022, "",
         answer(kZero, "\"T\""), std::string(kPrints) + "/C09-",
         "1 Kowalski Jan - wszystkie kwoty zerowe; wykonanie przerwane", true},
        {"PIT-11 (24) e-declaration of 2018, Tak at the costs it cannot mark", "PIT11_24(.F.)", 2018,
         answer(kCostsUnmarked, "\"N\""), answer(kCostsUnmarked, "\"T\""), "EDEKLAR/2018/Kowalczyk_Krzysztof_",
         "5 Kowalczyk Krzysztof - wykonanie przerwane", true},
    };
    // The run, answered by the case's `own`, on a data set of its own: its
    // files, its DANE_WE's rows and its window.
    struct Outcome {
        std::map<std::string, std::string> files;
        size_t differences;
        std::string shown;
    };
    const auto run = [](const auto& c, const std::string& own) {
        family::DemoOptions options;
        options.archivedYear = c.year;
        e2e::ProgramRun p("vevevez_stop_at_a_person", options);
        EXPECT_EQ(p.error(), "");
        std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
        parameters.push_back({"pl_pytaj_nr", rt::Value(false)});
        parameters.push_back({"pl_sposob", rt::Value(c.extraData)});
        p.saveParameters(parameters);
        const std::string year = answer("Rok uzyskania dochodów", "\"" + std::to_string(c.year) + "\"");
        const std::string nextForm =
            support::optionalAnswers(answer("Czy drukować deklarację dla kolejnego pracownika", "ENTER"));
        EXPECT_EQ(p.run("\"" + c.call + "\" ENTER\n" + own + year + nextForm + e2e::pit11RunAnswers() + kRunAnswers +
                        kWindowAndLeave),
                  0)
            << p.screen();
        return Outcome{e2e::outputFiles(p.root()), records(p.root() / "VOVOR" / "PRZEDS" / "0001" / "DANE_WE.DBF"),
                       unwrappedWindow(p.screen())};
    };
    const auto his = [](const std::map<std::string, std::string>& files, const std::string& start) {
        for (const auto& [name, bytes] : files)
            if (name.rfind(start, 0) == 0) return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome goingOn = run(c, c.goOn), stopped = run(c, c.stop);
        EXPECT_EQ(goingOn.shown.find("Wykonanie przerwano."), std::string::npos) << goingOn.shown;
        EXPECT_EQ(his(goingOn.files, c.his), c.inGoingOn) << goingOn.shown;
        EXPECT_FALSE(his(stopped.files, c.his)) << stopped.shown;
        for (const auto& [name, bytes] : stopped.files) {
            if (name.find("DANE_WE") != std::string::npos) continue;  // its rows counted below
            const auto same = goingOn.files.find(name);
            EXPECT_TRUE(same != goingOn.files.end() && same->second == bytes) << name;
        }
        EXPECT_NE(stopped.shown.find("Wykonanie przerwano."), std::string::npos) << stopped.shown;
        EXPECT_NE(stopped.shown.find("\n  " + std::string(c.named) + "\n"), std::string::npos) << stopped.shown;
        if (c.differencesBefore >= 0) {
            EXPECT_GT(goingOn.differences, static_cast<size_t>(c.differencesBefore));
            EXPECT_EQ(stopped.differences, static_cast<size_t>(c.differencesBefore)) << stopped.shown;
        }
    }
}

// The per-employee text prints with a page chooser: the PIT-11's editions
// that have a text print, the PIT-40's, the PIT-2.  Each is run answered
// to the end (its every page printed into the disk file, "Nie" to every
// question whether to stop), each page chooser snapped to tell the forms
// and their pages, and then with the chooser given up: "Nie" at the first
// form's first page and at the third form's last page, "Tak" at the first
// form's first page, "Tak" at the second form's last page.  Whole forms in
// the print + employees named = the uninterrupted run's (and there every
// employee of MAIN): a form the chooser cut short counts as not whole, and
// its employee is named.  A "Nie" leaves out his pages and nothing else:
// the e-declarations and the differences in DANE_WE are those of the run
// answered to the end.
struct TextPrint {
    std::string run;   // "PIT40_22"
    bool differences;  // the PIT-40: a difference item and a tax table in the parameters
};
void PrintTo(const TextPrint& print, std::ostream* out) { *out << print.run; }

std::vector<TextPrint> textPrints() {
    std::vector<TextPrint> out;
    for (const auto& e : forms::pit11::kEditions)
        if (e.textPages > 0) out.push_back({e.runName, false});
    for (const auto& e : forms::pit40::kEditions) out.push_back({e.runName, true});
    out.push_back({forms::pit2::pit2Edition().runName, false});
    return out;
}

// The screens the SNAPs of a run wrote, in order.
std::vector<std::string> snapped(const std::string& screen) {
    std::vector<std::string> out;
    for (size_t at = screen.find("=== SNAP "); at != std::string::npos;) {
        const size_t from = screen.find('\n', at) + 1;
        at = screen.find("\n=== ", from);
        out.push_back(screen.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at != std::string::npos) ++at;
    }
    return out;
}

// The page the chooser on a screen offers; 0 when it shows none.
int chooserPage(const std::string& screen) {
    if (screen.find("Wybierz stronę do wydruku") == std::string::npos) return 0;
    const std::string mark = "►Strona ";
    const size_t at = screen.find(mark);
    return at == std::string::npos ? 0 : std::atoi(screen.c_str() + at + mark.size());
}

// A page chooser given up (Esc), `stop` the answer to whether to stop the
// run, once, after `pages` chooser pages printed: from the first page of
// the run on, the answers that do it.
std::string giveUpAfter(int pages, const char* stop) {
    const char* const chooser = "Wybierz stronę do wydruku";
    return (pages > 0 ? answer(chooser, "ENTER", pages) : std::string()) +
           answer(chooser, std::string("ESC ") + stop, 1);
}

// The forms of a text print whole in it: runs of pages whose feet read
// "Strona 1/n" to "Strona n/n" in order (each page ends with a form feed).
size_t wholeForms(const fs::path& dir) {
    size_t whole = 0;
    if (!fs::exists(dir)) return 0;
    for (auto& f : fs::directory_iterator(dir)) {
        if (f.path().extension() != ".prn") continue;
        const std::string b = readAll(f.path());
        int expect = 1;
        for (size_t from = 0; from < b.size();) {
            size_t end = b.find('\f', from);
            if (end == std::string::npos) end = b.size();
            const std::string page = b.substr(from, end - from);
            from = end + 1;
            const size_t foot = page.rfind("Strona ");
            int k = 0, n = 0;
            if (foot == std::string::npos || std::sscanf(page.c_str() + foot, "Strona %d/%d", &k, &n) != 2) {
                expect = 1;
                continue;
            }
            if (k == 1) expect = 1;
            if (k != expect) {
                expect = 1;
                continue;
            }
            if (k == n) {
                ++whole;
                expect = 1;
            } else {
                expect = k + 1;
            }
        }
    }
    return whole;
}

// The window's text with each entry on one line: the lines it wraps
// (indented by four blanks) joined to the line before.
std::string unwrapped(std::string shown) {
    for (size_t at; (at = shown.find("\n    ")) != std::string::npos;) shown.replace(at, 5, " ");
    return shown;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class GivenUpPages : public ::testing::TestWithParam<TextPrint> {};

TEST_P(GivenUpPages, EveryEmployeeHasHisWholeFormInThePrintOrIsNamed) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    const TextPrint& print = GetParam();
    std::vector<rt::SavedVariable> parameters = e2e::formRunParameters();
    if (!print.differences) parameters.resize(2);  // the e-declarations only, as form_outputs runs it
    parameters.push_back({"pl_pytaj_nr", rt::Value(true)});

    struct Outcome {
        int status;
        std::string screen, shown;
        size_t whole, named, declarations, differences, employees;
        bool stopped;
    };
    // The run on `answers` (the page choosers' first), the rest answered
    // to the end ("Nie" to a question whether to stop, which a run stopped
    // by its chooser's keys does not ask); its window snapped whole, then
    // leave.
    const auto run = [&](const std::string& answers) {
        e2e::ProgramRun p("vevevez_given_up");
        EXPECT_EQ(p.error(), "");
        p.saveParameters(parameters);
        Outcome o;
        o.status = p.run("\"" + print.run + "(.F.)\" ENTER\n" + answers +
                         support::optionalAnswers(answer("Czy przerwać", "\"N\"")) + e2e::textPrintAnswers() +
                         kWindowAndLeave);
        o.screen = p.screen();
        std::string title;
        const std::vector<std::string> lines = windowLines(o.screen, title);
        o.shown = unwrapped(windowShown(o.screen));
        o.stopped = o.shown.find("Wykonanie przerwano.") != std::string::npos;
        const fs::path dir = p.root() / "VOVOR" / "PRZEDS" / "0001";
        o.whole = wholeForms(dir / "SPEC" / "WYDRUKI");
        o.named = namedEmployees(lines, "wydruk").size();
        o.declarations = filesBelow(p.root() / kDeclarations, "", ".xml");
        o.differences = records(dir / "DANE_WE.DBF");
        o.employees = records(dir / "MAIN.DBF");
        return o;
    };

    // Answered to the end, each page chooser snapped: the forms begun (a
    // chooser offering page 1) and the pages of one (the most a chooser
    // offers).
    const Outcome whole = run(answer("Wybierz stronę do wydruku", "SNAP ENTER"));
    size_t begun = 0;
    int pages = 0;
    for (const std::string& screen : snapped(whole.screen)) {
        const int page = chooserPage(screen);
        begun += page == 1;
        pages = std::max(pages, page);
    }
    ASSERT_GE(begun, 3u) << whole.screen;
    EXPECT_EQ(whole.status, 0) << whole.screen;
    EXPECT_FALSE(whole.stopped) << whole.shown;
    EXPECT_EQ(whole.whole, begun) << whole.shown;
    EXPECT_EQ(whole.whole + whole.named, whole.employees) << whole.shown;

    {
        SCOPED_TRACE("Nie at the first form's first page and at the third form's last page");
        // After the first form's, the second form's pages and the third's
        // but its last.
        const Outcome o = run(giveUpAfter(0, "\"N\"") + giveUpAfter(2 * pages - 1, "\"N\""));
        EXPECT_EQ(o.status, 0) << o.screen;
        EXPECT_FALSE(o.stopped) << o.shown;
        EXPECT_EQ(o.whole, whole.whole - 2) << o.shown;
        EXPECT_EQ(o.whole + o.named, whole.whole + whole.named) << o.shown;
        EXPECT_EQ(count(o.shown, "zrezygnowano z wydruku"), 2u) << o.shown;
        if (pages > 1) {
            EXPECT_NE(o.shown.find("wydruk: zrezygnowano z wydruku strony " + std::to_string(pages)), std::string::npos)
                << o.shown;
        }
        EXPECT_EQ(o.declarations, whole.declarations) << o.shown;
        EXPECT_EQ(o.differences, whole.differences) << o.shown;
    }
    const struct {
        const char* name;
        int printed;  // the chooser pages before
    } stops[] = {{"Tak at the first form's first page", 0}, {"Tak at the second form's last page", 2 * pages - 1}};
    for (const auto& c : stops) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(giveUpAfter(c.printed, "\"T\""));
        EXPECT_EQ(o.status, 0) << o.screen;
        EXPECT_TRUE(o.stopped) << o.shown;
        EXPECT_EQ(o.whole, 0u) << o.shown;  // a stopped run's print is not written
        EXPECT_EQ(o.whole + o.named, whole.whole + whole.named) << o.shown;
    }
}

INSTANTIATE_TEST_SUITE_P(VevevezProgram, GivenUpPages, ::testing::ValuesIn(textPrints()),
                         [](const ::testing::TestParamInfo<TextPrint>& info) { return info.param.run; });

}  // namespace
