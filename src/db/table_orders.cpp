#include "db/table.h"
#include "db/table_internal.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "db/field_codec.h"
#include "db/work_areas.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace db {

static bool canonicalNumber(std::string_view s, int dec);
static std::string strOf(double v, int width, int dec);
// ---- keys ----------------------------------------------------------------------

bool Table::appendKeyFromBytes(const Order& o, const char* rec, std::string& out) const {
    if (!o.fastParts.empty()) {
        const size_t start = out.size();
        for (const KeyPart& p : o.fastParts) {
            const auto& fd = hdr_.fields[static_cast<size_t>(p.field)];
            std::string_view raw(rec + fd.offset, static_cast<size_t>(fd.len));
            const size_t from = out.size();
            if (!p.str || (p.width == fd.len && p.dec == fd.dec && canonicalNumber(raw, fd.dec))) out.append(raw);
            else out.append(strOf(parseNumber(raw), p.width, p.dec));
            if (p.upper) rt::upper852InPlace(out.data() + from, out.size() - from);
        }
        out.resize(start + o.shape.size, ' ');
        return true;
    }
    if (o.numField >= 0) {
        // Keys are had from any record, a damaged number reading as 0.
        const FieldDef& f = hdr_.fields[static_cast<size_t>(o.numField)];
        out += encodeKey(rt::Value(parseNumber(std::string_view(rec + f.offset, static_cast<size_t>(f.len)))), o.shape);
        return true;
    }
    return false;
}

