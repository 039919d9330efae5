// The family's windows, colours and question boxes: results and last key
// for the keys a user presses.

#include "screen_fixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "family/screen/family_dialogs.h"
#include "family/screen/print_front.h"
#include "family/screen/text_viewer.h"
#include "rt/path.h"
#include "rt/vars.h"

#include "tui/keys.h"
#include "tui/ui/box_text.h"

namespace {

namespace key = tui::key;

class ScreenDialogs : public ScreenTest {};

TEST(MessageLines, ALongPathGoesOnWholeAfterASeparator) {
    const std::string path = "/home/kadry/dane/torvela/przedsiebiorstwa/0001/wydruki/formularze/" +
                             std::string("PIT-11 Kowalski Jan 2022 korekta.pdf");
    auto lines = ui::wrapText(path, ui::kPathRule);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "/home/kadry/dane/torvela/przedsiebiorstwa/0001/wydruki/formularze/");
    EXPECT_EQ(lines[0] + lines[1], path);
    // A name longer than a line is cut where the line ends, nothing lost.
    const std::string name(100, 'x');
    auto cut = ui::wrapText(name, ui::kPathRule);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].size(), 74u);
    EXPECT_EQ(cut[0] + cut[1], name);
}

// A failure naming a file: the path cut from its start (a box cuts a line
// at its end, and the file's name would go), the reason on its own line.
TEST(MessageLines, AFailuresPathIsCutFromItsStartSoTheFileNameStays) {
    const std::string dir = "/home/kadry/dane/firma/przedsiebiorstwo/zaklad/wydruki/rok2022/grudzien";
    const auto lines = ui::failureLines("nie można utworzyć " + dir + "/.PIT11.prn.123.ab.tmp: Brak miejsca");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), 74u);
    EXPECT_EQ(lines[0].rfind("nie można utworzyć ...", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/grudzien/.PIT11.prn.123.ab.tmp"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Brak miejsca");
    // A short text stays one line; one without a path is left whole.
    EXPECT_EQ(ui::failureLines("Brak miejsca"), std::vector<std::string>{"Brak miejsca"});
    const std::string words(80, 'x');
    EXPECT_EQ(ui::failureLines(words), std::vector<std::string>{words});
    // The form's file, then the reason with the temporary file's path.
    const auto two = ui::failureLines(dir + "/C07-Kowalski.pdf: nie można utworzyć " + dir +
                                      "/.C07-Kowalski.pdf.1.tmp: Brak uprawnień");
    ASSERT_EQ(two.size(), 3u);
    EXPECT_NE(two[0].find("/grudzien/C07-Kowalski.pdf"), std::string::npos) << two[0];
    EXPECT_NE(two[1].find("/grudzien/.C07-Kowalski.pdf.1.tmp"), std::string::npos) << two[1];
    EXPECT_EQ(two[2], "Brak uprawnień");
    // A DOS path the same way, cut at a backslash.
    const std::string dos = "C:\\VOVOR\\PRZEDSIEBIORSTWA\\0001\\SPECJALNE\\WYDRUKI_FORMULARZY_ROCZNYCH\\ROK2022";
    const auto three = ui::failureLines("nie można utworzyć " + dos + "\\M27-001.pdf: brak miejsca na dysku");
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].rfind("nie można utworzyć ...\\", 0), 0u) << three[0];
    EXPECT_NE(three[0].find("\\ROK2022\\M27-001.pdf"), std::string::npos) << three[0];
    EXPECT_EQ(three[1], "brak miejsca na dysku");
}

