// COPYFILE, file attributes and the directory helpers.

#include "fixture.h"

#include <sys/stat.h>
#include <cmath>

#include "script_library/file_attributes.h"
#include "script_library/parts.h"
#include "tui/colour.h"

namespace {

class Files : public ConsoleTest {};

TEST_F(Files, CopyResultsAndTargets) {
    writeFile("empty.bin", "");
    std::string block(16384, 'a');
    // A zero byte inside the data would cut short a copy that treated it as a C string.
    block[100] = '\0';
    writeFile("block.bin", block);
    // Two full blocks and a short rest, so the copy has to loop and then finish on a partial
    // block.
    writeFile("big.bin", block + block + "tail\r\n");
    struct Case {
        const char* from;
        const char* to;
        bool progress;
        int code;
    } cases[] = {
        {"empty.bin", "e.out", true, 0}, {"block.bin", "b.out", true, 0}, {"big.bin", "g.out", false, 0},
        {"BIG.BIN", "g2.out", true, 0},  {"brak.bin", "x.out", true, 2},
    };
    // Taken once before the loop: each copy, with or without the progress window, has to leave the
    // screen as it was.
    std::string before = screenBytes();
    for (const Case& c : cases) {
        EXPECT_EQ(call("COPYFILE", {c.from, c.to, c.progress}).asNum(), c.code) << c.from;
        EXPECT_EQ(screenBytes(), before) << c.from;  // the progress window is gone
        if (c.code == 0) {
            // "BIG.BIN" is found on disk as big.bin. The helper reads by exact name, hence the
            // lower case here.
            EXPECT_EQ(readFile(c.to), readFile(rt::lower852(c.from))) << c.from;
        } else {
            EXPECT_FALSE(exists(c.to));
        }
    }

    // Blank names: the message, a key, 256.
    for (rt::Value name : {rt::Value(""), rt::Value(" \t"), rt::Value(5)}) {
        // One key for each call: the message waits for it, with the bad name as target and then as
        // source. No key left over shows that both messages really came up.
        keys("ENTER");
        EXPECT_EQ(call("COPYFILE", {"big.bin", name, true}).asNum(), 256);
        keys("ENTER");
        EXPECT_EQ(call("COPYFILE", {name, "x.out"}).asNum(), 256);
        EXPECT_EQ(keysLeft(), 0u);
    }

    // A read-only target is overwritten and comes out with normal attributes.
    writeFile("ro.out", "old");
    call("E_SETFATTR", {"ro.out", 7});
    EXPECT_EQ(script_library::fileAttributes(host("ro.out")) & 7, 7);
    EXPECT_EQ(call("COPYFILE", {"block.bin", "ro.out", true}).asNum(), 0);
    EXPECT_EQ(readFile("ro.out"), block);
    // The source's bytes arrive, but the 7 set on the old target (read-only, hidden and system)
    // does not stay.
    EXPECT_EQ(script_library::fileAttributes(host("ro.out")), script_library::kArchive);

    // A target that cannot be made: the system's error number, nothing left.
    int code = static_cast<int>(call("COPYFILE", {"big.bin", "brak\\x.out", false}).asNum());
    // The directory is missing, so the code must differ from success and also from the 256 kept
    // for blank names.
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 256);
    EXPECT_FALSE(exists("brak"));
    // A failed copy may not leave a temporary file behind in the test's directory either.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Files, CopyProgressWindowShowsShortNames) {
    std::string before = tui::screen().save(0, 0, 24, 79);
    // The first name has 25 letters and is cut to 20 places, "..." and its last 17 letters; the
    // second has exactly 20 and stays whole. "Kopiuje " and " do " add 12, which makes the 52
    // cells compared below.
    std::string h = script_library::openCopyWindow("abcdefghijklmnopqrstuvwxy", "12345678901234567890");
    EXPECT_EQ(cells(19, 11, 7), "  0 %  ");
    EXPECT_EQ(cells(19, 18, 52), "Kopiuje ...ijklmnopqrstuvwxy do 12345678901234567890");
    EXPECT_EQ(cells(21, 12, 57), std::string(57, '-'));
    script_library::showCopyProgress(100, 57);
    EXPECT_EQ(cells(19, 11, 7), "100 %  ");
    // The bar starts at column 12 and is 57 cells long, so column 68 is its last cell and takes
    // the bold colour only when the bar is full.
    EXPECT_EQ(attr(21, 68), *tui::parseColourPair(ui::boldString(39)));
    call("ZWIN", {h});
    // Closing the window through its handle must bring back colours as well as characters, hence
    // the saved screen and not just the row texts.
    EXPECT_EQ(tui::screen().save(0, 0, 24, 79), before);
}

