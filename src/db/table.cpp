#include "db/table.h"
#include "db/table_hold.h"
#include "db/table_internal.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <set>
#include <utility>

#include "db/little_endian.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/stale_temps.h"
#include "rt/text.h"

namespace db {

namespace detail {

std::string hostPath(const std::string& path, std::string_view defaultExt) {
    std::string p = rt::Path::withDefaultExtension(path, defaultExt);
    return rt::Path::toHost(p);
}

namespace {

// The directory of a host path and its last name.
struct HostParts {
    std::string dir, name;
};

HostParts splitHost(const std::string& host) {
    const size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return {".", host};
    return {host.substr(0, slash == 0 ? 1 : slash), host.substr(slash + 1)};
}

}  // namespace

// The temporary files "<file>.tmp<pid>" of a rebuild of this file (and of
// `other`, when given) that a process which no longer runs left behind.
// Two files of one directory are looked for in one pass over it.
void removeStaleTempsOf(const std::string& host, const std::string& other) {
    const HostParts file = splitHost(host);
    if (other.empty()) {
        rt::removeStaleTempsListed(file.dir,
                                   [&file](std::string_view name) { return rt::tmpSuffixPid(name, file.name); });
        return;
    }
    const HostParts second = splitHost(other);
    if (second.dir != file.dir) {
        removeStaleTempsOf(host);
        removeStaleTempsOf(other);
        return;
    }
    rt::removeStaleTempsListed(file.dir, [&file, &second](std::string_view name) {
        const long pid = rt::tmpSuffixPid(name, file.name);
        return pid > 0 ? pid : rt::tmpSuffixPid(name, second.name);
    });
}

}  // namespace detail

namespace {

// The memo file beside a table: same name, extension .dbt in the case of
// the table's own extension on disk.  It is mapped from the table's own
// name: the host path, mapped again, would land below the root of drive C:
// a second time whenever that drive is mapped.  Only its name is matched:
// its directory is the table's, whose host path is known.
std::string memoPathFor(const std::string& path, const std::string& host) {
    std::string ext = rt::Path::extension(host);
    bool upper = !ext.empty() && ext[1] >= 'A' && ext[1] <= 'Z';
    std::string p = rt::Path::withExtension(rt::Path::withDefaultExtension(path, ".dbf"), upper ? ".DBT" : ".dbt");
    const size_t slash = host.find_last_of('/');
    if (slash == std::string::npos) return rt::Path::toHost(p);
    return rt::Path::toHostIn(rt::Path::directory(p), host.substr(0, slash + 1), rt::Path::baseName(p));
}

}  // namespace

Expression Expression::compile(std::string_view text) {
    rt::Expr e = rt::compile(text);
    Expression x([e]() { return e.eval(); }, std::string(text));
    x.compiled = std::move(e);
    return x;
}

Expression Expression::compileData(std::string_view text) {
    rt::Expr e = rt::compileData(text);
    Expression x([e]() { return e.eval(); }, std::string(text));
    x.compiled = std::move(e);
    return x;
}

Expression Table::compile(std::string_view text, bool fromFile) {
    auto make = [&] { return fromFile ? Expression::compileData(text) : Expression::compile(text); };
    if (owner_ && owner_->current() != area_) {
        AreaGuard g(area_);
        return make();
    }
    return make();
}

std::string withRestoreAdvice(const rt::Error& damage) {
    return damage.what() + pl("; trzeba ja` odtworzyc` z kopii zapasowej");
}

Table::Table(WorkAreas* owner, int area) : owner_(owner), area_(area) {}

Table::~Table() {
    try {
        close();
    } catch (...) {}
}

// ---- create / open / close -------------------------------------------------

void Table::create(const std::string& path, std::vector<FieldDef> fields) {
    normalizeFields(fields);
    DbfHeader h;
    h.fields = fields;
    h.recordLen = static_cast<uint16_t>(fields.back().offset + static_cast<size_t>(fields.back().len));
    h.version = h.hasMemo() ? 0x83 : 0x03;
    h.language = kCodePage852;
    std::string host = hostPath(path, ".dbf");
    std::string bytes = encodeHeader(h);
    bytes += kEof;
    // Through a temporary file and a rename, so a table that stood there is
    // replaced whole or not at all.
    std::string tmp = host + ".tmp" + std::to_string(::getpid());
    {
        FileHandle f;
        if (!f.open(tmp, FileHandle::Mode::Create))
            throw rt::Error(pl("Nie mox`na utworzyc` bazy ") + dosName(host) + ": " + rt::systemReason(f.error()));
        f.writeAt(0, bytes.data(), bytes.size());
    }
    if (h.hasMemo()) {
        std::string memo = memoPathFor(path, host);
        if (!MemoFile::create(memo)) {
            ::unlink(tmp.c_str());
            throw rt::Error(pl("Nie mox`na utworzyc` pliku memo ") + dosName(memo));
        }
    }
    if (!renameFile(tmp, host)) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw rt::Error(pl("Nie mox`na utworzyc` bazy ") + dosName(host) + ": " + rt::systemReason(err));
    }
}

