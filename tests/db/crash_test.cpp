// Crashes at every write of small scenarios: a child process runs the
// scenario with the crash point armed at its n-th write, for n = 1, 2, ...
// until it runs through; after each crash the table is opened again and
// must hold every committed row, and its orders must match it (a stale one
// rebuilt, with a warning).  No temporary file of the dead child stays.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "db/file_handle.h"
#include "db_fixture.h"
#include "rt/error.h"

using namespace dbtest;
using db::OpenMode;

namespace {

struct Row {
    std::string val;
    bool del = false;
    std::string memo{};
    bool operator==(const Row& o) const { return val == o.val && del == o.del && memo == o.memo; }
};
using Model = std::map<std::string, Row>;  // by ID

// One scenario: the rows before it, then steps; after step k the table
// holds models[k] (models[0]: before the first step).
struct Scenario {
    const char* name;
    OpenMode mode;
    std::vector<std::function<void()>> steps;  // run in the child, in order
    std::vector<Model> models;                 // steps.size() + 1
};

std::string id(int i) {
    char b[8];
    std::snprintf(b, sizeof b, "R%05d", i);
    return b;
}

class CrashTest : public DbTest {
protected:
    std::string table() const { return path("c.dbf"); }
    std::vector<std::string> indexes() const { return {path("c_id.ntx"), path("c_val.ntx")}; }

    // The table of models[0], with both orders, closed.
    void seed(const Model& m) {
        db::Table::create(table(), {F("ID", 'C', 6), F("VAL", 'C', 8), F("TXT", 'M')});
        ASSERT_EQ(db::areas().use(table(), "C", OpenMode::Exclusive).message(), "");
        auto& t = db::areas().cur();
        for (const auto& [k, r] : m) {
            t.appendBlank();
            t.put("ID", rt::Value(k));
            t.put("VAL", rt::Value(r.val));
            if (!r.memo.empty()) t.put("TXT", rt::Value(r.memo));
            if (r.del) t.deleteRecord();
        }
        t.createIndex(indexes()[1], "VAL+ID");
        t.createIndex(indexes()[0], "ID");
        db::areas().closeAll();
    }

    // Opens the table with its orders in the current area.
    static db::Table& openHere(const std::string& table, const std::vector<std::string>& ix, OpenMode mode,
                               const char* alias = "C") {
        if (rt::Status st = db::areas().use(table, alias, mode, -1); !st) throw rt::Error(st.message());
        auto& t = db::areas().cur();
        for (const auto& i : ix)
            if (rt::Status st = t.addIndex(i); !st) throw rt::Error(st.message());
        return t;
    }

