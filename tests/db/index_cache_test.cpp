// What an index keeps in memory: parsed pages, and for an index nobody else
// changes the file's bytes in chunks.  Whatever is dropped and read again,
// a handle reads the tree as the file holds it, sees another user's change
// of a shared index as soon as it takes the index's lock, and keeps no more
// than its caps.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "db/ntx_index.h"
#include "db_fixture.h"
#include "rt/error.h"

using namespace dbtest;
using db::NtxIndex;
using db::OpenMode;

namespace {

// 100-byte keys: eight entries a page, so a few thousand entries fill some
// hundreds of pages and several chunks.
constexpr uint16_t kKeySize = 100;

std::string keyOf(int n) {
    std::string k = "k" + std::to_string(n);
    k.resize(kKeySize, ' ');
    return k;
}

using Entries = std::set<std::pair<std::string, uint32_t>>;

// An index file of the entries, built as the engine builds every order.
void buildIndex(const std::string& path, const Entries& entries, uint16_t keySize = kKeySize) {
    db::NtxInfo info;
    info.keyExpr = "K";
    info.keySize = keySize;
    db::NtxEntries e;
    for (const auto& [key, rec] : entries) {
        e.keys += key;
        e.recs.push_back(rec);
    }
    NtxIndex::build(path, info, e);
}

// The entries in the order the cursor walks them, through the caches.
Entries cursorWalk(NtxIndex& ix) {
    Entries out;
    std::string prev;
    for (bool on = ix.first(); on; on = ix.next()) {
        const std::string k = ix.currentKey();
        EXPECT_LE(prev, k);
        prev = k;
        out.emplace(k, ix.currentRec());
    }
    return out;
}

// The entries as the file holds them, read past the caches.
Entries fileWalk(NtxIndex& ix) {
    Entries out;
    ix.walkEntries([&](std::string_view k, uint32_t r) { out.emplace(std::string(k), r); });
    return out;
}

// What a walk by the cursor ends in: its entries, or the error it met.
std::string walkOutcome(NtxIndex& ix) {
    try {
        std::string out;
        for (bool on = ix.first(); on; on = ix.next()) out += ix.currentKey().substr(0, 6) + ";";
        return out;
    } catch (const rt::Error& e) {
        return std::string("error: ") + e.what();
    }
}

struct CacheCase {
    const char* what;
    bool shared;
    NtxIndex::CacheLimits limits;
};

}  // namespace

// Entries inserted and removed through one handle, the file growing past
// the chunk that held its end, while pages and chunks are dropped and read
// again: every seek and walk reads what was written, the file holds it,
// and neither cache outgrows its cap.
TEST_F(DbTest, PagesWrittenThroughAHandleAreReadBackFromItsCaches) {
    const std::vector<CacheCase> cases = {
        {"exclusive, as every order", false, {}},
        {"exclusive, few pages, chunks of more than the file", false, {8, 64 * NtxIndex::kChunk}},
        {"exclusive, few pages and four chunks", false, {8, 4 * NtxIndex::kChunk}},
        {"exclusive, one chunk", false, {8, NtxIndex::kChunk}},
        {"shared, pages read alone", true, {8, 4 * NtxIndex::kChunk}},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path(std::string("w") + (c.shared ? "s" : "x") + std::to_string(c.limits.pages) + "_" +
                                      std::to_string(c.limits.chunkBytes) + ".ntx");
        Entries model;
        for (int i = 0; i < 3000; ++i) model.emplace(keyOf(i * 2), static_cast<uint32_t>(i + 1));
        buildIndex(file, model);
        NtxIndex ix(c.limits);
        ASSERT_TRUE(ix.open(file, true, c.shared));
        const uint64_t builtSize = std::filesystem::file_size(file);
        ASSERT_GT(builtSize, 5 * NtxIndex::kChunk);
        std::mt19937 rng(17);
        auto checkCaps = [&] {
            const NtxIndex::CacheUse use = ix.cacheUse();
            // A seek's path and an insert's new pages are kept beyond the
            // cap until the next operation trims them.
            EXPECT_LE(use.pages, c.limits.pages + 16);
            EXPECT_LE(use.chunkBytes, c.shared ? 0 : std::max(c.limits.chunkBytes, NtxIndex::kChunk));
        };
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // New keys between the old ones and past them (splits make new
            // pages at the end of the file), and some old ones removed.
            for (int i = 0; i < 600; ++i) {
                const int n = static_cast<int>(rng() % 9000);
                const auto e = std::make_pair(keyOf(n), static_cast<uint32_t>(10000 + round * 1000 + i));
                if (n % 3 == 0 && !model.empty()) {
                    auto it = model.lower_bound(e);
                    if (it == model.end()) it = model.begin();
                    ix.remove(it->first, it->second);
                    model.erase(it);
                } else {
                    ix.insert(e.first, e.second);
                    model.insert(e);
                }
                checkCaps();
            }
            if (!c.shared) ix.flush();
            for (int i = 0; i < 400; ++i) {
                const std::string k = keyOf(static_cast<int>(rng() % 9000));
                const auto want = model.lower_bound({k, 0});
                const bool on = ix.seek(k);
                ASSERT_EQ(on, want != model.end()) << k;
                if (on) {
                    EXPECT_EQ(ix.currentKey(), want->first);
                    EXPECT_EQ(ix.currentRec(), want->second);
                }
                checkCaps();
            }
            EXPECT_EQ(cursorWalk(ix), model);
            EXPECT_EQ(fileWalk(ix), model);
        }
        EXPECT_GT(std::filesystem::file_size(file), builtSize);
        ix.close();
        NtxIndex again;
        ASSERT_TRUE(again.open(file, false, false));
        EXPECT_EQ(cursorWalk(again), model);
    }
}

