// The built program itself, headless: it starts on a data set, runs a
// parameter screen from the menu's quick entry, saves, and ends when the
// user leaves.  Skipped when the program has not been built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_data/demo_data.h"
#include "rt/codepage.h"
#include "rt/memfile.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, StartsChangesAParameterKeepsItAndEnds) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_program_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(family::makeDemo((dir / "root").string()), "");
    {
        std::ofstream k(dir / "keys.txt");
        k << "\"PAR_PODAT\" ENTER\n"
             "RIGHT ENTER ENTER*11\n"  // option 1 to "after asking", the rest as they are
             "SNAP\n"
             "ESC LEFT ENTER\n";       // leave the menu, answer yes
    }
    // The key script bounds the run; the time limit only guards the test.
    std::string cmd = "timeout 60 '" + program.string() + "' --root '" + (dir / "root").string() + "' --keys '" +
                      (dir / "keys.txt").string() + "' --screen '" + (dir / "screen.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(dir / "screen.txt");
    std::stringstream screen;
    screen << in.rdbuf();
    EXPECT_NE(screen.str().find("System TORVELA - vevevez"), std::string::npos);

    const fs::path plt = dir / "root" / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt";
    ASSERT_TRUE(fs::exists(plt));
    bool found = false;
    for (const auto& v : rt::readSavedVariablesFile(plt.string())) {
        if (rt::upper852(v.name) == "PL_SPOSOB") {
            found = true;
            EXPECT_EQ(v.value.asNum(), 2);
        }
    }
    EXPECT_TRUE(found);
    fs::remove_all(dir);
}

// The command line as a user types it: relative paths are taken from the
// directory the program was started in, and what stops the start says why
// in Polish with a status that is not 0.
TEST(VevevezProgram, CommandLineFromTheStartingDirectory) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_cmdline_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pusty");
    ASSERT_EQ(family::makeDemo((dir / "root").string()), "");
    std::ofstream(dir / "keys.txt") << "ESC LEFT ENTER\n";
    struct Case { const char* args; int status; const char* says; };
    const Case cases[] = {
        {"--root root --keys keys.txt --screen screen.txt", 0, ""},
        {"--root root --kolor", 2, "Nieznana opcja: --kolor"},
        {"--root", 2, "Brak wartości opcji --root"},
        {"--root root --keys brak.txt --screen screen.txt", 2, "Brak pliku skryptu klawiszy: "},
        {"--root root --keys keys.txt --screen nie_ma/screen.txt", 2, "Brak katalogu pliku ekranu: "},
        {"--root root --keys keys.txt --screen pusty", 2, "W miejscu pliku ekranu jest katalog: "},
        {"--root pusty", 1, "VOVOR.INI"},
        {"--root nie_ma_takiego", 1, "Brak katalogu danych"},
    };
    for (const auto& c : cases) {
        std::string cmd = "cd '" + dir.string() + "' && timeout 60 '" + program.string() + "' " + c.args +
                          " 2>err.txt </dev/null";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
        std::ifstream in(dir / "err.txt");
        std::stringstream err;
        err << in.rdbuf();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.args << ": " << err.str();
    }
    EXPECT_TRUE(fs::exists(dir / "screen.txt")) << "the screen file lands where the program was started";
    fs::remove_all(dir);
}

// The enterprise and the plant are looked up in PRZEDS and ZAKLAD: a table
// that cannot be read is named as damaged, with what to do, not taken for
// one without the record.
TEST(VevevezProgram, ADamagedEnterpriseOrPlantTableIsNamedAtTheStart) {
    const fs::path program = fs::path(TORVELA_BINARY_DIR) / "apps" / "vevevez" / "vevevez";
    if (!fs::exists(program)) GTEST_SKIP() << "vevevez is not built";
    const fs::path dir = fs::temp_directory_path() / ("vevevez_plant_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_EQ(family::makeDemo((dir / "root").string()), "");
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    auto write = [](const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary | std::ios::trunc) << b; };
    auto rd16 = [](const std::string& b, size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
    };
    auto put16 = [](std::string b, size_t at, size_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
        return b;
    };
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> damage;
    } damages[] = {
        {"cut inside its records", [&](const std::string& g) { return g.substr(0, rd16(g, 8) + rd16(g, 10) / 2); }},
        {"its header length 7 too long", [&](const std::string& g) { return put16(g, 8, rd16(g, 8) + 7); }},
        {"its record length a byte short", [&](const std::string& g) { return put16(g, 10, rd16(g, 10) - 1); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const char* table : {"PRZEDS", "ZAKLAD"}) {
        const fs::path file = dir / "root" / "VOVOR" / (std::string(table) + ".DBF");
        const std::string good = read(file);
        for (const auto& d : damages) {
            SCOPED_TRACE(std::string(table) + ": " + d.what);
            write(file, d.damage(good));
            const std::string cmd = "timeout 60 '" + program.string() + "' --root '" + (dir / "root").string() +
                                    "' 2>'" + (dir / "err.txt").string() + "' </dev/null";
            const int status = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            const std::string err = read(dir / "err.txt");
            EXPECT_NE(err.find("Baza C:\\VOVOR\\" + std::string(table) + ".DBF jest uszkodzona"), std::string::npos) << err;
            EXPECT_NE(err.find("trzeba ją odtworzyć z kopii zapasowej"), std::string::npos) << err;
            EXPECT_EQ(err.find("Brak "), std::string::npos) << err;
        }
        write(file, good);
    }
    fs::remove_all(dir);
}

}  // namespace
