#pragma once
// One index order in the NTX layout: a 1024-byte header (key expression,
// key size and decimals, page capacity, root page) and 1024-byte B-tree pages.
// A page holds a count, a table of item offsets and the items; an item is
// the left child page, the record number and the key bytes; the item after
// the last key carries only the rightmost child.  Entries are ordered by key
// bytes, equal keys by record number.
//
// Pages go through a bounded cache of parsed pages, found by page number.
// In a table opened shared the header's update counter tells when another
// user changed the tree: the cache is dropped and the cursor must be set
// again from the current record; each page is read alone, when it is
// needed, as another user may change the pages next to it.  An index
// opened exclusively (nobody else changes it) is read in aligned chunks of
// 64 KiB kept within a cap, each page written going into its chunk too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/file_handle.h"
#include "db/page_cache.h"
#include "rt/status.h"

namespace db {

struct NtxInfo {
    std::string keyExpr;
    uint16_t keySize = 0;
    uint16_t keyDec = 0;
    bool unique = false;
    bool descend = false;
};

// Sorted entries handed to a bulk build: keys laid end to end, keySize each.
struct NtxEntries {
    std::string keys;
    std::vector<uint32_t> recs;
    size_t size() const { return recs.size(); }
};

class NtxIndex {
public:
    static constexpr uint32_t kPage = 1024;

    // The cap on cached pages (the memory bound of scans and seeks), and
    // on the chunks of the file kept for an index opened exclusively: every
    // order's; the tests make them small to see pages and chunks dropped.
    static constexpr size_t kCachePages = 4096;
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr size_t kChunkBytes = 32 * 1024 * 1024;
    struct CacheLimits {
        size_t pages = kCachePages;
        size_t chunkBytes = kChunkBytes;  // whole chunks, at least one
    };
    struct CacheUse {
        size_t pages = 0;
        size_t chunkBytes = 0;
    };

    NtxIndex();
    explicit NtxIndex(CacheLimits limits);
    ~NtxIndex();
    NtxIndex(const NtxIndex&) = delete;
    NtxIndex& operator=(const NtxIndex&) = delete;

    // Sorts the entries (key bytes, then record number) and writes a whole
    // new index file from them, bottom up.  rt::Error when it cannot.
    static void build(const std::string& path, const NtxInfo& info, NtxEntries& entries);

    // Opens an index file and checks its header.  A failure with a message
    // when the file cannot be opened; rt::Error when it is damaged.  A file whose
    // change marker is set opens stale().
    rt::Status open(const std::string& path, bool writable, bool shared);
    // The header's change marker was set when the file was opened or last
    // synchronised: a change to it was cut short (by a crash), so its tree
    // may not match the table.  Rebuild it (rebuild()).
    bool stale() const { return stale_; }

    // In a table opened shared: the index's lock held from a step of the
    // cursor to the read of the record the step lands on, so that the
    // record is read as the index named it (another user's change of the
    // record and its key is one hold of the same lock).  The steps inside
    // nest; nothing for an index that is not shared.
    class ReadHold {
    public:
        explicit ReadHold(NtxIndex& ix) : ix_(ix) { ix_.syncShared(false); }
        ~ReadHold() { ix_.endShared(); }
        ReadHold(const ReadHold&) = delete;
        ReadHold& operator=(const ReadHold&) = delete;

    private:
        NtxIndex& ix_;
    };
    // The same hold taken for writing: the changes made inside (which nest
    // in it) take no lock of their own and check the header no more.
    class WriteHold {
    public:
        explicit WriteHold(NtxIndex& ix) : ix_(ix) { ix_.syncShared(true); }
        ~WriteHold() { ix_.endShared(); }
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        NtxIndex& ix_;
    };

