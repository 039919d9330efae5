#pragma once
// A bounded cache of fixed-size pages of one file that nobody else writes
// (a table opened exclusively, and each of its index files), so what we
// read stays true.  Pages are filled on demand and evicted by the clock
// rule; writes go through to the file and into a cached page, so the cache
// never holds stale bytes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/file_handle.h"

namespace db {

class PageCache {
public:
    static constexpr size_t kPageSize = 16 * 1024;
    static constexpr size_t kMaxPages = 4096;  // 64 MB at most per table

    // Pages of `pageSize` bytes (a power of two), at most `maxPages` (at
    // least one) of them kept.
    explicit PageCache(size_t pageSize = kPageSize, size_t maxPages = kMaxPages);

    void clear();
    // Copies n bytes at off into out; false when the file ends before them.
    bool read(FileHandle& f, uint64_t off, char* out, size_t n);
    // The n bytes at off, which lie in one page, where they stand in the
    // cache until the next read; nullptr when the file ends before them.
    const char* view(FileHandle& f, uint64_t off, size_t n);
    // The n bytes at off when they lie in the page read last (a scan's next
    // record almost always does); nullptr otherwise.
    const char* peek(uint64_t off, size_t n) const {
        const uint64_t page = off >> shift_;
        const size_t in = static_cast<size_t>(off & mask_);
        if (page != lastPage_ || in + n > slots_[lastSlot_].valid) return nullptr;
        return slots_[lastSlot_].bytes.get() + in;
    }
    // Asks the processor for the bytes at off when their page is cached, so
    // that a read of them soon after does not wait on memory.
    void prefetch(uint64_t off) {
        size_t at = find(off >> shift_);
        if (at != kNone) __builtin_prefetch(slots_[at].bytes.get() + (off & mask_));
    }
    // Mirrors a write that went to the file.
    void wrote(uint64_t off, const char* data, size_t n);
    // The bytes the cached pages take.
    size_t bytesKept() const { return slots_.size() * pageSize_; }

private:
    struct Slot {
        uint64_t page = 0;
        size_t valid = 0;  // bytes of the page the file held when read
        bool ref = false;
        // Not cleared when made: the read fills it, and nothing past `valid`
        // is ever used.
        std::unique_ptr<char[]> bytes;
    };
    Slot& load(FileHandle& f, uint64_t page);
    // The page holding the bytes in..in+n of `page` as far as the file has
    // them (read again when the file may have grown since); nullptr when
    // it ends before them.
    const Slot* covering(FileHandle& f, uint64_t page, size_t in, size_t n);
    static constexpr size_t kNone = ~size_t{0};
    // The slot holding a page, kNone when it is not cached.
    size_t find(uint64_t page);

    size_t pageSize_;
    unsigned shift_;
    uint64_t mask_;
    size_t maxPages_;
    std::vector<Slot> slots_;
    std::unordered_map<uint64_t, size_t> index_;
    size_t hand_ = 0;
    // A fixed direct-mapped table in front of index_: hint slot + 1 by page
    // modulo its size (twice the pages kept, at most kHints).  A slot always
    // holds the page it names, so a hint is right exactly when its slot
    // holds the page asked for; random reads of a table up to 128 MB then
    // skip the hash map.  Made with the first page loaded: most tables are
    // opened shared and never use the cache, and clearing its 32 KB cost
    // every open as much as the rest of it.
    static constexpr size_t kHints = 8192;
    std::vector<uint32_t> hints_;
    size_t hintMask_;
    // The page read last: a scan stays on one page for many records.
    uint64_t lastPage_ = ~0ULL;
    size_t lastSlot_ = 0;
};

}  // namespace db
