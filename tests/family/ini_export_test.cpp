// The family's INI writer, export folders and the transfer order's amount:
// what the proof's export and transfer rely on.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "family/export_folder.h"
#include "family/ini_writer.h"
#include "family/screen/transfer_order.h"
#include "family/text_helpers.h"
#include "rt/path.h"
#include "rt/vars.h"

namespace fs = std::filesystem;

namespace {

class IniWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ini_writer_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        rt::paths().mapDrive('E', dir_.string());
    }
    void TearDown() override {
        family::destroyIniFile();
        rt::paths().unmapDrive('E');
        fs::remove_all(dir_);
    }
    std::string read(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(IniWriterTest, ValuesInTheWritersForms) {
    family::createIniFile("E:\\PIT4.ini");
    family::writeIni("Pola", "P_1", rt::Value("526-025-02-74"));
    family::writeIni("Pola", "P_2", rt::Value(0));
    family::writeIni("Pola", "P_3", rt::Value(1234.0));
    family::writeIni("Pola", "P_4", rt::Value(12.5));
    family::writeIni("Pola", "P_5", rt::Value(true));
    family::writeIni("Pola", "P_6", rt::Value(rt::Date::fromYmd(2022, 12, 1)));
    family::writeIni("Pola", "P_7", rt::Value());
    family::writeIni("Pola", "P_8", rt::Value("X`elazna 5 & Syn"));
    ASSERT_TRUE(family::updateIniFile());
    EXPECT_EQ(read("PIT4.ini"),
              "[Pola]\r\nP_1=526-025-02-74\r\nP_2=0\r\nP_3=1234\r\nP_4=12.50\r\nP_5=T\r\nP_6=20221201\r\nP_7=\r\n"
              "P_8=\xC5\xBB"
              "elazna 5 & Syn\r\n");
}

// The file is read by another program: a control byte a table's field
// holds (ESC, BEL, FF, DEL, a line end) is written as a blank, as the text
// prints write it, so that it neither acts on that program nor splits a
// key.
TEST_F(IniWriterTest, EveryControlByteOfATextIsABlank) {
    family::createIniFile("E:\\PIT4.ini");
    family::writeIni("Pola", "P_6", rt::Value(std::string("War\x1b@szawa")));
    family::writeIni("Pola", "P_7", rt::Value(std::string("X`elazna\x07\x0c 5\x7f")));
    family::writeIni("Pola", "P_53", rt::Value(std::string("Urza`d\r\nSkarbowy\x01\x1f")));
    ASSERT_TRUE(family::updateIniFile());
    EXPECT_EQ(read("PIT4.ini"),
              "[Pola]\r\nP_6=War @szawa\r\nP_7=\xC5\xBB"
              "elazna   5 \r\nP_53=Urz\xC4\x85"
              "d  Skarbowy  \r\n");
}

TEST_F(IniWriterTest, AFileThatCannotBeWrittenIsToldAndLeavesNothing) {
    // The target's folder is not there: nothing is made under that name.
    family::createIniFile("E:\\BRAK\\PIT4.ini");
    family::writeIni("Deklaracja", "wzor", rt::Value("1"));
    rt::Status st = family::updateIniFile();
    EXPECT_FALSE(st);
    EXPECT_FALSE(st.message().empty());
    EXPECT_FALSE(fs::exists(dir_ / "BRAK"));
    // Without an image there is nothing to write, and that is told too.
    family::destroyIniFile();
    EXPECT_FALSE(family::updateIniFile());
}

TEST_F(IniWriterTest, TheExportFolderOfAMonth) {
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("_path_vovor", "E:\\FIRMA");
    EXPECT_EQ(family::intExportPath(rt::Date::fromYmd(2022, 3, 1)), "E:\\FIRMA\\EKSPORT\\2022\\03\\");
    EXPECT_TRUE(family::makePath("E:\\FIRMA\\EKSPORT\\2022\\03\\"));
    EXPECT_TRUE(fs::is_directory(dir_ / "FIRMA" / "EKSPORT" / "2022" / "03"));
    // A file in the way: the folder cannot be made.
    std::ofstream(dir_ / "PLIK") << "x";
    EXPECT_FALSE(family::makePath("E:\\PLIK\\2022\\"));
}

TEST(FamilyTexts, StrZerAndTheTransfersAmount) {
    EXPECT_EQ(family::zeroPadded(3, 2), "03");
    EXPECT_EQ(family::zeroPadded(12, 2), "12");
    EXPECT_EQ(family::zeroPadded(123, 2), "123");
    EXPECT_EQ(family::zeroPadded(-5, 3), "-05");
    struct Case {
        const char* amount;
        int form;
        const char* text;
    } cases[] = {
        {"917.00", 1, "917 zl` 00 gr"},
        {"1230.56", 1, "1230 zl` 56 gr"},
        {"1230.56", 2, "1230.56"},
        {"1230.56", 3, "1230,56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(family::screen::transferAmountText(rt::Money::parse(c.amount), c.form), c.text) << c.amount;
}

}  // namespace
