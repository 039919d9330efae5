// The smaller pieces around the taxpayer screen: the picker's address
// preview, the social-insurance flags, the tax-office entry and the
// foreign-country hint.  The dialogs take their keys in a row: what each
// key does in its field is what these tests check.

#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/settings.h"
#include "shell/taxpayer/insurance_flags.h"
#include "taxpayer_fixture.h"
#include "tui/keyboard.h"
#include "tui/keys.h"
#include "tui/ui/screen_port.h"

namespace taxpayertest {
namespace {

// The employee tables open as the family's picker has them.
class WithEmployees : public TaxpayerScreen {
protected:
    void SetUp() override {
        TaxpayerScreen::SetUp();
        ASSERT_TRUE(family::openSet("MAIN | MAIN_2", "SS"));
        main_ = db::areas().find("main");
        main2_ = db::areas().find("main_2");
    }
    // MAIN on an employee, MAIN_2 sought for him as the picker does.
    void onEmployee(const std::string& nr) {
        db::AreaGuard back;
        db::areas().select(main_->area());
        ASSERT_TRUE(main_->seek(rt::Value(nr), false));
        db::areas().select(main2_->area());
        main2_->seek(rt::Value(nr), false);
    }
    static std::string screenRow(int row, int col, size_t width) { return ui::port::rowText(row).substr(col, width); }
    db::Table* main_ = nullptr;
    db::Table* main2_ = nullptr;
};

TEST_F(WithEmployees, ThePreviewShowsTheEmployeeUnderTheBarAndNeverTheOneBefore) {
    call("USTAW_BYLA_RAMA");
    onEmployee("    1");
    int area = db::areas().current();
    call("ADRES_WYP", {6, 0});
    EXPECT_EQ(db::areas().current(), area);
    // The frame: rows 3 to 20, columns 48 to 77.
    EXPECT_NE(ui::port::rowText(3).find(" Miejsce zamieszkania "), std::string::npos);
    EXPECT_NE(ui::port::charAt(20, 48), ' ');
    EXPECT_NE(ui::port::charAt(20, 77), ' ');
    EXPECT_EQ(ui::port::charAt(21, 60), ' ');
    EXPECT_EQ(screenRow(7, 49, 28), family::fitToWidth("Kowalski Jan", 28));
    EXPECT_EQ(rt::trim(screenRow(13, 49, 28)), rt::fromBackquote("Marszal`kowska"));
    EXPECT_EQ(screenRow(19, 49, 6), "00-950");
    // House number at the left, flat number and town at the right edge,
    // under their labels, with blanks between.
    EXPECT_EQ(screenRow(16, 49, 28), "2" + std::string(26, ' ') + "2");
    EXPECT_EQ(screenRow(19, 49, 28), "00-950" + std::string(14, ' ') + "Warszawa");

    // An employee without tax data: his own name, no address of anybody.
    onEmployee("   20");
    call("ADRES_WYP", {6, 0});
    EXPECT_EQ(screenRow(7, 49, 28), family::fitToWidth("Jankowski Adam", 28));
    EXPECT_EQ(rt::trim(screenRow(13, 49, 28)), "");
    EXPECT_EQ(rt::trim(screenRow(19, 49, 28)), "-");

    // A name longer than the row: the initial of the first name.
    store("MAIN", "    2", {{"NAZWISKO", "Brzeczyszczykiewiczowa"}, {"IMIE", "Anna"}});
    store("MAIN", "    3", {{"NAZWISKO", "Brzeczyszczykiewicz"}, {"IMIE", "Anna Maria"}});
    onEmployee("    2");
    call("ADRES_WYP", {6, 0});
    EXPECT_EQ(screenRow(7, 49, 28), family::fitToWidth("Brzeczyszczykiewiczowa Anna", 28));
    onEmployee("    3");
    call("ADRES_WYP", {6, 0});
    EXPECT_EQ(screenRow(7, 49, 28), family::fitToWidth("Brzeczyszczykiewicz A.", 28));
}

// Names with Polish letters in both parts are measured as the row shows
// them, a letter a column: 28 columns whole, 29 with the initial, and the
// initial is the letter, not the base letter of its stored notation.
TEST_F(WithEmployees, ThePreviewMeasuresANameWithPolishLettersAsShown) {
    struct Case {
        const char *surname, *first, *shown;
    };
    const Case cases[] = {
        // 25 columns (30 characters stored): the demo's employee 7.
        {"X`o`l`kiewska-S`cibor", "Grax`yna", "Żółkiewska-Ścibor Grażyna"},
        // 28 columns, the limit.
        {"X`o`l`kiewska-S`cibor", "Mal`gorzata", "Żółkiewska-Ścibor Małgorzata"},
        // 29 columns, one over: the initial, a Polish letter.
        {"X`o`l`kiewska-S`ciborowska", "X`aneta", "Żółkiewska-Ściborowska Ż."},
        {"Brzeczyszczykiewicz", "S`wie`tomira", "Brzeczyszczykiewicz Ś."},
    };
    call("USTAW_BYLA_RAMA");
    for (const Case& c : cases) {
        store("MAIN", "    2", {{"NAZWISKO", c.surname}, {"IMIE", c.first}});
        onEmployee("    2");
        call("ADRES_WYP", {6, 0});
        EXPECT_EQ(screenRow(7, 49, 28), family::fitToWidth(rt::utf8ToCp852(c.shown), 28)) << c.shown;
    }
}

TEST_F(WithEmployees, ThePreviewKeepsItsFrameOnEveryRow) {
    call("USTAW_BYLA_RAMA");
    // A street as long as its field (30 characters, the frame holds 28).
    store("MAIN_2", "    1", {{"ULICA", "Aleja Marszalka J. Pilsudskiego"}});
    onEmployee("    1");
    call("ADRES_WYP", {6, 0});
    const char edge = ui::port::charAt(7, 77);
    EXPECT_NE(edge, ' ');
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(ui::port::charAt(row, 77), edge) << "row " << row;
    EXPECT_EQ(screenRow(13, 49, 28), "Aleja Marszalka J. Pilsudski");
    // The next employee's blanking keeps the edge as well.
    onEmployee("    2");
    call("ADRES_WYP", {6, 0});
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(ui::port::charAt(row, 77), edge) << "row " << row;
}

TEST(InsuranceFlags, StoredFlagsAreReadByPosition) {
    using shell::taxpayer::splitZus;
    auto f = splitZus("?NXT Tekst kolumny osmej");
    EXPECT_EQ(f.partA, "?");
    EXPECT_EQ(f.partB, "N");
    EXPECT_EQ(f.kindChange, " ");  // neither T nor N
    EXPECT_EQ(f.addressChange, "T");
    EXPECT_EQ(f.kinshipChange, " ");
    EXPECT_EQ(f.column8, "Tekst kolumny osmej");
    EXPECT_EQ(splitZus("TT   " + std::string(50, 'x')).column8.size(), 41u);
    EXPECT_EQ(shell::taxpayer::joinZus(splitZus("TNNTN abc")), "TNNTN abc");
}

TEST_F(WithEmployees, TheInsuranceFlagsAreSavedUpperCaseUnderTheRowLock) {
    onEmployee("    1");
    // "x" is refused in the part flags, "?" in the change flags.
    // Without input confirmation a filled field is left by the typing.
    rt::settings().confirm = false;
    // Each refusal says why in a message, closed by the next key.
    keys("\"x\" ENTER \"t\" \"n\" \"Kolumna 8\" ENTER \"II\" ENTER \"01022020\" \"?\" ENTER \"t\" ENTER \"n\"");
    call("DAJ_OKRESY", {5, 5});
    Row r = row("MAIN_2", "    1");
    EXPECT_EQ(r["ZUS"].asText().substr(0, 14), "TNT NKolumna 8");
    EXPECT_EQ(r.text("GR_INW"), "II");
    EXPECT_EQ(r["DATA_INW"].asDate(), ymd(2020, 2, 1));
    EXPECT_TRUE(lockable("MAIN_2", "    1"));
    // Esc changes nothing.
    keys("\"n\" ESC");
    call("DAJ_OKRESY", {5, 5});
    EXPECT_EQ(row("MAIN_2", "    1")["ZUS"].asText().substr(0, 2), "TN");
}

TEST_F(WithEmployees, TheInsuranceDialogKeepsItsFrameAndPutsTheScreenBack) {
    // A column-8 text as long as it may be (41 characters): its field
    // scrolls inside the window instead of running over the frame.
    store("MAIN_2", "    1", {{"ZUS", rt::Value("TNTNT" + std::string(41, 'k'))}});
    onEmployee("    1");
    ui::port::put(10, 0, std::string(80, '#'));  // what the window covers
    const std::string before = tui::screen().textUtf8();
    headless_->setScreenFile(snapFile());
    keys("SNAP ESC");
    call("DAJ_OKRESY", {5, 5});
    // The column-8 row (10) of the window (columns 5 to 74), and the keys
    // that work there in the status line.
    const std::string shot = snaps();
    size_t at = shot.find("=== SNAP 1 ===\n");
    ASSERT_NE(at, std::string::npos) << shot;
    at = shot.find('\n', at) + 1;
    for (int r = 0; r < 10; ++r) at = shot.find('\n', at) + 1;
    const std::string row10 = shot.substr(at, shot.find('\n', at) - at);
    EXPECT_NE(row10.find("Zawartość kolumny 8 części Ib: kkkk"), std::string::npos) << row10;
    EXPECT_NE(row10.find("k│#####"), std::string::npos) << row10;
    EXPECT_NE(shot.find("Ctrl-W-Zapis  Esc-Rezygnacja"), std::string::npos) << shot;
    // Closed, the screen is as it was, the columns right of the window too.
    EXPECT_EQ(tui::screen().textUtf8(), before);
}

TEST_F(TaxpayerScreen, TheInsuranceFlagsAreSavedFromAFormRunThatOnlyReads) {
    // A form run's picker: its tables open for reading only.
    ASSERT_TRUE(family::openSet("MAIN | MAIN_2", "ss"));
    db::Table* main = db::areas().find("main");
    db::Table* main2 = db::areas().find("main_2");
    db::areas().select(main->area());
    ASSERT_TRUE(main->seek(rt::Value("    1"), false));
    db::areas().select(main2->area());
    ASSERT_TRUE(main2->seek(rt::Value("    1"), false));
    rt::settings().confirm = false;
    keys("\"n\" \"t\" \"Kolumna\" CTRL-W");
    call("DAJ_OKRESY", {5, 5});
    EXPECT_EQ(row("MAIN_2", "    1")["ZUS"].asText().substr(0, 2), "NT");
    EXPECT_TRUE(lockable("MAIN_2", "    1"));
    // The run's own view shows what was written.
    EXPECT_EQ(main2->textOr("ZUS").substr(0, 2), "NT");
}

TEST_F(TaxpayerScreen, TheOfficeEditorOffersBanksOnlyWhenTheyAreKept) {
    // The editor itself is the family's; here a stand-in records what it was given.
    std::vector<std::pair<bool, bool>> calls;  // bank choice asked, closure there
    rt::functions().add("EDIT_SKARB", [&](rt::Args& a) -> rt::Value {
        rt::Value* blk = rt::vars().find("_F2_BankBlok");
        calls.emplace_back(a[0].isLogical() && a[0].asBool(), blk && blk->isBlock());
        return rt::Value();
    });
    const std::string kasa = rt::Path::toHost(rt::Path::join(text("_path_spec"), "kasa.dbf"));
    std::filesystem::remove(kasa);
    call("WYBOR_URZ");
    ASSERT_TRUE(family::makeDemo(root_.string()).empty());  // brings the banks back
    call("WYBOR_URZ");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(false, false));
    EXPECT_EQ(calls[1], std::make_pair(true, true));
    EXPECT_FALSE(rt::vars().exists("_F2_BankBlok"));
}

TEST_F(TaxpayerScreen, TheBankChoiceOpensTheBanksOfTheMappedDataSet) {
    // The data set lives under a mapped root (a temporary directory).
    keys("DOWN ENTER");
    rt::Value konto = rt::functions().call("WSKAZ_BANK", {});
    EXPECT_EQ(konto.isText() ? rt::trim(konto.asText()) : "", "62 1020 3017 0000 0123 4567 8901");
}

TEST_F(TaxpayerScreen, AnOfficeTypedWithPolishLettersIsStoredInTheirNotation) {
    // The e-declaration code "12" is refused with the reason; four digits
    // are taken.
    headless_->setScreenFile(snapFile());
    keys("INS \"9\" ENTER \"US ąćęłńóśźżĄĆĘŁŃÓŚŹŻ\" ENTER \"12\" ENTER SNAP ENTER \"1061\" CTRL-W ESC");
    call("EDIT_SKARB", {false});
    EXPECT_NE(snaps().find("Kod urzędu w e-deklaracjach ma cztery cyfry"), std::string::npos) << snaps();
    ASSERT_TRUE(family::openSet("SKARBOWY", "s"));
    db::Table& t = *db::areas().find("skarbowy");
    std::string name, code;
    for (t.goTop(); !t.eof(); t.skip(1))
        if (rt::trim(t.textOr("SKARBOWY")) == "9") {
            name = rt::trim(t.textOr("NAZWA"));
            code = t.textOr("KOD_URZEDU");
        }
    family::closeSet("SKARBOWY");
    EXPECT_EQ(name, "US a`c`e`l`n`o`s`z`x`A`C`E`L`N`O`S`Z`X`");
    EXPECT_EQ(code, "1061");
}

// The tax offices as the table holds them: code and name, deleted rows left out.
std::vector<std::pair<std::string, std::string>> offices() {
    std::vector<std::pair<std::string, std::string>> out;
    EXPECT_TRUE(family::openSet("SKARBOWY", "s"));
    db::Table& t = *db::areas().find("skarbowy");
    for (t.goTop(); !t.eof(); t.skip(1))
        if (!t.deleted()) out.emplace_back(rt::trim(t.textOr("SKARBOWY")), rt::trim(t.textOr("NAZWA")));
    family::closeSet("SKARBOWY");
    return out;
}

TEST_F(TaxpayerScreen, AnOfficeIsSavedOnlyWithItsCodeAndName) {
    const auto before = offices();
    ASSERT_FALSE(before.empty());
    headless_->setScreenFile(snapFile());
    // A new office saved with every field empty: the code is asked for,
    // then the name, the cursor back in each; then it is saved.
    keys(
        "INS CTRL-W SNAP ENTER \"77\" CTRL-W SNAP ENTER \"US Testowy\" CTRL-W "
        // An office's name cleared: refused, and Esc leaves it as it was.
        "HOME ENTER DOWN CTRL-Y CTRL-W SNAP ENTER ESC ESC");
    call("EDIT_SKARB", {false});
    const std::string shown = snaps();
    const size_t code = shown.find("Pole \"Kod urzędu w systemie\" jest puste.");
    const size_t name = shown.find("Pole \"Nazwa\" jest puste.");
    ASSERT_NE(code, std::string::npos) << shown;
    ASSERT_NE(name, std::string::npos) << shown;
    EXPECT_LT(code, name);
    EXPECT_NE(shown.find("Pole \"Nazwa\" jest puste.", name + 1), std::string::npos) << "the cleared name";
    EXPECT_NE(shown.find("Bez kodu i nazwy urząd nie zostanie zapisany."), std::string::npos);

    auto after = offices();
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const auto& [c, n] : after) {
        EXPECT_FALSE(c.empty()) << n;
        EXPECT_FALSE(n.empty()) << c;
    }
    after.erase(std::find(after.begin(), after.end(), std::make_pair(std::string("77"), std::string("US Testowy"))));
    EXPECT_EQ(after, before);
}

