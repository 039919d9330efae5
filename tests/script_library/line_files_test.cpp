// The line reader, whole files as lines and back, and the INI lookups.

#include "fixture.h"

#include "script_library/line_files.h"

namespace {

using script_library::LineSettings;

class LineFiles : public ConsoleTest {
protected:
    // Collects message lines over all calls of one test; GoogleTest builds a new object for the
    // next, so it starts empty.
    std::vector<std::string> messages;
    script_library::MessageFn collect() {
        return [this](const std::vector<std::string>& l) {
            for (const auto& s : l) messages.push_back(s);
        };
    }
    // Reads from memory under the name "f", so the line rules are tested without a disk or a drive
    // mapping.
    std::vector<std::string> lines(const std::string& bytes, bool keep, LineSettings s = {}) {
        script_library::MemoryFiles files;
        files.files["f"] = bytes;
        return script_library::fileToLines("f", keep, s, files, collect());
    }
};

TEST_F(LineFiles, ReaderEdgeCases) {
    using V = std::vector<std::string>;
    // std::string with a length of 6 is needed where the text holds a zero byte, as a plain
    // literal would end there. That row shows zero, high and control bytes passing through
    // unchanged.
    struct Case {
        std::string bytes;
        bool keep;
        V want;
    } cases[] = {
        {"a\nb\n", false, {"a", "b"}},
        {"a\nb", false, {"a", "b"}},                       // no final line end
        {"a\r\nb\r\n", false, {"a", "b"}},                 // CR-LF under LF
        {"a\n\n  \nb\n\n\n", false, {"a", "b"}},           // blank lines skipped
        {"a\n\n  \nb\n\n\n", true, {"a", "", "  ", "b"}},  // kept, but none after the last
        {std::string("x\0y\xff\n\x01", 6), false, {std::string("x\0y\xff", 4), "\x01"}},
        {"", true, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.bytes, c.keep), c.want) << c.bytes;

    // A line longer than a block comes out in pieces.
    LineSettings small;
    // The blocks are "abcd", "efgh" and "ij\nk". The first two hold no line end and come out
    // whole; the third is split at its line end.
    small.blockSize = 4;
    EXPECT_EQ(lines("abcdefghij\nk\n", false, small), (V{"abcd", "efgh", "ij", "k"}));
    LineSettings crlf;
    crlf.lineEnd = "\r\n";
    // With CR-LF as the line end a single LF is ordinary text, so "b\nc" stays one line.
    EXPECT_EQ(lines("a\r\nb\nc\r\n", false, crlf), (V{"a", "b\nc"}));
    EXPECT_TRUE(messages.empty());

    // A missing file: the message, state -666, nothing read.
    script_library::MemoryFiles none;
    // This state asks the reader to open the file on the first call. The state and the buffer
    // belong to the caller and carry the reading on from call to call.
    double state = script_library::kReaderNotOpen;
    std::string buffer;
    EXPECT_EQ(script_library::readLine(state, buffer, "brak.txt", {}, none, collect()), "");
    EXPECT_EQ(state, script_library::kReaderFailed);
    EXPECT_EQ(messages, (V{"Na dysku nie znaleziono pliku:", "\"brak.txt\""}));
    // A state made up by the caller reads nothing of anybody's.
    state = 3;
    EXPECT_EQ(script_library::readLine(state, buffer, "brak.txt", {}, none, collect()), "");
    EXPECT_EQ(state, script_library::kReaderAtEnd);
    state = 1e30;
    EXPECT_EQ(script_library::readLine(state, buffer, "brak.txt", {}, none, collect()), "");
}

TEST_F(LineFiles, TheLineLimit) {
    std::string exact, over;
    // Exactly 4096 lines still pass. One more and the whole result is empty, with a message, not a
    // list cut at the limit.
    for (int i = 0; i < 4096; ++i) exact += "l" + std::to_string(i) + "\n";
    over = exact + "last\n";
    EXPECT_EQ(lines(exact, false).size(), 4096u);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(lines(over, false).empty());
    EXPECT_EQ(messages.back(), "Ilos`c` linii w pliku przekracza 4096 !");
}

TEST_F(LineFiles, ByNameWithTheScriptsSettings) {
    // READ_LINE picks up its line end and block size from these two script variables.
    rt::vars().declarePrivate("zn_konca", rt::Value("\r\n"));
    rt::vars().declarePrivate("buff_wlk", rt::Value(8));
    writeFile("plik.txt", "pierwsza linia\r\ndruga\r\n");
    // Passed by reference in each round, as the reader keeps its place in them: -999 starts the
    // reading and -998 is left at the end. Five rounds for three pieces show that reading past the
    // end gives empty text.
    rt::Value we(-999), buf("");
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) {
        rt::Args a;
        a.pushRef(&we);
        a.pushRef(&buf);
        a.push(rt::Value("C:\\PLIK.TXT"));
        got.push_back(call("READ_LINE", a).asText());
    }
    // Eight bytes a block: "pierwsza" holds no line end, so it comes whole.
    EXPECT_EQ(got, (std::vector<std::string>{"pierwsza", " linia", "druga", "", ""}));
    EXPECT_EQ(we.asNum(), -998);