// A print file that cannot be made: the message names it by the DOS name
// the clerk knows (never the host's long path) and says why.
TEST_F(ScreenDialogs, APrintFileThatCannotBeMadeIsNamed) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() /
                          ("dane_kadrowe_przedsiebiorstwa_na_rok_2022_" + std::to_string(getpid())) /
                          "katalog_wydrukow_formularzy";
    fs::create_directories(root);
    std::ofstream(root / "WYDRUKI").put('x');  // a file where the directory should be
    rt::paths().mapDrive('E', root.string());
    const fs::path screen = root.parent_path() / "screen.txt";
    headless_->setScreenFile(screen.string());
    {
        rt::PrivateFrame frame;
        auto& v = rt::vars();
        v.declarePrivate("kav_wydruki", "E:\\WYDRUKI");
        v.declarePrivate("rap_file", "rozlicz ");
        v.declarePrivate("urzadzenie", 3);
        v.declarePrivate("dev_ll", 66);
        v.declarePrivate("dev_lp", 80);
        v.declarePrivate("dev_ss", "\f");
        v.declarePrivate("p_eject", false);
        keys("SNAP ENTER");
        EXPECT_FALSE(family::screen::openDeviceOrSay());
        EXPECT_EQ(keysLeft(), 0u);
    }
    rt::paths().unmapDrive('E');
    std::stringstream seen;
    seen << std::ifstream(screen).rdbuf();
    fs::remove_all(root.parent_path());
    EXPECT_NE(seen.str().find("Nie można otworzyć urządzenia wydruku."), std::string::npos) << seen.str();
    // The print file by the name the clerk knows (a file without a name is
    // what is made first, and given it only when whole).
    EXPECT_NE(seen.str().find("nie można utworzyć E:\\WYDRUKI\\rozlicz.prn "), std::string::npos) << seen.str();
    EXPECT_EQ(seen.str().find("katalog_wydrukow_formularzy"), std::string::npos) << seen.str();
    EXPECT_NE(seen.str().find("część ścieżki nie jest katalogiem"), std::string::npos) << seen.str();
}

TEST_F(ScreenDialogs, WindowRestoresScreenAndStaleHandlesAreHarmless) {
    std::string before = screenText();
    rt::Value outer = call("_ROZWIN", {-2, 5, 10, 10, 40, "Okno", 38});
    ASSERT_TRUE(outer.isText());
    EXPECT_NE(screenText(), before);
    EXPECT_TRUE(screenHas("Okno"));
    std::string withOuter = screenText();
    rt::Value inner = call("_ROZWIN", {1, 6, 12, 8, 30, "", 36});
    call("ZWIN", {inner});
    EXPECT_EQ(screenText(), withOuter);
    call("ZWIN", {inner});  // closed already: nothing happens
    EXPECT_EQ(screenText(), withOuter);
    call("ZWIN", {outer});
    EXPECT_EQ(screenText(), before);

    // An inner window still open when its outer one closes goes with it;
    // closing it afterwards must not paint its stale saved screen back.
    outer = call("_ROZWIN", {2, 3, 3, 20, 60, "A", 38});
    inner = call("_ROZWIN", {2, 5, 5, 10, 30, "B", 38});
    call("ZWIN", {outer});
    call("ZWIN", {inner});
    EXPECT_EQ(screenText(), before);
    call("ZWIN", {""});
    call("ZWIN", {12});
    call("ZWIN", {"garbage that is no handle"});
    EXPECT_EQ(screenText(), before);
}

TEST_F(ScreenDialogs, ColourSetsAndStrings) {
    rt::Value before = call("K_SET_ZESTAW", {38});
    ASSERT_TRUE(before.isArray());
    EXPECT_EQ(before.asArray()[0].asNum(), 32);
    EXPECT_EQ(tui::screen().colour(), "N/B*,N/BG*,,,N/W");
    EXPECT_EQ(call("K_BOLD", {0}).asText(), "W+/B*");
    EXPECT_EQ(call("K_BOLD", {0, 36}).asText(), "N/W");
    EXPECT_EQ(tui::screen().colour(), "N/B*,N/BG*,,,N/W");  // K_BOLD(0, ...) switches nothing
    call("K_BOLD");
    EXPECT_EQ(tui::screen().colour().substr(0, 5), "W+/B*");
    call("K_NORM");
    EXPECT_EQ(tui::screen().colour(), "N/B*,N/BG*,,,N/W");
    EXPECT_EQ(call("K_SET_KOLOR", {0, 39, 11}).asText(), "N/W*");
    EXPECT_EQ(call("K_SET_KOLOR", {0, 36, 1, 22}).asText(), "W");
    EXPECT_EQ(call("K_INV", {0, 36, 1}).asText(), "W/N*");
    EXPECT_EQ(call("K_SET_ZESTAW", {32}).asArray()[0].asNum(), 38);
    EXPECT_EQ(call("K_SET_ZESTAW").asArray()[0].asNum(), 32);  // no argument: nothing changes
    call("K_SET_ZESTAW", {before});  // the pair handed back restores set and colour string exactly
    EXPECT_EQ(ui::currentSet(), 32);
    EXPECT_EQ(tui::screen().colour(), before.asArray()[1].asText());
}