TEST_F(Files, AttributeBitsAndChangeTexts) {
    // Bits 1, 2 and 4 name R, H and S; with none of them set, 0 takes all three away. Bit 32 reads
    // "-A", so 39 = 32 + 7 gives "RHS-A". Bits 8 and 16 give no text, and 64 + 2 counts as 2.
    struct Case {
        long long value;
        const char* text;
    } cases[] = {{0, "-R-H-S"}, {1, "R"},      {3, "RH"}, {7, "RHS"}, {32, "-A"},
                 {33, "R-A"},   {39, "RHS-A"}, {8, ""},   {16, ""},   {64 + 2, "H"}};
    for (const Case& c : cases) EXPECT_EQ(script_library::attributeChangeText(c.value), c.text) << c.value;

    writeFile("a.txt", "x");
    std::string h = host("a.txt");
    EXPECT_EQ(script_library::fileAttributes(h), script_library::kArchive);
    EXPECT_EQ(call("E_SETFATTR", {"A.TXT", 39}).asNum(), 0);
    // A new file starts with the archive bit; 39 sets the lower three and clears it, as the "-A"
    // above says.
    EXPECT_EQ(script_library::fileAttributes(h),
              script_library::kReadOnly | script_library::kHidden | script_library::kSystem);
    struct stat st;
    ASSERT_EQ(::stat(h.c_str(), &st), 0);
    // The mask 0222 covers the write bits of owner, group and others, so none of them may write.
    EXPECT_EQ(st.st_mode & 0222, 0u);  // read-only is the write permission
    call("E_SETFATTR", {"a.txt", 0});
    EXPECT_EQ(script_library::fileAttributes(h), 0);  // archive stays cleared
    // A file that does not exist answers 0 as well, so the result does not tell whether anything
    // was changed.
    EXPECT_EQ(call("E_SETFATTR", {"brak.txt", 1}).asNum(), 0);
    // Only the lowest six bits count, of any number.
    call("E_SETFATTR", {"a.txt", -62.0});  // ...000010 in two's complement: hidden
    EXPECT_EQ(script_library::fileAttributes(h), script_library::kHidden);
    // Neither 1e30 nor NaN fits an integer type, and a plain C++ cast of them is undefined. The
    // two calls are checked just for coming back.
    call("E_SETFATTR", {"a.txt", 1e30});
    call("E_SETFATTR", {"a.txt", std::nan("")});
    EXPECT_TRUE(call("E_SETFDATI", {"a.txt", "2020.01.01", "12:00"}).asBool());
}

TEST_F(Files, DirectoriesAndTheCurrentDrive) {
    std::filesystem::create_directories(host("SYS/SUB"));
    std::filesystem::create_directories(host("EMPTY"));
    EXPECT_TRUE(call("ISDIR", {"C:\\sys\\sub"}).asBool());
    EXPECT_FALSE(call("ISDIR", {"C:\\sys\\brak"}).asBool());
    EXPECT_FALSE(call("ISDIR", {"Q:\\x"}).asBool());  // an unmapped drive is no directory
    // Case, outer blanks and a trailing backslash do not change the answer.
    EXPECT_EQ(call("N_ISDIR", {"C:\\SYS"}).asBool(), call("N_ISDIR", {" C:\\SYS\\ "}).asBool());
    EXPECT_TRUE(call("N_ISDIR", {"C:\\EMPTY"}).asBool());  // "." and ".." are listed
    EXPECT_FALSE(call("N_ISDIR", {"C:\\brak"}).asBool());
    EXPECT_TRUE(call("N_ISDIR", {""}).asBool());  // the root of the current drive, which holds SYS

    EXPECT_EQ(call("DISKNAME").asText(), "C");
    // Without an argument the path comes without drive or leading backslash, so the root is the
    // empty text; with true both are added.
    EXPECT_EQ(call("DIRNAME").asText(), "");
    EXPECT_EQ(call("DIRNAME", {true}).asText(), "C:\\");
    // Moves the whole process, and DIRNAME follows it. TearDown leaves this directory again before
    // deleting it.
    std::filesystem::current_path(host("SYS/SUB"));
    EXPECT_EQ(call("DIRNAME").asText(), "SYS\\SUB");
    EXPECT_EQ(call("DIRNAME", {true}).asText(), "C:\\SYS\\SUB");
}

}  // namespace
