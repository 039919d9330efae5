// The script reader, the scrambled form and the encoder.

#include <gtest/gtest.h>

#include "fixture.h"
#include "installer/script.h"
#include "script_library/byte_codec.h"

namespace {

// Drops the line numbers, so the cases compare text alone; LineNumbersCountEveryFileLine checks
// the numbers.
std::vector<std::string> texts(const installer::ScriptLines& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
}

// The bytes are given in plain form only; the test derives the scrambled form from them, so one
// expected list serves both readings.
struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ScriptReader, SignificantLines) {
    const std::string longLine(5000, 'x');
    // Sizes are chosen around a 4096-byte boundary: 4095 letters and the CR fill it exactly,
    // leaving the LF as the first byte after it.
    const ReaderCase cases[] = {
        {"empty file", "", {}},
        {"comment, blank and commented blank lines", "; note\r\n   \r\n \t ; only a note\r\n[copy]\r\n", {"[copy]"}},
        {"text before a comment", "[copy]    ; the files\r\na|b\r\n", {"[copy]", "a|b"}},
        {"last line without CR LF", "[wer]\r\n  x=y ; z", {"[wer]", "x=y"}},
        {"last line only a comment", "[wer]\r\n;end", {"[wer]"}},
        {"lone CR and LF are ordinary", "a\nb\rc\r\nd", {"a\nb\rc", "d"}},
        {"a line longer than a chunk", longLine + "\r\nnext", {longLine, "next"}},
        {"CR LF split across chunks", std::string(4095, 'a') + "\r\nb", {std::string(4095, 'a'), "b"}},
        // A long stretch of blank text is not the end of the script.
        {"blank text longer than a chunk", "[copy]\r\n" + std::string(9000, ' ') + "\r\nlast", {"[copy]", "last"}},
    };
    for (const auto& c : cases) {
        // The second argument says whether the bytes are plain; with false the reader has to undo
        // the complement itself.
        EXPECT_EQ(texts(installer::readAllLines(c.bytes, true)), c.lines) << c.name;
        EXPECT_EQ(texts(installer::readAllLines(script_library::complementBytes(c.bytes), false)), c.lines)
            << c.name << " scrambled";
    }
}

TEST(ScriptReader, LineNumbersCountEveryFileLine) {
    auto lines = installer::readAllLines("; head\r\n\r\n[copy]\r\n  \r\na|b ; x\r\n", true);
    // Five lines in the input, two kept: the comment, the empty line and the blank one are dropped
    // but still counted, hence 3 and 5.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[1].line, 5);
}

TEST(ScriptReader, PlainScriptReadAsScrambledIsNoSection) {
    // Complemented, CR LF (0D 0A) becomes F2 F5, so no line end is found and the whole input comes
    // back as one unreadable line.
    auto lines = installer::readAllLines("[copy]\r\na|b\r\n", false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text, "[copy]");
}

TEST_F(InstallerTest, EncoderRoundTripsAndKeepsLength) {
    std::string plain;
    // 7 and 256 share no factor, so every 256 bytes in a row hold each byte value once, CR, LF and
    // zero among them.
    for (int i = 0; i < 9000; ++i) plain += static_cast<char>(i * 7);
    write("C:\\SUPP\\update.ini", plain);
    ASSERT_TRUE(installer::scrambleFile("update.ini", "update.dat"));
    std::string scrambled = read("C:\\SUPP\\update.dat");
    ASSERT_EQ(scrambled.size(), plain.size());
    // Byte 1 of the input is 1 * 7, and its complement is 255 - 7 = 248.
    EXPECT_EQ(static_cast<unsigned char>(scrambled[1]), 255 - 7);
    // The complement is its own inverse, so the same call also unscrambles.
    ASSERT_TRUE(installer::scrambleFile("update.dat", "again.ini"));
    EXPECT_EQ(read("C:\\SUPP\\again.ini"), plain);

    write("C:\\SUPP\\empty.ini", "");
    ASSERT_TRUE(installer::scrambleFile("empty.ini", "empty.dat"));
    EXPECT_TRUE(exists("C:\\SUPP\\empty.dat"));
    EXPECT_EQ(read("C:\\SUPP\\empty.dat"), "");

    // A missing input must fail before the output is created.
    EXPECT_FALSE(installer::scrambleFile("missing.ini", "out.dat"));
    EXPECT_FALSE(exists("C:\\SUPP\\out.dat"));
}

// Scrambling a script onto itself would empty it before it is read.
TEST_F(InstallerTest, EncoderLeavesAScriptNamedAsItsOwnOutputAlone) {
    write("C:\\SUPP\\update.ini", "[wer]\r\n");
    fs::create_hard_link("update.ini", "other.ini");
    // The same name, another letter case, a path through the parent and a hard link all reach one
    // file. The hard link shares no name with it, so comparing paths alone would not catch it.
    for (const char* out : {"update.ini", "UPDATE.INI", "..\\SUPP\\update.ini", "other.ini"}) {
        EXPECT_FALSE(installer::scrambleFile("update.ini", out)) << out;
        EXPECT_EQ(read("C:\\SUPP\\update.ini"), "[wer]\r\n") << out;
    }
}

TEST_F(InstallerTest, EncoderTakesNoDirectoryForItsInput) {
    fs::create_directories("dir.ini");
    write("C:\\SUPP\\update.dat", "old");
    // The old output must survive, so the input has to be refused before the output is opened for
    // writing.
    EXPECT_FALSE(installer::scrambleFile("dir.ini", "update.dat"));
    EXPECT_EQ(read("C:\\SUPP\\update.dat"), "old");
}

// A full disk that shows only when the last chunk is flushed.
TEST_F(InstallerTest, EncoderReportsAFullDiskAtTheEnd) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    write("C:\\SUPP\\update.ini", "[wer]\r\n");
    // Writes to /dev/full fail with "no space left"; seven bytes can sit in a stream's buffer, so
    // the error may appear only at the flush.
    fs::create_symlink("/dev/full", "full.dat");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(installer::scrambleFile("update.ini", "full.dat"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Brak miejsca na dysku\n");
}

}  // namespace