TEST_F(ScreenDialogs, StatusLineNumbersTextsAndRestore) {
    call("STATLINE", {"Pierwsza"});
    call("STATLINE", {"Druga s`wieca"});
    EXPECT_EQ(row(24), "Druga świeca");
    call("STATLINE", {-1});
    EXPECT_EQ(row(24), "Pierwsza");
    call("STATLINE", {0});
    EXPECT_EQ(row(24), "");
    call("STATLINE", {-1});
    EXPECT_EQ(row(24), "Pierwsza");
    call("STATLINE", {30, false});
    EXPECT_NE(row(24), "");
}

struct DecisionCase {
    const char* keys;
    bool start;
    bool answer;
    int lastKey;
};

TEST_F(ScreenDialogs, DecisionAnswersAndLastKey) {
    const DecisionCase cases[] = {
        {"ENTER", true, true, key::Enter},       {"ENTER", false, false, key::Enter},
        {"ESC", true, false, key::Esc},          {"RIGHT ENTER", true, false, key::Enter},
        {"LEFT ENTER", false, true, key::Enter}, {"RIGHT RIGHT ENTER", true, true, key::Enter},  // wraps
        {"\"n\"", true, false, key::Enter},  // sole match taken at once
        {"\"T\"", false, true, key::Enter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        keys(c.keys);
        std::string before = screenText();
        for (const char* name : {"DECYZJA", "DECYZJA_1"}) {
            if (std::string(name) == "DECYZJA_1") keys(c.keys);
            rt::Value r = call(name, {c.start, "Czy kontynuowac` ?", 0, 0, rt::Value::array({"Komentarz"})});
            EXPECT_EQ(r.asBool(), c.answer);
            EXPECT_EQ(tui::lastKey(), c.lastKey);
            EXPECT_EQ(screenText(), before);
        }
        EXPECT_EQ(keysLeft(), 0u);
    }
}

// A box that waits for keys of its own names them on the status line for
// as long as it waits, and gives the line under it back: a question, a
// message, the print preview, the month picker.
TEST_F(ScreenDialogs, ABoxThatWaitsNamesItsKeysAndGivesTheLineBack) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("kav_data", rt::Date::fromYmd(2023, 1, 20));
    const struct {
        const char* name;
        std::function<void()> show;
        const char* keys;
    } cases[] = {
        {"question",
         [this] {
             call("DECYZJA", {true, "Czy zapisac` zmiany ?"});
         },
         "T-Tak  N-Nie  ←→↑↓ PgUp PgDn Home End-Wybór  Enter-Zatwierdź  Esc-Nie"},
        {"message", [this] { call("KOM3", {"Jeden tekst"}); }, "Enter-Zamknij"},
        {"print preview",
         [] {
             family::screen::showText("strona 1\r\n\fstrona 2\r\n",
                                      "Podgl\xA5"
                                      "d");
         },
         "↑↓←→ PgUp PgDn Home End-Przewijanie  Enter/Esc-Zamknij"},
        {"month",
         [this] {
             call("WYB_OKRESU", {5, 20, 0});
         },
         "Enter-Wybór  Esc-Rezygnacja"},
    };
    const std::string file =
        (std::filesystem::temp_directory_path() / ("boxes_" + std::to_string(::getpid()))).string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        family::screen::showStatus("Ekran pod oknem");
        headless_->setScreenFile(file);
        keys("SNAP ENTER");
        c.show();
        std::ifstream in(file);
        std::stringstream shot;
        shot << in.rdbuf();
        EXPECT_NE(shot.str().find("\n" + std::string(c.keys) + "\n"), std::string::npos) << shot.str();
        EXPECT_EQ(row(24), "Ekran pod oknem");
        EXPECT_EQ(keysLeft(), 0u);
        family::screen::restoreStatus();
    }
    std::filesystem::remove(file);
}

