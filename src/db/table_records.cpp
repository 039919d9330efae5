#include "db/table.h"
#include "db/table_internal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>

#include "db/field_codec.h"
#include "db/little_endian.h"
#include "rt/error.h"

namespace db {

namespace {
// Whose the records this thread appends are (RowOwner).
thread_local std::string t_rowOwner;
// Gathered records left out, until taken (takeUnwrittenRows).
thread_local std::vector<UnwrittenRows> t_unwritten;
}  // namespace

std::vector<UnwrittenRows> takeUnwrittenRows() { return std::exchange(t_unwritten, {}); }

RowOwner::RowOwner(std::string who) : previous_(std::exchange(t_rowOwner, std::move(who))) {}

RowOwner::~RowOwner() { t_rowOwner = std::move(previous_); }

namespace detail {
int deferredSyncDepth = 0;
std::set<Table*>& tablesToSync() {
    static std::set<Table*> s;
    return s;
}
}  // namespace detail

// ---- record I/O --------------------------------------------------------------

void Table::refreshCount() {
    if (!shared() || countHeld_) return;
    if (inWriteBatch_ && appendHeld_) {
        // Under the append lock the file's size tells the count, as the
        // append that may follow takes it (records go out before the count
        // in the header, so the header never counts more); nobody else adds
        // a record before the batch ends, so it is not read again.
        const uint64_t size = dbf_.size();
        const uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
        if (full > count_) count_ = static_cast<uint32_t>(full);
        countHeld_ = true;
        return;
    }
    unsigned char b[4];
    dbf_.readExact(4, b, 4);
    countHeld_ = batchHold_.has_value();
    uint32_t n = readLe32(b);
    if (n > count_) {
        uint64_t size = dbf_.size();
        uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
        count_ = static_cast<uint32_t>(std::min<uint64_t>(n, full));
        if (count_ < n) count_ = std::max<uint32_t>(count_, static_cast<uint32_t>(full));
    }
}

namespace {

// The header's date of last update, today's: the local date worked out
// once a second, not at every write (an append writes the header each
// time).
void today(unsigned char* ymd) {
    thread_local std::time_t last = -1;
    thread_local unsigned char kept[3];
    const std::time_t t = std::time(nullptr);
    if (t != last) {
        std::tm tm{};
        localtime_r(&t, &tm);
        kept[0] = static_cast<unsigned char>(tm.tm_year);  // years since 1900
        kept[1] = static_cast<unsigned char>(tm.tm_mon + 1);
        kept[2] = static_cast<unsigned char>(tm.tm_mday);
        last = t;
    }
    std::memcpy(ymd, kept, 3);
}

}  // namespace

void Table::writeHeaderCount() {
    flushPending();
    // The count never counts a record the file does not hold yet.
    writeGathered();
    unsigned char b[8];
    b[0] = hdr_.version;
    today(b + 1);
    writeLe32(b + 4, count_);
    dbf_.writeAt(1, b + 1, 7);
    headerDirty_ = false;
}

void Table::writeGathered() {
    if (gathered_.empty()) return;
    std::string rows;
    rows.swap(gathered_);
    std::vector<std::string> owners;
    owners.swap(gatheredOwners_);
    const uint64_t from = recOffset(gatheredFirst_);
    rows += kEof;
    try {
        dbf_.writeAt(from, rows.data(), rows.size());
    } catch (const std::exception& e) {
        // None of them counts: a part that did reach the file is cut off
        // again where that can be done (else the orders, rebuilt from the
        // file at their next use, take in what is there whole).
        count_ = gatheredFirst_ - 1;
        try {
            dbf_.truncate(from);
            dbf_.writeAt(from, &kEof, 1);
        } catch (const std::exception&) {}
        // The orders' kept change holds the keys of records the file lacks:
        // its pages are never written, and the markers set before its first
        // key stay, so the orders are rebuilt at their next use.
        for (NtxIndex* ix : std::exchange(changesKept_, {})) ix->abandonChange();
        std::string named;
        for (const std::string& who : owners) named += (named.empty() ? "" : ", ") + who;
        gatherFailure_ = pl("Wysta`pil` bl`a`d w czasie zapisu do bazy ") + alias_ +
                         pl("; nie zostal`y w niej zapisane dane: ") + named + " (" + e.what() + ")";
        t_unwritten.push_back({alias_, std::move(owners), e.what()});
        throw;
    }
}

void Table::readRecord(uint32_t rec, bool ahead, NtxIndex* along) {
    if (rec < 1 || rec > count_)
        throw rt::Error(pl("Rekord ") + std::to_string(rec) + pl(" lex`y poza baza` ") + alias_);
    const size_t rl = hdr_.recordLen;
    if (!pend_.empty()) flushPending();
    rec_.resize(rl);
    if (!gathered_.empty() && rec >= gatheredFirst_) {
        // Appended under kept write batches and not yet in the file.
        std::memcpy(rec_.data(), gathered_.data() + static_cast<size_t>(rec - gatheredFirst_) * rl, rl);
    } else if (!shared()) {
        if (const char* p = cache_.peek(recOffset(rec), rl)) {
            std::memcpy(rec_.data(), p, rl);
        } else if (!cache_.read(dbf_, recOffset(rec), rec_.data(), rl))
            throw rt::damaged("File", path_, pl("kon`czy sie` wewna`trz rekordu ") + std::to_string(rec));
    } else if (batchHold_) {
        // A read ahead may reach the gathered records: they go out first.
        if (!gathered_.empty()) writeHeaderCount();
        readHeldRecord(rec, ahead, along);
    } else {
        dbf_.readExact(recOffset(rec), rec_.data(), rl);
    }
    recno_ = rec;
    eof_ = false;
}

void Table::readHeldRecord(uint32_t rec, bool ahead, NtxIndex* along) {
    const size_t rl = hdr_.recordLen;
    const bool next = heldCopyCount_ > 0 && lastHeldRead_ + 1 == rec;
    lastHeldRead_ = rec;
    for (size_t i = 0; i < heldCopyCount_; ++i) {
        const HeldCopy& c = heldCopies_[i];
        if (c.rec == rec && c.bytes.size() == rl) {
            std::memcpy(rec_.data(), c.bytes.data(), rl);
            return;
        }
    }
    auto keep = [&](uint32_t r, const char* bytes) {
        HeldCopy& c = heldCopies_[heldCopyNext_];
        c.rec = r;
        c.bytes.assign(bytes, rl);
        heldCopyNext_ = (heldCopyNext_ + 1) % kHeldCopies;
        if (heldCopyCount_ < kHeldCopies) ++heldCopyCount_;
    };
    // Records past the count are not read ahead: an appender adds them
    // under the locks the hold keeps out, but the count may be older.
    const uint32_t n = ahead && next ? std::min<uint32_t>(kHeldCopies / 2, count_ - rec + 1) : 1;
    if (n <= 1 && along) {
        // The records the order names next, where they lie within a short
        // stretch around this one (records written in about the order of
        // their keys: an employee's archive after the one before): one read
        // for them all, not one each.
        constexpr uint64_t kStretch = 16 * 1024;
        uint32_t wanted[kHeldCopies];
        const size_t named = along->recsAhead(wanted, kHeldCopies - 1);
        uint32_t lo = rec, hi = rec;
        size_t taken = 0;
        for (size_t i = 0; i < named; ++i) {
            const uint32_t r = wanted[i];
            if (r < 1 || r > count_ || r == rec) continue;
            const uint32_t newLo = std::min(lo, r), newHi = std::max(hi, r);
            if (static_cast<uint64_t>(newHi - newLo + 1) * rl > kStretch) continue;
            lo = newLo;
            hi = newHi;
            wanted[taken++] = r;
        }
        if (taken > 0) {
            aheadBuffer_.resize(static_cast<size_t>(hi - lo + 1) * rl);
            dbf_.readExact(recOffset(lo), aheadBuffer_.data(), aheadBuffer_.size());
            auto at = [&](uint32_t r) { return aheadBuffer_.data() + static_cast<size_t>(r - lo) * rl; };
            std::memcpy(rec_.data(), at(rec), rl);
            // The record read first, so that the copies of those named
            // next outlive it only where the ring is full.
            keep(rec, at(rec));
            for (size_t i = 0; i < taken; ++i) keep(wanted[i], at(wanted[i]));
            return;
        }
    }
    if (n <= 1) {
        dbf_.readExact(recOffset(rec), rec_.data(), rl);
        keep(rec, rec_.data());
        return;
    }
    aheadBuffer_.resize(static_cast<size_t>(n) * rl);
    dbf_.readExact(recOffset(rec), aheadBuffer_.data(), aheadBuffer_.size());
    std::memcpy(rec_.data(), aheadBuffer_.data(), rl);
    for (uint32_t k = 0; k < n; ++k) keep(rec + k, aheadBuffer_.data() + static_cast<size_t>(k) * rl);
}

// ---- fields ------------------------------------------------------------------------

rt::Value Table::get(size_t i) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type == 'M') {
        auto block = memoBlock(std::string_view(rec_.data() + f.offset, 10));
        if (!block)
            throw rt::damaged("Table", path_,
                              pl("rekord ") + std::to_string(recno_) + pl(", pole memo ") + f.name + pl(" zawiera \"") +
                                  shownBytes(std::string_view(rec_.data() + f.offset, 10)) +
                                  pl("\", co nie jest numerem bloku"));
        if (*block == 0 || !memo_.isOpen()) return rt::Value(std::string());
        return rt::Value(memo_.read(*block));
    }
    if (f.type == 'N') {
        double d;
        if (eof_) return rt::Value(0.0);
        if (!parseNumberChecked(std::string_view(rec_.data() + f.offset, static_cast<size_t>(f.len)), d))
            d = parseNumber(numberBytes(f));  // numberBytes throws: not a number
        return rt::Value(d);
    }
    return decodeField(f, rec_.data() + f.offset);
}

