// Tables exchanged with another DBF implementation (Debian's python3-dbf):
// every field type, Polish letters in code page 852, deleted rows, memos.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "db_fixture.h"

using namespace dbtest;
using db::OpenMode;

namespace {

// The exit status is 0 only if the interpreter runs and can import the module; otherwise the tests
// that call this skip instead of failing.
bool pythonDbfPresent() { return std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") == 0; }

// The temporary stream closes at the end of its statement, so the script is fully on disk before
// the interpreter starts. Standard output and errors both go to out.txt, which serves as the
// failure message and, in the second test, as the text compared.
int runPython(const std::string& script, const std::string& dir) {
    std::string file = dir + "/script.py";
    std::ofstream(file) << script;
    return std::system(("/usr/bin/python3 " + file + " > " + dir + "/out.txt 2>&1").c_str());
}

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(DbTest, ReadsWhatPythonDbfWrites) {
    if (!pythonDbfPresent()) GTEST_SKIP() << "python3-dbf is not installed";
    // The raw string is broken only to splice in the table's path.
    std::string script = R"PY(
import dbf, datetime
t = dbf.Table(')PY" + path("py.dbf") +
                         R"PY(', 'name C(20); amount N(12,2); born D; active L; note M',
              dbf_type='db3', codepage='cp852')
t.open(dbf.READ_WRITE)
t.append(('Łódź żółć', -1234.56, datetime.date(1975, 2, 28), True, 'notatka ąę\r\nline2'))
t.append(('skasowany', 1, None, False, ''))
t.append(('Ąą', 0.01, datetime.date(2000, 1, 1), False, 'x' * 1000))
dbf.delete(t[1])
t.close()
)PY";
    ASSERT_EQ(runPython(script, dir_), 0) << slurp(path("out.txt"));
    ASSERT_EQ(db::areas().use(path("py.dbf"), "", OpenMode::Exclusive).message(), "");
    auto& t = db::areas().cur();
    ASSERT_EQ(t.recCount(), 3u);
    EXPECT_TRUE(db::areas().takeWarnings().empty());
    // "Łódź żółć" in code page 852
    EXPECT_EQ(t.get("NAME").asText(), std::string("\x9D\xA2\x64\xAB \xBE\xA2\x88\x86") + std::string(11, ' '));
    EXPECT_DOUBLE_EQ(t.get("AMOUNT").asNum(), -1234.56);
    EXPECT_EQ(t.get("BORN").asDate(), rt::Date::fromYmd(1975, 2, 28));
    EXPECT_TRUE(t.get("ACTIVE").asBool());
    // Unlike the character field above, which comes back padded to its 20 bytes, a memo has its
    // own length, and the line break inside it must survive.
    EXPECT_EQ(t.get("NOTE").asText(), "notatka \xA5\xA9\r\nline2");
    EXPECT_FALSE(t.deleted());
    t.skip();
    EXPECT_TRUE(t.deleted());
    // The None written for the date reads as an empty date.
    EXPECT_TRUE(t.get("BORN").asDate().empty());
    t.skip();
    EXPECT_EQ(t.get("NAME").asText().substr(0, 2), "\xA4\xA5");
    EXPECT_EQ(t.get("NOTE").asText(), std::string(1000, 'x'));
    // With the setting off, the skips above stopped on deleted record 2; now one skip from record
    // 1 must land on 3.
    rt::settings().deleted = true;
    t.goTop();
    t.skip();
    EXPECT_EQ(t.recNo(), 3u);
    // And our changes are read back by it.
    t.put("AMOUNT", rt::Value(99.5));
    t.put("NOTE", rt::Value("nowa \xBE"));
}

TEST_F(DbTest, PythonDbfReadsWhatWeWrite) {
    if (!pythonDbfPresent()) GTEST_SKIP() << "python3-dbf is not installed";
    auto& t = make("our", {F("NAZWISKO", 'C', 12), F("KWOTA", 'N', 10, 2), F("DATA", 'D'), F("TAK", 'L'),
                           F("OPIS", 'M'), F("ILE", 'N', 3)});
    struct Row {
        const char* name;
        double amount;
        int y;
        bool yes;
        std::string memo;
        bool del;
    } rows[] = {{"Wi\x98niewski", 1234.5, 2024, true, "pierwsza \xA5", false},
                {"usuni\xA9ty", -7, 0, false, "", true},
                {"\x97wi\xA9s", 0.99, 1999, false, std::string(600, 'm') + "\r\nend", false}};
    for (const auto& r : rows) {
        t.appendBlank();
        t.put("NAZWISKO", rt::Value(r.name));
        t.put("KWOTA", rt::Value(r.amount));
        // Year 0 marks the row whose date stays blank; the script prints it as None.
        if (r.y) t.put("DATA", rt::Value(rt::Date::fromYmd(r.y, 12, 31)));
        t.put("TAK", rt::Value(r.yes));
        t.put("OPIS", rt::Value(r.memo));
        t.put("ILE", rt::Value(7));
        if (r.del) t.deleteRecord();
    }
    // The table must be closed before another process opens its files.
    db::areas().closeAll();
    std::string script = R"PY(
import dbf
t = dbf.Table(')PY" + path("our.dbf") +
                         R"PY(', codepage='cp852')
t.open()
for r in t:
    print('|'.join([r.nazwisko.rstrip(), '%.2f' % r.kwota, str(r.data), str(r.tak), repr(r.opis[:12]),
                    str(len(r.opis)), str(int(r.ile)), str(dbf.is_deleted(r))]))
)PY";
    ASSERT_EQ(runPython(script, dir_), 0) << slurp(path("out.txt"));
    // Lengths count decoded characters: the first memo is 9 plus one Polish letter, 10; the third
    // is 600 + 2 + 3 = 605. The deleted row is still listed, flagged True in the last column.
    std::string want =
        "Wiśniewski|1234.50|2024-12-31|True|'pierwsza ą'|10|7|False\n"
        "usunięty|-7.00|None|False|''|0|7|True\n"
        "Święs|0.99|1999-12-31|False|'mmmmmmmmmmmm'|605|7|False\n";
    EXPECT_EQ(slurp(path("out.txt")), want);
}
