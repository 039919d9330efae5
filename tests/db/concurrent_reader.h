#pragma once
// A reader in index order beside a writer in another process: the reader
// scans a table opened shared, again and again, while the writer appends
// rows with keys among the reader's, changes and deletes others.  Every row
// that was there before the scans began must come back exactly once per
// scan, in key order, and be found by seeks made in batches.  Shared by the
// table engine's tests and by a program of the sanitizer build
// (tests/fuzz), so it stands alone: it gives "" or what went wrong.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/settings.h"

namespace dbtest {

inline std::string concurrentId(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "R%05d", i);
    return b;
}

inline std::string runConcurrentReader(const std::string& dir, int initial, int writerOps, unsigned seed) {
    const std::string table = dir + "/cr.dbf", index = dir + "/cr_id.ntx";
    rt::settings().deleted = false;
    {
        db::FieldDef id, val;
        id.name = "ID", id.type = 'C', id.len = 6;
        val.name = "VAL", val.type = 'C', val.len = 8;
        db::Table::create(table, {id, val});
        if (rt::Status st = db::areas().use(table, "CR", db::OpenMode::Exclusive, -1); !st) return st.message();
        db::Table& t = db::areas().cur();
        for (int i = 1; i <= initial; ++i) {
            t.appendBlank();
            t.put("ID", rt::Value(concurrentId(i * 10)));
        }
        t.createIndex(index, "ID");
        db::areas().closeAll();
    }
    int go[2];
    if (::pipe(go) != 0) return "no pipe";
    pid_t writer = ::fork();
    if (writer == 0) {
        ::close(go[1]);
        char b;
        if (::read(go[0], &b, 1) != 1) ::_exit(3);
        int rc = 0;
        try {
            if (rt::Status st = db::areas().use(table, "W", db::OpenMode::Shared, -1); !st)
                throw rt::Error(st.message());
            if (rt::Status st = db::areas().cur().addIndex(index); !st) throw rt::Error(st.message());
            db::Table& t = db::areas().cur();
            std::mt19937 rng(seed);
            for (int op = 0; op < writerOps; ++op) {
                const int x = static_cast<int>(rng() % static_cast<unsigned>(initial * 10 + 10));
                if (op % 3 == 0) {
                    if (!t.appendBlank()) throw rt::Error("append refused");
                    t.put("ID", rt::Value(concurrentId(x % 10 == 0 ? x + 5 : x)));
                    t.unlock();
                    continue;
                }
                t.goTo(static_cast<uint32_t>(1 + x % initial));
                while (!t.rlock()) {}
                if (op % 3 == 1) t.put("VAL", rt::Value(std::to_string(op)));
                else if (t.deleted()) t.recall();
                else t.deleteRecord();
                t.unlock();
            }
            db::areas().closeAll();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "writer: %s\n", e.what());
            rc = 2;
        }
        ::_exit(rc);
    }
    ::close(go[0]);
    std::string failure;
    int status = 0;
    bool writerDone = false;
    try {
        if (rt::Status st = db::areas().use(table, "R", db::OpenMode::Shared, -1); !st) throw rt::Error(st.message());
        if (rt::Status st = db::areas().cur().addIndex(index); !st) throw rt::Error(st.message());
        db::Table& t = db::areas().cur();
        if (::write(go[1], "g", 1) != 1) throw rt::Error("no go");
        // Scans until one has run wholly after the writer ended.
        for (int scan = 0; failure.empty(); ++scan) {
            const bool last = writerDone;
            std::map<std::string, int> seen;
            std::string prev;
            // Every other scan reads as the employee walks do: in a batch
            // whose hold is given back every sixteen rows, the writer
            // getting in between.
            std::optional<db::ReadBatch> walk;
            if (scan % 2 == 1) walk.emplace(t);
            int rows = 0;
            for (t.goTop(); !t.eof(); t.skip()) {
                std::string k = t.get("ID").asText();
                if (k < prev) failure = "scan " + std::to_string(scan) + ": " + k + " after " + prev;
                prev = k;
                ++seen[k];
                if (walk && ++rows % 16 == 0) walk->giveBack();
            }
            walk.reset();
            for (int i = 1; i <= initial && failure.empty(); ++i) {
                int n = seen[concurrentId(i * 10)];
                if (n != 1)
                    failure = "scan " + std::to_string(scan) + ": " + concurrentId(i * 10) + " seen " +
                              std::to_string(n) + " times";
            }
            // Seeks in batches of eight under one hold of the index's lock
            // each (db::ReadBatch): every first row is found, its record
            // as the index names it.
            for (int i = 1; i <= initial && failure.empty(); i += 8) {
                db::ReadBatch batch(t);
                for (int j = i; j < i + 8 && j <= initial && failure.empty(); ++j) {
                    const std::string k = concurrentId(j * 10);
                    if (!t.seek(rt::Value(k), false) || t.get("ID").asText() != k)
                        failure = "scan " + std::to_string(scan) + ": the seek of " + k + " in a batch";
                    // As a wait of the program would, now and then.
                    if (j % 3 == 0) db::giveBackReadBatches();
                }
            }
            if (last) break;
            writerDone = ::waitpid(writer, &status, WNOHANG) == writer;
        }
    } catch (const std::exception& e) {
        failure = std::string("reader: ") + e.what();
    }
    ::close(go[1]);
    if (!writerDone) ::waitpid(writer, &status, 0);
    db::areas().closeAll();
    if (failure.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        failure = "the writer failed (status " + std::to_string(status) + ")";
    return failure;
}

}  // namespace dbtest