    // Runs steps in a child with the crash point at write n; gives the
    // number of steps it finished and whether it ran through.
    std::pair<size_t, bool> runChild(const Scenario& s, long n) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            int rc = 0;
            try {
                db::crashpoint::arm(n);
                for (size_t k = 0; k < s.steps.size(); ++k) {
                    s.steps[k]();
                    unsigned char done = static_cast<unsigned char>(k + 1);
                    if (::write(fds[1], &done, 1) != 1) rc = 3;
                }
                db::crashpoint::arm(0);
                db::areas().closeAll();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s at write %ld: %s\n", s.name, n, e.what());
                rc = 2;
            }
            ::_exit(rc);
        }
        ::close(fds[1]);
        size_t done = 0;
        unsigned char b;
        while (::read(fds[0], &b, 1) == 1) done = b;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        const int rc = WEXITSTATUS(status);
        EXPECT_TRUE(rc == 0 || rc == db::crashpoint::kCrashExit) << s.name << " at write " << n << ": exit " << rc;
        return {done, rc == 0};
    }

    // The table after a crash with `done` steps finished: rows of both
    // models where they agree, nothing else but blank rows of an append cut
    // short; every order walks every record once in key order.
    void check(const Scenario& s, size_t done, long n) {
        SCOPED_TRACE(std::string(s.name) + " crashed at write " + std::to_string(n) + " after step " +
                     std::to_string(done));
        const Model& before = s.models[done];
        const Model& after = s.models[std::min(done + 1, s.models.size() - 1)];
        bool marked = false;
        for (const auto& i : indexes()) {
            std::ifstream in(i, std::ios::binary);
            in.seekg(1023);
            marked = marked || in.get() == 1;
        }
        db::areas().takeWarnings();
        db::Table* tp = nullptr;
        try {
            tp = &openHere(table(), indexes(), OpenMode::Shared);
        } catch (const rt::Error& e) {
            FAIL() << e.what();
        }
        db::Table& t = *tp;
        if (marked) {
            EXPECT_FALSE(db::areas().takeWarnings().empty());
        }
        // Rows, in record order.
        std::map<std::string, int> seen;
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip()) {
            std::string k = t.get("ID").asText();
            if (k == std::string(6, ' ')) continue;  // an append cut short
            ++seen[k];
            Row r{t.get("VAL").asText().substr(0, 8), t.deleted(), t.get("TXT").asText()};
            while (!r.val.empty() && r.val.back() == ' ') r.val.pop_back();
            auto b = before.find(k), a = after.find(k);
            EXPECT_TRUE((b != before.end() && b->second == r) || (a != after.end() && a->second == r))
                << k << " = " << r.val << (r.del ? " deleted" : "") << " memo " << r.memo;
        }
        for (const auto& [k, r] : before)
            if (after.count(k)) {
                EXPECT_EQ(seen[k], 1) << k;
            }
        for (const auto& [k, c] : seen) EXPECT_EQ(c, 1) << k;
        // Orders: each record once, keys ascending and the record's own.
        const uint32_t count = t.recCount();
        for (int o = 1; o <= 2; ++o) {
            t.setOrder(o);
            std::set<uint32_t> recs;
            std::string prev;
            for (t.goTop(); !t.eof(); t.skip()) {
                std::string k = o == 1 ? t.get("ID").asText() : t.get("VAL").asText() + t.get("ID").asText();
                k += std::to_string(1000000 + t.recNo());
                EXPECT_LT(prev, k) << "order " << o;
                prev = k;
                EXPECT_TRUE(recs.insert(t.recNo()).second) << "order " << o << " record " << t.recNo();
            }
            EXPECT_EQ(recs.size(), count) << "order " << o;
        }
        t.setOrder(1);
        for (const auto& [k, r] : before)
            if (after.count(k)) {
                EXPECT_TRUE(t.seek(rt::Value(k), false)) << k;
                EXPECT_EQ(t.get("ID").asText(), k);
            }
        db::areas().closeAll();
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }

    // Walks every crash point of the scenario.
    void walk(const Scenario& s) {
        ASSERT_EQ(s.models.size(), s.steps.size() + 1);
        namespace fs = std::filesystem;
        const fs::path saved = fs::path(dir_).parent_path() / (fs::path(dir_).filename().string() + ".seed");
        seed(s.models[0]);
        fs::create_directories(saved);
        fs::copy(dir_, saved, fs::copy_options::recursive);
        for (long n = 1;; ++n) {
            ASSERT_LT(n, 2000) << s.name << " never runs through";
            auto [done, through] = runChild(s, n);
            if (through) {
                check(s, s.steps.size(), n);
                break;
            }
            check(s, done, n);
            if (HasFatalFailure()) break;
            // The next walk starts from the same files.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            fs::copy(saved, dir_, fs::copy_options::recursive);
        }
        fs::remove_all(saved);
    }
};

Model seeded(int n) {
    Model m;
    for (int i = 1; i <= n; ++i) m[id(i * 10)] = {"v" + std::to_string(i), false, ""};
    return m;
}

// Appends in the child's table (alias C), commits after each.
std::function<void()> appendRows(std::vector<std::pair<std::string, std::string>> rows, bool commit = true) {
    return [rows, commit] {
        auto& t = db::areas().cur();
        for (const auto& [k, v] : rows) {
            if (!t.appendBlank()) throw rt::Error("append refused");
            t.put("ID", rt::Value(k));
            t.put("VAL", rt::Value(v));
        }
        if (commit) t.commit();
    };
}

}  // namespace

