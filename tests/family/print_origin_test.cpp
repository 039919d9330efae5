// The printing origin of official forms: edited in its dialog, kept per
// declaration, and left alone by Esc.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "family/layout_names.h"
#include "family/screen/print_origin.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "screen_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty SPEC directory under a temporary drive C, named by `_path_spec`, so an
// origin kept by one test cannot show up in the next.
class PrintOriginTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir_ = fs::temp_directory_path() / ("origin_test_" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart, but tests within one process share the name,
        // so leftovers go first; a missing directory is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "SPEC");
        rt::paths().mapDrive('C', dir_.string());
        rt::vars().declarePublic("_path_spec") = rt::Value("C:\\SPEC\\");
    }
    void TearDown() override {
        // The variable and the drive mapping live outside the fixture, so both are undone before
        // the directory they lead to is deleted.
        rt::vars().release("_path_spec");
        rt::paths().unmapDrive('C');
        fs::remove_all(dir_);
    }
    // A file that was never written reads as an empty string, so the caller's text search fails
    // instead of throwing.
    std::string readSnaps() const {
        std::ifstream in(dir_ / "snaps.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir_;
};

TEST_F(PrintOriginTest, NothingKeptMeansNoShift) {
    auto o = family::screen::printOrigin("M27");
    EXPECT_EQ(o.xMm, 0);
    EXPECT_EQ(o.yMm, 0);
}

TEST_F(PrintOriginTest, KeptPerDeclaration) {
    ASSERT_TRUE(family::screen::storePrintOrigin("M27", {2.5, -1.5}));
    ASSERT_TRUE(family::screen::storePrintOrigin("M26", {-4, 3}));
    ASSERT_TRUE(family::screen::storePrintOrigin("M27", {1, 1}));  // replaces, never adds
    auto a = family::screen::printOrigin("M27");
    auto b = family::screen::printOrigin("M26");
    EXPECT_DOUBLE_EQ(a.xMm, 1);
    EXPECT_DOUBLE_EQ(a.yMm, 1);
    EXPECT_DOUBLE_EQ(b.xMm, -4);
    EXPECT_DOUBLE_EQ(b.yMm, 3);
}

TEST_F(PrintOriginTest, DialogKeepsWhatIsTypedAndEscKeepsNothing) {
    // No ENTER is needed: each text is five characters, which fills its field and moves on, and
    // filling the second ends the dialog.
    keys("\" 12.5\" \" -3.0\"");
    call("USTAL_PUNKT", {rt::Value("M27")});
    auto o = family::screen::printOrigin("M27");
    EXPECT_DOUBLE_EQ(o.xMm, 12.5);
    EXPECT_DOUBLE_EQ(o.yMm, -3.0);

    // The first field is already filled when Esc comes, yet 12.5 from the earlier call must
    // survive.
    keys("\" 40.0\" ESC");
    call("USTAL_PUNKT", {rt::Value("M27")});
    EXPECT_DOUBLE_EQ(family::screen::printOrigin("M27").xMm, 12.5);
}

TEST_F(PrintOriginTest, AShiftBeyondTheRangeIsRefusedWithTheReason) {
    // 80 mm is refused by the field's check, which says why (the message
    // closed by a key); the user corrects it to 8.
    headless_->setScreenFile((dir_ / "snaps.txt").string());
    // SNAP catches the refusal while it is open, the first ENTER closes it, and the last one
    // leaves the second field as it stands.
    keys("\" 80.0\" SNAP ENTER \"  8.0\" ENTER");
    call("USTAL_PUNKT", {rt::Value("M25")});
    EXPECT_DOUBLE_EQ(family::screen::printOrigin("M25").xMm, 8.0);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_NE(readSnaps().find("Przesunięcie wydruku może wynosić od -50 do 50 mm."), std::string::npos) << readSnaps();
}

TEST_F(PrintOriginTest, TheDialogNamesTheFormAndShowsItsLabelsWhole) {
    // A backtick marks the letter before it as Polish: "wzo`r" must appear as "wzór".
    family::nameLayout("M27", "PIT-11 (wzo`r 27)");
    headless_->setScreenFile((dir_ / "snaps.txt").string());
    keys("SNAP ESC");
    call("USTAL_PUNKT", {rt::Value("M27")});
    const std::string shot = readSnaps();
    EXPECT_NE(shot.find("Punkt początkowy wydruku PIT-11 (wzór 27)"), std::string::npos) << shot;
    // Each label whole, its field after it, the window's frame after both.
    for (const std::string label :
         {"│ Przesunięcie w prawo (mm, -50 do 50): ", "│ Przesunięcie w dół  (mm, -50 do 50): "}) {
        const size_t at = shot.find(label);
        ASSERT_NE(at, std::string::npos) << label << shot;
        // Takes what follows the label up to the end of its screen row, so the next row's field or
        // frame cannot satisfy the checks.
        const std::string rest = shot.substr(at + label.size(), shot.find('\n', at) - at - label.size());
        EXPECT_NE(rest.find("0.0"), std::string::npos) << rest;
        EXPECT_NE(rest.find("│"), std::string::npos) << rest;
    }
    EXPECT_NE(shot.find("Ctrl-W-Zapis  Esc-Rezygnacja"), std::string::npos) << shot;
}

}  // namespace