std::string_view Table::numberBytes(const FieldDef& f) const {
    std::string_view raw(rec_.data() + f.offset, static_cast<size_t>(f.len));
    if (!eof_ && !isNumberText(raw))
        throw rt::damaged("Table", path_,
                          pl("rekord ") + std::to_string(recno_) + pl(", pole ") + f.name + pl(" zawiera \"") +
                              shownBytes(raw) + pl("\", co nie jest liczba`"));
    return raw;
}

namespace {

// The grosze of a numeric field's bytes in the plain form a table stores
// (blanks, an optional minus, digits with at most one point, blanks) with
// at most 15 digits before the point; nullopt for anything else, which the
// general reading then answers.  Past the second decimal only the third
// digit counts, rounding half away from zero, as Money::tryParse does.
std::optional<rt::Money> plainAmount(std::string_view raw) {
    size_t i = 0;
    const size_t n = raw.size();
    while (i < n && raw[i] == ' ') ++i;
    if (i == n) return rt::Money();
    const bool negative = raw[i] == '-';
    if (negative) ++i;
    int64_t v = 0;
    int whole = 0, decimals = -1, digits = 0;
    bool roundUp = false;
    for (; i < n; ++i) {
        const char c = raw[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (decimals < 0) {
                if (++whole > 15) return std::nullopt;
                v = v * 10 + (c - '0');
            } else if (++decimals <= 2) {
                v = v * 10 + (c - '0');
            } else if (decimals == 3) {
                roundUp = c >= '5';
            }
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    while (i < n && raw[i] == ' ') ++i;
    if (i != n || digits == 0) return std::nullopt;
    for (int k = decimals < 0 ? 0 : std::min(decimals, 2); k < 2; ++k) v *= 10;
    if (roundUp) ++v;
    return rt::Money::fromGrosze(negative ? -v : v);
}

}  // namespace

rt::Money Table::money(size_t i) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type != 'N') throw rt::Error(pl("Pole ") + f.name + pl(" bazy ") + alias_ + pl(" nie jest liczbowe"));
    if (!eof_)
        if (auto m = plainAmount(std::string_view(rec_.data() + f.offset, static_cast<size_t>(f.len)))) return *m;
    std::string_view raw = numberBytes(f);
    auto m = rt::Money::tryParse(raw);
    if (!m)
        throw rt::damaged("Table", path_,
                          pl("rekord ") + std::to_string(recno_) + pl(", pole ") + f.name + pl(" zawiera \"") +
                              shownBytes(raw) + pl("\", co nie jest kwota`"));
    return *m;
}

