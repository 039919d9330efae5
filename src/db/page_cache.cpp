#include "db/page_cache.h"

#include <algorithm>
#include <cstring>

namespace db {

void PageCache::clear() {
    slots_.clear();
    index_.clear();
    hand_ = 0;
    lastPage_ = ~0ULL;
}

PageCache::Slot& PageCache::load(FileHandle& f, uint64_t page) {
    if (page == lastPage_) {
        Slot& s = slots_[lastSlot_];
        s.ref = true;
        return s;
    }
    auto it = index_.find(page);
    if (it != index_.end()) {
        Slot& s = slots_[it->second];
        s.ref = true;
        lastPage_ = page;
        lastSlot_ = it->second;
        return s;
    }
    size_t at;
    if (slots_.size() < kMaxPages) {
        slots_.emplace_back();
        at = slots_.size() - 1;
    } else {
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
    s.page = page;
    s.bytes.resize(kPageSize);
    s.valid = f.readAt(page * kPageSize, s.bytes.data(), kPageSize);
    s.ref = true;
    index_[page] = at;
    lastPage_ = page;
    lastSlot_ = at;
    return s;
}

bool PageCache::read(FileHandle& f, uint64_t off, char* out, size_t n) {
    while (n > 0) {
        uint64_t page = off / kPageSize;
        size_t in = static_cast<size_t>(off % kPageSize);
        size_t take = std::min(n, kPageSize - in);
        Slot* s = &load(f, page);
        if (s->valid < in + take) {
            // The file may have grown since the page was read.
            s->valid = f.readAt(page * kPageSize, s->bytes.data(), kPageSize);
            if (s->valid < in + take) return false;
        }
        std::memcpy(out, s->bytes.data() + in, take);
        out += take;
        off += take;
        n -= take;
    }
    return true;
}

void PageCache::wrote(uint64_t off, const char* data, size_t n) {
    while (n > 0) {
        uint64_t page = off / kPageSize;
        size_t in = static_cast<size_t>(off % kPageSize);
        size_t take = std::min(n, kPageSize - in);
        auto it = index_.find(page);
        if (it != index_.end()) {
            Slot& s = slots_[it->second];
            if (in > s.valid) {
                s.valid = 0;  // a gap: read it again when asked
            } else {
                std::memcpy(s.bytes.data() + in, data, take);
                s.valid = std::max(s.valid, in + take);
            }
        }
        data += take;
        off += take;
        n -= take;
    }
}

}  // namespace db