// Exclusive appends held back and written in batches, a key change, a
// delete, each committed; then the close.
TEST_F(CrashTest, ExclusiveAppendsAndChanges) {
    Scenario s{"exclusive", OpenMode::Exclusive, {}, {seeded(4)}};
    auto open = [this] { openHere(table(), indexes(), OpenMode::Exclusive); };
    s.steps.push_back([open, add = appendRows({{id(5), "a"}, {id(15), "b"}, {id(25), "c"}})] {
        open();
        add();
    });
    s.models.push_back(s.models.back());
    s.models.back()[id(5)] = {"a"};
    s.models.back()[id(15)] = {"b"};
    s.models.back()[id(25)] = {"c"};
    s.steps.push_back([] {
        auto& t = db::areas().cur();
        t.goTo(2);
        t.put("VAL", rt::Value("zz"));
        t.goTo(3);
        t.deleteRecord();
        t.commit();
    });
    s.models.push_back(s.models.back());
    s.models.back()[id(20)].val = "zz";
    s.models.back()[id(30)].del = true;
    s.steps.push_back(appendRows({{id(1), "q"}}, false));
    s.steps.push_back([] { db::areas().closeAll(); });
    s.models.push_back(s.models.back());
    s.models.push_back(s.models.back());
    s.models.back()[id(1)] = {"q"};
    s.models[3] = s.models[4];  // the last append is committed only by the close
    s.models[3].erase(id(1));
    walk(s);
}

// Pack of a table with deleted rows, and zap.
TEST_F(CrashTest, PackAndZap) {
    Model m = seeded(6);
    m[id(20)].del = true;
    m[id(50)].del = true;
    Scenario s{"pack", OpenMode::Exclusive, {}, {m}};
    s.steps.push_back([this] { openHere(table(), indexes(), OpenMode::Exclusive).pack(); });
    m.erase(id(20));
    m.erase(id(50));
    s.models.push_back(m);
    s.steps.push_back([] { db::areas().cur().zap(); });
    s.models.push_back({});
    walk(s);
}

// Shared changes by two handles of one process (two users): appends one by
// one, a key change, a memo write and a delete, each under its lock.
TEST_F(CrashTest, TwoSharedWriters) {
    Scenario s{"shared", OpenMode::Shared, {}, {seeded(3)}};
    s.steps.push_back([this] {
        openHere(table(), indexes(), OpenMode::Shared, "A");
        openHere(table(), indexes(), OpenMode::Shared, "B");
    });
    s.models.push_back(s.models.back());
    const char* who[] = {"A", "B", "A", "B"};
    for (int i = 0; i < 4; ++i) {
        s.steps.push_back([i, alias = std::string(who[i])] {
            db::areas().select(alias);
            auto& t = db::areas().cur();
            if (!t.appendBlank()) throw rt::Error("append refused");
            t.put("ID", rt::Value(id(i * 10 + 5)));
            t.put("VAL", rt::Value("n" + std::to_string(i)));
            t.unlock();
        });
        s.models.push_back(s.models.back());
        s.models.back()[id(i * 10 + 5)] = {"n" + std::to_string(i)};
    }
    s.steps.push_back([] {
        db::areas().select("B");
        auto& t = db::areas().cur();
        t.goTo(2);
        if (!t.rlock()) throw rt::Error("lock refused");
        t.put("VAL", rt::Value("moved"));
        t.put("TXT", rt::Value(std::string(700, 'm')));
        t.goTo(1);
        if (!t.rlock()) throw rt::Error("lock refused");
        t.deleteRecord();
        t.unlock();
    });
    s.models.push_back(s.models.back());
    s.models.back()[id(20)] = {"moved", false, std::string(700, 'm')};
    s.models.back()[id(10)].del = true;
    walk(s);
}