std::string Table::fieldText(size_t i) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    return rec_.substr(f.offset, static_cast<size_t>(f.len));
}

bool Table::deleted() const {
    const Table& t = settled();
    return !t.eof_ && t.rec_[0] == '*';
}

void Table::requireWritable() {
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    // A record being filled by its append is nobody else's yet, locked or not.
    if (shared() && !fileLocked_ && !filling_ && !isLocked(recno_))
        throw rt::Error(pl("Rekord ") + std::to_string(recno_) + pl(" bazy ") + alias_ + pl(" nie jest zablokowany"));
}

void Table::beginChange() {
    if (dirty_) return;
    oldKeys_.clear();
    if (!appended_)
        for (auto& o : orders_) oldKeys_.push_back(keyOf(*o));
    dirty_ = true;
}

void Table::put(size_t i, const rt::Value& v) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    if (eof_) return;  // the platform ignores a replace at end of file
    requireWritable();
    const FieldDef& f = hdr_.fields[i];
    if (f.type == 'M') {
        if (!v.isText()) throw rt::Error(pl("Niezgodny typ: pole memo ") + f.name + pl(" przyjmuje tylko tekst"));
        // Its blocks are handed out under the append lock, which an append
        // in progress holds and would lose.
        if (filling_)
            throw rt::Error(pl("Pola memo ") + f.name + pl(" bazy ") + alias_ +
                            pl(" nie mox`na ustawic` podczas dopisywania rekordu"));
        char* p = rec_.data() + f.offset;
        // A pointer that is not a block number is never written through: the
        // new memo goes to fresh blocks.
        const uint32_t old = memoBlock(std::string_view(p, 10)).value_or(0);
        if (!memo_.isOpen()) throw rt::Error(pl("Plik memo bazy ") + alias_ + pl(" nie jest otwarty"));
        // Memo blocks are handed out at the end of the file: in a shared table
        // under the append lock, so two users never get the same blocks.
        uint32_t blk;
        if (shared() && !appendHeld_) {
            dbf_.waitLock(lockbase::kAppend, 1, true);
            try {
                blk = memo_.write(v.asText(), old);
            } catch (...) {
                dbf_.unlock(lockbase::kAppend, 1);
                throw;
            }
            dbf_.unlock(lockbase::kAppend, 1);
        } else {
            blk = memo_.write(v.asText(), old);
        }
        beginChange();
        char buf[16];
        if (blk == 0) std::memset(p, ' ', 10);
        else {
            std::snprintf(buf, sizeof buf, "%10u", blk);
            std::memcpy(p, buf, 10);
        }
        return;
    }
    // Encode first so that a value that does not fit changes nothing.
    std::string bytes(static_cast<size_t>(f.len), ' ');
    encodeField(f, v, bytes.data());
    beginChange();
    std::memcpy(rec_.data() + f.offset, bytes.data(), bytes.size());
}

