// The built program itself, headless: it starts on a data set, runs a
// parameter screen from the menu's quick entry, saves, and ends when the
// user leaves.  Skipped when the program has not been built.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "demo_data/demo_data.h"
#include "program_run.h"
#include "rt/codepage.h"
#include "rt/memfile.h"
#include "support/answers.h"

namespace {

namespace fs = std::filesystem;

TEST(VevevezProgram, StartsChangesAParameterKeepsItAndEnds) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_program");
    ASSERT_EQ(p.error(), "");
    // The parameter screen: option 1 to "after asking", the rest as they
    // are (Enter from option to option saves after the last); then leave.
    const int status = p.run("\"PAR_PODAT\" ENTER\n" + support::answer("Parametry wydruku deklaracji", "RIGHT", 1) +
                             support::answer("Parametry wydruku deklaracji", "ENTER") + e2e::leaveFromTheMenuAnswers());
    EXPECT_EQ(status, 0) << p.screen();
    EXPECT_NE(p.screen().find("System TORVELA - vevevez"), std::string::npos);

    const fs::path plt = p.root() / "VOVOR" / "PRZEDS" / "0001" / "SPEC" / "vevevez.plt";
    ASSERT_TRUE(fs::exists(plt));
    bool found = false;
    for (const auto& v : rt::readSavedVariablesFile(plt.string())) {
        if (rt::upper852(v.name) == "PL_SPOSOB") {
            found = true;
            EXPECT_EQ(v.value.asNum(), 2);
        }
    }
    EXPECT_TRUE(found);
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
    std::ofstream(dir / "keys.txt") << e2e::leaveFromTheMenuAnswers();
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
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
        std::string cmd =
            "cd '" + dir.string() + "' && timeout 60 '" + program.string() + "' " + c.args + " 2>err.txt </dev/null";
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
    using e2e::put16;
    using e2e::rd16;
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_plant");
    ASSERT_EQ(p.error(), "");
    const fs::path errFile = p.root().parent_path() / "err.txt";
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
    } damages[] = {
        {"cut inside its records", [](std::string g) { return g.substr(0, rd16(g, 8) + rd16(g, 10) / 2); }},
        {"its header length 7 too long",
         [](std::string g) {
             put16(g, 8, rd16(g, 8) + 7);
             return g;
         }},
        {"its record length a byte short",
         [](std::string g) {
             put16(g, 10, rd16(g, 10) - 1);
             return g;
         }},
        {"empty", [](std::string) { return std::string(); }},
    };
    // The enterprises in the system directory, each one's plants in its
    // folder.
    const struct {
        std::string table;  // below C:\VOVOR\, as the message names it
        fs::path file;
    } tables[] = {{"PRZEDS", p.root() / "VOVOR" / "PRZEDS.DBF"},
                  {"PRZEDS\\0001\\ZAKLAD", p.root() / "VOVOR" / "PRZEDS" / "0001" / "ZAKLAD.DBF"}};
    for (const auto& [table, file] : tables) {
        const std::string good = e2e::readAll(file);
        for (const auto& d : damages) {
            SCOPED_TRACE(table + ": " + d.what);
            e2e::writeAll(file, d.damage(good));
            // Started as a user starts it: no key script, no screen file.
            const std::string cmd = "timeout 60 '" + e2e::ProgramRun::program().string() + "' --root '" +
                                    p.root().string() + "' 2>'" + errFile.string() + "' </dev/null";
            const int status = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            const std::string err = e2e::readAll(errFile);
            EXPECT_NE(err.find("Baza C:\\VOVOR\\" + table + ".DBF jest uszkodzona"), std::string::npos) << err;
            EXPECT_NE(err.find("trzeba ją odtworzyć z kopii zapasowej"), std::string::npos) << err;
            EXPECT_EQ(err.find("Brak "), std::string::npos) << err;
        }
        e2e::writeAll(file, good);
    }
}

// Each enterprise keeps its plants in its own folder.  A data set laid out
// before (every enterprise's plants in one ZAKLAD.DBF of the system
// directory, none in the folder) is refused at the start with where the
// table is, where it must be and what to do; done so, the program starts.
TEST(VevevezProgram, PlantsKeptInTheSystemDirectoryAreToldAtTheStart) {
    if (!e2e::ProgramRun::built()) GTEST_SKIP() << "vevevez is not built";
    e2e::ProgramRun p("vevevez_old_plants");
    ASSERT_EQ(p.error(), "");
    const fs::path vovor = p.root() / "VOVOR";
    const fs::path own = vovor / "PRZEDS" / "0001" / "ZAKLAD.DBF";
    const std::string first = e2e::readAll(own), second = e2e::readAll(vovor / "PRZEDS" / "0002" / "ZAKLAD.DBF");
    // Both tables of one structure: the first's header, counting the
    // records of both, then the records of each.
    const size_t head = e2e::rd16(first, 8), size = e2e::rd16(first, 10);
    const size_t n1 = (first.size() - head) / size, n2 = (second.size() - head) / size;
    std::string joined = first.substr(0, head + n1 * size) + second.substr(head, n2 * size) + "\x1a";
    e2e::put16(joined, 4, static_cast<unsigned>(n1 + n2));
    e2e::writeAll(vovor / "ZAKLAD.DBF", joined);
    for (const char* e : {"0001", "0002"})
        for (const char* f : {"ZAKLAD.DBF", "ZAKLAD.NTX"}) fs::remove(vovor / "PRZEDS" / e / f);

    const fs::path errFile = p.root().parent_path() / "err.txt";
    const std::string cmd = "timeout 60 '" + e2e::ProgramRun::program().string() + "' --root '" + p.root().string() +
                            "' 2>'" + errFile.string() + "' </dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = e2e::readAll(errFile);
    EXPECT_NE(err.find("Tabela zakładów ZAKLAD.DBF jest w katalogu systemu C:\\VOVOR\\, a musi być w katalogu "
                       "przedsiębiorstwa C:\\VOVOR\\PRZEDS\\0001\\: należy skopiować zakłady przedsiębiorstwa 0001 "
                       "do C:\\VOVOR\\PRZEDS\\0001\\ZAKLAD.DBF"),
              std::string::npos)
        << err;
    EXPECT_TRUE(fs::exists(vovor / "ZAKLAD.DBF")) << "the refusal changes nothing";
    EXPECT_FALSE(fs::exists(own));

    // The enterprise's plants copied into its folder, as the message says
    // (the old table left where it is): the program starts.
    e2e::writeAll(own, first);
    EXPECT_EQ(p.run(e2e::leaveFromTheMenuAnswers()), 0) << p.screen();
    EXPECT_NE(p.screen().find("System TORVELA - vevevez"), std::string::npos) << p.screen();
}

}  // namespace
