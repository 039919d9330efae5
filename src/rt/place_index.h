#pragma once
// An index of the places in a list of the caller's (1, 2, ...) by a hash
// of what each holds: open addressing over a power of two of eight-byte
// slots, at most half of them used.  A list of tens of thousands of names
// (a run's files, a directory's listing) is looked up without a node made
// for each name, and a look-up compares names only where the hashes agree.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace rt {

class PlaceIndex {
public:
    static uint32_t hashOf(std::string_view text) {
        const size_t h = std::hash<std::string_view>()(text);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

    // The place noted under `hash` for which `same(place)` holds; 0 when
    // there is none.
    template <class Same>
    uint32_t find(uint32_t hash, Same&& same) const {
        if (slots_.empty()) return 0;
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.place == 0) return 0;
            if (s.hash == hash && same(s.place)) return s.place;
        }
    }

    // Notes `place`, not noted yet, under `hash`.
    void add(uint32_t hash, uint32_t place) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        slots_[freeSlot(hash)] = {hash, place};
        ++used_;
    }

    void clear() {
        slots_.clear();
        used_ = 0;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = 0;  // 0: an empty slot
    };

    size_t freeSlot(uint32_t hash) const {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].place != 0) i = (i + 1) & mask;
        return i;
    }

    // Twice the slots, every place put again by its hash.
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot& s : old)
            if (s.place != 0) slots_[freeSlot(s.hash)] = s;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace rt