void Table::putNumberText(size_t i, std::string_view text) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type != 'N') throw rt::Error(pl("Pole ") + f.name + pl(" nie jest liczbowe"));
    // Read in place: the sign, the whole digits, the decimals.
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    const std::string_view t = text.substr(a, b - a);
    auto digitsFrom = [&t](size_t& p) {
        const size_t from = p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p;
        return t.substr(from, p - from);
    };
    bool neg = false;
    size_t p = 0;
    if (p < t.size() && (t[p] == '-' || t[p] == '+')) neg = t[p++] == '-';
    std::string_view ip = digitsFrom(p), fp;
    if (p < t.size() && t[p] == '.') {
        ++p;
        fp = digitsFrom(p);
    }
    if (p != t.size() || (ip.empty() && fp.empty()))
        throw rt::Error("\"" + std::string(text) + pl("\" nie jest liczba` dla pola ") + f.name);
    const size_t dec = static_cast<size_t>(f.dec);
    if (fp.size() > dec) {
        if (fp.find_first_not_of('0', dec) != std::string_view::npos)
            throw rt::Error("\"" + std::string(text) + pl("\" ma wie`cej miejsc dziesie`tnych nix` pole ") + f.name);
        fp = fp.substr(0, dec);
    }
    const size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string_view::npos ? std::string_view("0") : ip.substr(nz);
    const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string_view::npos;
    const bool minus = neg && !zero;
    const size_t width = (minus ? 1 : 0) + ip.size() + (dec > 0 ? 1 + dec : 0);
    if (width > static_cast<size_t>(f.len))
        throw rt::Error("\"" + std::string(text) + pl("\" nie mies`ci sie` w polu ") + f.name);
    if (eof_) return;
    requireWritable();
    beginChange();
    // Right-aligned: blanks, the sign, the digits, the decimals padded with 0.
    char* out = rec_.data() + f.offset;
    const size_t blanks = static_cast<size_t>(f.len) - width;
    std::memset(out, ' ', blanks);
    out += blanks;
    if (minus) *out++ = '-';
    std::memcpy(out, ip.data(), ip.size());
    out += ip.size();
    if (dec > 0) {
        *out++ = '.';
        // A text without decimals has no decimals' bytes at all (a null
        // view), which memcpy may not be given even for none.
        out = std::copy(fp.begin(), fp.end(), out);
        std::memset(out, '0', dec - fp.size());
    }
}

