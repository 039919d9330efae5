#pragma once
// The box amount engine: the amount of one form box for one employee, as a
// sum (KWOTA), as the list of its components with their item names (KWOTA
// with the breakdown flag) or month by month (KWOTA2).
//
// One Engine serves one form run.  The algorithm table cannot change while a
// run holds it (every writer opens it exclusively), so the rows of a key are
// read once per run and kept; the archive records of the current employee are
// read once per employee and kept until the next employee is asked for.  A
// run asks every box of every employee, so this turns a table seek per box
// and component into one per distinct key and per distinct item; the items
// the employees before asked for are read for the next one in one batch,
// each for the months that its rows asked so far.

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "algorithms/engine_sources.h"
#include "rt/money.h"

namespace algorithms {

// Which components of a breakdown are named: all, or only those with a
// value (a caller that passes over the zero ones asks no name for them).
enum class Naming { All, NonZero };

// One component in the breakdown of a box.
struct Component {
    rt::Money value;
    std::string name;  // trimmed item name; "" for a number or an unknown item

    friend bool operator==(const Component&, const Component&) = default;
};

// The month-by-month result: `months` in single-period-off mode (possibly
// empty, possibly longer than twelve: callers check), or `sum` when the
// run's czy_algorytm is false and the key has rows.
struct MonthlyAmounts {
    std::vector<rt::Money> months;
    std::optional<rt::Money> sum;
};

class Engine {
public:
    Engine(AlgorithmRows& rows, PayrollArchive& archive, ItemNames* names = nullptr);

    // The signed sum of the key's components; 0 when the key has no row or
    // the employee's open month lies two or more years before the working
    // year (then the table is not read).
    rt::Money amount(const Employee& e, const CallContext& ctx, std::string_view key);

    // One component per row in table order (zero values included); one
    // (0, "") when the key has no row; nullopt when the employee's archive
    // is too old, where the caller gets the plain number 0.  With
    // Naming::NonZero a component of value 0 has the name "".
    std::optional<std::vector<Component>> breakdown(const Employee& e, const CallContext& ctx, std::string_view key,
                                                    Naming naming = Naming::All);

    // The key's components month by month, aligned at their first elements;
    // empty when the archive is too old or the key has no row.
    MonthlyAmounts monthlyAmounts(const Employee& e, const CallContext& ctx, std::string_view key);

    // Values of one row, as the by-name SKLADNIK, MOJ_SKLADNIK and SKLADNIK2
    // give them for the current row of the table.
    rt::Money rowOverPeriod(const AlgorithmRow& row, const Employee& e, OpenMonth open);
    rt::Money rowForSinglePeriod(const AlgorithmRow& row, const Employee& e, const CallContext& ctx);
    std::vector<rt::Money> rowByMonth(const AlgorithmRow& row, const Employee& e, OpenMonth open);

    // The rows of a key as this run keeps them.
    const std::vector<AlgorithmRow>& rowsOf(std::string_view key);

    // The lines (stored notation) of what the rows read since the last call
    // compute other than they seem to say (table_notices.h), each once for
    // the engine's life: a row when its key is first read, a box read month
    // by month when its rows start in different months.
    std::vector<std::string> takeNotices() { return std::exchange(notices_, {}); }

    // Drops what is kept: the rows after the table was changed, the
    // employee's records after the archive was.
    void forgetRows() {
        rows_.clear();
        lastKey_ = nullptr;
    }
    void forgetEmployee() {
        ++serial_;
        periods_.clear();
        haveEmployee_ = false;
    }

private:
    // An item's archive vector, kept for the employee of `serial` (the
    // entries stay from one employee to the next, only read again).
    struct Item {
        bool found = false;
        bool asked = false;  // in asked_
        uint64_t serial = 0;
        uint64_t askedFor = 0;  // the last employee it was asked for
        // The month positions the rows asked of it so far, and the elements
        // of `v` read for the employee of `serial` (the others are 0).
        int posLo = INT_MAX, posHi = INT_MIN;
        int from = 0, to = -1;
        ArchiveVector v;
    };
    using ItemEntry = std::pair<const std::string, Item>;
    // What the engine works out of a row once for the run: whether it is a
    // number, its month positions and the item entry it reads (found on its
    // first use; null until then and for a number).
    struct RowUse {
        bool number = false;
        int posLo = 0, posHi = 0;
        ItemEntry* item = nullptr;
    };
    // The rows of a key, each with its RowUse.
    struct KeyRows {
        std::vector<AlgorithmRow> rows;
        std::vector<RowUse> uses;
        // The key asked right after this one the last time: a run asks the
        // same keys in the same order of every employee, so the next key is
        // found by comparing its text, not by hashing it.
        std::pair<const std::string, KeyRows>* next = nullptr;
        bool monthByMonthTold = false;  // its rows' starts looked at once
    };
    using KeyEntry = std::pair<const std::string, KeyRows>;
    KeyRows& keyRows(std::string_view key);
    void notice(std::string line);
    rt::Money value(const AlgorithmRow& row, const Employee& e, const CallContext& ctx, OpenMonth open);
    // The same for row `i` of a key's rows; `switched` once the employee's
    // records were switched to `e` in this call.
    rt::Money value(KeyRows& k, size_t i, const Employee& e, const CallContext& ctx, OpenMonth open, bool& switched);
    // The item's vector for a row of the month positions posLo..posHi.
    const ArchiveVector* archiveOf(const Employee& e, ItemEntry& entry, OpenMonth open, int posLo, int posHi,
                                   bool switched = false);
    const ArchiveVector* archiveOf(const Employee& e, const AlgorithmRow& row, OpenMonth open);
    // Reads the item's record, the elements that the positions asked so far
    // give for the employee's open month (all without `open`).
    void read(const Employee& e, ItemEntry& entry, const OpenMonth* open);
    ItemEntry& itemEntry(std::string_view kod);
    void switchEmployee(const Employee& e, const OpenMonth* open);
    // Reads, in one batch, the records of the items the employee before
    // asked for: a run asks the same boxes, so the same items, of everyone.
    void prefetch(const Employee& e, const OpenMonth* open);

    AlgorithmRows& rowSource_;
    PayrollArchive& archive_;
    ItemNames* names_;
    // Looked up by the key's text without making a string of it.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using ByText = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
    // The working date's year, worked out once for each date asked with.
    int yearOf(rt::Date d);

    ByText<KeyRows> rows_;
    KeyEntry* lastKey_ = nullptr;  // the key asked last
    Employee employee_;
    bool haveEmployee_ = false;
    ByText<Item> items_;
    uint64_t serial_ = 1;            // the employee whose records items_ hold
    std::vector<ItemEntry*> asked_;  // the items asked for the employee before (and this one)
    std::unordered_map<std::string, std::optional<rt::Money>> periods_;
    int32_t yearDay_ = 0;
    int year_ = 0;
    std::vector<std::string> notices_;
    std::unordered_set<std::string> told_;
};

}  // namespace algorithms
