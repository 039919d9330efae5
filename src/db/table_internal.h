#pragma once
// What the parts of one open table share among themselves: table.cpp (open,
// close, navigation, seek, filter, relations, locate), table_records.cpp
// (record I/O, fields, writes, appends), table_batches.cpp (the read and
// write batches), table_locks.cpp, table_orders.cpp (keys and index upkeep)
// and table_pack.cpp (pack and zap).  Nothing outside src/db/table*.cpp
// includes it.

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_text.h"
#include "db/key_codec.h"
#include "db/ntx_index.h"
#include "db/table.h"

namespace db {

namespace detail {

inline std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

std::string hostPath(const std::string& path, std::string_view defaultExt);

// The temporary files "<file>.tmp<pid>" of a rebuild of this file (and of
// `other`, when given) that a process which no longer runs left behind.
// While listings are cached (rt::CachedListings) each directory is read
// once for them.
void removeStaleTempsOf(const std::string& host, const std::string& other = {});

// The DeferredSync scopes alive and the tables whose flush waits for the
// outermost one to end.
extern int deferredSyncDepth;
std::set<Table*>& tablesToSync();

// Sets rt::beforeWait to give back what the thread's batches hold.
void hookWaits();

}  // namespace detail

using detail::hookWaits;

using detail::deferredSyncDepth;
using detail::hostPath;
using detail::removeStaleTempsOf;
using detail::tablesToSync;
using detail::trimmed;

// One open order: its file, its key and the key's shape.  A key made only of
// character fields joined by "+" (or one date field) is read straight from
// the record bytes, which gives the same bytes the evaluator would.
struct KeyPart {
    int field;
    bool str;  // STR(field, width, dec) of a numeric field; else the bytes
    int width, dec;
    bool dtos = false;   // DTOS(date field): the bytes, as text
    bool upper = false;  // UPPER() of the part: its bytes in capitals (code page 852)
};

struct Table::Order {
    NtxIndex ix;
    std::string name;
    std::string path;
    Expression key;
    KeyShape shape;
    std::vector<KeyPart> fastParts;
    int numField = -1;
};

// Gives back the hold of every read batch of this thread over the files of
// the writer's orders (its own among them) before it waits to change them.
void giveBackReadHoldsOver(const Table& writer);

// Every open order of a table opened shared held for one change of the
// table: the lock bytes taken in the order of the files' names (so two users
// never wait on each other crosswise) and the change markers set, from
// before the record is written until its index entries are.  Nothing for a
// table opened exclusively, whose orders are marked from the first write
// until commit or close (markIndexes).  A change that moves no key
// (`mark` false) holds the locks the same and sets no marker: the orders
// match the table before it, after it and at every moment between.
class Table::SharedChange {
public:
    explicit SharedChange(Table& t, bool mark = true) {
        if (!t.shared()) return;
        // A batch of reads of this table, or of another handle of this
        // process over the same index, gives its lock back first: the change
        // would wait on it for ever, or be made under a read lock.
        giveBackReadHoldsOver(t);
        for (auto& o : t.orders_) held_.push_back(&o->ix);
        std::sort(held_.begin(), held_.end(), [](NtxIndex* a, NtxIndex* b) { return a->path() < b->path(); });
        size_t begun = 0;
        try {
            for (; begun < held_.size(); ++begun) held_[begun]->beginChange(false, mark);
        } catch (...) {
            for (size_t i = 0; i < begun; ++i) held_[i]->endChange();
            throw;
        }
    }
    // Ends the change: pages, headers, markers cleared, locks released.
    void finish() {
        std::exception_ptr failure;
        for (NtxIndex* ix : held_) {
            try {
                ix->endChange();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        held_.clear();
        if (failure) std::rethrow_exception(failure);
    }
    ~SharedChange() {
        for (NtxIndex* ix : held_) ix->abandonChange();
    }

private:
    std::vector<NtxIndex*> held_;
};

}  // namespace db