    rt::Value arr = call("FILE2ARRAY", {"plik.txt"});
    // The block of 8 still applies, so two lines give three elements and "druga" is the last.
    ASSERT_EQ(arr.asArray().size(), 3u);
    EXPECT_EQ(arr.asArray()[2].asText(), "druga");

    EXPECT_TRUE(call("ARRAY2FILE", {"out.txt", texts({"a", "b\r\n", ""})}).asBool());
    // Each element gets a line end, but "b\r\n" already has one and gets no second. The empty
    // element becomes an empty line, while an empty array makes a file of no bytes.
    EXPECT_EQ(readFile("out.txt"), "a\r\nb\r\n\r\n");
    EXPECT_TRUE(call("ARRAY2FILE", {"empty.txt", rt::Value::array()}).asBool());
    EXPECT_TRUE(exists("empty.txt"));
    EXPECT_EQ(readFile("empty.txt"), "");

    // A file that cannot be made: the message, false, nothing written.
    keys("ENTER");
    // The ENTER fed above answers the message; no key left shows that it appeared.
    EXPECT_FALSE(call("ARRAY2FILE", {"brak\\out.txt", texts({"a"})}).asBool());
    EXPECT_EQ(keysLeft(), 0u);

    // Positions count from 1. ASCAN accepts "AB" because it begins with "A", while the exact
    // search goes on to the second element.
    EXPECT_EQ(call("ASCAN_EXACT", {texts({"AB", "A"}), "A"}).asNum(), 2);
    EXPECT_EQ(call("ASCAN", {texts({"AB", "A"}), "A"}).asNum(), 1);
}

TEST_F(LineFiles, IniLookups) {
    // The lines hold the awkward cases: text after a section's bracket, a key given twice (the
    // first wins), two "=" signs (the value is what follows the last), and a blank after "=",
    // which stays in the value although blanks round the key do not count.
    std::vector<std::string> ini = {"; komentarz",    "[DEFAULT] ignored", "Dysk = C", "x=a=b",
                                    "klucz=pierwszy", "klucz=drugi",       "[Inna]",   "tylko=tu"};
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"Default", "dysk", true, " C"}, {"[Default]", " X ", true, "b"}, {"Default", "KLUCZ", true, "pierwszy"},
        {"Default", "tylko", false, ""}, {"Inna", "tylko", true, "tu"},   {"Brak", "dysk", false, ""},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(script_library::findIniValue(ini, c.section, c.key, value), c.found) << c.section << c.key;
        // The value is compared only for a key that was found; for the others just the false
        // result is checked.
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.key;
        }
    }

    // CZYTZMSR and XGETENV read "C:\SYS_TOR", whatever directory and
    // extension the name carries.
    std::filesystem::create_directories(host("SYS_TOR"));
    writeFile("SYS_TOR/vovor.INI", "[Default]\r\nSystem=C:\\TOR\\\r\n[Torvela]\r\nPrzeds=0001\r\n");
    EXPECT_EQ(call("XGETENV", {"system"}).asText(), "C:\\TOR\\");
    // Of the long name only "vovor" is used, so the drive, the directory and ".txt" do not matter.
    EXPECT_EQ(call("CZYTZMSR", {"przeds", "Torvela", "D:\\tmp\\vovor.txt"}).asText(), "0001");
    // Without a section the key is not searched for in all of them: przeds stands under Torvela
    // and is not found.
    EXPECT_EQ(call("CZYTZMSR", {"przeds"}).asText(), "");
    EXPECT_EQ(call("CZYTZMSR", {"x", "Default", "brak"}).asText(), "");
    EXPECT_EQ(call("_KAT_INI").asText(), "C:\\SYS_TOR");

    rt::Value value("");
    // Here the lines come as an array and not from a file. The result says whether the key was
    // found, and the value comes back through the fourth argument.
    rt::Args a{rt::Value::array({rt::Value("[Default]"), rt::Value("k=v")}), "Default", "K"};
    a.pushRef(&value);
    EXPECT_TRUE(call("XCZYTPARAM", a).asBool());
    EXPECT_EQ(value.asText(), "v");
}

}  // namespace