// Whole appends by two shared handles (the payroll write's way: the seek
// and the append in one write batch, the record written with its values and
// keys in one change, not kept locked), then a key change of one of them:
// the header and the cleared marker of each order go out in one write at
// the end of each change.
TEST_F(CrashTest, SharedWholeAppends) {
    Scenario s{"whole appends", OpenMode::Shared, {}, {seeded(3)}};
    s.steps.push_back([this] {
        openHere(table(), indexes(), OpenMode::Shared, "A");
        openHere(table(), indexes(), OpenMode::Shared, "B");
    });
    s.models.push_back(s.models.back());
    const char* who[] = {"A", "B", "A"};
    for (int i = 0; i < 3; ++i) {
        s.steps.push_back([i, alias = std::string(who[i])] {
            db::areas().select(alias);
            auto& t = db::areas().cur();
            db::WriteBatch batch(t);
            t.setOrder(1);
            if (t.seek(rt::Value(id(i * 10 + 5)), false)) throw rt::Error("row already there");
            const bool added = t.appendRecord(
                [&] {
                    t.put("ID", rt::Value(id(i * 10 + 5)));
                    t.put("VAL", rt::Value("w" + std::to_string(i)));
                },
                false);
            if (!added) throw rt::Error("append refused");
            if (t.isLocked(t.recNo())) throw rt::Error("the appended record was left locked");
            t.commit();
            t.unlock();
        });
        s.models.push_back(s.models.back());
        s.models.back()[id(i * 10 + 5)] = {"w" + std::to_string(i)};
    }
    s.steps.push_back([] {
        db::areas().select("B");
        auto& t = db::areas().cur();
        t.setOrder(1);
        if (!t.seek(rt::Value(id(15)), false) || !t.rlock()) throw rt::Error("row not found or not locked");
        t.put("VAL", rt::Value("a"));
        t.unlock();
    });
    s.models.push_back(s.models.back());
    s.models.back()[id(15)].val = "a";
    walk(s);
}

// Write batches that keep their holds from one to the next
// (db::KeptWriteBatches, as a walk writes back a row per employee):
// appends and a replace under one kept hold, another handle's append that
// has the hold given back by its wait, then appends after the scope: a
// crash between or inside any of them leaves every change that ended.
// Where the commits' flush is left to a DeferredSync (as the walk's is),
// the rows appended under kept holds are gathered and reach the file
// together, before the next other write to it (the replace) or when the
// holds are given back: a crash before then leaves them out, no part of
// one counted, with the orders marked and rebuilt.  (A commit flushed at
// once writes them first.)
TEST_F(CrashTest, KeptWriteBatches) {
    for (bool deferred : {false, true}) {
        Scenario s{
            deferred ? "kept write batches, flush deferred" : "kept write batches", OpenMode::Shared, {}, {seeded(3)}};
        struct Walk {
            std::optional<db::DeferredSync> onDisk;
            db::KeptWriteBatches kept;
        };
        // Lives in the child across its steps.
        auto scope = std::make_shared<std::optional<Walk>>();
        s.steps.push_back([this, scope, deferred] {
            openHere(table(), indexes(), OpenMode::Shared, "A");
            openHere(table(), indexes(), OpenMode::Shared, "B");
            scope->emplace();
            if (deferred) (*scope)->onDisk.emplace();
        });
        s.models.push_back(s.models.back());
        auto append = [](const char* alias, int i) {
            return [alias, i] {
                db::areas().select(alias);
                auto& t = db::areas().cur();
                db::WriteBatch batch(t);
                t.setOrder(1);
                if (t.seek(rt::Value(id(i)), false)) throw rt::Error("row already there");
                if (!t.appendRecord(
                        [&] {
                            t.put("ID", rt::Value(id(i)));
                            t.put("VAL", rt::Value("k" + std::to_string(i)));
                        },
                        false))
                    throw rt::Error("append refused");
                t.commit();
                t.unlock();
            };
        };
        // A row appended under kept holds is in `models` from the step that
        // writes it.
        auto row = [](int i) { return Row{"k" + std::to_string(i)}; };
        Model gathered;
        for (int i : {15, 25, 5}) {
            s.steps.push_back(append("A", i));
            s.models.push_back(s.models.back());
            (deferred ? gathered : s.models.back())[id(i)] = row(i);
        }
        s.steps.push_back([] {
            db::areas().select("A");
            auto& t = db::areas().cur();
            db::WriteBatch batch(t);
            t.setOrder(1);
            if (!t.seek(rt::Value(id(20)), false) || !t.rlock()) throw rt::Error("row not found or not locked");
            t.put("VAL", rt::Value("zz"));
            t.commit();
            t.unlock();
        });
        s.models.push_back(s.models.back());
        s.models.back().merge(gathered);
        s.models.back()[id(20)].val = "zz";
        // B's row, gathered under B's kept holds, goes when A's wait gives them
        // back.
        s.steps.push_back(append("B", 35));
        s.models.push_back(s.models.back());
        if (!deferred) s.models.back()[id(35)] = row(35);
        s.steps.push_back(append("A", 45));
        s.models.push_back(s.models.back());
        s.models.back()[id(35)] = row(35);
        if (!deferred) s.models.back()[id(45)] = row(45);
        s.steps.push_back([scope, last = append("A", 55)] {
            scope->reset();
            last();
        });
        s.models.push_back(s.models.back());
        s.models.back()[id(45)] = row(45);
        s.models.back()[id(55)] = row(55);
        walk(s);
        if (HasFatalFailure()) return;
    }
}

