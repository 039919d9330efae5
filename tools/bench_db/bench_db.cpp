// Measures the table engine on a payroll-archive-like table and does the
// same work in SQLite on the same rows (in its exclusive locking mode, as
// the table is opened exclusive), plus a raw read of the DBF file as the
// physical limit, and prints each ratio.
//
//   bench_db [rows] [directory]      rows default 1000000
//   bench_db --kill-loop [rounds]    kill -9 a writer at random moments
//   bench_db --open DIR [rounds]     times the open of MAIN and ARCHIW with
//                                    their index files, shared, in a data
//                                    set made by make_demo (rounds default 20)
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "db/field_codec.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/path.h"

#include "../common/command_line.h"

namespace {

// Offers three runs behind one main: a comparison on generated rows, a crash loop and a timing of
// opens. The comparison makes its rows once in memory, loads them into a db::Table and later into
// SQLite, and times the same steps on each: load, index, seeks and two scans. Between the two it
// reads the table's file directly, which needs the table closed and the field offsets saved before
// that. The crash loop forks writers that report rows through a pipe, and the parent looks for
// those rows in the reopened table. Tables are reached through db::areas() in all three.
const char* const kUsage =
    "usage: bench_db [ROWS [DIR]]          the table engine against SQLite (ROWS 1000000)\n"
    "       bench_db --kill-loop [ROUNDS]  kill -9 a writer at random moments (ROUNDS 20)\n"
    "       bench_db --open DIR [ROUNDS]   the open of MAIN, MAIN_2 and ARCHIW with their indexes in DIR\n";

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One archive item. The rows stay in memory for the whole comparison, so both engines load
// identical data and the probes can take their search keys from it.
struct Row {
    std::string nr, kod, opis;
    int rok, mies;
    double kwota;
};

// The archive grows month by month: every employee gets a few items each
// month, so record order is by month and the index order by employee.
std::vector<Row> makeRows(size_t n) {
    std::vector<Row> rows;
    rows.reserve(n);
    // The fixed seed gives the same rows on each run, so figures from different runs describe the
    // same work.
    std::mt19937 rng(12345);
    // For 1000000 rows this gives 8333 employees; at 2 to 5 items each, 3.5 on average, a month
    // adds about 29000 rows and the table spans some 35 months. Under 120 rows there is one
    // employee.
    size_t employees = std::max<size_t>(1, n / 120);
    int month = 0;
    while (rows.size() < n) {
        // The size is tested in the inner loops too, so the result has exactly n rows even when
        // the last month is cut short.
        for (size_t e = 1; e <= employees && rows.size() < n; ++e) {
            int items = 2 + static_cast<int>(rng() % 4);
            for (int i = 0; i < items && rows.size() < n; ++i) {
                char nr[24], kod[16];
                // Right-aligned in five places, so the text order of the numbers is their numeric
                // order, as the index needs.
                std::snprintf(nr, sizeof nr, "%5zu", e);
                std::snprintf(kod, sizeof kod, "%02d", static_cast<int>(rng() % 60));
                // Month 13, for instance, becomes year 2016 and month 2. Amounts run from 0.00 to
                // 9999.99.
                rows.push_back({nr, kod, "wyplata", 2015 + month / 12, 1 + month % 12,
                                static_cast<double>(rng() % 1000000) / 100.0});
            }
        }
        ++month;
    }
    return rows;
}

// Accepts the plain success code as well as the two that sqlite3_step returns for a finished
// statement and for a row; anything else ends the program.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Two shared writers on one table with two orders, killed with SIGKILL
// after a random time; after each round the table is opened again (stale
// orders are rebuilt there) and checked: every row a writer reported as
// written is there once, and each order walks every record once in key
// order.  For running longer than the tests' deterministic crash walk.
int killLoop(int rounds) {
    const std::string dir = (std::filesystem::temp_directory_path() / "bench_db_kill").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string table = dir + "/k.dbf";
    db::Table::create(table, {{"ID", 'C', 8}, {"WHO", 'C', 1}, {"TXT", 'M'}});
    {
        auto& w = db::areas();
        if (rt::Status st = w.use(table, "K", db::OpenMode::Exclusive); !st)
            return std::fprintf(stderr, "%s\n", st.message().c_str()), 1;
        w.cur().createIndex(dir + "/k_who.ntx", "WHO+ID");
        w.cur().createIndex(dir + "/k_id.ntx", "ID");
        // Nothing is left open when the loop below forks, so each writer opens the table for
        // itself and shares no handle with the parent.
        w.closeAll();
    }
    auto openIt = [&](db::OpenMode m) -> db::Table& {
        auto& w = db::areas();
        if (rt::Status st = w.use(table, "K", m, -1); !st) throw rt::Error(st.message());
        // The sequence matters: k_id.ntx becomes order 1 and k_who.ntx order 2, and the check
        // after each round builds its keys by those numbers.
        for (const char* i : {"/k_id.ntx", "/k_who.ntx"})
            if (rt::Status st = w.cur().addIndex(dir + i); !st) throw rt::Error(st.message());
        return w.cur();
    };
    // Seeded differently on each run, so that the kills fall at different moments.
    std::mt19937 rng(std::random_device{}());
    // Grows over all rounds, so rows reported in an early round are looked for again after each
    // later crash.
    std::set<std::string> committed;
    int bad = 0;
    for (int round = 1; round <= rounds && bad == 0; ++round) {
        // Both writers share this pipe. Their reports are 8 bytes long, far below the size up to
        // which POSIX keeps pipe writes whole, so the two never mix within a report.
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        pid_t kids[2];
        for (int k = 0; k < 2; ++k) {
            kids[k] = ::fork();
            // The child stays inside this block until it is killed or calls _exit, so it never
            // runs the parent's loop or its exit handlers.
            if (kids[k] == 0) {
                ::close(fds[0]);
                try {
                    db::Table& t = openIt(db::OpenMode::Shared);
                    // The process number as seed gives the two writers different sequences.
                    std::mt19937 r(static_cast<unsigned>(::getpid()));
                    for (int i = 0;; ++i) {
                        char id[16];
                        // Two digits of the round, two of the process number and four of the
                        // counter, always 8 characters as the ID field and the pipe expect. Round
                        // 3, process 4321 and i = 7 give 03210007.
                        std::snprintf(id, sizeof id, "%02d%06d", round % 100, (::getpid() % 100) * 10000 + i % 10000);
                        // About one turn in four rewrites the memo of a random record with 100 to
                        // 999 characters, so kills also fall into memo writes. The test on the
                        // count avoids a remainder by zero; records are numbered from 1.
                        if (r() % 4 == 0 && t.recCount() > 0) {
                            t.goTo(1 + r() % t.recCount());
                            // The other writer may hold the record; the turn is then simply given
                            // up.
                            if (t.rlock()) {
                                t.put("TXT", rt::Value(std::string(100 + r() % 900, 'x')));
                                t.unlock();
                            }
                            continue;
                        }
                        // A failed append is not retried with the same ID, since i moves on.
                        if (!t.appendBlank()) continue;
                        t.put("ID", rt::Value(id));
                        t.put("WHO", rt::Value(std::string(1, static_cast<char>('A' + k))));
                        t.unlock();
                        // Reported only after both fields are put and the record is unlocked. A
                        // kill just before this line leaves a row that was never reported, which
                        // the check allows.
                        if (::write(fds[1], id, 8) != 8) ::_exit(3);
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "writer: %s\n", e.what());
                }
                ::_exit(0);
            }
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(1000 + rng() % 50000));
        // The writers have run for 1 to 51 milliseconds by now. SIGKILL cannot be caught, so they
        // get no chance to finish a write or close the table.
        for (pid_t p : kids) ::kill(p, SIGKILL);
        // The read ends when no write end is left open: the parent has closed its own, and those
        // of the writers go with their processes. Without both, this loop would block. Reports
        // still in the pipe at the kill are read here as well.
        char id[8];
        while (::read(fds[0], id, 8) == 8) committed.insert(std::string(id, 8));
        ::close(fds[0]);
        // Both writers are reaped before the table is opened again, so neither is still at work on
        // it during the check.
        for (pid_t p : kids) ::waitpid(p, nullptr, 0);
        try {
            // Drops what earlier opens left behind, so that the count taken after openIt belongs
            // to this open alone.
            db::areas().takeWarnings();
            db::Table& t = openIt(db::OpenMode::Shared);
            size_t rebuilt = db::areas().takeWarnings().size();
            std::map<std::string, int> seen;
            // Order 0 walks the records as they lie in the file, so this count does not depend on
            // the index files being checked next.
            for (t.setOrder(0), t.goTop(); !t.eof(); t.skip()) ++seen[t.get("ID").asText()];
            // Checked in one direction only: rows in the table that were never reported are no
            // error. A lost row shows as 0, because looking it up in the map creates it with that
            // count.
            for (const auto& c : committed)
                if (seen[c] != 1) std::printf("round %d: row %s seen %d times\n", round, c.c_str(), seen[c]), ++bad;
            for (int o = 1; o <= 2; ++o) {
                t.setOrder(o);
                std::set<uint32_t> recs;
                std::string prev;
                for (t.goTop(); !t.eof(); t.skip()) {
                    // Rebuilds the key from the fields the way each index expression does, then
                    // adds the record number in ten digits to settle equal keys. Two blank records
                    // 7 and 12 have the same key, and the suffixes 0000000007 and 0000000012
                    // demand that 7 comes first.
                    std::string k = (o == 2 ? t.get("WHO").asText() : std::string()) + t.get("ID").asText();
                    char rn[16];
                    std::snprintf(rn, sizeof rn, "%010u", t.recNo());
                    k += rn;
                    // Equality counts as an error too: with the record number in the key, it can
                    // only mean the same record again.
                    if (k <= prev) std::printf("round %d: order %d out of order at %u\n", round, o, t.recNo()), ++bad;
                    prev = k;
                    // Insertion fails for a record the walk has already met. With the size test
                    // after the loop, which finds those left out, this shows that the order visits
                    // each record once.
                    if (!recs.insert(t.recNo()).second) ++bad;
                }
                if (recs.size() != t.recCount())
                    std::printf("round %d: order %d walks %zu of %u records\n", round, o, recs.size(), t.recCount()),
                        ++bad;
            }
            std::printf("round %d: %u records, %zu committed, %zu orders rebuilt\n", round, t.recCount(),
                        committed.size(), rebuilt);
            db::areas().closeAll();
        } catch (const std::exception& e) {
            std::printf("round %d: %s\n", round, e.what());
            ++bad;
        }
    }
    std::printf("%s\n", bad ? "FAILED" : "all rounds held");
    // After a failure the files stay where they are, in the state that failed the check.
    if (!bad) std::filesystem::remove_all(dir);
    return bad ? 1 : 0;
}

// The open of a family table as the form runs make it (shared, each of its
// index files added), timed over a number of rounds: the best and the
// median, and the table's size.  The first enterprise of a data set made by
// make_demo (`make_demo --employees 20000 DIR` for the figures in
// docs/TABLES.md).
int timeOpens(const std::string& root, int rounds) {
    // Maps the data set as drive C, so the tables can be named by DOS paths; Path::toHost turns
    // the same names into host paths where the file sizes are read.
    rt::paths().mapDrive('C', root);
    const std::string dir = "C:\\VOVOR\\PRZEDS\\0001\\";
    struct Case {
        const char* table;
        std::vector<const char*> indexes;
    };
    const std::vector<Case> cases = {
        {"MAIN", {"MAIN1", "MAIN2", "NR_PSEUDO"}}, {"MAIN_2", {"MAIN_2"}}, {"ARCHIW", {"ARCHIW"}}};
    auto& w = db::areas();
    for (const Case& c : cases) {
        std::vector<double> ms;
        uint32_t records = 0;
        uint64_t bytes = 0;
        for (int r = 0; r < rounds; ++r) {
            // The clock covers the open of the table and of its indexes together; the record count
            // and the close come after the time is taken.
            auto t0 = Clock::now();
            if (rt::Status st = w.use(dir + c.table + ".DBF", c.table, db::OpenMode::Shared, -1); !st)
                return std::fprintf(stderr, "%s\n", st.message().c_str()), 1;
            for (const char* i : c.indexes)
                if (rt::Status st = w.cur().addIndex(dir + i + ".NTX"); !st)
                    return std::fprintf(stderr, "%s\n", st.message().c_str()), 1;
            ms.push_back(since(t0) * 1000);
            records = w.cur().recCount();
            w.close(w.current());
        }
        bytes = std::filesystem::file_size(rt::Path::toHost(dir + c.table + ".DBF"));
        uint64_t indexBytes = 0;
        for (const char* i : c.indexes) indexBytes += std::filesystem::file_size(rt::Path::toHost(dir + i + ".NTX"));
        // Sorted so that the first entry is the best and the middle one the median. With 20 rounds
        // that is ms[10], the upper of the two middle values.
        std::sort(ms.begin(), ms.end());
        std::printf("%-7s %8u records, %6.1f MB, %zu index file(s) %5.1f MB: open best %8.2f ms, median %8.2f ms\n",
                    c.table, records, static_cast<double>(bytes) / 1e6, c.indexes.size(),
                    static_cast<double>(indexBytes) / 1e6, ms.front(), ms[ms.size() / 2]);
    }
    for (const std::string& wmsg : w.takeWarnings()) std::printf("warning: %s\n", wmsg.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (tools::helpAsked(argc, argv, kUsage)) return 0;
    const bool kill = argc > 1 && std::string(argv[1]) == "--kill-loop";
    const bool open = argc > 1 && std::string(argv[1]) == "--open";
    // The scan for unknown options starts behind the mode word, which itself looks like an option.
    for (int i = kill || open ? 2 : 1; i < argc; ++i)
        if (tools::looksLikeOption(argv[i])) return tools::unknownOption("bench_db", argv[i], kUsage);
    // The count includes the program name: --open takes a directory and a number of rounds, so up
    // to 4; the other forms take at most 3.
    if (argc > (open ? 4 : 3)) return tools::badCommandLine("bench_db", "too many arguments", kUsage);
    if (kill) return killLoop(argc > 2 ? std::atoi(argv[2]) : 20);
    if (open) {
        if (argc < 3) return tools::badCommandLine("bench_db", "no directory", kUsage);
        return timeOpens(argv[2], argc > 3 ? std::atoi(argv[3]) : 20);
    }
    size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    std::string dir = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "bench_db").string();
    // The run owns this directory: it is emptied here and removed at the end, so DIR must not name
    // a place that holds anything to keep.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<Row> rows = makeRows(n);
    std::mt19937 rng(777);
    // Ten seeks per row up to a ceiling: 1000 rows give 10000 seeks, 1000000 rows give 100000.
    const size_t seeks = std::min<size_t>(100000, n * 10);
    std::vector<size_t> probes(seeks);
    // Probes are positions in rows, so each key searched for exists in both engines, and both get
    // the same ones in the same order.
    for (auto& p : probes) p = rng() % n;
    // The parts have fixed widths, 5 + 2 + 4 + 2 = 13 characters, so comparing the joined text
    // compares employee, code, year and month in turn. The SQLite index below names the same four
    // columns.
    const char* key = "NR_PRAC+KOD+STR(ROK,4)+STR(MIES,2)";
    std::printf("rows %zu, random seeks %zu, key %s\n\n", n, seeks, key);

    // ---- our engine
    double tAppend, tIndex, tSeek, tScanIdx, tScanRec, tRaw;
    double sumIdx = 0, sumRec = 0;
    size_t hits = 0;
    try {
        std::vector<db::FieldDef> f = {{"NR_PRAC", 'C', 5},   {"KOD", 'C', 2},   {"ROK", 'N', 4}, {"MIES", 'N', 2},
                                       {"KWOTA", 'N', 12, 2}, {"OPIS", 'C', 10}, {"DATA", 'D'}};
        db::Table::create(dir + "/archiw.dbf", f);
        auto& w = db::areas();
        if (rt::Status st = w.use(dir + "/archiw.dbf", "ARCHIW", db::OpenMode::Exclusive); !st) {
            std::fprintf(stderr, "%s\n", st.message().c_str());
            return 1;
        }
        db::Table& t = w.cur();
        // Positions in the field list above; a field moved there must be moved here too. Fields
        // are then put and read by number, not by name.
        const size_t cNr = 0, cKod = 1, cRok = 2, cMies = 3, cKw = 4, cOpis = 5, cData = 6;
        auto t0 = Clock::now();
        for (const auto& r : rows) {
            t.appendBlank();
            t.put(cNr, rt::Value(r.nr));
            t.put(cKod, rt::Value(r.kod));
            t.put(cRok, rt::Value(r.rok));
            t.put(cMies, rt::Value(r.mies));
            t.put(cKw, rt::Value(r.kwota));
            t.put(cOpis, rt::Value(r.opis));
            // Day 28 exists in each month, so the date is valid for any row.
            t.put(cData, rt::Value(rt::Date::fromYmd(r.rok, r.mies, 28)));
        }
        // Inside the timed part, as COMMIT is on the SQLite side.
        t.commit();
        tAppend = since(t0);

        t0 = Clock::now();
        t.createIndex(dir + "/archiw.ntx", key);
        tIndex = since(t0);

        t0 = Clock::now();
        for (size_t p : probes) {
            // Searches with the first 7 of the 13 key characters, so the match sought is the first
            // entry for that employee and code, which is its earliest month.
            if (t.seek(rt::Value(rows[p].nr + rows[p].kod), false)) {
                ++hits;
                sumIdx += t.get(cKw).asNum();
            }
        }
        tSeek = since(t0);

        // The amounts added during the seeks are dropped, so that the checksum printed at the end
        // covers the index scan alone.
        sumIdx = 0;
        t0 = Clock::now();
        for (t.goTop(); !t.eof(); t.skip()) sumIdx += t.get(cKw).asNum();
        tScanIdx = since(t0);

        t.setOrder(0);
        t0 = Clock::now();
        for (t.goTop(); !t.eof(); t.skip()) sumRec += t.get(cKw).asNum();
        tScanRec = since(t0);
        // Read before closeAll, while the reference t still stands for an open table; the raw read
        // needs both figures.
        const size_t kwOff = t.fields()[cKw].offset, kwLen = static_cast<size_t>(t.fields()[cKw].len);
        w.closeAll();

        // The physical limit: the file read sequentially in large blocks and,
        // as in the scans above, the amount of every record parsed and summed.
        // The scans do no more than a user's loop does (move, read one field);
        // this does the same field work without any navigation.
        t0 = Clock::now();
        int fd = ::open((dir + "/archiw.dbf").c_str(), O_RDONLY);
        double sumRaw = 0;
        {
            unsigned char h[12];
            if (::pread(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h)) return 1;
            // The DBF header keeps its own length in bytes 8 and 9 and the record length in bytes
            // 10 and 11, low byte first. Here a record is 44 bytes: 43 of fields and one for the
            // deletion mark.
            const size_t headerLen = h[8] | (h[9] << 8), recLen = h[10] | (h[11] << 8);
            // The largest whole number of records within 1 MiB: at 44 bytes each, 23831 records or
            // 1048564 bytes.
            std::vector<char> recs(recLen * ((1 << 20) / recLen));
            uint64_t off = headerLen;
            for (size_t left = n; left > 0;) {
                size_t want = std::min(left, recs.size() / recLen);
                ssize_t got = ::pread(fd, recs.data(), want * recLen, static_cast<off_t>(off));
                if (got < static_cast<ssize_t>(recLen)) break;
                // A short read may end inside a record. Only whole records are parsed, and off
                // moves on by just those, so the next read starts with the cut one.
                size_t k = static_cast<size_t>(got) / recLen;
                for (size_t i = 0; i < k; ++i)
                    sumRaw += db::parseNumber(std::string_view(recs.data() + i * recLen + kwOff, kwLen));
                off += k * recLen;
                left -= k;
            }
        }
        ::close(fd);
        tRaw = since(t0);
        // Exact comparison of doubles works here because both sums add the same numbers in the
        // same order.
        if (sumRaw != sumRec) std::printf("warning: raw read sums %.2f, record scan %.2f\n", sumRaw, sumRec);
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "engine: %s\n", e.what());
        return 1;
    }