// A reader of a table opened shared or read-only, which holds pages of its
// orders, sees every change another user makes as it is made (each page
// read again, in every case where the tree changed): within a batch of
// reads, after it, and alone.  A table opened exclusively, closed and
// opened again after another user's change, reads the file anew.
TEST_F(DbTest, AnotherUsersChangeIsSeenByEveryReaderThatMayMeetIt) {
    struct Reader {
        const char* what;
        OpenMode mode;
        bool inBatch;
    };
    const std::vector<Reader> readers = {
        {"shared", OpenMode::Shared, false},
        {"read-only", OpenMode::ReadOnly, false},
        {"shared, in a batch of reads", OpenMode::Shared, true},
        {"exclusive, opened again", OpenMode::Exclusive, false},
    };
    const int rows = 2000;
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        const std::string name = std::string("t") + std::to_string(static_cast<int>(r.mode)) + (r.inBatch ? "b" : "");
        {
            auto& t = make(name, {F("K", 'C', kKeySize)});
            for (int i = 0; i < rows; ++i) {
                t.appendBlank();
                t.put("K", rt::Value(keyOf(i)));
            }
            t.createIndex(path(name), "K");
            db::areas().closeAll();
        }
        auto openReader = [&]() -> db::Table& {
            EXPECT_TRUE(db::areas().use(path(name), "R", r.mode, -1));
            db::Table& t = db::areas().cur();
            EXPECT_TRUE(t.addIndex(path(name + ".ntx")));
            return t;
        };
        // Every key sought, so that the reader holds the pages of them all.
        auto seekAll = [&](db::Table& t, const std::function<std::string(int)>& keyNow) {
            std::optional<db::ReadBatch> batch;
            if (r.inBatch) batch.emplace(t);
            for (int i = 0; i < rows; i += 7) {
                ASSERT_TRUE(t.seek(rt::Value(keyNow(i)), false)) << keyNow(i);
                EXPECT_EQ(t.recNo(), static_cast<uint32_t>(i + 1));
                if (batch && i % 301 == 0) batch->giveBack();
            }
        };
        db::Table* reader = &openReader();
        seekAll(*reader, keyOf);
        const bool exclusive = r.mode == OpenMode::Exclusive;
        if (exclusive) db::areas().close(db::areas().current());
        ASSERT_TRUE(db::areas().use(path(name), "W", OpenMode::Shared, -1));
        db::Table& w = db::areas().cur();
        ASSERT_TRUE(w.addIndex(path(name + ".ntx")));
        // Each record's key moved far in the order: its old and new pages
        // both change.
        auto moved = [](int i) { return "m" + std::to_string(i); };
        for (int i = 0; i < rows; i += 7) {
            w.goTo(static_cast<uint32_t>(i + 1));
            ASSERT_TRUE(w.rlock());
            w.put("K", rt::Value(moved(i)));
            w.unlock();  // the change written
        }
        if (exclusive) {
            db::areas().close(db::areas().current());
            reader = &openReader();
        } else {
            db::areas().select("R");
        }
        seekAll(*reader, moved);
        EXPECT_FALSE(reader->seek(rt::Value(keyOf(7 * 13)), false));
        db::areas().closeAll();
    }
}

