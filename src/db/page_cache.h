#pragma once
// A bounded cache of fixed-size pages of one file, for a table opened
// exclusively (nobody else writes it, so what we read stays true).  Pages
// are filled on demand and evicted by the clock rule; writes go through to
// the file and into a cached page, so the cache never holds stale bytes.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/file_handle.h"

namespace db {

class PageCache {
public:
    static constexpr size_t kPageSize = 16 * 1024;
    static constexpr size_t kMaxPages = 4096;  // 64 MB at most per table

    void clear();
    // Copies n bytes at off into out; false when the file ends before them.
    bool read(FileHandle& f, uint64_t off, char* out, size_t n);
    // Mirrors a write that went to the file.
    void wrote(uint64_t off, const char* data, size_t n);

private:
    struct Slot {
        uint64_t page = 0;
        size_t valid = 0;  // bytes of the page the file held when read
        bool ref = false;
        std::string bytes;
    };
    Slot& load(FileHandle& f, uint64_t page);

    std::vector<Slot> slots_;
    std::unordered_map<uint64_t, size_t> index_;
    size_t hand_ = 0;
    // The page read last: a scan stays on one page for many records.
    uint64_t lastPage_ = ~0ULL;
    size_t lastSlot_ = 0;
};

}  // namespace db