void Table::putText(size_t i, std::string_view text) {
    settle();
    if (i >= hdr_.fields.size() || hdr_.fields[i].type != 'C') {
        put(i, rt::Value(std::string(text)));
        return;
    }
    if (eof_) return;  // the platform ignores a replace at end of file
    requireWritable();
    const FieldDef& f = hdr_.fields[i];
    const size_t len = static_cast<size_t>(f.len), n = std::min(len, text.size());
    beginChange();
    char* p = rec_.data() + f.offset;
    std::memcpy(p, text.data(), n);
    std::memset(p + n, ' ', len - n);
}

void Table::putFieldBytes(size_t i, std::string_view bytes) {
    settle();
    if (i >= hdr_.fields.size())
        throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type == 'M' || bytes.size() != static_cast<size_t>(f.len))
        throw rt::Error(pl("Podane bajty nie pasuja` do pola ") + f.name + pl(" bazy ") + alias_);
    if (eof_) return;
    requireWritable();
    beginChange();
    std::memcpy(rec_.data() + f.offset, bytes.data(), bytes.size());
}

// ---- writing -------------------------------------------------------------------------

void Table::flush() {
    settle();
    if (!dirty_) return;
    dirty_ = false;
    // A change of a shared table that moves no key leaves every order
    // matching the table whatever moment it is cut at: its record goes out
    // under the orders' locks as any change's, with no marker set and
    // cleared around it.  (A key that cannot be computed takes the marked
    // way, and fails there as it always has.)
    std::vector<std::string> newKeys;
    bool keysMove = true;
    if (shared() && !appended_ && !orders_.empty() && oldKeys_.size() == orders_.size()) {
        try {
            newKeys.reserve(orders_.size());
            for (auto& o : orders_) newKeys.push_back(keyOf(*o));
            keysMove = newKeys != oldKeys_;
        } catch (...) {
            newKeys.clear();
        }
    }
    SharedChange change(*this, keysMove);
    const size_t rl = hdr_.recordLen;
    // 1. the record (a new one with the end-of-file byte behind it)
    if (appended_ && !appendWritten_) {
        uint64_t off = recOffset(recno_);
        if (!pend_.empty() && pendOff_ + pend_.size() != off) flushPending();
        if (pend_.empty()) pendOff_ = off;
        pend_ += rec_;
        if (pend_.size() >= 256 * 1024) flushPending();
        headerDirty_ = true;
    } else {
        writeData(recOffset(recno_), rec_.data(), rl);
    }
    // 2. the index entries
    for (size_t i = 0; i < orders_.size(); ++i) {
        Order& o = *orders_[i];
        std::string k = i < newKeys.size() ? std::move(newKeys[i]) : keyOf(o);
        if (appended_) {
            o.ix.insert(k, recno_);
        } else if (i < oldKeys_.size() && oldKeys_[i] != k) {
            o.ix.remove(oldKeys_[i], recno_);
            o.ix.insert(k, recno_);
        }
    }
    appended_ = appendWritten_ = false;
    oldKeys_.clear();
    // 3. the header: at once when others may read it; else at commit/close.
    // A shared change's index pages go out as it ends, each order's header
    // and cleared marker last.
    if (shared() && headerDirty_) writeHeaderCount();
    change.finish();
}