    // ---- SQLite on the same rows
    double sInsert, sIndex, sSeek, sScanIdx, sScanRec;
    double sSum = 0;
    size_t sHits = 0;
    {
        sqlite3* db = nullptr;
        check(sqlite3_open((dir + "/archiw.sqlite").c_str(), &db), db, "open");
        // Like with like: the table above is opened exclusive, so SQLite
        // keeps its file lock too (in autocommit mode it would take and drop
        // it, and look for a hot journal, on every statement).
        check(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;",
                           nullptr, nullptr, nullptr),
              db, "pragma");
        check(sqlite3_exec(db,
                           "CREATE TABLE archiw(nr_prac TEXT, kod TEXT, rok INTEGER, mies INTEGER, kwota REAL, "
                           "opis TEXT, data TEXT)",
                           nullptr, nullptr, nullptr),
              db, "create");
        sqlite3_stmt* ins = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO archiw VALUES(?,?,?,?,?,?,?)", -1, &ins, nullptr), db, "prepare");
        auto t0 = Clock::now();
        // One transaction holds all the inserts; otherwise each would be a transaction of its own
        // and the time would mostly measure that.
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        char date[16];
        for (const auto& r : rows) {
            // SQLITE_STATIC lets SQLite use the string in place, which works because rows stays
            // unchanged until the step is done.
            sqlite3_bind_text(ins, 1, r.nr.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 2, r.kod.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 3, r.rok);
            sqlite3_bind_int(ins, 4, r.mies);
            sqlite3_bind_double(ins, 5, r.kwota);
            sqlite3_bind_text(ins, 6, r.opis.c_str(), -1, SQLITE_STATIC);
            std::snprintf(date, sizeof date, "%04d%02d28", r.rok, r.mies);
            // The date buffer is overwritten for each row, so SQLite is told to make its own copy.
            sqlite3_bind_text(ins, 7, date, -1, SQLITE_TRANSIENT);
            check(sqlite3_step(ins), db, "insert");
            // A statement must be reset before new values can be bound to it.
            sqlite3_reset(ins);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_finalize(ins);
        sInsert = since(t0);

        t0 = Clock::now();
        check(sqlite3_exec(db, "CREATE INDEX ix ON archiw(nr_prac, kod, rok, mies)", nullptr, nullptr, nullptr), db,
              "index");
        sIndex = since(t0);

        sqlite3_stmt* q = nullptr;
        // Ordering by the whole key and taking one row picks the earliest month for an employee
        // and code, the same row the table's partial-key seek looks for.
        check(sqlite3_prepare_v2(db,
                                 "SELECT kwota FROM archiw WHERE nr_prac=? AND kod=? "
                                 "ORDER BY nr_prac, kod, rok, mies LIMIT 1",
                                 -1, &q, nullptr),
              db, "prepare");
        t0 = Clock::now();
        for (size_t p : probes) {
            sqlite3_bind_text(q, 1, rows[p].nr.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(q, 2, rows[p].kod.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(q) == SQLITE_ROW) {
                ++sHits;
                sSum += sqlite3_column_double(q, 0);
            }
            sqlite3_reset(q);
        }
        sSeek = since(t0);
        sqlite3_finalize(q);

        // Preparing the statement is left out of the time; stepping through the rows and reading
        // the amount are in it, as in the table's scans.
        auto scan = [&](const char* sql) {
            sqlite3_stmt* s = nullptr;
            check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, "prepare");
            auto t1 = Clock::now();
            while (sqlite3_step(s) == SQLITE_ROW) sSum += sqlite3_column_double(s, 0);
            sqlite3_finalize(s);
            return since(t1);
        };
        sScanIdx = scan("SELECT kwota FROM archiw ORDER BY nr_prac, kod, rok, mies");
        sScanRec = scan("SELECT kwota FROM archiw");
        sqlite3_close(db);
    }
    // Both counts should equal the number of probes; a difference means the two sides did not do
    // the same work.
    if (sHits != hits) std::printf("warning: %zu hits here, %zu in SQLite\n", hits, sHits);