rt::Status Table::open(const std::string& path, const std::string& alias, OpenMode mode) {
    close();
    mode_ = mode;
    try {
        path_ = hostPath(path, ".dbf");
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
    std::string memoPath;
    if (mode != OpenMode::ReadOnly) {
        memoPath = memoPathFor(path, path_);
        removeStaleTempsOf(path_, memoPath);
    }
    if (!dbf_.open(path_, mode == OpenMode::ReadOnly ? FileHandle::Mode::ReadOnly : FileHandle::Mode::ReadWrite)) {
        return rt::Status::fail(pl("Nie mox`na otworzyc` bazy ") + dosName(path_) + ": " +
                                rt::systemReason(dbf_.error()));
    }
    bool exclusive = mode == OpenMode::Exclusive;
    // A table this process holds (table_hold.h) is its own to open.
    if (!dbf_.tryLock(lockbase::kOpenMode, 1, exclusive) && !TableHold::holds(dbf_)) {
        dbf_.close();
        return rt::Status::fail(pl("Baza ") + dosName(path_) + pl(" jest ux`ywana przez innego ux`ytkownika"));
    }
    try {
        if (!exclusive) dbf_.waitLock(lockbase::kAppend, 1, false);
        // The size and the header agree: nobody appends while we hold the
        // append lock (or the table alone).  The header with its field
        // descriptors in one read of at most a page; only the widest tables
        // read the rest of theirs again.
        const uint64_t size = dbf_.size();
        constexpr size_t kFirstRead = 4096;
        const size_t first = static_cast<size_t>(std::min<uint64_t>(size, kFirstRead));
        std::string head(first, '\0');
        size_t got = dbf_.readAt(0, head.data(), first);
        head.resize(got);
        if (got >= 32) {
            uint16_t hl = readLe16(&head[8]);
            const size_t want = std::max<size_t>(hl, 32);
            if (want > got && got == kFirstRead) {
                head.resize(want);
                got = dbf_.readAt(0, head.data(), head.size());
            }
            head.resize(std::min(want, got));
        }
        uint64_t full = 0;
        try {
            hdr_ = decodeHeader(head, path_);
            full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
            // Records go out before the count that takes them in, so the
            // header never counts a record the file lacks: a file that
            // holds fewer was cut (or its header length is off), and what
            // it holds is not the table.
            if (full < hdr_.recCount)
                throw rt::damaged("Table", path_,
                                  pl("nagl`o`wek podaje ") + std::to_string(hdr_.recCount) +
                                      pl(" rekordo`w, a plik mies`ci ") + std::to_string(full));
        } catch (const rt::Error& e) {
            throw rt::Error(withRestoreAdvice(e));
        }
        if (full > 0xFFFFFFF0u) throw rt::Error(pl("Baza ") + dosName(path_) + pl(" jest zbyt dux`a"));
        count_ = static_cast<uint32_t>(full);
        if (hdr_.recCount != full) {
            // More whole records than the count: an append cut short
            // before its count was written.
            if (owner_)
                owner_->warn(pl("Baza ") + dosName(path_) + pl(": nagl`o`wek podaje ") + std::to_string(hdr_.recCount) +
                             pl(" rekordo`w, a plik zawiera ") + std::to_string(full) +
                             pl("; ux`ywane sa` rekordy zapisane w pliku (") + std::to_string(full) + ")");
            // Only a table of our own may have its header mended: in a shared
            // one the count belongs to whoever appends under the append lock.
            headerDirty_ = exclusive;
        }
        if (!exclusive) dbf_.unlock(lockbase::kAppend, 1);
        if (hdr_.hasMemo()) {
            if (memoPath.empty()) memoPath = memoPathFor(path, path_);
            if (!memo_.open(memoPath, mode != OpenMode::ReadOnly))
                throw rt::Error(pl("Nie mox`na otworzyc` pliku memo ") + dosName(memoPath) + ": " +
                                rt::systemReason(memo_.error()));
        }
    } catch (const rt::Error& e) {
        dbf_.close();
        memo_.close();
        return rt::Status::fail(e.what());
    }
    fieldMap_.clear();
    for (size_t i = 0; i < hdr_.fields.size(); ++i) fieldMap_.emplace(hdr_.fields[i].name, static_cast<int>(i));
    alias_ = upperName(trimmed(alias.empty() ? rt::Path::stem(path_) : alias));
    rec_.assign(hdr_.recordLen, ' ');
    static uint64_t opens = 0;
    openId_ = ++opens;
    invalidateCache();
    goTop();
    return rt::Status::ok();
}

void Table::close() {
    // A move along a relation not yet made is not made into a closed table.
    pendingMove_.reset();
    upstreamPending_ = false;
    if (!dbf_.isOpen()) return;
    std::exception_ptr failure;
    try {
        flush();
        settleIndexes();
    } catch (...) {
        failure = std::current_exception();
        // What did not reach the files stays marked as cut short.
        for (auto& o : orders_) o->ix.abandonChange();
    }
    marked_ = false;
    releaseReadBatch();
    releaseWriteBatch();
    keyLockFile_.reset();
    orders_.clear();
    order_ = 0;
    relations_.clear();
    filter_ = {};
    locate_ = {};
    if (shared()) dbf_.unlock(lockbase::kRecord, lockbase::kFileLen);
    locks_.clear();
    fileLocked_ = false;
    if (syncPending_) {
        dbf_.sync();
        syncPending_ = false;
        tablesToSync().erase(this);
    }
    memo_.close();
    dbf_.close();
    dirty_ = appended_ = appendWritten_ = headerDirty_ = false;
    if (failure) std::rethrow_exception(failure);
}

// ---- structure ---------------------------------------------------------------

int Table::fieldIndex(std::string_view name) const {
    std::string u = upperName(trimmed(name));
    auto it = fieldMap_.find(u);
    return it == fieldMap_.end() ? -1 : it->second;
}

int Table::fieldIndexOrThrow(std::string_view name) const {
    int i = fieldIndex(name);
    if (i < 0) throw rt::Error(pl("Pole ") + upperName(name) + pl(" nie istnieje w bazie ") + alias_);
    return i;
}

void Table::loadPhantom() {
    refreshCount();
    recno_ = count_ + 1;
    rec_.assign(hdr_.recordLen, ' ');
    eof_ = true;
}

rt::Value Table::evalHere(const Expression& e) {
    if (owner_ && owner_->current() != area_) {
        AreaGuard g(area_);
        return e.eval();
    }
    return e.eval();
}

bool Table::visible() {
    if (eof_) return false;
    if (rt::settings().deleted && rec_[0] == '*') return false;
    if (filter_) {
        rt::Value v = evalHere(filter_);
        if (!v.isLogical()) throw rt::Error(pl("Filtr bazy ") + alias_ + pl(" nie daje wartos`ci logicznej"));
        return v.asBool();
    }
    return true;
}
// ---- navigation ------------------------------------------------------------------

static constexpr size_t kFetchAhead = 8;

bool Table::stepForward() {
    if (order_ == 0) {
        uint32_t r = recno_ + 1;
        if (r > count_) refreshCount();
        if (r > count_) {
            loadPhantom();
            return false;
        }
        readRecord(r, true);
        return true;
    }
    Order& o = *orders_[static_cast<size_t>(order_ - 1)];
    bool ok;
    // Others may change the tree and the records at any moment: the check
    // of the cursor, the step and the read of the record it lands on are
    // one hold of the index's lock.
    std::optional<NtxIndex::ReadHold> hold;
    if (shared()) {
        holdForBatch();
        hold.emplace(o.ix);
        ok = o.ix.stepFrom(keyOf(o), recno_, true);
    } else if (o.ix.cursorValid() && o.ix.currentRec() == recno_) {
        ok = o.ix.next();
    } else {
        bool any = o.ix.seek(keyOf(o), recno_);
        ok = any && o.ix.currentRec() == recno_ ? o.ix.next() : any;
    }
    if (!ok) {
        loadPhantom();
        return false;
    }
    uint32_t r = o.ix.currentRec();
    if (r > count_) refreshCount();
    if (r < 1 || r > count_)
        throw rt::damaged("Index", o.path, pl("wskazuje rekord ") + std::to_string(r) + pl("; trzeba go odbudowac`"));
    // A walk forward under a batch's hold that lands on the record after
    // the one last read takes the next few with it, as a move along a
    // relation does; else those the order names next, where they lie near.
    readRecord(r, true, &o.ix);
    // Records come in the order of the keys, scattered over the file: the one
    // a few steps ahead is fetched now so that it is at hand when reached.
    if (mode_ == OpenMode::Exclusive) {
        uint32_t a = o.ix.recAhead(kFetchAhead);
        if (a >= 1 && a <= count_) cache_.prefetch(recOffset(a));
    }
    return true;
}

bool Table::stepBackward() {
    if (order_ == 0) {
        if (recno_ <= 1) return false;
        readRecord(recno_ - 1);
        return true;
    }
    Order& o = *orders_[static_cast<size_t>(order_ - 1)];
    bool ok;
    std::optional<NtxIndex::ReadHold> hold;  // as in stepForward
    if (shared()) {
        holdForBatch();
        hold.emplace(o.ix);
        ok = o.ix.stepFrom(keyOf(o), recno_, false);
    } else if (o.ix.cursorValid() && o.ix.currentRec() == recno_) {
        ok = o.ix.prev();
    } else {
        bool any = o.ix.seek(keyOf(o), recno_);
        ok = any ? o.ix.prev() : o.ix.last();
    }
    if (!ok) return false;
    uint32_t r = o.ix.currentRec();
    if (r > count_) refreshCount();
    if (r < 1 || r > count_)
        throw rt::damaged("Index", o.path, pl("wskazuje rekord ") + std::to_string(r) + pl("; trzeba go odbudowac`"));
    readRecord(r);
    return true;
}

void Table::goTop() {
    settle();
    flush();
    found_ = false;
    bof_ = false;
    if (order_ > 0) {
        Order& o = *orders_[static_cast<size_t>(order_ - 1)];
        holdForBatch();
        NtxIndex::ReadHold hold(o.ix);  // the first entry and its record as one
        if (o.ix.first()) {
            uint32_t r = o.ix.currentRec();
            if (r > count_) refreshCount();
            if (r < 1 || r > count_) throw rt::damaged("Index", o.path, pl("trzeba go odbudowac`"));
            readRecord(r);
        } else {
            loadPhantom();
        }
    } else {
        refreshCount();
        if (count_ == 0) loadPhantom();
        else readRecord(1);
    }
    while (!eof_ && !visible()) stepForward();
    if (eof_) bof_ = true;
    syncRelations();
}

void Table::goBottom() {
    settle();
    flush();
    found_ = false;
    bof_ = false;
    bool any;
    if (order_ > 0) {
        Order& o = *orders_[static_cast<size_t>(order_ - 1)];
        holdForBatch();
        NtxIndex::ReadHold hold(o.ix);
        any = o.ix.last();
        if (any) {
            uint32_t r = o.ix.currentRec();
            if (r > count_) refreshCount();
            if (r < 1 || r > count_) throw rt::damaged("Index", o.path, pl("trzeba go odbudowac`"));
            readRecord(r);
        }
    } else {
        refreshCount();
        any = count_ > 0;
        if (any) readRecord(count_);
    }
    if (!any) {
        loadPhantom();
    } else {
        while (!visible()) {
            if (!stepBackward()) {
                loadPhantom();
                break;
            }
        }
    }
    if (eof_) bof_ = true;
    syncRelations();
}

void Table::goTo(uint32_t rec) {
    settle();
    flush();
    found_ = false;
    bof_ = false;
    if (rec > count_) refreshCount();
    if (rec >= 1 && rec <= count_) readRecord(rec);
    else loadPhantom();
    if (count_ == 0) bof_ = true;
    syncRelations();
}

void Table::skip(long n) {
    settle();
    // A forward scan in record order of a table nobody else writes: the next
    // record is almost always in the page the last one came from, and then
    // nothing but the copy of its bytes is needed.
    if (n == 1 && !dirty_ && !eof_ && order_ == 0 && mode_ == OpenMode::Exclusive && pend_.empty() && !filter_ &&
        relations_.empty() && recno_ < count_) {
        const uint32_t r = recno_ + 1;
        const size_t rl = hdr_.recordLen;
        const char* p = cache_.peek(recOffset(r), rl);
        if (p && rec_.size() == rl && !(p[0] == '*' && rt::settings().deleted)) {
            std::memcpy(rec_.data(), p, rl);
            recno_ = r;
            found_ = false;
            bof_ = false;
            return;
        }
    }
    flush();
    found_ = false;
    if (n == 0) {
        if (!eof_) readRecord(recno_);
        syncRelations();
        return;
    }
    bof_ = false;
    if (n > 0) {
        if (!eof_) {
            while (n-- > 0) {
                bool ok;
                do {
                    ok = stepForward();
                } while (ok && !visible());
                if (!ok) break;
            }
        }
    } else {
        if (eof_) {
            // Back from the end: the last visible record.
            goBottom();
            if (eof_) return;
            ++n;
        }
        while (n++ < 0) {
            uint32_t start = recno_;
            bool ok;
            do {
                ok = stepBackward();
            } while (ok && !visible());
            if (!ok) {
                readRecord(start);
                bof_ = true;
                break;
            }
        }
    }
    syncRelations();
}

uint32_t Table::recCount() {
    settle();
    refreshCount();
    return count_;
}

// ---- seek ----------------------------------------------------------------------------------

bool Table::seek(const rt::Value& key) { return seek(key, rt::settings().softseek); }

bool Table::seek(const rt::Value& key, bool soft) {
    settle();
    flush();
    if (order_ == 0) throw rt::Error(pl("Szukanie w bazie ") + alias_ + pl(" wymaga indeksu steruja`cego"));
    Order& o = *orders_[static_cast<size_t>(order_ - 1)];
    std::string sk = encodeSeekKey(key, o.shape);
    found_ = false;
    bof_ = false;
    holdForBatch();
    NtxIndex::ReadHold hold(o.ix);  // the entry found and its record as one
    if (o.ix.seek(sk)) {
        uint32_t r = o.ix.currentRec();
        if (r > count_) refreshCount();
        if (r < 1 || r > count_) throw rt::damaged("Index", o.path, pl("trzeba go odbudowac`"));
        // The first key at or above the one sought does not begin with it:
        // no later key does, so an exact seek ends at the end of file
        // without reading the record the key names.
        if (!soft && o.ix.currentKey().compare(0, sk.size(), sk) != 0) {
            loadPhantom();
            syncRelations();
            return false;
        }
        readRecord(r, movingAlong_, &o.ix);
        while (!eof_ && !visible()) stepForward();
    } else {
        loadPhantom();
    }
    if (!eof_) {
        std::string k = o.ix.currentKey();
        found_ = k.compare(0, sk.size(), sk) == 0;
    }
    if (!found_ && !soft && !eof_) loadPhantom();
    syncRelations();
    return found_;
}
// ---- filter, relations, locate --------------------------------------------------------

void Table::setFilter(const Expression& cond) {
    settle();
    filter_ = cond;
}
void Table::clearFilter() {
    settle();
    filter_ = {};
}

void Table::setRelation(int childArea, const Expression& key) {
    if (childArea == area_) throw rt::Error(pl("Bazy nie mox`na powia`zac` relacja` z nia` sama`"));
    settle();
    const bool byField = !key.text.empty() && fieldIndex(rt::trim(key.text)) >= 0;
    relations_.push_back({childArea, key, byField});
    syncRelations();
}

void Table::clearRelations() { relations_.clear(); }

void Table::dropRelationsTo(int childArea) {
    relations_.erase(
        std::remove_if(relations_.begin(), relations_.end(), [&](const Relation& r) { return r.child == childArea; }),
        relations_.end());
}

std::string Table::relationText(size_t i) const { return i < relations_.size() ? relations_[i].key.text : ""; }
int Table::relationArea(size_t i) const { return i < relations_.size() ? relations_[i].child : 0; }

void Table::syncRelations() {
    if (relations_.empty() || !owner_ || inRelation_) return;
    settle();
    inRelation_ = true;
    try {
        for (auto& rel : relations_) {
            Table* child = owner_->at(rel.child);
            if (!child) continue;
            rt::Value v = evalHere(rel.key);
            const bool bySeek = child->order() > 0;
            // A walk that reads a related table only now and then pays for
            // its moves only then: the key is taken now, the move is made
            // when the table is next used.
            if (rel.byField && child->canWaitForUse(area_)) {
                child->pendingMove_ = PendingMove{std::move(v), bySeek, rt::settings().deleted};
                for (auto& below : child->relations_)
                    if (Table* t = owner_->at(below.child)) t->markUpstreamPending();
                continue;
            }
            child->settle();
            child->moveAlongRelation(v, bySeek);
        }
    } catch (...) {
        inRelation_ = false;
        throw;
    }
    inRelation_ = false;
}

void Table::moveAlongRelation(const rt::Value& v, bool bySeek) {
    if (bySeek) {
        // A child moved along with its parent, record after record, may
        // read the records after the one it lands on with it.
        movingAlong_ = true;
        try {
            seek(v, false);
        } catch (...) {
            movingAlong_ = false;
            throw;
        }
        movingAlong_ = false;
    } else {
        double n = v.isNumber() ? v.asNum() : 0;
        goTo(n >= 1 && n < 4294967295.0 ? static_cast<uint32_t>(n) : 0);
    }
}

bool Table::canWaitForUse(int parentArea, int depth) const {
    if (!owner_ || !isOpen() || depth > 8 || area_ == parentArea) return false;
    if (dirty_ || appended_ || filling_ || !pend_.empty() || inRelation_ || filter_) return false;
    for (const auto& rel : relations_) {
        const Table* t = owner_->at(rel.child);
        if (!t) continue;
        if (!rel.byField || !t->canWaitForUse(parentArea, depth + 1)) return false;
    }
    return true;
}

void Table::markUpstreamPending(int depth) {
    // Every table below, even one marked already: the mark of a table is
    // taken away only when it is used, not when those below it are.
    upstreamPending_ = true;
    if (depth > 8) return;
    for (auto& rel : relations_)
        if (Table* t = owner_ ? owner_->at(rel.child) : nullptr) t->markUpstreamPending(depth + 1);
}

bool Table::reaches(int area, int depth) const {
    if (depth > 8 || !owner_) return false;
    for (const auto& rel : relations_) {
        if (rel.child == area) return true;
        if (const Table* t = owner_->at(rel.child); t && t->reaches(area, depth + 1)) return true;
    }
    return false;
}

void Table::settlePending() {
    // The moves above first: each ends in a move of the table below it,
    // which marks this table again until none is left above.  Only the
    // areas up to the last one open can hold a table.
    while (upstreamPending_) {
        upstreamPending_ = false;
        for (int a = 1; owner_ && a <= owner_->highestInUse(); ++a) {
            Table* t = owner_->at(a);
            if (t && t != this && t->pendingMove_ && t->reaches(area_)) t->settle();
        }
    }
    if (!pendingMove_) return;
    PendingMove m = std::move(*pendingMove_);
    pendingMove_.reset();
    bool& hide = rt::settings().deleted;
    const bool now = hide;
    hide = m.hideDeleted;
    try {
        moveAlongRelation(m.key, m.bySeek);
    } catch (...) {
        hide = now;
        throw;
    }
    hide = now;
}

bool Table::locate(const Expression& cond, bool rest) {
    settle();
    locate_ = cond;
    if (!rest) goTop();
    flush();
    found_ = false;
    for (;;) {
        if (eof_) break;
        if (visible()) {
            rt::Value v = evalHere(cond);
            if (!v.isLogical()) throw rt::Error(pl("Warunek wyszukiwania nie daje wartos`ci logicznej"));
            if (v.asBool()) {
                found_ = true;
                break;
            }
        }
        if (!stepForward()) break;
    }
    syncRelations();
    return found_;
}

bool Table::continueLocate() {
    settle();
    if (!locate_) return false;
    flush();
    found_ = false;
    if (eof_) return false;
    if (!stepForward()) {
        syncRelations();
        return false;
    }
    return locate(locate_, true);
}

}  // namespace db
