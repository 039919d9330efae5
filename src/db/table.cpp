#include "db/table.h"

#include <set>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "db/field_codec.h"
#include "db/work_areas.h"
#include "db/db_text.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/stale_temps.h"

namespace db {

namespace {

std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

std::string hostPath(const std::string& path, std::string_view defaultExt) {
    std::string p = rt::Path::withDefaultExtension(path, defaultExt);
    return rt::Path::toHost(p);
}

// The memo file beside a table: same name, extension .dbt in the case of
// the table's own extension on disk.  It is mapped from the table's own
// name: the host path, mapped again, would land below the root of drive C:
// a second time whenever that drive is mapped.
std::string memoPathFor(const std::string& path, const std::string& host) {
    std::string ext = rt::Path::extension(host);
    bool upper = !ext.empty() && ext[1] >= 'A' && ext[1] <= 'Z';
    std::string p = rt::Path::withExtension(rt::Path::withDefaultExtension(path, ".dbf"), upper ? ".DBT" : ".dbt");
    return rt::Path::toHost(p);
}

// The temporary files "<file>.tmp<pid>" of a rebuild of this file that a
// process which no longer runs left behind.
void removeStaleTempsOf(const std::string& host) {
    const size_t slash = host.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : host.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    rt::removeStaleTemps(dir, [&](std::string_view name) { return rt::tmpSuffixPid(name, base); });
}

}  // namespace

// One open order: its file, its key and the key's shape.  A key made only of
// character fields joined by "+" (or one date field) is read straight from
// the record bytes, which gives the same bytes the evaluator would.
struct KeyPart {
    int field;
    bool str;  // STR(field, width, dec) of a numeric field; else the bytes
    int width, dec;
    bool dtos = false;  // DTOS(date field): the bytes, as text
};

static bool canonicalNumber(std::string_view s, int dec);
static std::string strOf(double v, int width, int dec);

struct Table::Order {
    NtxIndex ix;
    std::string name;
    std::string path;
    Expression key;
    KeyShape shape;
    std::vector<KeyPart> fastParts;
    int numField = -1;
};

// Every open order of a table opened shared held for one change of the
// table: the lock bytes taken in the order of the files' names (so two users
// never wait on each other crosswise) and the change markers set, from
// before the record is written until its index entries are.  Nothing for a
// table opened exclusively, whose orders are marked from the first write
// until commit or close (markIndexes).
class Table::SharedChange {
public:
    explicit SharedChange(Table& t) {
        if (!t.shared()) return;
        for (auto& o : t.orders_) held_.push_back(&o->ix);
        std::sort(held_.begin(), held_.end(), [](NtxIndex* a, NtxIndex* b) { return a->path() < b->path(); });
        size_t begun = 0;
        try {
            for (; begun < held_.size(); ++begun) held_[begun]->beginChange();
        } catch (...) {
            for (size_t i = 0; i < begun; ++i) held_[i]->endChange();
            throw;
        }
    }
    // Ends the change: pages, headers, markers cleared, locks released.
    void finish() {
        std::exception_ptr failure;
        for (NtxIndex* ix : held_) {
            try {
                ix->endChange();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        held_.clear();
        if (failure) std::rethrow_exception(failure);
    }
    ~SharedChange() {
        for (NtxIndex* ix : held_) ix->abandonChange();
    }

private:
    std::vector<NtxIndex*> held_;
};

Expression Expression::compile(std::string_view text) {
    rt::Expr e = rt::compile(text);
    return Expression([e]() { return e.eval(); }, std::string(text));
}

Expression Expression::compileData(std::string_view text) {
    rt::Expr e = rt::compileData(text);
    return Expression([e]() { return e.eval(); }, std::string(text));
}

Expression Table::compile(std::string_view text, bool fromFile) {
    auto make = [&] { return fromFile ? Expression::compileData(text) : Expression::compile(text); };
    if (owner_ && owner_->current() != area_) {
        AreaGuard g(area_);
        return make();
    }
    return make();
}

namespace {
int deferredSyncDepth = 0;
std::set<Table*>& tablesToSync() {
    static std::set<Table*> s;
    return s;
}
}  // namespace

Table::Table(WorkAreas* owner, int area) : owner_(owner), area_(area) {}

Table::~Table() {
    try {
        close();
    } catch (...) {
    }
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
    if (mode != OpenMode::ReadOnly) {
        removeStaleTempsOf(path_);
        removeStaleTempsOf(memoPathFor(path, path_));
    }
    if (!dbf_.open(path_, mode == OpenMode::ReadOnly ? FileHandle::Mode::ReadOnly : FileHandle::Mode::ReadWrite)) {
        return rt::Status::fail(pl("Nie mox`na otworzyc` bazy ") + dosName(path_) + ": " + rt::systemReason(dbf_.error()));
    }
    bool exclusive = mode == OpenMode::Exclusive;
    if (!dbf_.tryLock(lockbase::kOpenMode, 1, exclusive)) {
        dbf_.close();
        return rt::Status::fail(pl("Baza ") + dosName(path_) + pl(" jest ux`ywana przez innego ux`ytkownika"));
    }
    try {
        if (!exclusive) dbf_.waitLock(lockbase::kAppend, 1, false);
        std::string head(32, '\0');
        size_t got = dbf_.readAt(0, head.data(), 32);
        head.resize(got);
        if (got >= 32) {
            uint16_t hl = static_cast<uint16_t>(static_cast<uint8_t>(head[8]) | (static_cast<uint8_t>(head[9]) << 8));
            head.resize(std::max<size_t>(hl, 32));
            got = dbf_.readAt(0, head.data(), head.size());
            head.resize(got);
        }
        hdr_ = decodeHeader(head, path_);
        uint64_t size = dbf_.size();
        uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
        if (full > 0xFFFFFFF0u) throw rt::Error(pl("Baza ") + dosName(path_) + pl(" jest zbyt dux`a"));
        count_ = static_cast<uint32_t>(full);
        if (hdr_.recCount != full) {
            if (owner_)
                owner_->warn(pl("Baza ") + dosName(path_) + pl(": nagl`o`wek podaje ") + std::to_string(hdr_.recCount) +
                             pl(" rekordo`w, a plik zawiera ") + std::to_string(full) + pl("; ux`ywane sa` rekordy zapisane w pliku (") +
                             std::to_string(full) + ")");
            // Only a table of our own may have its header mended: in a shared
            // one the count belongs to whoever appends under the append lock.
            headerDirty_ = exclusive;
        }
        if (!exclusive) dbf_.unlock(lockbase::kAppend, 1);
        if (hdr_.hasMemo()) {
            std::string mp = memoPathFor(path, path_);
            if (!memo_.open(mp, mode != OpenMode::ReadOnly))
                throw rt::Error(pl("Nie mox`na otworzyc` pliku memo ") + dosName(mp) + ": " + rt::systemReason(memo_.error()));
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
    invalidateCache();
    goTop();
    return rt::Status::ok();
}

void Table::close() {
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

// ---- record I/O --------------------------------------------------------------

void Table::refreshCount() {
    if (!shared()) return;
    unsigned char b[4];
    dbf_.readExact(4, b, 4);
    uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    if (n > count_) {
        uint64_t size = dbf_.size();
        uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
        count_ = static_cast<uint32_t>(std::min<uint64_t>(n, full));
        if (count_ < n) count_ = std::max<uint32_t>(count_, static_cast<uint32_t>(full));
    }
}

void Table::writeHeaderCount() {
    flushPending();
    unsigned char b[8];
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    b[0] = hdr_.version;
    b[1] = static_cast<unsigned char>(tm.tm_year);  // years since 1900
    b[2] = static_cast<unsigned char>(tm.tm_mon + 1);
    b[3] = static_cast<unsigned char>(tm.tm_mday);
    b[4] = static_cast<unsigned char>(count_ & 0xFF);
    b[5] = static_cast<unsigned char>((count_ >> 8) & 0xFF);
    b[6] = static_cast<unsigned char>((count_ >> 16) & 0xFF);
    b[7] = static_cast<unsigned char>(count_ >> 24);
    dbf_.writeAt(1, b + 1, 7);
    headerDirty_ = false;
}

void Table::readRecord(uint32_t rec) {
    if (rec < 1 || rec > count_) throw rt::Error(pl("Rekord ") + std::to_string(rec) + pl(" lex`y poza baza` ") + alias_);
    const size_t rl = hdr_.recordLen;
    if (!pend_.empty()) flushPending();
    rec_.resize(rl);
    if (!shared()) {
        if (const char* p = cache_.peek(recOffset(rec), rl)) {
            std::memcpy(rec_.data(), p, rl);
        } else if (!cache_.read(dbf_, recOffset(rec), rec_.data(), rl))
            throw rt::damaged("File", path_, pl("kon`czy sie` wewna`trz rekordu ") + std::to_string(rec));
    } else {
        dbf_.readExact(recOffset(rec), rec_.data(), rl);
    }
    recno_ = rec;
    eof_ = false;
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
        return e.fn();
    }
    return e.fn();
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

// ---- keys ----------------------------------------------------------------------

std::string Table::keyOf(Order& o) {
    if (!o.fastParts.empty()) {
        std::string k;
        k.reserve(o.shape.size);
        for (const KeyPart& p : o.fastParts) {
            const auto& fd = hdr_.fields[static_cast<size_t>(p.field)];
            std::string_view raw(rec_.data() + fd.offset, static_cast<size_t>(fd.len));
            if (!p.str || (p.width == fd.len && p.dec == fd.dec && canonicalNumber(raw, fd.dec)))
                k.append(raw);
            else
                k.append(strOf(parseNumber(raw), p.width, p.dec));
        }
        k.resize(o.shape.size, ' ');
        return k;
    }
    if (o.numField >= 0) {
        // Keys are had from any record, a damaged number reading as 0.
        const FieldDef& f = hdr_.fields[static_cast<size_t>(o.numField)];
        return encodeKey(rt::Value(parseNumber(std::string_view(rec_.data() + f.offset, static_cast<size_t>(f.len)))),
                         o.shape);
    }
    rt::Value v = evalHere(o.key);
    if (o.shape.type == 'C' && v.isText()) {
        std::string k = v.asText();
        k.resize(o.shape.size, ' ');
        return k;
    }
    return encodeKey(v, o.shape);
}

// Whether a numeric field's bytes are exactly what STR() of its value with
// the field's own width and decimals gives: blanks, a sign, digits, and the
// point with all the decimals.
static bool canonicalNumber(std::string_view s, int dec) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    if (i < n && s[i] == '-') ++i;
    size_t intStart = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == intStart) return false;
    if (dec == 0) return i == n;
    if (i >= n || s[i] != '.') return false;
    ++i;
    size_t d = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++d;
    return i == n && d == static_cast<size_t>(dec);
}

// STR(n, width, dec): asterisks when the number does not fit.
static std::string strOf(double v, int width, int dec) {
    try {
        return formatNumber(v, width, dec);
    } catch (const rt::Error&) {
        return std::string(static_cast<size_t>(width), '*');
    }
}

// Recognises keys made of character fields, DTOS(date field) and
// STR(numeric field, width[, decimals]) joined by "+", or one date or
// numeric field, and sets the order up to build them from the record bytes.
static void analyseKey(const std::string& text, const DbfHeader& h, std::vector<KeyPart>& fast, int& numField) {
    fast.clear();
    numField = -1;
    auto ident = [](const std::string& s) {
        if (s.empty()) return false;
        for (char c : s)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
        return true;
    };
    std::vector<KeyPart> parts;
    size_t a = 0;
    for (;;) {
        size_t b = text.find('+', a);
        std::string tok = upperName(trimmed(text.substr(a, b == std::string::npos ? std::string::npos : b - a)));
        std::string compact;
        for (char c : tok)
            if (c != ' ') compact += c;
        KeyPart p{-1, false, 0, 0, false};
        if (ident(compact)) {
            p.field = h.find(compact);
            if (p.field < 0) return;
        } else if (compact.size() > 6 && compact.compare(0, 5, "DTOS(") == 0 && compact.back() == ')') {
            std::string f = compact.substr(5, compact.size() - 6);
            p.field = ident(f) ? h.find(f) : -1;
            if (p.field < 0 || h.fields[static_cast<size_t>(p.field)].type != 'D') return;
            p.dtos = true;
        } else if (compact.size() > 5 && compact.compare(0, 4, "STR(") == 0 && compact.back() == ')') {
            std::string inner = compact.substr(4, compact.size() - 5);
            std::vector<std::string> args;
            size_t s = 0;
            for (;;) {
                size_t e = inner.find(',', s);
                args.push_back(inner.substr(s, e == std::string::npos ? std::string::npos : e - s));
                if (e == std::string::npos) break;
                s = e + 1;
            }
            if (args.size() < 2 || args.size() > 3 || !ident(args[0])) return;
            p.field = h.find(args[0]);
            if (p.field < 0 || h.fields[static_cast<size_t>(p.field)].type != 'N') return;
            auto num = [](const std::string& s, int& out) {
                if (s.empty() || s.size() > 2) return false;
                out = 0;
                for (char c : s) {
                    if (c < '0' || c > '9') return false;
                    out = out * 10 + (c - '0');
                }
                return true;
            };
            p.str = true;
            if (!num(args[1], p.width) || p.width < 1) return;
            if (args.size() == 3 && !num(args[2], p.dec)) return;
            if (p.dec > 0 && p.dec > p.width - 2) return;
        } else {
            return;
        }
        parts.push_back(p);
        if (b == std::string::npos) break;
        a = b + 1;
    }
    if (parts.size() == 1 && !parts[0].str && !parts[0].dtos) {
        char t = h.fields[static_cast<size_t>(parts[0].field)].type;
        if (t == 'N') {
            numField = parts[0].field;
            return;
        }
        if (t == 'C' || t == 'D') fast = parts;
        return;
    }
    for (const KeyPart& p : parts) {
        char t = h.fields[static_cast<size_t>(p.field)].type;
        // (a bare date joined to a text is an error for the evaluator to report)
        if (!p.str && !p.dtos && t != 'C') return;
    }
    fast = parts;
}

// A key of one bare date field is a date key; every other fast key is text.
static char fastType(const std::vector<KeyPart>& parts, const DbfHeader& h) {
    if (parts.size() == 1 && !parts[0].str && !parts[0].dtos &&
        h.fields[static_cast<size_t>(parts[0].field)].type == 'D') {
        return 'D';
    }
    return 'C';
}

void Table::positionCursor(Order& o) {
    if (o.ix.cursorValid() && o.ix.currentRec() == recno_) return;
    o.ix.seek(keyOf(o), recno_);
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
        readRecord(r);
        return true;
    }
    Order& o = *orders_[static_cast<size_t>(order_ - 1)];
    bool ok;
    // Others may change the tree and the records at any moment: the check
    // of the cursor, the step and the read of the record it lands on are
    // one hold of the index's lock.
    std::optional<NtxIndex::ReadHold> hold;
    if (shared()) {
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
    readRecord(r);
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
    flush();
    found_ = false;
    bof_ = false;
    if (order_ > 0) {
        Order& o = *orders_[static_cast<size_t>(order_ - 1)];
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
        if (count_ == 0)
            loadPhantom();
        else
            readRecord(1);
    }
    while (!eof_ && !visible()) stepForward();
    if (eof_) bof_ = true;
    syncRelations();
}

void Table::goBottom() {
    flush();
    found_ = false;
    bof_ = false;
    bool any;
    if (order_ > 0) {
        Order& o = *orders_[static_cast<size_t>(order_ - 1)];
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
    flush();
    found_ = false;
    bof_ = false;
    if (rec > count_) refreshCount();
    if (rec >= 1 && rec <= count_)
        readRecord(rec);
    else
        loadPhantom();
    if (count_ == 0) bof_ = true;
    syncRelations();
}

void Table::skip(long n) {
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
    refreshCount();
    return count_;
}

// ---- fields ------------------------------------------------------------------------

rt::Value Table::get(size_t i) {
    if (i >= hdr_.fields.size()) throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type == 'M') {
        auto block = memoBlock(std::string_view(rec_.data() + f.offset, 10));
        if (!block)
            throw rt::damaged("Table", path_,
                              pl("rekord ") + std::to_string(recno_) + pl(", pole memo ") + f.name + pl(" zawiera \"") +
                                  std::string(rec_.data() + f.offset, 10) + pl("\", co nie jest numerem bloku"));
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
                          pl("rekord ") + std::to_string(recno_) + pl(", pole ") + f.name + pl(" zawiera \"") + std::string(raw) +
                              pl("\", co nie jest liczba`"));
    return raw;
}

rt::Money Table::money(size_t i) {
    if (i >= hdr_.fields.size()) throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type != 'N') throw rt::Error(pl("Pole ") + f.name + pl(" bazy ") + alias_ + pl(" nie jest liczbowe"));
    std::string_view raw = numberBytes(f);
    auto m = rt::Money::tryParse(raw);
    if (!m)
        throw rt::damaged("Table", path_,
                          pl("rekord ") + std::to_string(recno_) + pl(", pole ") + f.name + pl(" zawiera \"") + std::string(raw) +
                              pl("\", co nie jest kwota`"));
    return *m;
}

std::string Table::fieldText(size_t i) {
    if (i >= hdr_.fields.size()) throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    return rec_.substr(f.offset, static_cast<size_t>(f.len));
}

bool Table::deleted() const { return !eof_ && rec_[0] == '*'; }

void Table::requireWritable() {
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    if (shared() && !fileLocked_ && !isLocked(recno_))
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
    if (i >= hdr_.fields.size()) throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    if (eof_) return;  // the platform ignores a replace at end of file
    requireWritable();
    const FieldDef& f = hdr_.fields[i];
    if (f.type == 'M') {
        if (!v.isText()) throw rt::Error(pl("Niezgodny typ: pole memo ") + f.name + pl(" przyjmuje tylko tekst"));
        // Its blocks are handed out under the append lock, which an append
        // in progress holds and would lose.
        if (filling_) throw rt::Error(pl("Pola memo ") + f.name + pl(" bazy ") + alias_ + pl(" nie mox`na ustawic` podczas dopisywania rekordu"));
        char* p = rec_.data() + f.offset;
        // A pointer that is not a block number is never written through: the
        // new memo goes to fresh blocks.
        const uint32_t old = memoBlock(std::string_view(p, 10)).value_or(0);
        if (!memo_.isOpen()) throw rt::Error(pl("Plik memo bazy ") + alias_ + pl(" nie jest otwarty"));
        // Memo blocks are handed out at the end of the file: in a shared table
        // under the append lock, so two users never get the same blocks.
        uint32_t blk;
        if (shared()) {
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
        if (blk == 0)
            std::memset(p, ' ', 10);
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
    if (i >= hdr_.fields.size()) throw rt::Error(pl("Pole nr ") + std::to_string(i + 1) + pl(" lex`y poza baza` ") + alias_);
    const FieldDef& f = hdr_.fields[i];
    if (f.type != 'N') throw rt::Error(pl("Pole ") + f.name + pl(" nie jest liczbowe"));
    std::string t = trimmed(text);
    bool neg = false;
    size_t p = 0;
    if (p < t.size() && (t[p] == '-' || t[p] == '+')) neg = t[p++] == '-';
    std::string ip, fp;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ip += t[p++];
    if (p < t.size() && t[p] == '.') {
        ++p;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') fp += t[p++];
    }
    if (p != t.size() || (ip.empty() && fp.empty()))
        throw rt::Error("\"" + std::string(text) + pl("\" nie jest liczba` dla pola ") + f.name);
    if (static_cast<int>(fp.size()) > f.dec) {
        bool nonzero = fp.find_first_not_of('0', static_cast<size_t>(f.dec)) != std::string::npos;
        if (nonzero) throw rt::Error("\"" + std::string(text) + pl("\" ma wie`cej miejsc dziesie`tnych nix` pole ") + f.name);
        fp.resize(static_cast<size_t>(f.dec));
    }
    fp.resize(static_cast<size_t>(f.dec), '0');
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    std::string out = (neg && !zero ? "-" : "") + ip + (f.dec > 0 ? "." + fp : "");
    if (static_cast<int>(out.size()) > f.len)
        throw rt::Error("\"" + std::string(text) + pl("\" nie mies`ci sie` w polu ") + f.name);
    if (eof_) return;
    requireWritable();
    beginChange();
    out = std::string(static_cast<size_t>(f.len) - out.size(), ' ') + out;
    std::memcpy(rec_.data() + f.offset, out.data(), out.size());
}

// ---- writing -------------------------------------------------------------------------

void Table::flush() {
    if (!dirty_) return;
    dirty_ = false;
    SharedChange change(*this);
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
        std::string k = keyOf(o);
        if (appended_) {
            o.ix.insert(k, recno_);
        } else if (i < oldKeys_.size() && oldKeys_[i] != k) {
            o.ix.remove(oldKeys_[i], recno_);
            o.ix.insert(k, recno_);
        }
        if (shared()) o.ix.flush();
    }
    appended_ = appendWritten_ = false;
    oldKeys_.clear();
    // 3. the header: at once when others may read it; else at commit/close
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
    markIndexes();
    dbf_.writeAt(off, data, n);
    if (!shared()) cache_.wrote(off, data, n);
}

DeferredSync::DeferredSync() { ++deferredSyncDepth; }

DeferredSync::~DeferredSync() {
    if (--deferredSyncDepth > 0) return;
    std::set<Table*> pending;
    pending.swap(tablesToSync());
    for (Table* t : pending) {
        if (t->dbf_.isOpen()) t->dbf_.sync();
        t->syncPending_ = false;
    }
}

void Table::commit() {
    flush();
    settleIndexes();
    if (mode_ == OpenMode::ReadOnly) return;
    if (deferredSyncDepth > 0) {
        syncPending_ = true;
        tablesToSync().insert(this);
        return;
    }
    dbf_.sync();
}

void Table::settleIndexes() {
    flushPending();
    for (auto& o : orders_) o->ix.flush();
    if (headerDirty_ && mode_ != OpenMode::ReadOnly) writeHeaderCount();
    // Records, index pages and the count are all out: the orders match the
    // table again.
    if (marked_) {
        for (auto& o : orders_) o->ix.endChange();
        marked_ = false;
    }
}

void Table::markIndexes() {
    if (marked_ || shared() || orders_.empty()) return;
    marked_ = true;
    for (auto& o : orders_) o->ix.beginChange();
}

bool Table::appendBlank() { return appendRecord({}); }

bool Table::appendRecord(const std::function<void()>& fill) {
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    flush();
    found_ = false;
    if (shared()) {
        if (!dbf_.waitLock(lockbase::kAppend, 1, true)) return false;
        try {
            refreshCount();
            uint64_t size = dbf_.size();
            uint64_t full = size >= hdr_.headerLen ? (size - hdr_.headerLen) / hdr_.recordLen : 0;
            if (full > count_) count_ = static_cast<uint32_t>(full);  // an append cut short by a crash
            uint32_t r = count_ + 1;
            // The platform's APPEND BLANK: other locks go, the new record is locked.
            for (uint32_t l : locks_) dbf_.unlock(lockbase::kRecord + l, 1);
            locks_.clear();
            if (!fileLocked_) {
                if (!dbf_.tryLock(lockbase::kRecord + r, 1, true)) {
                    dbf_.unlock(lockbase::kAppend, 1);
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
            std::string buf = rec_;
            buf += kEof;
            dbf_.writeAt(recOffset(r), buf.data(), buf.size());
            count_ = r;
            writeHeaderCount();
            for (auto& o : orders_) o->ix.insert(keyOf(*o), r);
            change.finish();
        } catch (...) {
            dbf_.unlock(lockbase::kAppend, 1);
            throw;
        }
        dbf_.unlock(lockbase::kAppend, 1);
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
    if (eof_) return;
    requireWritable();
    beginChange();
    rec_[0] = '*';
}

void Table::recall() {
    if (eof_) return;
    requireWritable();
    beginChange();
    rec_[0] = ' ';
}

void Table::rebuildFile(bool keepRecords) {
    if (mode_ != OpenMode::Exclusive) throw rt::Error(pl("Baza ") + alias_ + pl(" musi byc` otwarta na wyl`a`cznos`c`"));
    flush();
    flushPending();
    const size_t rl = hdr_.recordLen;
    std::string header(hdr_.headerLen, '\0');
    dbf_.readExact(0, header.data(), header.size());
    std::string tmp = path_ + ".tmp" + std::to_string(::getpid());
    FileHandle out;
    if (!out.open(tmp, FileHandle::Mode::Create)) throw rt::Error(pl("Nie mox`na utworzyc` pliku ") + dosName(tmp) + ": " + rt::systemReason(out.error()));
    uint32_t kept = 0;
    try {
        uint64_t at = hdr_.headerLen;
        if (keepRecords) {
            std::string in;
            std::string buf;
            const uint32_t chunk = static_cast<uint32_t>(std::max<size_t>(1, (256 * 1024) / rl));
            for (uint32_t r = 1; r <= count_; r += chunk) {
                uint32_t n = std::min(chunk, count_ - r + 1);
                in.resize(static_cast<size_t>(n) * rl);
                dbf_.readExact(recOffset(r), in.data(), in.size());
                buf.clear();
                for (uint32_t k = 0; k < n; ++k)
                    if (in[static_cast<size_t>(k) * rl] != '*') {
                        buf.append(in, static_cast<size_t>(k) * rl, rl);
                        ++kept;
                    }
                out.writeAt(at, buf.data(), buf.size());
                at += buf.size();
            }
        }
        char eofb = kEof;
        out.writeAt(at, &eofb, 1);
        header[4] = static_cast<char>(kept & 0xFF);
        header[5] = static_cast<char>((kept >> 8) & 0xFF);
        header[6] = static_cast<char>((kept >> 16) & 0xFF);
        header[7] = static_cast<char>(kept >> 24);
        out.writeAt(0, header.data(), header.size());
        out.sync();
        if (!out.tryLock(lockbase::kOpenMode, 1, true)) throw rt::Error(pl("Nie mox`na zablokowac` pliku ") + dosName(tmp));
        // The orders are marked before the new file takes the old one's
        // place: a crash from here until they are rebuilt leaves them stale
        // (rebuilt on the next open), never pointing into the new file.
        markIndexes();
        if (!renameFile(tmp, path_)) throw rt::Error(pl("Nie mox`na zasta`pic` bazy ") + dosName(path_) + ": " + rt::systemReason(errno));
    } catch (...) {
        out.close();
        ::unlink(tmp.c_str());
        throw;
    }
    dbf_ = std::move(out);
    count_ = kept;
    headerDirty_ = false;
    invalidateCache();
    // An emptied table's memos go after it: a crash between the two leaves
    // only unreferenced memos.
    if (!keepRecords && memo_.isOpen()) {
        std::string mp = memo_.file().path();
        std::string mtmp = mp + ".tmp" + std::to_string(::getpid());
        if (!MemoFile::create(mtmp)) throw rt::Error(pl("Nie mox`na utworzyc` pliku ") + dosName(mtmp));
        if (!renameFile(mtmp, mp)) {
            ::unlink(mtmp.c_str());
            throw rt::Error(pl("Nie mox`na zasta`pic` pliku memo ") + dosName(mp));
        }
        memo_.close();
        if (!memo_.open(mp, true)) throw rt::Error(pl("Nie mox`na ponownie otworzyc` pliku memo ") + dosName(mp));
    }
    reindex();
}

void Table::pack() { rebuildFile(true); }
void Table::zap() { rebuildFile(false); }

// ---- locks ----------------------------------------------------------------------------

bool Table::isLocked(uint32_t rec) const {
    return fileLocked_ || std::find(locks_.begin(), locks_.end(), rec) != locks_.end();
}

std::vector<uint32_t> Table::lockedRecords() const { return locks_; }

bool Table::lockRecord(uint32_t rec) {
    if (!shared()) return true;
    if (isLocked(rec)) return true;
    if (!dbf_.tryLock(lockbase::kRecord + rec, 1, true)) return false;
    locks_.push_back(rec);
    // What another user wrote before we got the lock is what we now change.
    if (rec == recno_ && !eof_ && !dirty_) readRecord(rec);
    return true;
}

bool Table::rlock() {
    if (!shared()) return true;
    flush();
    for (uint32_t l : locks_)
        if (l != recno_) dbf_.unlock(lockbase::kRecord + l, 1);
    bool had = std::find(locks_.begin(), locks_.end(), recno_) != locks_.end();
    locks_.clear();
    if (had || fileLocked_) {
        if (had) locks_.push_back(recno_);
        return true;
    }
    return lockRecord(recno_);
}

bool Table::flock() {
    if (!shared()) return true;
    if (fileLocked_) return true;
    flush();
    if (!dbf_.tryLock(lockbase::kRecord, lockbase::kFileLen, true)) {
        // The failed attempt must not cost the record locks already held.
        for (uint32_t l : locks_) dbf_.tryLock(lockbase::kRecord + l, 1, true);
        return false;
    }
    locks_.clear();
    fileLocked_ = true;
    if (!eof_ && !dirty_) readRecord(recno_);
    return true;
}

void Table::unlock() {
    flush();
    if (!shared()) return;
    if (headerDirty_) writeHeaderCount();
    dbf_.unlock(lockbase::kRecord, lockbase::kFileLen);
    locks_.clear();
    fileLocked_ = false;
}

void Table::unlockRecord(uint32_t rec) {
    flush();
    if (!shared()) return;
    auto it = std::find(locks_.begin(), locks_.end(), rec);
    if (it != locks_.end()) {
        dbf_.unlock(lockbase::kRecord + rec, 1);
        locks_.erase(it);
    }
}

// ---- orders ---------------------------------------------------------------------------

std::string Table::resolveIndexPath(const std::string& path, bool) const { return hostPath(path, ".ntx"); }

void Table::buildOrder(Order& o, const std::string& host) {
    flush();
    flushPending();
    const uint32_t savedRec = recno_;
    const bool savedEof = eof_;
    auto restore = [&] {
        if (savedEof || savedRec < 1 || savedRec > count_)
            loadPhantom();
        else
            readRecord(savedRec);
    };
    // Every record's key, straight through the file in large reads: the
    // build needs no cache.
    auto collect = [&](NtxEntries& e) {
        const size_t rl = hdr_.recordLen;
        e.keys.reserve(static_cast<size_t>(count_) * o.shape.size);
        e.recs.reserve(count_);
        const uint32_t chunk = static_cast<uint32_t>(std::max<size_t>(1, (512 * 1024) / rl));
        std::string buf;
        for (uint32_t first = 1; first <= count_; first += chunk) {
            uint32_t n = std::min(chunk, count_ - first + 1);
            buf.resize(static_cast<size_t>(n) * rl);
            dbf_.readExact(recOffset(first), buf.data(), buf.size());
            for (uint32_t k = 0; k < n; ++k) {
                rec_.assign(buf, static_cast<size_t>(k) * rl, rl);
                recno_ = first + k;
                eof_ = false;
                e.keys += keyOf(o);
                e.recs.push_back(first + k);
            }
        }
    };
    if (o.ix.isOpen()) {
        // An open order is rebuilt in its own file, as one marked change:
        // other users keep the file they have open and see the new tree by
        // its counter; a crash leaves it marked.  In a shared table nobody
        // appends or changes a record meanwhile (the append lock, and the
        // index's lock that every change takes before its record is written).
        const bool appendLock = shared();
        if (appendLock) dbf_.waitLock(lockbase::kAppend, 1, true);
        try {
            o.ix.beginChange(true);
            try {
                refreshCount();
                NtxEntries e;
                collect(e);
                o.ix.rebuild(e);
                o.ix.endChange();
            } catch (...) {
                o.ix.abandonChange();
                throw;
            }
        } catch (...) {
            if (appendLock) dbf_.unlock(lockbase::kAppend, 1);
            restore();
            throw;
        }
        if (appendLock) dbf_.unlock(lockbase::kAppend, 1);
        restore();
        return;
    }
    NtxEntries e;
    try {
        collect(e);
    } catch (...) {
        restore();
        throw;
    }
    NtxInfo info;
    info.keyExpr = o.key.text.empty() ? std::string("(closure)") : o.key.text;
    info.keySize = o.shape.size;
    info.keyDec = o.shape.dec;
    std::string tmp = host + ".tmp" + std::to_string(::getpid());
    try {
        NtxIndex::build(tmp, info, e);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    if (!renameFile(tmp, host)) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw rt::Error(pl("Nie mox`na zapisac` indeksu ") + dosName(host) + ": " + rt::systemReason(err));
    }
    if (rt::Status st = o.ix.open(host, mode_ != OpenMode::ReadOnly, shared()); !st) throw rt::Error(st.message());
    o.ix.setBeforeWrite([this] { flushPending(); });
    restore();
}

rt::Status Table::rebuildStale(Order& o) {
    if (mode_ == OpenMode::ReadOnly)
        return rt::Status::fail(pl("Indeks ") + dosName(o.path) + pl(" pozostal` niedokon`czony przez przerwany zapis; trzeba go odbudowac`"));
    buildOrder(o, o.path);
    if (owner_)
        owner_->warn(pl("Indeks ") + dosName(o.path) + pl(" pozostal` niedokon`czony przez przerwany zapis; zostal` odbudowany"));
    return rt::Status::ok();
}

void Table::createIndex(const std::string& path, const Expression& key) {
    if (!key) throw rt::Error(pl("Indeks wymaga klucza"));
    flush();
    std::string host = resolveIndexPath(path, false);
    auto o = std::make_unique<Order>();
    o->key = key;
    o->path = host;
    o->name = upperName(rt::Path::stem(host));
    analyseKey(key.text, hdr_, o->fastParts, o->numField);
    // The key's shape from its value on a blank record, as the platform does.
    std::string saved = rec_;
    bool savedEof = eof_;
    uint32_t savedRec = recno_;
    rec_.assign(hdr_.recordLen, ' ');
    eof_ = true;
    try {
        if (!o->fastParts.empty()) {
            size_t n = 0;
            for (const KeyPart& p : o->fastParts)
                n += p.str ? static_cast<size_t>(p.width) : static_cast<size_t>(hdr_.fields[static_cast<size_t>(p.field)].len);
            if (n > 256) throw rt::Error(pl("Klucz indeksu nie mox`e byc` dl`ux`szy nix` 256 bajto`w"));
            o->shape.type = fastType(o->fastParts, hdr_);
            o->shape.size = static_cast<uint16_t>(n);
        } else if (o->numField >= 0) {
            const auto& f = hdr_.fields[static_cast<size_t>(o->numField)];
            o->shape = {'N', static_cast<uint16_t>(f.len), static_cast<uint16_t>(f.dec)};
        } else {
            o->shape = shapeOf(evalHere(o->key));
        }
    } catch (...) {
        rec_ = saved;
        eof_ = savedEof;
        recno_ = savedRec;
        throw;
    }
    rec_ = saved;
    eof_ = savedEof;
    recno_ = savedRec;
    settleIndexes();
    orders_.clear();
    order_ = 0;
    buildOrder(*o, host);
    orders_.push_back(std::move(o));
    order_ = 1;
    goTop();
}

rt::Status Table::addIndex(const std::string& path) {
    // Every refusal is a failed status that names the file and says why: a
    // file made by anybody may hold anything, and a caller that meets a
    // damaged index must be able to rebuild it or go on without it.
    std::string shown = path;
    try {
        if (orders_.size() >= 10)
            return rt::Status::fail(pl("Nie mox`na otworzyc` wie`cej nix` dziesie`ciu indekso`w bazy ") + alias_);
        flush();
        std::string host = resolveIndexPath(path, true);
        shown = dosName(host);
        auto o = std::make_unique<Order>();
        if (mode_ != OpenMode::ReadOnly) removeStaleTempsOf(host);
        if (rt::Status st = o->ix.open(host, mode_ != OpenMode::ReadOnly, shared()); !st) return st;
        o->ix.setBeforeWrite([this] { flushPending(); });
        o->path = host;
        o->name = upperName(rt::Path::stem(host));
        const NtxInfo& info = o->ix.info();
        auto refuse = [&](const std::string& why) {
            return rt::Status::fail(pl("Indeksu ") + shown + pl(" nie mox`na ux`yc`: ") + why);
        };
        // The key comes from the file: it may compute, never act.
        o->key = compile(info.keyExpr, true);
        analyseKey(info.keyExpr, hdr_, o->fastParts, o->numField);
        // The width the key gives must be the one the file's pages hold, or
        // every key would be read at the wrong place.
        size_t width = 0;
        if (!o->fastParts.empty()) {
            for (const KeyPart& p : o->fastParts)
                width += p.str ? static_cast<size_t>(p.width) : static_cast<size_t>(hdr_.fields[static_cast<size_t>(p.field)].len);
            o->shape = {fastType(o->fastParts, hdr_), info.keySize, 0};
        } else if (o->numField >= 0) {
            width = static_cast<size_t>(hdr_.fields[static_cast<size_t>(o->numField)].len);
            o->shape = {'N', info.keySize, info.keyDec};
        } else {
            std::string saved = rec_;
            bool savedEof = eof_;
            rt::Value v;
            try {
                v = evalHere(o->key);
            } catch (...) {
                rec_ = saved;
                eof_ = savedEof;
                throw;
            }
            o->shape.type = v.typeLetter();
            if (o->shape.type != 'C' && o->shape.type != 'N' && o->shape.type != 'D' && o->shape.type != 'L')
                return refuse(pl("klucz nie daje tekstu, liczby, daty ani wartos`ci logicznej"));
            if (o->shape.type == 'C') width = v.asText().size();  // "" (a trimmed key): nothing to compare
            if (o->shape.type == 'D') width = 8;
            if (o->shape.type == 'L') width = 1;
            o->shape.size = info.keySize;
            o->shape.dec = info.keyDec;
        }
        if (width > 0 && width != info.keySize)
            return refuse(pl("klucz ") + info.keyExpr + pl(" ma ") + std::to_string(width) +
                          pl(" znako`w, a plik indeksu zapisano dla ") + std::to_string(info.keySize));
        if (o->ix.stale())
            if (rt::Status st = rebuildStale(*o); !st) return st;
        if (marked_) o->ix.beginChange();
        orders_.push_back(std::move(o));
        if (order_ == 0) order_ = 1;
        return rt::Status::ok();
    } catch (const rt::Error& e) {
        // A damaged file's message names it already.
        std::string why = e.what();
        if (why.find(shown) != std::string::npos) return rt::Status::fail(why);
        return rt::Status::fail(pl("Indeksu ") + shown + pl(" nie mox`na ux`yc`: ") + why);
    } catch (const std::bad_alloc&) {
        return rt::Status::fail(pl("Indeksu ") + shown + pl(" nie mox`na ux`yc`: jego klucz jest zbyt dl`ugi"));
    } catch (const std::length_error&) {
        return rt::Status::fail(pl("Indeksu ") + shown + pl(" nie mox`na ux`yc`: jego klucz jest zbyt dl`ugi"));
    }
}

void Table::clearIndexes() {
    flush();
    settleIndexes();
    orders_.clear();
    order_ = 0;
}

void Table::setOrder(int n) {
    flush();
    if (n < 0 || n > static_cast<int>(orders_.size())) n = 0;
    order_ = n;
}

bool Table::setOrder(std::string_view name) {
    std::string u = upperName(trimmed(name));
    for (size_t i = 0; i < orders_.size(); ++i)
        if (orders_[i]->name == u) {
            setOrder(static_cast<int>(i + 1));
            return true;
        }
    return false;
}

std::string Table::orderKey(int n) const {
    if (n == 0) n = order_;
    if (n < 1 || n > static_cast<int>(orders_.size())) return {};
    return orders_[static_cast<size_t>(n - 1)]->key.text;
}

std::string Table::orderName(int n) const {
    if (n == 0) n = order_;
    if (n < 1 || n > static_cast<int>(orders_.size())) return {};
    return orders_[static_cast<size_t>(n - 1)]->name;
}

void Table::reindex() {
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    flush();
    for (auto& o : orders_) buildOrder(*o, o->path);
    settleIndexes();
    goTop();
}

bool Table::seek(const rt::Value& key) { return seek(key, rt::settings().softseek); }

bool Table::seek(const rt::Value& key, bool soft) {
    flush();
    if (order_ == 0) throw rt::Error(pl("Szukanie w bazie ") + alias_ + pl(" wymaga indeksu steruja`cego"));
    Order& o = *orders_[static_cast<size_t>(order_ - 1)];
    std::string sk = encodeSeekKey(key, o.shape);
    found_ = false;
    bof_ = false;
    NtxIndex::ReadHold hold(o.ix);  // the entry found and its record as one
    if (o.ix.seek(sk)) {
        uint32_t r = o.ix.currentRec();
        if (r > count_) refreshCount();
        if (r < 1 || r > count_) throw rt::damaged("Index", o.path, pl("trzeba go odbudowac`"));
        readRecord(r);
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

void Table::setFilter(const Expression& cond) { filter_ = cond; }
void Table::clearFilter() { filter_ = {}; }

void Table::setRelation(int childArea, const Expression& key) {
    if (childArea == area_) throw rt::Error(pl("Bazy nie mox`na powia`zac` relacja` z nia` sama`"));
    relations_.push_back({childArea, key});
    syncRelations();
}

void Table::clearRelations() { relations_.clear(); }

void Table::dropRelationsTo(int childArea) {
    relations_.erase(std::remove_if(relations_.begin(), relations_.end(),
                                    [&](const Relation& r) { return r.child == childArea; }),
                     relations_.end());
}

std::string Table::relationText(size_t i) const { return i < relations_.size() ? relations_[i].key.text : ""; }
int Table::relationArea(size_t i) const { return i < relations_.size() ? relations_[i].child : 0; }

void Table::syncRelations() {
    if (relations_.empty() || !owner_ || inRelation_) return;
    inRelation_ = true;
    try {
        for (auto& rel : relations_) {
            Table* child = owner_->at(rel.child);
            if (!child) continue;
            rt::Value v = evalHere(rel.key);
            if (child->order() > 0) {
                child->seek(v, false);
            } else {
                double n = v.isNumber() ? v.asNum() : 0;
                child->goTo(n >= 1 && n < 4294967295.0 ? static_cast<uint32_t>(n) : 0);
            }
        }
    } catch (...) {
        inRelation_ = false;
        throw;
    }
    inRelation_ = false;
}

bool Table::locate(const Expression& cond, bool rest) {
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
