#pragma once
// In-memory algorithm rows and payroll archive for the engine's tests.

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "algorithms/engine_sources.h"
#include "rt/error.h"

namespace rt {
// Amounts in failure messages as the forms show them.
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(); }
}  // namespace rt

namespace algorithms::testing {

inline AlgorithmRow row(std::string pozycja, std::string znak, std::string kod, std::string sLubL, int miesPocz,
                        int rokPocz, int miesKonc, int rokKonc) {
    pozycja.resize(7, ' ');
    return AlgorithmRow{pozycja, znak, kod, sLubL, miesPocz, rokPocz, miesKonc, rokKonc};
}

// Rows kept in the table's order: by pozycja, rows of one key in the order
// of adding.
class MemoryRows : public AlgorithmRows {
public:
    void add(AlgorithmRow r) {
        auto at = std::upper_bound(rows.begin(), rows.end(), r,
                                   [](const AlgorithmRow& a, const AlgorithmRow& b) { return a.pozycja < b.pozycja; });
        rows.insert(at, std::move(r));
    }
    void rowsOf(std::string_view key, std::vector<AlgorithmRow>& out) override {
        ++reads;
        for (const AlgorithmRow& r : rows)
            if (keyMatches(r.pozycja, key)) out.push_back(r);
    }
    std::vector<AlgorithmRow> rows;
    int reads = 0;
};

// Element i (1-based) of every vector is 2^(i-1) grosze times the item's
// factor, so a sum tells exactly which archive months went into it.
inline rt::Money bit(int i, int64_t factor = 1) { return rt::Money::fromGrosze((int64_t{1} << (i - 1)) * factor); }
inline rt::Money bits(int from, int to, int64_t factor = 1) {
    rt::Money s;
    for (int i = from; i <= to; ++i) s += bit(i, factor);
    return s;
}

class MemoryArchive : public PayrollArchive {
public:
    void addItem(const std::string& nrPrac, const std::string& kod, int64_t factor = 1) {
        ArchiveVector v;
        for (int i = 1; i <= kArchiveMonths; ++i) v[i - 1] = bit(i, factor);
        vectors[nrPrac + kod] = v;
    }
    bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out) override {
        ++vectorReads;
        readsInBatch += inBatch;
        if (e.nrPrac + std::string(kod) == failing) throw rt::Error("damaged record " + failing);
        auto it = vectors.find(e.nrPrac + std::string(kod));
        if (it == vectors.end()) return false;
        out = it->second;
        return true;
    }
    // Only the elements asked for, the others 0, as a table source may give
    // them: a sum that needed an element not asked for comes out wrong.
    bool vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out, int from, int to) override {
        if (!vectorOf(e, kod, out)) return false;
        for (int i = 0; i < kArchiveMonths; ++i)
            if (i < from || i > to) out[static_cast<size_t>(i)] = rt::Money();
        return true;
    }
    std::optional<rt::Money> periodOf(const Employee& e, std::string_view kod, const CallContext& ctx) override {
        ++periodReads;
        auto it = vectors.find(e.nrPrac + std::string(kod));
        if (it == vectors.end()) return std::nullopt;
        // The fixture's period value: the vector element mies + 1.
        return it->second[static_cast<size_t>(ctx.mies)];
    }
    void beginBatch() override {
        inBatch = true;
        ++batches;
    }
    void endBatch() override { inBatch = false; }
    std::map<std::string, ArchiveVector> vectors;
    std::string failing;  // nr_prac + kod of a record whose read fails
    int vectorReads = 0;
    int periodReads = 0;
    int batches = 0, readsInBatch = 0;
    bool inBatch = false;
};

class MemoryNames : public ItemNames {
public:
    std::string nameOf(std::string_view kod) override {
        auto it = names.find(std::string(kod));
        return it == names.end() ? std::string() : it->second;
    }
    std::map<std::string, std::string> names;
};

}  // namespace algorithms::testing
