/*
 * Values a form box by fetching the key's rows, valuing each one and combining the results as a
 * sum, a list or month by month. An item row over a period goes through archiveOf, which first
 * makes the employee current and then reads the item's vector if the one kept does not serve. What
 * is kept hangs on serial_: a vector counts only while its serial equals it. Moving to another
 * employee raises serial_ and prefetches what the previous one asked for, so the switch has to
 * come before any vector is used.
 */
#include "algorithms/engine.h"

#include <algorithm>

#include "algorithms/component_value.h"
#include "algorithms/table_notices.h"
#include "rt/error.h"

namespace algorithms {

// Holds the sources by reference and pointer, so they must outlive the engine. Without names,
// breakdown leaves every name empty.
Engine::Engine(AlgorithmRows& rows, PayrollArchive& archive, ItemNames* names)
    : rowSource_(rows), archive_(archive), names_(names) {}

int Engine::yearOf(rt::Date d) {
    // yearDay_ starts at 0, so a date with day 0 would match the unfilled cache; such a date is
    // worked out each time.
    if (d.day != yearDay_ || d.day == 0) {
        year_ = d.year();
        yearDay_ = d.day;
    }
    return year_;
}

const std::vector<AlgorithmRow>& Engine::rowsOf(std::string_view key) { return keyRows(key).rows; }

Engine::KeyRows& Engine::keyRows(std::string_view key) {
    // With keys A, B, C asked of every employee, the first return from C to A still hashes and
    // links C to A; from then on the whole round follows the links.
    if (lastKey_ && lastKey_->second.next && lastKey_->second.next->first == key) {
        lastKey_ = lastKey_->second.next;
        return lastKey_->second;
    }
    auto it = rows_.find(key);
    if (it == rows_.end()) {
        // Filled as a local and stored only when complete, so an error from the row source leaves
        // no half-read key behind.
        KeyRows k;
        rowSource_.rowsOf(key, k.rows);
        k.uses.reserve(k.rows.size());
        for (const AlgorithmRow& r : k.rows) {
            k.uses.push_back(RowUse{r.isNumber(), r.firstPosition(), r.lastPosition()});
            if (std::optional<std::string> line = rowNotice(r, names_)) notice(std::move(*line));
        }
        it = rows_.emplace(std::string(key), std::move(k)).first;
    }
    // Map nodes stay put when the table grows, so these raw pointers hold until forgetRows, which
    // drops the rows and lastKey_ together.
    if (lastKey_) lastKey_->second.next = &*it;
    lastKey_ = &*it;
    return it->second;
}

void Engine::notice(std::string line) {
    // told_ keeps its own copy, so the insert must precede the move. It is not emptied by
    // takeNotices, which is why a line handed out does not return.
    if (told_.insert(line).second) notices_.push_back(std::move(line));
}

void Engine::switchEmployee(const Employee& e, const OpenMonth* open) {
    // The archive vector counts back from the employee's open month, so the
    // last archived month belongs to what identifies the kept records.
    if (haveEmployee_ && e.nrPrac == employee_.nrPrac && e.miesArc == employee_.miesArc && e.rokArc == employee_.rokArc)
        return;
    // Raising the serial outdates every kept vector without touching it. periods_ has no employee
    // in its keys, so it must be emptied here.
    ++serial_;
    periods_.clear();
    employee_ = e;
    haveEmployee_ = true;
    prefetch(e, open);
}

void Engine::read(const Employee& e, ItemEntry& entry, const OpenMonth* open) {
    Item& item = entry.second;
    int from = 0, to = kArchiveMonths - 1;
    if (open && item.posLo > item.posHi) {
        // No month asked yet (the bounds are still their extremes, which
        // the subtraction below would overflow).
        from = 0, to = -1;
    } else if (open) {
        // Element i is the month i months before the open one.
        from = std::max(open->position() - item.posHi, 0);
        // The latest position gives the lowest element: with the open month at position 30 and
        // rows asking for 20 to 28, elements 2 to 10 are read. Months after the open one leave to
        // negative, an empty window.
        to = std::min(open->position() - item.posLo, kArchiveMonths - 1);
    }
    item.found = archive_.vectorOf(e, entry.first, item.v, from, to);
    item.from = from;
    item.to = to;
    // Set only after the read has returned: if it throws during prefetch, the old serial stays and
    // archiveOf reads the item again.
    item.serial = serial_;
}

void Engine::prefetch(const Employee& e, const OpenMonth* open) {
    // What the employee before asked for: a run asks the same boxes of
    // everyone, but an item only one employee needed (a box filled only
    // when he has such income) is not read again for all who follow.
    std::erase_if(asked_, [this](std::pair<const std::string, Item>* entry) {
        Item& item = entry->second;
        // At serial 6 an item last asked for at 5 stays and one last asked for at 4 goes. Only
        // archiveOf stamps askedFor, so being prefetched does not keep an item listed.
        if (item.askedFor + 1 == serial_) return false;
        item.asked = false;
        return true;
    });
    if (asked_.empty()) return;
    // In the order of the archive's key (the employee's records follow one
    // another in it), so that each seek starts near where the last ended.
    if (!std::is_sorted(asked_.begin(), asked_.end(),
                        [](const ItemEntry* a, const ItemEntry* b) { return a->first < b->first; }))
        std::sort(asked_.begin(), asked_.end(),
                  [](const ItemEntry* a, const ItemEntry* b) { return a->first < b->first; });
    // The destructor ends the batch even when an error other than rt::Error leaves the loop.
    struct Batch {
        PayrollArchive& a;
        explicit Batch(PayrollArchive& archive) : a(archive) { a.beginBatch(); }
        ~Batch() { a.endBatch(); }
    } batch(archive_);
    for (auto* entry : asked_) {
        try {
            read(e, *entry, open);
        } catch (const rt::Error&) {
            continue;  // read again, and told, only if this employee asks for it
        }
    }
}

// Entries are not removed from items_, so the pointers kept in asked_ and in each RowUse stay good
// for the engine's life.
Engine::ItemEntry& Engine::itemEntry(std::string_view kod) {
    auto it = items_.find(kod);
    if (it == items_.end()) it = items_.emplace(std::string(kod), Item{}).first;
    return *it;
}

const ArchiveVector* Engine::archiveOf(const Employee& e, const AlgorithmRow& row, OpenMonth open) {
    return archiveOf(e, itemEntry(row.kod), open, row.firstPosition(), row.lastPosition());
}

const ArchiveVector* Engine::archiveOf(const Employee& e, ItemEntry& entry, OpenMonth open, int posLo, int posHi,
                                       bool switched) {
    // Must come before askedFor is stamped, because the switch changes serial_. A caller passing
    // switched has already done it for this employee.
    if (!switched) switchEmployee(e, &open);
    Item& item = entry.second;
    item.askedFor = serial_;
    // An empty range must not widen the bounds. They are widened before the read, so that it
    // covers what earlier rows needed too.
    if (posLo <= posHi) {
        item.posLo = std::min(item.posLo, posLo);
        item.posHi = std::max(item.posHi, posHi);
    }
    // The elements this row reads; its months outside the window read none.
    const int from = std::max(open.position() - posHi, 0);
    const int to = std::min(open.position() - posLo, kArchiveMonths - 1);
    // If elements 1 to 11 are held and a row needs 0 to 3, the item is read again for 0 to 11. A
    // missing record is not sought again for the same employee.
    if (item.serial != serial_ || (item.found && from <= to && (from < item.from || to > item.to)))
        read(e, entry, &open);
    if (!item.asked) {
        item.asked = true;
        asked_.push_back(&entry);
    }
    // Points into the kept entry, whose contents the next read of this item overwrites.
    return item.found ? &item.v : nullptr;
}

rt::Money Engine::rowOverPeriod(const AlgorithmRow& row, const Employee& e, OpenMonth open) {
    if (row.isNumber()) return numberOverPeriod(row);
    return itemOverPeriod(row, open, archiveOf(e, row, open));
}

rt::Money Engine::rowForSinglePeriod(const AlgorithmRow& row, const Employee& e, const CallContext& ctx) {
    if (row.isNumber()) {
        double depth = singlePeriodDepth(ctx.mies, e.miesArc, e.rokArc, ctx.kavData.year(), ctx.kavData.month());
        return numberForSinglePeriod(row, depth, ctx.zaglarch);
    }
    switchEmployee(e, nullptr);
    std::string k = row.kod;
    // The separator keeps code and period apart: without it "1" with 23 and "12" with 3 would give
    // the same key.
    k += '\x01';
    k += std::to_string(ctx.mies);
    auto [it, fresh] = periods_.try_emplace(std::move(k));
    // An absent record is kept as nullopt, so it too is looked up once per employee and then
    // counts as 0.
    if (fresh) it->second = archive_.periodOf(e, row.kod, ctx);
    if (!it->second) return {};
    return row.adds() ? *it->second : -*it->second;
}

std::vector<rt::Money> Engine::rowByMonth(const AlgorithmRow& row, const Employee& e, OpenMonth open) {
    if (row.isNumber()) return componentVector(row, open, nullptr);
    return componentVector(row, open, archiveOf(e, row, open));
}

rt::Money Engine::value(const AlgorithmRow& row, const Employee& e, const CallContext& ctx, OpenMonth open) {
    return ctx.czyAlgorytm ? rowOverPeriod(row, e, open) : rowForSinglePeriod(row, e, ctx);
}

rt::Money Engine::value(KeyRows& k, size_t i, const Employee& e, const CallContext& ctx, OpenMonth open,
                        bool& switched) {
    const AlgorithmRow& row = k.rows[i];
    RowUse& use = k.uses[i];
    if (!ctx.czyAlgorytm || use.number) return value(row, e, ctx, open);
    // The entry is found by hash on the row's first use only; later employees reach it through the
    // pointer.
    if (!use.item) use.item = &itemEntry(row.kod);
    const ArchiveVector* v = archiveOf(e, *use.item, open, use.posLo, use.posHi, switched);
    // The first item row has made the employee current, so the remaining rows skip comparing his
    // fields.
    switched = true;
    return itemOverPeriod(row, open, v);
}

rt::Money Engine::amount(const Employee& e, const CallContext& ctx, std::string_view key) {
    OpenMonth open = OpenMonth::after(e.miesArc, e.rokArc, yearOf(ctx.kavData));
    // Tested before keyRows, so that too old an archive costs no table read.
    if (open.tooOld()) return {};
    KeyRows& k = keyRows(key);
    rt::Money sum;
    bool switched = false;
    for (size_t i = 0; i < k.rows.size(); ++i) sum += value(k, i, e, ctx, open, switched);
    return sum;
}

std::optional<std::vector<Component>> Engine::breakdown(const Employee& e, const CallContext& ctx, std::string_view key,
                                                        Naming naming) {
    OpenMonth open = OpenMonth::after(e.miesArc, e.rokArc, yearOf(ctx.kavData));
    if (open.tooOld()) return std::nullopt;
    KeyRows& k = keyRows(key);
    std::vector<Component> out;
    if (k.rows.empty()) {
        out.push_back(Component{});
        return out;
    }
    out.reserve(k.rows.size());
    bool switched = false;
    for (size_t i = 0; i < k.rows.size(); ++i) {
        const rt::Money v = value(k, i, e, ctx, open, switched);
        // The value comes first because NonZero depends on it. A zero row is still listed, only
        // without a name lookup, so components keep matching the rows by index.
        const bool named = names_ && (naming == Naming::All || v != rt::Money());
        out.push_back(Component{v, named ? names_->nameOf(k.rows[i].kod) : std::string()});
    }
    return out;
}

MonthlyAmounts Engine::monthlyAmounts(const Employee& e, const CallContext& ctx, std::string_view key) {
    MonthlyAmounts out;
    OpenMonth open = OpenMonth::after(e.miesArc, e.rokArc, yearOf(ctx.kavData));
    if (open.tooOld()) return out;
    KeyRows& k = keyRows(key);
    const std::vector<AlgorithmRow>& rows = k.rows;
    // Leaves sum unset, so a key without rows gives an empty month list even in single-period
    // mode.
    if (rows.empty()) return out;
    if (!ctx.czyAlgorytm) {
        rt::Money sum;
        for (const AlgorithmRow& row : rows) sum += rowForSinglePeriod(row, e, ctx);
        out.sum = sum;
        return out;
    }
    // The vectors are added from their first elements (addAligned): rows
    // that start in different months do not keep their months.
    if (!k.monthByMonthTold) {
        // The flag lives with the kept rows and is set whatever the outcome, so the starts are
        // compared once, not for every employee.
        k.monthByMonthTold = true;
        if (startInDifferentMonths(rows)) notice(monthByMonthNotice(key));
    }
    // Vectors of 100, 100, 100 and of 50 give 150, 100, 100, whichever month the 50 belongs to.
    for (const AlgorithmRow& row : rows) addAligned(out.months, rowByMonth(row, e, open));
    return out;
}

}  // namespace algorithms