// The deletion of an office says how many of the enterprise's employees
// and plants name it (their forms are refused until another is chosen);
// "Nie" keeps it.  The demo: office 1 for 23 employees and the first plant,
// 2 for two employees, 6 for one; then office 3's employee moves to 4 and
// both plants to 3, and office 5's employee to 4 too.
TEST_F(TaxpayerScreen, TheDeletionOfAnOfficeSaysWhoUsesIt) {
    struct Case {
        int row;           // in the editor's list, the offices in code order
        const char* said;  // nullptr: the question alone
    };
    auto ask = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row);
            std::filesystem::remove(snapFile());
            headless_->setScreenFile(snapFile());
            keys(std::string(c.row > 1 ? "DOWN*" + std::to_string(c.row - 1) + " " : "") + "DEL SNAP \"N\" ESC");
            call("EDIT_SKARB", {false});
            const std::string shown = snaps();
            EXPECT_NE(shown.find("Czy usunąć z listy:"), std::string::npos) << shown;
            if (c.said) {
                EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
                EXPECT_NE(shown.find("Ich formularze będą odrzucane, dopóki nie wskażesz innego urzędu."),
                          std::string::npos)
                    << shown;
            } else {
                EXPECT_EQ(shown.find("Urząd wskazano"), std::string::npos) << shown;
            }
        }
    };
    ask({{1, "Urząd wskazano u 23 pracowników i w 1 zakładzie tego przedsiębiorstwa."},
         {2, "Urząd wskazano u 2 pracowników tego przedsiębiorstwa."},
         {6, "Urząd wskazano u 1 pracownika tego przedsiębiorstwa."}});
    auto employeeOf = [](const char* office) {
        std::string nr;
        onRows("MAIN_2", [&](db::Table& t) {
            if (nr.empty() && rt::trim(t.textOr("NR_SKARB")) == office) nr = t.textOr("NR_PRAC");
        });
        return nr;
    };
    store("MAIN_2", employeeOf("3"), {{"NR_SKARB", rt::Value("  4")}});
    store("MAIN_2", employeeOf("5"), {{"NR_SKARB", rt::Value("  4")}});
    onRows("ZAKLAD", [](db::Table& t) {
        ASSERT_TRUE(t.rlock());
        t.put("SKARBOWY", rt::Value("  3"));
        t.commit();
        t.unlock();
    });
    ask({{3, "Urząd wskazano w 2 zakładach tego przedsiębiorstwa."}, {5, nullptr}});
    EXPECT_EQ(offices().size(), 6u);
}

TEST_F(TaxpayerScreen, AForeignCountryCodeAsksForTheForeignDataDialog) {
    for (const char* code : {"PL", "", "  "}) {
        call("SPR_KRAJ", {std::string(code)});
        EXPECT_FALSE(tui::keysPending()) << code;
    }
    call("SPR_KRAJ", {std::string("DE")});
    EXPECT_EQ(tui::nextKey(), tui::key::F4);
    tui::clearKeys();
}

}  // namespace
}  // namespace taxpayertest