struct AlertCase {
    const char* keys;
    bool fourth;
    int result;
};

TEST_F(ScreenDialogs, ChoiceBoxResults) {
    const AlertCase cases[] = {
        {"ENTER", false, 2},  // starts on the third argument
        {"ESC", false, 0},
        {"ESC", true, 1},  // any fourth argument: Esc is the first
        {"HOME ENTER", false, 1},
        {"END ENTER", false, 3},
        {"RIGHT RIGHT ENTER", false, 1},
        {"\"d\"", false, 2},              // typed letter: the only "D..." accepted
        {"\"k\" ENTER", false, 3},        // two "K...": moves to the next, does not accept
        {"\"k\" \"k\" ENTER", false, 1},  // and on round to the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        keys(c.keys);
        rt::Args args{"Co zrobic` ?", rt::Value::array({"Kopia", "Dalej", "Koniec"}), 2};
        if (c.fourth) args.push(true);
        EXPECT_EQ(call("_ALERT", args).asNum(), c.result);
    }
    keys("ESC");
    EXPECT_EQ(call("_ALERT_1", {"Pytanie", rt::Value::array({"Jeden", "Dwa"}), 2, true}).asNum(), 1);
}

TEST_F(ScreenDialogs, ChoiceBoxRefusesNonArrayOptionsWithAMessage) {
    keys("ENTER");  // the refusal message waits for a key
    EXPECT_EQ(call("_ALERT", {"Pytanie", "nie tablica"}).asNum(), 0);
    EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ScreenDialogs, MessageWaitsForAKeyAndRestores) {
    std::string before = screenText();
    keys("SNAP SPACE");
    call("KOM3", {rt::Value::array({"Pierwsza linia", "Druga"}), 0, 0, 3});
    EXPECT_EQ(tui::lastKey(), key::Space);
    EXPECT_EQ(screenText(), before);
    keys("ESC");
    call("KOM3", {"Jeden tekst"});
    EXPECT_EQ(tui::lastKey(), key::Esc);
}

// The text rows of the message box in each snap of a screen file: what
// stands between its sides, trimmed, and the column it starts in.
struct BoxRow {
    size_t col;
    std::string text;
};
std::vector<std::vector<BoxRow>> boxRows(const std::string& file) {
    const std::string side = "\u2502";
    std::vector<std::vector<BoxRow>> snaps;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== SNAP", 0) == 0) {
            snaps.emplace_back();
            continue;
        }
        const size_t from = line.find(side), to = line.rfind(side);
        if (snaps.empty() || from == std::string::npos || to == from) continue;
        const std::string inner = line.substr(from + side.size(), to - from - side.size());
        const size_t b = inner.find_first_not_of(' ');
        if (b == std::string::npos) continue;  // the blank row under the title
        size_t col = 0;                        // in characters, from the screen's left
        for (size_t i = 0; i < from + side.size() + b; ++i) col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        snaps.back().push_back({col, inner.substr(b, inner.find_last_not_of(' ') - b + 1)});
    }
    return snaps;
}

