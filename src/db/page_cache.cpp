/*
 * Serves reads of a file from a fixed number of page-sized slots, filling them on demand. Each
 * read goes through covering to load, which tries the page used last, then find (the hint table,
 * then the map), and only then reads the file into a new or evicted slot. Writes reach the file
 * elsewhere and are copied in through wrote, which must be told of each one for cached bytes to
 * stay true.
 */
#include "db/page_cache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace db {

// The shift and mask replace division only because pageSize is a power of two. With 4096 pages the
// hint table gets 8192 entries, so hintMask_ is 8191.
PageCache::PageCache(size_t pageSize, size_t maxPages)
    : pageSize_(pageSize),
      shift_(static_cast<unsigned>(std::countr_zero(pageSize))),
      mask_(pageSize - 1),
      maxPages_(std::max<size_t>(1, maxPages)),
      hintMask_(std::min(kHints, std::bit_ceil(2 * maxPages_)) - 1) {}

// Old hints may stay: find checks each against slots_ before trusting it.
void PageCache::clear() {
    slots_.clear();
    index_.clear();
    hand_ = 0;
    lastPage_ = ~0ULL;
}

size_t PageCache::find(uint64_t page) {
    // No hints before the first page is loaded: nothing is cached then.
    if (hints_.empty()) return kNone;
    const uint32_t h = hints_[page & hintMask_];
    if (h != 0 && h <= slots_.size() && slots_[h - 1].page == page) return h - 1;
    auto it = index_.find(page);
    if (it == index_.end()) return kNone;
    hints_[page & hintMask_] = static_cast<uint32_t>(it->second + 1);
    return it->second;
}

PageCache::Slot& PageCache::load(FileHandle& f, uint64_t page) {
    if (page == lastPage_) {
        Slot& s = slots_[lastSlot_];
        s.ref = true;
        return s;
    }
    if (size_t found = find(page); found != kNone) {
        Slot& s = slots_[found];
        s.ref = true;
        lastPage_ = page;
        lastSlot_ = found;
        return s;
    }
    size_t at;
    if (slots_.size() < maxPages_) {
        slots_.emplace_back();
        at = slots_.size() - 1;
    } else {
        // Ends within one turn plus a step, since each slot passed loses its ref mark.
        for (;;) {
            Slot& s = slots_[hand_];
            if (!s.ref) break;
            s.ref = false;
            hand_ = (hand_ + 1) % slots_.size();
        }
        at = hand_;
        hand_ = (hand_ + 1) % slots_.size();
        index_.erase(slots_[at].page);
    }
    Slot& s = slots_[at];
    // No page until the read succeeds, so that a failed read leaves no hint
    // naming this slot.
    s.page = ~0ULL;
    // The slot being refilled may be the one lastSlot_ names, so the shortcut must not match while
    // its bytes change.
    lastPage_ = ~0ULL;
    if (!s.bytes) s.bytes = std::make_unique_for_overwrite<char[]>(pageSize_);
    s.valid = f.readAt(page << shift_, s.bytes.get(), pageSize_);
    s.page = page;
    s.ref = true;
    index_[page] = at;
    if (hints_.empty()) hints_.assign(hintMask_ + 1, 0);
    hints_[page & hintMask_] = static_cast<uint32_t>(at + 1);
    lastPage_ = page;
    lastSlot_ = at;
    return s;
}

const PageCache::Slot* PageCache::covering(FileHandle& f, uint64_t page, size_t in, size_t n) {
    Slot* s = &load(f, page);
    if (s->valid < in + n) {
        // The file may have grown since the page was read.
        s->valid = f.readAt(page << shift_, s->bytes.get(), pageSize_);
        if (s->valid < in + n) return nullptr;
    }
    return s;
}

bool PageCache::read(FileHandle& f, uint64_t off, char* out, size_t n) {
    while (n > 0) {
        uint64_t page = off >> shift_;
        size_t in = static_cast<size_t>(off & mask_);
        // With 16384-byte pages, 100 bytes at offset 16350 take 34 from page 0, then 66 from page
        // 1.
        size_t take = std::min(n, pageSize_ - in);
        const Slot* s = covering(f, page, in, take);
        if (!s) return false;
        std::memcpy(out, s->bytes.get() + in, take);
        out += take;
        off += take;
        n -= take;
    }
    return true;
}

// A range crossing the page's end yields nullptr, even if the file holds it.
const char* PageCache::view(FileHandle& f, uint64_t off, size_t n) {
    const size_t in = static_cast<size_t>(off & mask_);
    const Slot* s = covering(f, off >> shift_, in, n);
    return s ? s->bytes.get() + in : nullptr;
}

void PageCache::wrote(uint64_t off, const char* data, size_t n) {
    while (n > 0) {
        uint64_t page = off >> shift_;
        size_t in = static_cast<size_t>(off & mask_);
        size_t take = std::min(n, pageSize_ - in);
        auto it = index_.find(page);
        if (it != index_.end()) {
            Slot& s = slots_[it->second];
            // With 100 valid bytes, a write at 200 leaves 100 to 199 unknown; zero makes covering
            // reread the page.
            if (in > s.valid) {
                s.valid = 0;  // a gap: read it again when asked
            } else {
                std::memcpy(s.bytes.get() + in, data, take);
                s.valid = std::max(s.valid, in + take);
            }
        }
        data += take;
        off += take;
        n -= take;
    }
}

}  // namespace db