void Table::flushPending() {
    if (pend_.empty()) return;
    markIndexes();
    std::string buf;
    buf.swap(pend_);
    buf += kEof;
    dbf_.writeAt(pendOff_, buf.data(), buf.size());
    cache_.wrote(pendOff_, buf.data(), buf.size());
}

void Table::writeData(uint64_t off, const char* data, size_t n) {
    flushPending();
    // The records gathered before this change reach the file before it.
    if (!gathered_.empty()) writeHeaderCount();
    markIndexes();
    dbf_.writeAt(off, data, n);
    if (!shared()) cache_.wrote(off, data, n);
}

DeferredSync::DeferredSync() { ++deferredSyncDepth; }

DeferredSync::~DeferredSync() {
    if (--deferredSyncDepth > 0) return;
    // What kept write batches gathered goes into the files before they
    // are flushed.
    KeptWriteBatches::giveBack();
    std::set<Table*> pending;
    pending.swap(tablesToSync());
    for (Table* t : pending) {
        if (t->dbf_.isOpen()) t->dbf_.sync();
        t->syncPending_ = false;
    }
}

void Table::commit() {
    settle();
    flush();
    settleIndexes();
    if (mode_ == OpenMode::ReadOnly) return;
    if (deferredSyncDepth > 0) {
        // Records gathered under kept write batches reach the file when
        // those are given back, which the DeferredSync's end does first.
        syncPending_ = true;
        tablesToSync().insert(this);
        return;
    }
    if (!gathered_.empty()) writeHeaderCount();
    dbf_.sync();
}

bool Table::appendBlank() { return appendRecord({}); }