size_t characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A line wider than the box is wrapped, every character of it shown: at
// the last blank that fits, hard within a word longer than a line, a
// Polish letter one column; the box grows to hold the rows, and the
// pieces of a line in a list stand in one column.
TEST_F(ScreenDialogs, ALineWiderThanTheBoxIsWrappedWithNothingLost) {
    const std::string word(100, 'x');
    const std::string polish = "Zax`o`l`c` ge`s`la` jaz`n`";
    const std::string polishShown = "Zażółć gęślą jaźń";
    const struct {
        const char* what;
        rt::Value message;
        int row;  // KOM3's row, 0: its default place
        std::vector<std::string> rows;
    } cases[] = {
        {"a text a little too long",
         "Rok 0 nie jest rokiem uzyskania dochodo`w: podaj rok, za kto`ry jest deklaracja.",
         0,
         {"Rok 0 nie jest rokiem uzyskania dochodów: podaj rok, za który jest", "deklaracja."}},
        {"a word longer than a line",
         "Plik " + word + " jest",
         0,
         {"Plik", word.substr(0, 74), word.substr(74) + " jest"}},
        {"Polish letters",
         polish + " " + polish + " " + polish + " " + polish + " " + polish,
         0,
         {polishShown + " " + polishShown + " " + polishShown + " " + polishShown, polishShown}},
        {"a list with a long line",
         rt::Value::array({"Pierwsza linia",
                           "Kopia PDF formularza nie zostal`a zapisana, bo w katalogu wydruko`w brak "
                           "miejsca na dysku.",
                           "Ostatnia"}),
         0,
         {"Pierwsza linia", "Kopia PDF formularza nie została zapisana, bo w katalogu wydruków brak",
          "miejsca na dysku.", "Ostatnia"}},
        {"a list placed too low for its lines",
         rt::Value::array({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}),
         18,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    const std::string file =
        (std::filesystem::temp_directory_path() / ("wrapped_" + std::to_string(::getpid()))).string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        headless_->setScreenFile(file);
        keys("SNAP ENTER");
        call("KOM3", {c.message, c.row, 0});
        EXPECT_EQ(keysLeft(), 0u);
        const auto snaps = boxRows(file);
        ASSERT_EQ(snaps.size(), 1u);
        std::vector<std::string> shown;
        for (const BoxRow& r : snaps[0]) {
            EXPECT_LE(characters(r.text), 74u) << r.text;
            shown.push_back(r.text);
        }
        EXPECT_EQ(shown, c.rows);
        // The two pieces of the list's long line, one under the other.
        if (c.message.isArray() && c.rows.size() == 4) {
            EXPECT_EQ(snaps[0][1].col, snaps[0][2].col);
        }
    }
    std::filesystem::remove(file);
}

// More lines than the screen holds come page by page, each page saying
// which it is; a key shows the next, Esc closes the message at once.
TEST_F(ScreenDialogs, AMessageTallerThanTheScreenComesPageByPage) {
    std::vector<rt::Value> lines;
    for (int i = 1; i <= 30; ++i) lines.emplace_back("Wiersz " + std::to_string(i));
    const rt::Value message = rt::Value::array(std::move(lines));
    const std::string file =
        (std::filesystem::temp_directory_path() / ("pages_" + std::to_string(::getpid()))).string();
    headless_->setScreenFile(file);
    keys("SNAP ENTER SNAP ENTER");
    call("KOM3", {message});
    EXPECT_EQ(keysLeft(), 0u);
    auto snaps = boxRows(file);
    ASSERT_EQ(snaps.size(), 2u);
    std::vector<std::string> shown;
    for (const auto& snap : snaps) {
        ASSERT_FALSE(snap.empty());
        for (size_t i = 0; i + 1 < snap.size(); ++i) shown.push_back(snap[i].text);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 30; ++i) expected.push_back("Wiersz " + std::to_string(i));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(snaps[0].back().text, "(strona 1 z 2, dalej: Enter)");
    EXPECT_EQ(snaps[1].back().text, "(strona 2 z 2)");
    // Esc on the first page: nothing more is shown, Esc is the last key.
    keys("ESC");
    call("KOM3", {message});
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(tui::lastKey(), key::Esc);
    std::filesystem::remove(file);
}

TEST_F(ScreenDialogs, KeyboardPollAndStopCheck) {
    // E_INKEY with nothing waiting clears a stale Esc.
    keys("ESC");
    tui::waitKey();
    EXPECT_EQ(tui::lastKey(), key::Esc);
    EXPECT_EQ(call("E_INKEY").asNum(), 0);
    EXPECT_EQ(tui::lastKey(), 0);
    EXPECT_FALSE(call("PRZERWANIE", {""}).asBool());

    // A waiting Esc asks; "Tak" stops, "Nie" goes on.
    tui::putKey(key::Esc);
    keys("\"t\"");
    EXPECT_TRUE(call("PRZERWANIE", {""}).asBool());
    tui::putKey(key::Esc);
    keys("ENTER");  // the question starts on "Nie"
    EXPECT_FALSE(call("PRZERWANIE", {""}).asBool());

    tui::putKey('a');
    tui::putKey('b');
    call("CLEAR_KEYBOARD");
    EXPECT_EQ(tui::lastKey(), 'b');
    EXPECT_FALSE(tui::keysPending());
}

}  // namespace
