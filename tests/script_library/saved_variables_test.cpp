// READ_MEM, WRITE_MEM and FMEMORXPF: one variable of a saved-variables file
// with the script variables carried across, and damaged files refused whole.

#include "fixture.h"

#include "rt/memfile.h"

namespace {

// Fixture for the saved-variables tests: one helper writes a file with known contents, the other
// reads a file back as a map, so a test can check what a call left on disk as well as what it
// returned.
class SavedVariables : public ConsoleTest {
protected:
    // Writes five variables covering number, text, logical and date. The size checks in the write
    // tests count on exactly five, four of them starting with "inst_".
    void makeFile(const std::string& name) {
        rt::writeSavedVariablesFile(host(name), {{"inst_nr", rt::Value(7)},
                                                 {"inst_nazwa", rt::Value("Zelvin")},
                                                 {"inst_ok", rt::Value(true)},
                                                 {"inst_data", rt::Value(rt::Date::fromYmd(2020, 1, 1))},
                                                 {"other", rt::Value("x")}});
    }
    // Keyed by lower-case name, so names differing only in case would fall into one entry, the
    // last one read winning.
    std::map<std::string, rt::Value> stored(const std::string& name) {
        std::map<std::string, rt::Value> m;
        // Names are stored as the variables table keeps them; compare in lower case.
        for (auto& sv : rt::readSavedVariablesFile(host(name))) m[rt::lower852(sv.name)] = sv.value;
        return m;
    }
};

// The expected names fit one rule: the first dot of the whole string decides. If "mem" follows it,
// in any case, everything from that dot on becomes ".xpf". So "x.memo" changes, while "a.b.mem"
// and "..\x.mem" do not, as something else follows their first dot.
TEST_F(SavedVariables, MemFileNames) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"wersja.mem", "wersja.xpf"}, {"WERSJA.MEM", "WERSJA.xpf"},
                 {"x.memo", "x.xpf"},          {"a.b.mem", "a.b.mem"},
                 {"..\\x.mem", "..\\x.mem"},   {".mem", ".xpf"},
                 {"wersja", "wersja"},         {"C:\\TOR\\EXE\\w.Mem", "C:\\TOR\\EXE\\w.xpf"}};
    for (const Case& c : cases) EXPECT_EQ(call("FMEMORXPF", {c.in}).asText(), c.out) << c.in;
}

TEST_F(SavedVariables, ReadKeepsTheScriptVariables) {
    makeFile("wersja.xpf");
    rt::vars().declarePublic("u_zm1", rt::Value("przed"));
    rt::vars().declarePrivate("u_moja", rt::Value(3));
    rt::vars().declarePublic("inna", rt::Value(1));

    rt::Value v = call("READ_MEM", {"wersja.xpf", "inst_nr"});
    EXPECT_TRUE(v.isNumber());
    EXPECT_EQ(v.asNum(), 7);
    EXPECT_EQ(rt::vars().get("u_zm1").asText(), "przed");
    EXPECT_EQ(rt::vars().get("u_moja").asNum(), 3);
    EXPECT_EQ(rt::vars().get("u_zmF").asText(), "");  // every script variable exists afterwards
    EXPECT_EQ(rt::vars().find("inst_nr"), nullptr);   // nothing of the file stays
    EXPECT_EQ(rt::vars().find("inna"), nullptr);      // only the script variables are carried
    EXPECT_FALSE(exists("tor_tmp.xpf"));

    // The second argument is an expression, evaluated while the file's variables are loaded, not
    // just a name to look up.
    EXPECT_EQ(call("READ_MEM", {"wersja.xpf", "inst_nazwa + \"!\""}).asText(), "Zelvin!");
    EXPECT_EQ(call("READ_MEM", {"wersja.xpf", "brak"}).asText(), "");  // no such variable

    // A missing file and a damaged one change nothing at all.
    rt::vars().declarePublic("inna", rt::Value(1));
    // The successful reads above dropped "inna", so it is declared again: its survival shows that
    // a failed read stops before it clears anything.
    EXPECT_EQ(call("READ_MEM", {"brak.xpf", "inst_nr"}).asText(), "");
    std::string good = readFile("wersja.xpf");
    // The half file starts out valid, so a reader that set variables as it went would be caught
    // here; the other two are plain garbage and an empty file.
    for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("garbage"), std::string()}) {
        writeFile("zly.xpf", bad);
        EXPECT_EQ(call("READ_MEM", {"zly.xpf", "inst_nr"}).asText(), "");
        EXPECT_EQ(rt::vars().get("inna").asNum(), 1);
    }
}

// The type a variable already has in the file decides how the text is converted; a name new to the
// file is stored as text, so "42" stays "42".
TEST_F(SavedVariables, WriteConvertsByTheStoredType) {
    struct Case {
        const char* name;
        const char* text;
        rt::Value want;
    } cases[] = {
        {"inst_data", "20240131", rt::Value(rt::Date::fromYmd(2024, 1, 31))},
        {"inst_data", "2024013", rt::Value(rt::Date{})},
        {"inst_nr", "abc", rt::Value(0)},
        {"inst_nr", "12.5x", rt::Value(12.5)},
        {"inst_ok", "true", rt::Value(false)},
        {"inst_ok", ".t.", rt::Value(true)},
        {"inst_ok", " .T.", rt::Value(false)},
        {"inst_nazwa", "Nowa", rt::Value("Nowa")},
        {"nowa_zm", "42", rt::Value("42")},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, since the call before has changed the file.
        makeFile("w.xpf");
        rt::vars().declarePublic("u_zm2", rt::Value(5));
        call("WRITE_MEM", {"w.xpf", c.name, c.text});
        auto m = stored("w.xpf");
        // Must come before m[c.name], which would insert a missing name and upset the size checked
        // next.
        ASSERT_TRUE(m.count(c.name)) << c.name << " " << c.text;
        EXPECT_TRUE(m[c.name].identical(c.want)) << c.name << " " << c.text;
        EXPECT_EQ(m.size(), std::string(c.name) == "nowa_zm" ? 6u : 5u);
        EXPECT_FALSE(m.count("pzmienna") || m.count("pszablon"));
        EXPECT_EQ(rt::vars().get("u_zm2").asNum(), 5);
    }
}

TEST_F(SavedVariables, WriteWithAPatternAndBadFiles) {
    makeFile("w.xpf");
    call("WRITE_MEM", {"w.xpf", "inst_nr", "9", "inst_*"});
    auto m = stored("w.xpf");
    // "inst_*" keeps the four inst_ variables and drops "other" from the file.
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(m["inst_nr"].asNum(), 9);
    EXPECT_FALSE(m.count("other"));

    makeFile("w.xpf");
    call("WRITE_MEM", {"w.xpf", "inst_nr", "9", "p*"});
    m = stored("w.xpf");
    EXPECT_EQ(m["pzmienna"].asText(), "inst_nr");  // the working variables match the pattern
    EXPECT_EQ(m["pszablon"].asText(), "p*");

    call("WRITE_MEM", {"brak.xpf", "inst_nr", "1"});
    EXPECT_FALSE(exists("brak.xpf"));
    writeFile("zly.xpf", "garbage");
    call("WRITE_MEM", {"zly.xpf", "inst_nr", "1"});
    EXPECT_EQ(readFile("zly.xpf"), "garbage");  // a damaged file is left as it is
}

}  // namespace