bool Table::appendRecord(const std::function<void()>& fill, bool keepLocked) {
    settle();
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    flush();
    found_ = false;
    if (shared()) {
        // Inside a WriteBatch the append lock is the batch's already.
        const bool ownLock = !appendHeld_;
        if (ownLock && !dbf_.waitLock(lockbase::kAppend, 1, true)) return false;
        try {
            // Under the append lock the file's size tells how many records
            // there are: every appender writes the record before the count
            // in the header, so the header's count is never above what the
            // file holds (a record more where an append was cut short by a
            // crash; it is kept).  Inside a WriteBatch whose seek took the
            // count so already, it stands.
            if (!(countHeld_ && appendHeld_)) {
                uint64_t size = dbf_.size();
                uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
                if (full > count_) count_ = static_cast<uint32_t>(full);
            }
            uint32_t r = count_ + 1;
            // The platform's APPEND BLANK: other locks go, the new record is locked.
            for (uint32_t l : locks_) dbf_.unlock(lockbase::kRecord + l, 1);
            locks_.clear();
            if (!fileLocked_ && keepLocked) {
                if (!dbf_.tryLock(lockbase::kRecord + r, 1, true)) {
                    if (ownLock) dbf_.unlock(lockbase::kAppend, 1);
                    return false;
                }
                locks_.push_back(r);
            }
            recno_ = r;
            rec_.assign(hdr_.recordLen, ' ');
            eof_ = false;
            if (fill) fillAppended(fill);
            // The record goes into every order at once, as the platform
            // does: at no moment is a record of the file missing from an
            // index other than inside a marked change.
            SharedChange change(*this);
            // Under kept write batches (whose orders' change is one, marked
            // from its first key) the record is gathered with the others
            // and written with them when the holds go; its keys go into the
            // orders now, so the next seek finds it.
            if (!gathered_.empty() && gatheredFirst_ + gathered_.size() / hdr_.recordLen != r) writeHeaderCount();
            const bool gather = !changesKept_.empty();
            if (gather) {
                if (gathered_.empty()) gatheredFirst_ = r;
                gathered_ += rec_;
                gatheredOwners_.push_back(t_rowOwner.empty() ? pl("rekord ") + std::to_string(r) : t_rowOwner);
            } else {
                std::string buf = rec_;
                buf += kEof;
                dbf_.writeAt(recOffset(r), buf.data(), buf.size());
            }
            count_ = r;
            if (!gather) writeHeaderCount();
            for (auto& o : orders_) o->ix.insert(keyOf(*o), r);
            change.finish();
        } catch (...) {
            if (ownLock) dbf_.unlock(lockbase::kAppend, 1);
            throw;
        }
        if (ownLock) dbf_.unlock(lockbase::kAppend, 1);
        recno_ = count_;
        eof_ = bof_ = false;
        appended_ = dirty_ = appendWritten_ = false;
        oldKeys_.clear();
        syncRelations();
        return true;
    } else {
        if (count_ == 0xFFFFFFF0u) throw rt::Error(pl("Baza ") + alias_ + pl(" jest pel`na"));
        count_++;
        appendWritten_ = false;
    }
    recno_ = count_;
    rec_.assign(hdr_.recordLen, ' ');
    eof_ = bof_ = false;
    appended_ = true;
    dirty_ = true;
    oldKeys_.clear();
    if (fill) fillAppended(fill);
    syncRelations();
    return true;
}

void Table::fillAppended(const std::function<void()>& fill) {
    const bool wasAppended = appended_, wasDirty = dirty_;
    // The buffer is a new record: its puts remember no old keys.
    appended_ = true;
    filling_ = true;
    try {
        fill();
    } catch (...) {
        // Nothing of it was written: the record is given up, the table is
        // at end of file.
        filling_ = false;
        appended_ = dirty_ = false;
        if (!shared()) --count_;
        loadPhantom();
        throw;
    }
    filling_ = false;
    if (shared()) {
        appended_ = wasAppended;
        dirty_ = wasDirty;
    }
}

void Table::deleteRecord() {
    settle();
    if (eof_) return;
    requireWritable();
    beginChange();
    rec_[0] = '*';
}

void Table::recall() {
    settle();
    if (eof_) return;
    requireWritable();
    beginChange();
    rec_[0] = ' ';
}
}  // namespace db