    // A change to the file: the marker goes into the header before the
    // first page is written and is cleared after the last page and the
    // header are, so a crash in between leaves the file marked.  In a table
    // opened shared the index's lock byte is held exclusively from begin to
    // end.  Nests.  rt::Error when the index turns out to be stale (another
    // user's change was cut short) unless `evenIfStale` (a rebuild).
    // `mark` false: a change that writes no page of this index (its
    // table's record changes, none of its keys) takes the lock and sets no
    // marker; a page written inside all the same marks the file first.
    void beginChange(bool evenIfStale = false, bool mark = true);
    // Writes the changed pages and the header, clears the marker, releases
    // the lock.
    void endChange();
    // After a failure inside a change: releases the lock and forgets the
    // pages in memory; the marker stays set, so the file counts as stale.
    void abandonChange();
    // Replaces the whole tree in place with one built from the entries
    // (inside beginChange(true) ... endChange()).
    void rebuild(NtxEntries& entries);
    void close();
    const NtxInfo& info() const { return info_; }
    const std::string& path() const { return file_.path(); }
    bool isOpen() const { return file_.isOpen(); }

    // Cursor.  Each returns false at the end (or the start) of the order.
    bool first();
    bool last();
    // The first entry whose key begins with or is above `key` (a prefix of at
    // most keySize bytes); with rec > 0 and a full key, the first entry at or
    // above (key, rec).
    bool seek(std::string_view key, uint32_t rec = 0);
    bool next();
    bool prev();
    // One step from the entry (key, rec) in one hold of the lock: from the
    // cursor when it still stands there in an unchanged tree, else from a
    // new search for it (when the entry is gone, forward goes to the first
    // entry after where it was).  What a scan beside other writers uses.
    bool stepFrom(std::string_view key, uint32_t rec, bool forward);
    bool positioned() const { return !stack_.empty(); }
    // Whether the cursor still stands where it was left: false after another
    // user or this handle changed the tree since.
    bool cursorValid();
    std::string currentKey();
    uint32_t currentRec();
    // The record k entries past the cursor when it lies in the cursor's leaf
    // and nobody else changes the tree; 0 otherwise.  Only a hint (a scan
    // uses it to fetch that record early): it moves nothing.
    uint32_t recAhead(size_t k);
    // The records of up to `k` entries after the cursor that lie in the
    // cursor's leaf, into `out`; how many.  Inside a hold of the index's
    // lock (or unshared), where the leaf stands as read: a hint for a read
    // ahead, it moves nothing.
    size_t recsAhead(uint32_t* out, size_t k);

    // Every entry of the tree in its order, read from the file as it stands
    // (past the cache, which it leaves alone): fn(key, record) for each.  In
    // a table opened shared call it inside a ReadHold.  rt::damaged when a
    // page does not hold together, or is met twice (two parents, a loop).
    void walkEntries(const std::function<void(std::string_view key, uint32_t rec)>& fn);

    // Entry maintenance.  A remove of an entry that is not there does nothing.
    void insert(std::string_view key, uint32_t rec);
    void remove(std::string_view key, uint32_t rec);
    // Writes the changed pages, then the header.
    void flush() { flush(false); }

    // Called before pages go to the file, so the table can write its
    // pending records first (records, then index entries).
    void setBeforeWrite(std::function<void()> fn) { beforeWrite_ = std::move(fn); }

    // What the caches hold now.
    CacheUse cacheUse() const { return {kept_.size(), chunks_.bytesKept()}; }

private:
    struct Page {
        uint32_t off = 0;
        uint16_t count = 0;
        std::vector<uint32_t> child;  // count + 1
        std::vector<uint32_t> rec;    // count
        std::string keys;             // count * keySize
        bool dirty = false;
    };
    struct Pos {
        uint32_t page;
        uint16_t idx;
    };
    // A page to be written at the next flush.
    void markDirty(Page& p) {
        if (p.dirty) return;
        p.dirty = true;
        dirtyOffsets_.push_back(p.off);
    }