std::string Table::keyOf(Order& o) {
    std::string k;
    if (!o.fastParts.empty()) k.reserve(o.shape.size);
    if (appendKeyFromBytes(o, rec_.data(), k)) return k;
    rt::Value v = evalHere(o.key);
    if (o.shape.type == 'C' && v.isText()) {
        k = v.asText();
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
static char fastType(const std::vector<KeyPart>& parts, const DbfHeader& h);

static void analyseKey(const std::string& text, const DbfHeader& h, std::vector<KeyPart>& fast, int& numField) {
    fast.clear();
    numField = -1;
    auto ident = [](const std::string& s) {
        if (s.empty()) return false;
        for (char c : s)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
        return true;
    };
    // UPPER() of the whole key (a name index: UPPER(NAZWISKO+IMIE)): the
    // parts inside, each in capitals, when they are text; UPPER of a lone
    // number or date is the evaluator's to refuse.
    {
        std::string whole;
        for (char c : upperName(trimmed(text)))
            if (c != ' ') whole += c;
        if (whole.size() > 7 && whole.compare(0, 6, "UPPER(") == 0 && whole.back() == ')') {
            int inner = -1;
            analyseKey(whole.substr(6, whole.size() - 7), h, fast, inner);
            if (!fast.empty() && fastType(fast, h) == 'C') {
                for (KeyPart& p : fast) p.upper = true;
                return;
            }
            fast.clear();
            if (inner >= 0) return;
        }
    }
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
        } else if (compact.size() > 7 && compact.compare(0, 6, "UPPER(") == 0 && compact.back() == ')') {
            // UPPER(field) of a text field: its bytes in capitals.
            std::string f = compact.substr(6, compact.size() - 7);
            p.field = ident(f) ? h.find(f) : -1;
            if (p.field < 0 || h.fields[static_cast<size_t>(p.field)].type != 'C') return;
            p.upper = true;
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

template <class Each>
void Table::forEachRecordBytes(uint32_t first, uint32_t last, Each&& each) const {
    // Straight through the file in large reads: no cache is needed, nor
    // filled.  The room is not cleared first: every byte used is read into
    // it.
    const size_t rl = hdr_.recordLen;
    const uint32_t chunk = static_cast<uint32_t>(std::max<size_t>(1, (512 * 1024) / rl));
    std::unique_ptr<char[]> buf(new char[static_cast<size_t>(chunk) * rl]);
    for (uint32_t at = first; at <= last; at += chunk) {
        const uint32_t n = std::min(chunk, last - at + 1);
        dbf_.readExact(recOffset(at), buf.get(), static_cast<size_t>(n) * rl);
        for (uint32_t k = 0; k < n; ++k) each(at + k, buf.get() + static_cast<size_t>(k) * rl);
    }
}

void Table::forEachRecord(const std::function<void(uint32_t, std::string_view)>& each) const {
    if (count_ == 0) return;
    forEachRecordBytes(1, count_, [&](uint32_t rec, const char* bytes) { each(rec, {bytes, hdr_.recordLen}); });
}

bool Table::collectKeysInStretches(const Order& o, std::string& keys) const {
    // A table of a few megabytes and more (an archive of thousands of
    // employees, read in full each time it is opened): the reads and the
    // keys of its stretches are made at once.  Keys read from the bytes
    // need nothing of the table but its header, which nobody changes here.
    constexpr uint64_t kBytesForStretches = 4u << 20;
    if (o.fastParts.empty() && o.numField < 0) return false;
    if (static_cast<uint64_t>(count_) * hdr_.recordLen < kBytesForStretches) return false;
    const unsigned stretches = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    if (stretches < 2) return false;
    std::vector<std::string> parts(stretches);
    std::vector<std::exception_ptr> failures(stretches);
    auto stretch = [&](unsigned s) {
        try {
            const uint32_t first = 1 + static_cast<uint32_t>(static_cast<uint64_t>(count_) * s / stretches);
            const uint32_t last = static_cast<uint32_t>(static_cast<uint64_t>(count_) * (s + 1) / stretches);
            if (last < first) return;
            std::string& out = parts[s];
            out.reserve(static_cast<size_t>(last - first + 1) * o.shape.size);
            forEachRecordBytes(first, last, [&](uint32_t, const char* bytes) { appendKeyFromBytes(o, bytes, out); });
        } catch (...) {
            failures[s] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<unsigned> here{0};
    for (unsigned s = 1; s < stretches; ++s) {
        try {
            threads.emplace_back(stretch, s);
        } catch (const std::system_error&) {
            here.push_back(s);  // no thread to be had: read here
        }
    }
    for (unsigned s : here) stretch(s);
    for (std::thread& t : threads) t.join();
    // A read that failed is told as it would be read in one go: the first.
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    keys.clear();
    keys.reserve(static_cast<size_t>(count_) * o.shape.size);
    for (const std::string& part : parts) keys += part;
    return true;
}

void Table::collectKeys(Order& o, std::string& keys) {
    if (collectKeysInStretches(o, keys)) return;
    // (The record buffer is left as it stands by a key read from the
    // bytes; the callers put it back either way.)
    keys.clear();
    keys.reserve(static_cast<size_t>(count_) * o.shape.size);
    if (count_ == 0) return;
    forEachRecordBytes(1, count_, [&](uint32_t rec, const char* bytes) {
        // A key read straight from the bytes needs no record made current.
        if (appendKeyFromBytes(o, bytes, keys)) return;
        rec_.assign(bytes, hdr_.recordLen);
        recno_ = rec;
        eof_ = false;
        keys += keyOf(o);
    });
}

void Table::positionCursor(Order& o) {
    if (o.ix.cursorValid() && o.ix.currentRec() == recno_) return;
    o.ix.seek(keyOf(o), recno_);
}
void Table::settleIndexes() {
    flushPending();
    // The pages of a change kept across batches go out at its end.
    if (changesKept_.empty())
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
// ---- orders ---------------------------------------------------------------------------

std::string Table::resolveIndexPath(const std::string& path, bool) const { return hostPath(path, ".ntx"); }

void Table::buildOrder(Order& o, const std::string& host) {
    flush();
    flushPending();
    const uint32_t savedRec = recno_;
    const bool savedEof = eof_;
    auto restore = [&] {
        if (savedEof || savedRec < 1 || savedRec > count_) loadPhantom();
        else readRecord(savedRec);
    };
    auto collect = [&](NtxEntries& e) {
        collectKeys(o, e.keys);
        e.recs.resize(count_);
        for (uint32_t r = 1; r <= count_; ++r) e.recs[r - 1] = r;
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

std::string Table::outOfStep(Order& o) {
    flush();
    flushPending();
    const uint32_t savedRec = recno_;
    const bool savedEof = eof_;
    std::string why;
    try {
        // Under the index's lock nobody changes a record or adds one (a
        // writer holds every open order's lock over its record, the count
        // and the keys), so the records and the tree are read as one state.
        std::optional<NtxIndex::ReadHold> hold;
        if (shared()) hold.emplace(o.ix);
        refreshCount();
        const uint32_t n = count_;
        const size_t ks = o.ix.info().keySize;
        std::string keys;
        collectKeys(o, keys);
        std::vector<bool> met(n, false);
        uint64_t entries = 0;
        std::string prevKey(ks, '\0');
        uint32_t prevRec = 0;
        auto note = [&why](std::string what) {
            if (why.empty()) why = std::move(what);
        };
        o.ix.walkEntries([&](std::string_view key, uint32_t rec) {
            ++entries;
            if (!why.empty()) return;
            if (entries > 1) {
                const int c = std::memcmp(prevKey.data(), key.data(), ks);
                if (c > 0 || (c == 0 && prevRec >= rec)) note(pl("jego klucze nie sa` uporza`dkowane"));
            }
            std::memcpy(prevKey.data(), key.data(), ks);
            prevRec = rec;
            if (rec < 1 || rec > n) {
                note(pl("wskazuje rekord ") + std::to_string(rec) + pl(" spoza bazy"));
            } else if (met[rec - 1]) {
                note(pl("rekord ") + std::to_string(rec) + pl(" wyste`puje w nim wie`cej nix` raz"));
            } else {
                met[rec - 1] = true;
                if (std::memcmp(keys.data() + static_cast<size_t>(rec - 1) * ks, key.data(), ks) != 0)
                    note(pl("klucz rekordu ") + std::to_string(rec) + pl(" ro`x`ni sie` od zapisanego w indeksie"));
            }
        });
        // The counts first: they tell a copied or cut table best.
        if (entries != n)
            why = pl("liczba kluczy (") + std::to_string(entries) + pl(") ro`x`ni sie` od liczby rekordo`w (") +
                  std::to_string(n) + ")";
    } catch (...) {
        if (savedEof || savedRec < 1 || savedRec > count_) loadPhantom();
        else readRecord(savedRec);
        throw;
    }
    if (savedEof || savedRec < 1 || savedRec > count_) loadPhantom();
    else readRecord(savedRec);
    if (why.empty()) return why;
    return pl("Indeks ") + dosName(o.path) + pl(" nie odpowiada bazie ") + dosName(path_) + ": " + why;
}

rt::Status Table::rebuildStale(Order& o) {
    if (mode_ == OpenMode::ReadOnly)
        return rt::Status::fail(pl("Indeks ") + dosName(o.path) +
                                pl(" pozostal` niedokon`czony przez przerwany zapis; trzeba go odbudowac`"));
    buildOrder(o, o.path);
    if (owner_)
        owner_->warn(pl("Indeks ") + dosName(o.path) +
                     pl(" pozostal` niedokon`czony przez przerwany zapis; zostal` odbudowany"));
    return rt::Status::ok();
}

void Table::createIndex(const std::string& path, const Expression& key) {
    settle();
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
                n += p.str ? static_cast<size_t>(p.width)
                           : static_cast<size_t>(hdr_.fields[static_cast<size_t>(p.field)].len);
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
    releaseReadBatch();
    releaseWriteBatch();
    orders_.clear();
    order_ = 0;
    // A build of the same file that a killed process left behind is its
    // temporary file, which this build does not replace.
    removeStaleTempsOf(host);
    buildOrder(*o, host);
    orders_.push_back(std::move(o));
    order_ = 1;
    goTop();
}

rt::Status Table::addIndex(const std::string& path, std::string* rebuiltBecause) {
    settle();
    if (rebuiltBecause) rebuiltBecause->clear();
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
                width += p.str ? static_cast<size_t>(p.width)
                               : static_cast<size_t>(hdr_.fields[static_cast<size_t>(p.field)].len);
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
        if (o->ix.stale()) {
            if (rt::Status st = rebuildStale(*o); !st) return st;
        } else if (std::string why = outOfStep(*o); !why.empty()) {
            // A table restored, copied or changed by another tool beside an
            // index of another state: its seeks would miss records without
            // a word.
            if (mode_ == OpenMode::ReadOnly) return rt::Status::fail(why);
            buildOrder(*o, o->path);
            if (rebuiltBecause) *rebuiltBecause = why;
            else if (owner_) owner_->warn(why + pl("; zostal` odbudowany"));
        }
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
    settle();
    flush();
    settleIndexes();
    releaseReadBatch();
    releaseWriteBatch();
    orders_.clear();
    order_ = 0;
}

void Table::setOrder(int n) {
    settle();
    flush();
    if (n < 0 || n > static_cast<int>(orders_.size())) n = 0;
    order_ = n;
}

bool Table::setOrder(std::string_view name) {
    settle();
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
    settle();
    if (mode_ == OpenMode::ReadOnly) throw rt::Error(pl("Baza ") + alias_ + pl(" jest otwarta tylko do odczytu"));
    flush();
    for (auto& o : orders_) buildOrder(*o, o->path);
    settleIndexes();
    goTop();
}
}  // namespace db
