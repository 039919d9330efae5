#pragma once
// Positions of named fields of an open table, looked up once for each open
// of the table instead of by name for every record: what a hot loop over
// records (the archive vector, the engine's rows) reads by position.

#include <array>
#include <cstddef>
#include <cstdint>

#include "db/table.h"

namespace db {

template <size_t N>
class FieldPositions {
public:
    // The 0-based positions of `names` in `t`, -1 for a field the table
    // lacks (say so with Table::fieldIndexOrThrow when it is needed).
    const std::array<int, N>& find(const Table& t, const std::array<const char*, N>& names) {
        if (table_ != &t || openId_ != t.openId()) {
            for (size_t i = 0; i < N; ++i) at_[i] = t.fieldIndex(names[i]);
            table_ = &t;
            openId_ = t.openId();
        }
        return at_;
    }
    // The same, with rt::Error naming the first field the table lacks.
    std::array<size_t, N> of(const Table& t, const std::array<const char*, N>& names) {
        const std::array<int, N>& found = find(t, names);
        std::array<size_t, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = found[i] >= 0 ? static_cast<size_t>(found[i]) : static_cast<size_t>(t.fieldIndexOrThrow(names[i]));
        return out;
    }

private:
    const Table* table_ = nullptr;
    uint64_t openId_ = 0;
    std::array<int, N> at_{};
};

}  // namespace db