// Changes of a shared table that move no key (a deletion, a value written
// again in a write batch) write only their record: cut short at any write
// they leave no order marked, so nothing is rebuilt on the next open.
TEST_F(CrashTest, SharedChangesMovingNoKeyMarkNoOrder) {
    Scenario s{"no key moved", OpenMode::Shared, {}, {seeded(3)}};
    s.steps.push_back([this] { openHere(table(), indexes(), OpenMode::Shared, "A"); });
    s.models.push_back(s.models.back());
    s.steps.push_back([] {
        auto& t = db::areas().cur();
        t.setOrder(1);
        if (!t.seek(rt::Value(id(20)), false) || !t.rlock()) throw rt::Error("row not found or not locked");
        t.deleteRecord();
        t.unlock();
    });
    s.models.push_back(s.models.back());
    s.models.back()[id(20)].del = true;
    s.steps.push_back([] {
        auto& t = db::areas().cur();
        db::WriteBatch batch(t);
        if (!t.seek(rt::Value(id(30)), false) || !t.rlock()) throw rt::Error("row not found or not locked");
        t.put("VAL", rt::Value("v3"));
        t.commit();
        t.unlock();
    });
    s.models.push_back(s.models.back());
    walk(s);
    // Every crash point left the orders unmarked: the warning of a rebuild
    // was never given (check() demands it where a marker is found).
    for (long n = 1; n <= 2; ++n) {
        seed(s.models[0]);
        auto [done, through] = runChild(s, n);
        EXPECT_FALSE(through) << n;
        for (const auto& i : indexes()) {
            std::ifstream in(i, std::ios::binary);
            in.seekg(1023);
            EXPECT_NE(in.get(), 1) << i << " marked after a crash at write " << n;
        }
        check(s, done, n);
    }
}

// An index rebuilt while the table is in use, and a new one created.
TEST_F(CrashTest, ReindexAndIndexBuild) {
    Scenario s{"reindex", OpenMode::Exclusive, {}, {seeded(5)}};
    s.steps.push_back([this] { openHere(table(), indexes(), OpenMode::Exclusive).reindex(); });
    s.models.push_back(s.models.back());
    s.steps.push_back([this] {
        auto& t = db::areas().cur();
        t.createIndex(indexes()[1], "VAL+ID");
        t.createIndex(indexes()[0], "ID");
    });
    s.models.push_back(s.models.back());
    walk(s);
}