    std::printf("%-28s %10s %10s %8s\n", "work", "engine s", "sqlite s", "ratio");
    // The ratio is engine time over SQLite time: 0.5 s against 1.0 s prints 0.50, so a value below
    // 1 means the table engine was faster.
    auto line = [](const char* what, double a, double b) {
        std::printf("%-28s %10.3f %10.3f %8.2f\n", what, a, b, a / b);
    };
    line("append / insert", tAppend, sInsert);
    line("index build", tIndex, sIndex);
    line("random seeks", tSeek, sSeek);
    line("scan in index order", tScanIdx, sScanIdx);
    line("scan in record order", tScanRec, sScanRec);
    std::printf("\n%-28s %10.3f\n", "raw read of the DBF", tRaw);
    std::printf("%-28s %10.2f   (goal <= 2)\n", "index scan / raw read", tScanIdx / tRaw);
    std::printf("%-28s %10.2f   (goal <= 2)\n", "record scan / raw read", tScanRec / tRaw);
    std::printf("%-28s %10.2f   (goal <= 0.5)\n", "seeks / sqlite lookups", tSeek / sSeek);
    std::printf("%-28s %10.2f   (goal <= 1)\n", "index scan / sqlite ORDER BY", tScanIdx / sScanIdx);
    std::printf("%-28s %10.2f   (goal <= 0.5)\n", "index build / sqlite", tIndex / sIndex);
    // The two sums add the same amounts in different orders, so they may differ slightly by
    // rounding; they are printed for the eye and not compared.
    std::printf("(checksums %.2f %.2f)\n", sumIdx, sumRec);
    std::filesystem::remove_all(dir);
    return 0;
}
