// Choosing the back end from the program's options.

#include <cstdio>
#include <fstream>

#include "fixture.h"
#include "rt/error.h"
#include "tui/keyboard.h"

namespace {

// Drives tui::start with hand-built argument vectors and checks what it leaves in argc and argv,
// which keys it plays back and what the screen file holds. Key scripts are written to disk first,
// because start is given a path. The scope of the session matters: the screen file is read after
// its block has ended.
std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

TEST(Start, TakesItsOptionsOutAndRunsHeadless) {
    std::string keys = writeFile("tui_start_keys.txt", "\"a\" F2\n");
    std::string scr = ::testing::TempDir() + "tui_start_screen.txt";
    std::string keysOpt = "--keys=" + keys;
    std::vector<std::string> words = {"prog", "-katalog", "dir", keysOpt, "--screen", scr, "last"};
    std::vector<char*> argv;
    // The pointers refer into the strings of words, so words must stay unchanged while argv is in
    // use.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    {
        auto session = tui::start(argc, argv.data());
        // Seven words went in; --keys=FILE takes away one and --screen FILE two, so 4 remain.
        ASSERT_EQ(argc, 4);
        EXPECT_STREQ(argv[1], "-katalog");
        EXPECT_STREQ(argv[2], "dir");
        EXPECT_STREQ(argv[3], "last");
        EXPECT_EQ(argv[4], nullptr);
        ASSERT_NE(tui::headless(), nullptr);
        EXPECT_EQ(tui::waitKey(), 'a');
        EXPECT_EQ(tui::waitKey(), -1);
    }
    EXPECT_EQ(tui::headless(), nullptr);  // the session gave the back end back
    std::ifstream in(scr);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "=== EXIT ===");
    std::remove(keys.c_str());
    std::remove(scr.c_str());
}

TEST(Start, BadKeyScriptIsAnErrorNamingTheWord) {
    std::string keys = writeFile("tui_start_bad.txt", "ENTER\nF13\n");
    std::vector<std::string> words = {"prog", "--keys", keys};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = 3;
    try {
        auto session = tui::start(argc, argv.data());
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"F13\""), std::string::npos) << e.what();
    }
    int argc2 = 2;
    // The count of 2 makes --keys the last word, with nothing after it to serve as its file.
    std::vector<char*> argv2 = {words[0].data(), words[1].data(), nullptr};
    EXPECT_THROW((void)tui::start(argc2, argv2.data()), rt::Error);  // --keys without a file
    std::remove(keys.c_str());
}

}  // namespace