// An index file whose end is cut short or carries bytes past its last
// page: an index opened exclusively, read in chunks, tells exactly what
// one read page by page tells (the same entries, or the same damage).  The
// file's last pages are those its entries' inserts added after the build,
// so a cut takes pages the tree still points to.  A file cut while open
// (by a program outside the engine) behind the root's chunk reads so too:
// a chunk read past the end is never taken for pages.
TEST_F(DbTest, AChunkCutShortAtTheFilesEndReadsAsThePagesAlone) {
    const std::string whole = path("whole.ntx");
    {
        Entries entries;
        for (int i = 0; i < 2500; ++i) entries.emplace(keyOf(i * 2), static_cast<uint32_t>(i + 1));
        buildIndex(whole, entries);
        NtxIndex ix;
        ASSERT_TRUE(ix.open(whole, true, false));
        for (int i = 0; i < 1500; ++i) ix.insert(keyOf((i * 7919) % 5000 | 1), static_cast<uint32_t>(3000 + i));
    }
    const uint64_t size = std::filesystem::file_size(whole);
    ASSERT_GT(size, 7 * NtxIndex::kChunk);
    uint64_t root = 0;
    {
        std::ifstream in(whole, std::ios::binary);
        unsigned char h[8] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        root = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<uint64_t>(h[7]) << 24);
    }
    const uint64_t afterRootsChunk = (root / NtxIndex::kChunk + 1) * NtxIndex::kChunk;
    ASSERT_LT(afterRootsChunk, size);
    struct Cut {
        const char* what;
        uint64_t size;
        size_t tail;  // bytes put after the cut
        bool whileOpen;
    };
    const uint64_t lastChunk = (size - 1) / NtxIndex::kChunk * NtxIndex::kChunk;
    const std::vector<Cut> cuts = {
        {"whole", size, 0, false},
        {"half a page past the end", size, 512, false},
        {"one page short", size - NtxIndex::kPage, 0, false},
        {"half a page short", size - NtxIndex::kPage / 2, 0, false},
        {"at the last chunk's start", lastChunk, 0, false},
        {"a page and a half into the last chunk", lastChunk + NtxIndex::kPage * 3 / 2, 0, false},
        {"a chunk and a half short", size - NtxIndex::kChunk * 3 / 2, 0, false},
        {"behind the root's chunk, while open", afterRootsChunk, 0, true},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        const std::string file = path("cut.ntx");
        auto cut = [&] {
            std::filesystem::resize_file(file, c.size);
            if (c.tail > 0) {
                std::ofstream out(file, std::ios::binary | std::ios::app);
                out << std::string(c.tail, 'x');
            }
        };
        auto outcome = [&](bool shared) {
            std::filesystem::copy_file(whole, file, std::filesystem::copy_options::overwrite_existing);
            if (!c.whileOpen) cut();
            // One chunk: every chunk but the one read last is read again.
            NtxIndex ix(NtxIndex::CacheLimits{8, NtxIndex::kChunk});
            try {
                if (rt::Status st = ix.open(file, false, shared); !st) return "refused: " + st.message();
            } catch (const rt::Error& e) {
                return std::string("damaged: ") + e.what();
            }
            if (c.whileOpen) cut();
            std::string walk = walkOutcome(ix);
            // Seeks land on pages in any order.
            for (int i = 0; i < 5000; i += 97) {
                try {
                    walk += ix.seek(keyOf(i)) ? ix.currentKey().substr(0, 6) : std::string("-");
                } catch (const rt::Error& e) {
                    walk += std::string("[") + e.what() + "]";
                }
            }
            return walk;
        };
        const std::string alone = outcome(true);
        EXPECT_EQ(outcome(false), alone);
        EXPECT_EQ(alone.find("error") != std::string::npos, c.size < size) << alone;
    }
}

// Keys of every width a page's read copies differently, their bytes all
// different from the first to the last: each is read back whole.
TEST_F(DbTest, KeysOfEveryWidthAreReadWhole) {
    std::mt19937 rng(5);
    for (const uint16_t width : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 100, 256}) {
        SCOPED_TRACE("key of " + std::to_string(width));
        Entries model;
        for (uint32_t r = 1; r <= 600; ++r) {
            std::string k(width, '\0');
            for (char& b : k) b = static_cast<char>(rng());
            model.emplace(k, r);
        }
        const std::string file = path("w" + std::to_string(width) + ".ntx");
        buildIndex(file, model, width);
        NtxIndex ix(NtxIndex::CacheLimits{8, NtxIndex::kChunk});
        ASSERT_TRUE(ix.open(file, false, false));
        EXPECT_EQ(cursorWalk(ix), model);
    }
}