    Page& page(uint32_t off);
    // The page kept at `off`; nullptr when it is not.
    Page* keptPage(uint32_t off) const {
        const size_t n = off / kPage;
        return n < byPage_.size() ? byPage_[n] : nullptr;
    }
    Page& keep(std::unique_ptr<Page> p);
    // Every kept page (dirty ones too) and chunk dropped: the file may hold
    // other bytes now, or the pages be ahead of it.
    void dropCaches();
    // A write to the file, mirrored into the chunk it falls in.
    void writeAt(uint64_t off, const void* data, size_t n);
    // rt::damaged unless `off` is a page of the file past the header.
    void checkPageOffset(uint32_t off) const;
    // A page's bytes into `p`, checked: rt::damaged when they do not hold
    // together.
    void parsePage(const unsigned char* bytes, uint32_t off, Page& p) const;
    Page& newPage();
    void writePage(const Page& p);
    void trimCache();
    void readHeader();
    // The counter and the root; with `clearMarker` the change marker is
    // cleared in the same write where the header's page is known whole.
    void writeHeader(bool clearMarker = false);
    // endOfChange: the change's marker goes with the header's write.
    void flush(bool endOfChange);
    void syncShared(bool forWrite, bool evenIfStale = false);
    void endShared();
    bool nextStep();
    bool prevStep();
    void setMarker(bool on);
    // Writes the sorted entries as pages from page 1 on; gives the root and
    // the end of the last page.
    static uint32_t writeTree(FileHandle& f, const NtxInfo& info, NtxEntries& entries, uint32_t& end);
    bool normalizeForward();
    bool normalizeBackward();
    // The cursor on the first (or, toLast, past the last) entry of the
    // leftmost (rightmost) path from the root.
    void descendToEdge(bool toLast);
    bool lowerBound(std::string_view key, uint32_t rec, bool exactRec);
    int compareAt(const Page& p, size_t i, std::string_view key, uint32_t rec, bool useRec) const;
    // The first slot of a page whose entry is not below (key, rec).
    size_t slotFor(const Page& p, std::string_view key, uint32_t rec, bool useRec) const;
    // A key cut or padded with blanks to the index's key size.
    std::string fitKey(std::string_view key) const;
    void fixUnderflow(std::vector<Pos>& path);
    void markChanged();

    class SharedOp;

    FileHandle file_;
    NtxInfo info_;
    uint16_t maxItems_ = 0;
    uint16_t halfPage_ = 0;
    uint16_t version_ = 0;
    uint32_t root_ = 0;
    uint32_t fileEnd_ = 0;  // where the next new page goes
    bool writable_ = false;
    bool shared_ = false;
    bool headerDirty_ = false;
    bool stale_ = false;
    bool markedOnDisk_ = false;
    // The header's page as last read whole: the bytes between the root and
    // the marker (key, sizes) never change in place, so the header and the
    // cleared marker can go out as one write of it.
    std::vector<unsigned char> headPage_;
    int changeDepth_ = 0;
    int lockDepth_ = 0;
    bool heldForWrite_ = false;  // the outermost hold took the lock for a change
    uint64_t gen_ = 1;
    uint64_t cursorGen_ = 0;
    std::vector<Pos> stack_;
    std::function<void()> beforeWrite_;
    CacheLimits limits_;
    // The parsed pages kept, and by page number (offset / kPage) the one of
    // each page, nullptr where none is: a look-up is one load, and the table
    // takes 8 bytes a page of the file as far as the last page kept.
    std::vector<std::unique_ptr<Page>> kept_;
    std::vector<Page*> byPage_;
    // The file's bytes in chunks, for an index opened exclusively.
    PageCache chunks_;
    std::vector<uint32_t> dirtyOffsets_;  // pages marked dirty since the last flush (markDirty)
    // Pages dropped from the cache, whose storage the next pages read reuse.
    std::vector<std::unique_ptr<Page>> spare_;
    // The page asked for last; cleared whenever pages leave the cache.
    Page* hot_ = nullptr;
};

}  // namespace db
