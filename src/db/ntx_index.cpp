#include "db/ntx_index.h"

#include <algorithm>
#include <cstring>

#include "db/db_text.h"
#include "db/little_endian.h"
#include "rt/error.h"

namespace db {

namespace {

constexpr size_t kMaxDepth = 48;
// A byte of the header that other readers of the format leave alone:
// nonzero while a change to the file is under way.
constexpr uint32_t kMarkerAt = 1023;

// n bytes, from sizeof(Word) to twice that, copied as a word from their
// start and a word to their end (the two overlap where n is less).
template <class Word>
void copyByWords(char* to, const unsigned char* from, size_t n) {
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// n bytes copied by a few word moves rather than a call: a page's keys are
// mostly short, and a page read copies every one of them.
void copyShort(char* to, const unsigned char* from, size_t n) {
    if (n > 16) std::memcpy(to, from, n);
    else if (n >= 8) copyByWords<uint64_t>(to, from, n);
    else if (n >= 4) copyByWords<uint32_t>(to, from, n);
    else
        for (size_t i = 0; i < n; ++i) to[i] = static_cast<char>(from[i]);
}

uint16_t maxItemsFor(uint16_t keySize) {
    int m = (1024 - 2) / (keySize + 10) - 1;
    if (m & 1) --m;
    return static_cast<uint16_t>(m);
}

std::string encodeHeaderBytes(const NtxInfo& info, uint16_t version, uint32_t root, uint16_t maxItems) {
    std::string h(NtxIndex::kPage, '\0');
    auto* p = reinterpret_cast<unsigned char*>(h.data());
    writeLe16(p + 0, 6);
    writeLe16(p + 2, version);
    writeLe32(p + 4, root);
    writeLe32(p + 8, 0);
    writeLe16(p + 12, info.keySize + 8u);
    writeLe16(p + 14, info.keySize);
    writeLe16(p + 16, info.keyDec);
    writeLe16(p + 18, maxItems);
    writeLe16(p + 20, maxItems / 2u);
    std::memcpy(p + 22, info.keyExpr.data(), std::min<size_t>(info.keyExpr.size(), 255));
    p[278] = info.unique ? 1 : 0;
    p[280] = info.descend ? 1 : 0;
    return h;
}

}  // namespace

// Holds the index's lock byte for one operation of a table opened shared and
// picks up changes made by other users since the last operation.
class NtxIndex::SharedOp {
public:
    SharedOp(NtxIndex& ix, bool forWrite) : ix_(ix) { ix_.syncShared(forWrite); }
    ~SharedOp() { ix_.endShared(); }

private:
    NtxIndex& ix_;
};

NtxIndex::NtxIndex() : NtxIndex(CacheLimits{}) {}

NtxIndex::NtxIndex(CacheLimits limits) : limits_(limits), chunks_(kChunk, limits.chunkBytes / kChunk) {}

NtxIndex::~NtxIndex() {
    try {
        close();
    } catch (...) {}
}

void NtxIndex::close() {
    if (!file_.isOpen()) return;
    if (changeDepth_ > 0) {
        changeDepth_ = 1;
        endChange();
    }
    if (writable_ && !shared_) flush();
    file_.close();
    dropCaches();
    byPage_ = {};
    spare_.clear();
    stack_.clear();
}

uint32_t NtxIndex::writeTree(FileHandle& f, const NtxInfo& info, NtxEntries& e, uint32_t& end) {
    const size_t ks = info.keySize;
    if (ks < 1 || ks > 256)
        throw rt::Error(pl("Klucz indeksu nie mox`e miec` ") + std::to_string(ks) +
                        pl(" bajto`w (dozwolone od 1 do 256)"));
    const uint16_t maxItems = maxItemsFor(info.keySize);
    const size_t n = e.size();
    if (n > 0xFFFFFFF0u) throw rt::Error(pl("Zbyt wiele kluczy indeksu"));

    // Sort by an 8-byte big-endian prefix first so that most comparisons
    // never touch the key bytes themselves.
    struct Item {
        uint64_t p0, p1;
        uint32_t rec;
        uint32_t idx;
    };
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* k = reinterpret_cast<const unsigned char*>(e.keys.data()) + i * ks;
        uint64_t p0 = 0, p1 = 0;
        for (size_t b = 0; b < 8; ++b) p0 = (p0 << 8) | (b < ks ? k[b] : 0);
        for (size_t b = 8; b < 16; ++b) p1 = (p1 << 8) | (b < ks ? k[b] : 0);
        items[i] = {p0, p1, e.recs[i], static_cast<uint32_t>(i)};
    }
    const char* keys = e.keys.data();
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.p0 != b.p0) return a.p0 < b.p0;
        if (a.p1 != b.p1) return a.p1 < b.p1;
        if (ks > 16) {
            int c = std::memcmp(keys + static_cast<size_t>(a.idx) * ks + 16,
                                keys + static_cast<size_t>(b.idx) * ks + 16, ks - 16);
            if (c != 0) return c < 0;
        }
        return a.rec < b.rec;
    });

    // Pages are written in order as they fill; a buffer of them keeps the
    // writes large.
    uint32_t nextPage = 1;
    std::string buf;
    uint64_t bufStart = NtxIndex::kPage;
    auto emit = [&](const std::vector<uint32_t>& itemIdx, const std::vector<uint32_t>& children) -> uint32_t {
        uint32_t off = nextPage++ * NtxIndex::kPage;
        size_t at = buf.size();
        buf.resize(at + NtxIndex::kPage, '\0');
        auto* p = reinterpret_cast<unsigned char*>(buf.data()) + at;
        size_t cnt = itemIdx.size();
        writeLe16(p, static_cast<uint32_t>(cnt));
        size_t first = 2 + 2 * (maxItems + 1u);
        for (size_t i = 0; i <= maxItems; ++i) writeLe16(p + 2 + 2 * i, static_cast<uint32_t>(first + i * (ks + 8)));
        for (size_t i = 0; i <= cnt; ++i) {
            unsigned char* it = p + first + i * (ks + 8);
            writeLe32(it, children.empty() ? 0 : children[i]);
            if (i < cnt) {
                const Item& src = items[itemIdx[i]];
                writeLe32(it + 4, src.rec);
                std::memcpy(it + 8, keys + static_cast<size_t>(src.idx) * ks, ks);
            }
        }
        if (buf.size() >= 256 * NtxIndex::kPage) {
            f.writeAt(bufStart, buf.data(), buf.size());
            bufStart += buf.size();
            buf.clear();
        }
        return off;
    };

    // Level by level: the entries of a level are spread evenly over as few
    // pages as hold them, the entry between two pages going up a level.
    std::vector<uint32_t> level(n);
    for (size_t i = 0; i < n; ++i) level[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> children;  // empty at the leaves; else level.size() + 1
    uint32_t root = 0;
    for (;;) {
        size_t s = level.size();
        if (s <= maxItems) {
            root = emit(level, children);
            break;
        }
        size_t pages = (s + 1 + maxItems) / (maxItems + 1u);
        size_t inPages = s - (pages - 1);
        size_t base = inPages / pages, extra = inPages % pages;
        std::vector<uint32_t> upItems, upChildren;
        size_t a = 0;
        std::vector<uint32_t> pi, pc;
        for (size_t j = 0; j < pages; ++j) {
            size_t k = base + (j < extra ? 1 : 0);
            pi.assign(level.begin() + static_cast<long>(a), level.begin() + static_cast<long>(a + k));
            if (!children.empty())
                pc.assign(children.begin() + static_cast<long>(a), children.begin() + static_cast<long>(a + k + 1));
            else pc.clear();
            uint32_t off = emit(pi, pc);
            upChildren.push_back(off);
            a += k;
            if (j + 1 < pages) upItems.push_back(level[a++]);
        }
        level.swap(upItems);
        children.swap(upChildren);
    }
    if (!buf.empty()) f.writeAt(bufStart, buf.data(), buf.size());
    end = nextPage * NtxIndex::kPage;
    return root;
}

void NtxIndex::build(const std::string& path, const NtxInfo& info, NtxEntries& e) {
    if (info.keySize < 1 || info.keySize > 256)
        throw rt::Error(pl("Klucz indeksu nie mox`e miec` ") + std::to_string(info.keySize) +
                        pl(" bajto`w (dozwolone od 1 do 256)"));
    FileHandle f;
    if (!f.open(path, FileHandle::Mode::Create))
        throw rt::Error(pl("Nie mox`na utworzyc` indeksu ") + dosName(path) + ": " + rt::systemReason(f.error()));
    const uint16_t maxItems = maxItemsFor(info.keySize);
    // Marked while the pages go in: a file cut short is stale, not wrong.
    std::string head = encodeHeaderBytes(info, 1, 0, maxItems);
    head[kMarkerAt] = 1;
    f.writeAt(0, head.data(), head.size());
    uint32_t end = 0;
    uint32_t root = writeTree(f, info, e, end);
    head = encodeHeaderBytes(info, 1, root, maxItems);
    f.writeAt(0, head.data(), head.size());
}

void NtxIndex::rebuild(NtxEntries& e) {
    if (changeDepth_ == 0)
        throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(": odbudowa wymaga rozpocze`tej zmiany"));
    dropCaches();
    stack_.clear();
    file_.truncate(kPage);
    uint32_t end = 0;
    root_ = writeTree(file_, info_, e, end);
    fileEnd_ = end;
    headerDirty_ = true;
    stale_ = false;
    markChanged();
}

rt::Status NtxIndex::open(const std::string& path, bool writable, bool shared) {
    close();
    // Nothing of a file this handle failed to open before is kept.
    dropCaches();
    if (!file_.open(path, writable ? FileHandle::Mode::ReadWrite : FileHandle::Mode::ReadOnly)) {
        return rt::Status::fail(pl("Nie mox`na otworzyc` indeksu ") + dosName(path) + ": " +
                                rt::systemReason(file_.error()));
    }
    writable_ = writable;
    shared_ = shared;
    changeDepth_ = 0;
    lockDepth_ = 0;
    markedOnDisk_ = false;
    try {
        if (shared_) file_.waitLock(lockbase::kIndex, 1, false);
        readHeader();
        // The root page is read now, so that a file whose root is no page
        // is refused when it is opened, not at the first seek of a run.
        if (!stale_) page(root_);
        if (shared_) file_.unlock(lockbase::kIndex, 1);
    } catch (...) {
        file_.close();
        throw;
    }
    // Our own marker, should we be the one to clear it.
    markedOnDisk_ = stale_;
    gen_++;
    return rt::Status::ok();
}

void NtxIndex::readHeader() {
    unsigned char h[NtxIndex::kPage];
    size_t got = file_.readAt(0, h, sizeof h);
    auto bad = [&](const std::string& why) { return rt::damaged("Index", file_.path(), why); };
    if (got < 282) throw bad(pl("niepel`ny nagl`o`wek"));
    stale_ = got > kMarkerAt && h[kMarkerAt] != 0;
    if (got == sizeof h) headPage_.assign(h, h + sizeof h);
    else headPage_.clear();
    uint64_t size = file_.size();
    uint16_t sig = readLe16(h);
    if ((sig & 0xFF) != 6 && (sig & 0xFF) != 7) throw bad(pl("to nie jest plik indeksu NTX"));
    version_ = readLe16(h + 2);
    root_ = readLe32(h + 4);
    uint16_t itemSize = readLe16(h + 12);
    info_.keySize = readLe16(h + 14);
    info_.keyDec = readLe16(h + 16);
    maxItems_ = readLe16(h + 18);
    halfPage_ = readLe16(h + 20);
    if (info_.keySize < 1 || info_.keySize > 256) throw bad(pl("dl`ugos`c` klucza ") + std::to_string(info_.keySize));
    if (itemSize != info_.keySize + 8) throw bad(pl("dl`ugos`c` pozycji nie zgadza sie` z dl`ugos`cia` klucza"));
    if (maxItems_ < 2 || 2u + (maxItems_ + 1u) * (info_.keySize + 10u) > kPage)
        throw bad(pl("bl`e`dna pojemnos`c` strony"));
    halfPage_ = static_cast<uint16_t>(maxItems_ / 2);
    size_t n = 0;
    while (n < 256 && h[22 + n] != 0) ++n;
    info_.keyExpr.assign(reinterpret_cast<const char*>(h + 22), n);
    while (!info_.keyExpr.empty() && info_.keyExpr.back() == ' ') info_.keyExpr.pop_back();
    if (info_.keyExpr.empty()) throw bad(pl("brak wyrax`enia klucza"));
    info_.unique = h[278] != 0;
    info_.descend = h[280] != 0;
    fileEnd_ = static_cast<uint32_t>(std::min<uint64_t>(size / kPage * kPage, 0xFFFFFC00u));
    // A marked file is only ever rebuilt, never walked: its root may be
    // anything a cut-short change left.
    if (!stale_ && (root_ < kPage || root_ % kPage != 0 || root_ >= fileEnd_))
        throw bad(pl("strona gl`o`wna lex`y poza plikiem"));
}

void NtxIndex::writeHeader(bool clearMarker) {
    unsigned char h[24];
    version_ = static_cast<uint16_t>(version_ + 1);
    writeLe16(h, 6);
    writeLe16(h + 2, version_);
    writeLe32(h + 4, root_);
    writeLe32(h + 8, 0);
    if (clearMarker && headPage_.size() == kPage) {
        // One write of the whole page: the marker goes with the header, so
        // no moment shows a cleared marker over an old counter or root.
        std::memcpy(headPage_.data(), h, 12);
        headPage_[kMarkerAt] = 0;
        writeAt(0, headPage_.data(), kPage);
        markedOnDisk_ = false;
    } else {
        writeAt(0, h, 12);
        if (headPage_.size() == kPage) std::memcpy(headPage_.data(), h, 12);
    }
    headerDirty_ = false;
}

void NtxIndex::syncShared(bool forWrite, bool evenIfStale) {
    if (!shared_) return;
    if (lockDepth_ > 0) {
        // Nested in a hold already taken: a change inside a read hold would
        // write under a lock that lets others read and write beside it.
        if (forWrite && writable_ && !heldForWrite_)
            throw rt::Error(pl("Indeksu ") + dosName(file_.path()) + pl(" nie mox`na zmienic` w czasie odczytu"));
        ++lockDepth_;
        return;
    }
    ++lockDepth_;
    heldForWrite_ = forWrite && writable_;
    file_.waitLock(lockbase::kIndex, 1, heldForWrite_);
    try {
        // The counter and the root, and the change marker at the header's
        // end: the header's one page in one read.
        unsigned char h[kMarkerAt + 1];
        size_t got = file_.readAt(0, h, sizeof h);
        if (got < 8) throw rt::damaged("Index", file_.path(), pl("niepel`ny nagl`o`wek"));
        const bool marked = got > kMarkerAt && h[kMarkerAt] != 0;
        uint16_t v = readLe16(h + 2);
        // Another user's change always moves the counter (and only a change
        // can grow the file), so an unchanged counter means our pages stand.
        // A marker seen under the lock was left by a change that never ended.
        if (v != version_ || readLe32(h + 4) != root_ || marked) {
            dropCaches();
            gen_++;
            readHeader();
        }
        if (marked) {
            markedOnDisk_ = true;
            if (!evenIfStale)
                throw rt::damaged(
                    "Index", file_.path(),
                    pl("jego zmiana zostal`a przerwana; zostanie odbudowany przy naste`pnym otwarciu bazy"));
        }
    } catch (...) {
        lockDepth_ = 0;
        file_.unlock(lockbase::kIndex, 1);
        throw;
    }
}

void NtxIndex::endShared() {
    if (!shared_) return;
    // A change abandoned inside a hold gave the lock back already.
    if (lockDepth_ <= 0) return;
    if (--lockDepth_ > 0) return;
    file_.unlock(lockbase::kIndex, 1);
}

void NtxIndex::markChanged() { gen_++; }

void NtxIndex::dropCaches() {
    // The table keeps its size: only the entries of the pages kept are
    // cleared, not a table the size of the file.
    for (const auto& p : kept_) byPage_[p->off / kPage] = nullptr;
    kept_.clear();
    chunks_.clear();
    hot_ = nullptr;
}

NtxIndex::Page& NtxIndex::keep(std::unique_ptr<Page> p) {
    const size_t n = p->off / kPage;
    if (n >= byPage_.size()) byPage_.resize(n + 1, nullptr);
    Page& ref = *p;
    byPage_[n] = &ref;
    kept_.push_back(std::move(p));
    return ref;
}

void NtxIndex::trimCache() {
    if (kept_.size() <= limits_.pages) return;
    flush();
    // Leaves go first: the inner pages are few and every seek passes them.
    // The pages of the cursor's path stay.  The pages kept longest go first.
    auto onPath = [&](uint32_t off) {
        for (const auto& pos : stack_)
            if (pos.page == off) return true;
        return false;
    };
    size_t excess = kept_.size() - limits_.pages / 2;
    hot_ = nullptr;
    for (int pass = 0; pass < 2 && excess > 0; ++pass) {
        size_t kept = 0;
        for (size_t i = 0; i < kept_.size(); ++i) {
            std::unique_ptr<Page>& p = kept_[i];
            if (excess > 0 && (pass == 1 || p->child[0] == 0) && !onPath(p->off)) {
                byPage_[p->off / kPage] = nullptr;
                if (p->dirty) p.reset();
                else spare_.push_back(std::move(p));
                --excess;
            } else {
                if (kept != i) kept_[kept] = std::move(p);
                ++kept;
            }
        }
        kept_.resize(kept);
    }
}

NtxIndex::Page& NtxIndex::page(uint32_t off) {
    // A scan asks for the same leaf again and again.
    if (hot_ && hot_->off == off) return *hot_;
    if (Page* p = keptPage(off)) {
        hot_ = p;
        return *p;
    }
    checkPageOffset(off);
    unsigned char buf[kPage];
    const unsigned char* b = nullptr;
    // A page another user may change is read alone, as it stands now.
    if (!shared_) b = reinterpret_cast<const unsigned char*>(chunks_.view(file_, off, kPage));
    if (!b) {
        // Shared, or the file ends before the page: read as it stands, which
        // tells a short file as every read does.
        file_.readExact(off, buf, kPage);
        b = buf;
    }
    std::unique_ptr<Page> p;
    if (spare_.empty()) {
        p = std::make_unique<Page>();
    } else {
        p = std::move(spare_.back());
        spare_.pop_back();
        p->dirty = false;
    }
    parsePage(b, off, *p);
    hot_ = &keep(std::move(p));
    return *hot_;
}

void NtxIndex::checkPageOffset(uint32_t off) const {
    if (off < kPage || off % kPage != 0 || off >= fileEnd_)
        throw rt::damaged("Index", file_.path(), pl("strona ") + std::to_string(off) + " " + pl("lex`y poza plikiem"));
}

void NtxIndex::parsePage(const unsigned char* b, uint32_t off, Page& p) const {
    auto bad = [&](const std::string& why) {
        return rt::damaged("Index", file_.path(), pl("strona ") + std::to_string(off) + " " + why);
    };
    p.off = off;
    p.count = readLe16(b);
    if (p.count > maxItems_) throw bad(pl("zawiera zbyt wiele kluczy"));
    const size_t n = p.count;
    const size_t ks = info_.keySize;
    p.child.resize(n + 1);
    p.rec.resize(n);
    p.keys.resize(n * ks);
    uint32_t* child = p.child.data();
    for (size_t i = 0; i <= n; ++i) {
        const uint16_t io = readLe16(b + 2 + 2 * i);
        if (io < 2 || io + ks + 8 > kPage) throw bad(pl("ma pozycje` poza strona`"));
        const uint32_t c = readLe32(b + io);
        if (c != 0 && (c < kPage || c % kPage != 0 || c >= fileEnd_ || c == off)) {
            if (c == off) throw bad(pl("wskazuje sama na siebie (strony tworza` pe`tle`)"));
            throw bad(pl("wskazuje poza plik"));
        }
        child[i] = c;
    }
    // Every offset is checked above.
    uint32_t* rec = p.rec.data();
    char* keys = p.keys.data();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* item = b + readLe16(b + 2 + 2 * i);
        rec[i] = readLe32(item + 4);
        copyShort(keys + i * ks, item + 8, ks);
    }
}

void NtxIndex::walkEntries(const std::function<void(std::string_view key, uint32_t rec)>& fn) {
    if (!shared_) flush();
    // The file is read forward in large pieces: a tree built in one go lays
    // its leaves out in key order, so the walk reads it nearly straight
    // through; the inner pages on the way down stay parsed on the stack.
    constexpr uint32_t kPiece = 256 * kPage;
    std::vector<unsigned char> chunk;
    uint64_t chunkAt = 0;
    size_t chunkLen = 0;
    auto raw = [&](uint32_t off) -> const unsigned char* {
        checkPageOffset(off);
        if (off < chunkAt || off + static_cast<uint64_t>(kPage) > chunkAt + chunkLen) {
            chunkLen = static_cast<size_t>(std::min<uint64_t>(kPiece, fileEnd_ - off));
            chunk.resize(chunkLen);
            file_.readExact(off, chunk.data(), chunkLen);
            chunkAt = off;
        }
        return chunk.data() + (off - chunkAt);
    };
    // A page met a second time (two parents, or a loop) would give its
    // entries twice or walk for ever.
    std::vector<bool> met(fileEnd_ / kPage, false);
    struct Level {
        Page page;
        size_t next = 0;    // the slot whose child, then entry, comes next
        bool down = false;  // that slot's child has been walked
    };
    std::vector<Level> stack;
    stack.reserve(kMaxDepth);
    auto enter = [&](uint32_t off) {
        if (stack.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        const unsigned char* b = raw(off);
        if (met[off / kPage]) {
            // Met on the way down to it: the pages form a loop.
            for (const Level& l : stack)
                if (l.page.off == off)
                    throw rt::damaged("Index", file_.path(),
                                      pl("strona ") + std::to_string(stack.back().page.off) +
                                          pl(" wskazuje na strone` ") + std::to_string(off) +
                                          pl(" nad soba` (strony tworza` pe`tle`)"));
            throw rt::damaged("Index", file_.path(),
                              pl("strona ") + std::to_string(off) + pl(" jest wskazywana wie`cej nix` raz"));
        }
        met[off / kPage] = true;
        stack.emplace_back();
        parsePage(b, off, stack.back().page);
    };
    enter(root_);
    const size_t ks = info_.keySize;
    while (!stack.empty()) {
        Level& l = stack.back();
        const size_t i = l.next;
        if (i > l.page.count) {
            stack.pop_back();
            continue;
        }
        if (!l.down && l.page.child[i] != 0) {
            l.down = true;
            enter(l.page.child[i]);
            continue;
        }
        if (i < l.page.count) fn(std::string_view(l.page.keys.data() + i * ks, ks), l.page.rec[i]);
        ++l.next;
        l.down = false;
    }
}

NtxIndex::Page& NtxIndex::newPage() {
    auto p = std::make_unique<Page>();
    p->off = fileEnd_;
    fileEnd_ += kPage;
    p->child.assign(1, 0);
    markDirty(*p);
    return keep(std::move(p));
}

void NtxIndex::writePage(const Page& p) {
    unsigned char b[kPage];
    std::memset(b, 0, sizeof b);
    const size_t ks = info_.keySize;
    writeLe16(b, p.count);
    size_t first = 2 + 2 * (maxItems_ + 1u);
    for (size_t i = 0; i <= maxItems_; ++i) writeLe16(b + 2 + 2 * i, static_cast<uint32_t>(first + i * (ks + 8)));
    for (size_t i = 0; i <= p.count; ++i) {
        unsigned char* it = b + first + i * (ks + 8);
        writeLe32(it, p.child[i]);
        if (i < p.count) {
            writeLe32(it + 4, p.rec[i]);
            std::memcpy(it + 8, &p.keys[i * ks], ks);
        }
    }
    writeAt(p.off, b, kPage);
}

void NtxIndex::writeAt(uint64_t off, const void* data, size_t n) {
    try {
        file_.writeAt(off, data, n);
    } catch (...) {
        // What reached the file is not known: its chunks are read again.
        chunks_.clear();
        throw;
    }
    if (!shared_) chunks_.wrote(off, static_cast<const char*>(data), n);
}

void NtxIndex::flush(bool endOfChange) {
    if (!file_.isOpen() || !writable_) return;
    if (beforeWrite_) beforeWrite_();
    // The pages marked since the last flush that are still kept and still
    // dirty (a big cache is not walked for the few a change makes); lower
    // offsets first keeps the writes mostly sequential.
    std::sort(dirtyOffsets_.begin(), dirtyOffsets_.end());
    std::vector<Page*> dirty;
    for (size_t i = 0; i < dirtyOffsets_.size(); ++i) {
        if (i > 0 && dirtyOffsets_[i] == dirtyOffsets_[i - 1]) continue;
        Page* p = keptPage(dirtyOffsets_[i]);
        if (p && p->dirty) dirty.push_back(p);
    }
    if (dirty.empty() && !headerDirty_) {
        dirtyOffsets_.clear();
        return;
    }
    // Outside a change of the caller's the write is a change of its own.
    const bool own = !markedOnDisk_;
    if (own) setMarker(true);
    for (Page* p : dirty) {
        writePage(*p);
        p->dirty = false;
    }
    // A write that failed leaves the list: its pages are still dirty.
    dirtyOffsets_.clear();
    const bool clear = (own && changeDepth_ == 0) || endOfChange;
    writeHeader(clear);
    if (clear && markedOnDisk_) setMarker(false);
}

void NtxIndex::setMarker(bool on) {
    const unsigned char b = on ? 1 : 0;
    writeAt(kMarkerAt, &b, 1);
    markedOnDisk_ = on;
}

void NtxIndex::beginChange(bool evenIfStale, bool mark) {
    if (!writable_) throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(" jest otwarty tylko do odczytu"));
    if (changeDepth_++ > 0) {
        // Inside a change begun unmarked (a writer's kept batches): the
        // marker goes out before anything of this one does.
        if (mark && !markedOnDisk_ && !stale_) {
            try {
                setMarker(true);
            } catch (...) {
                --changeDepth_;
                throw;
            }
        }
        return;
    }
    try {
        syncShared(true, evenIfStale);
    } catch (...) {
        changeDepth_ = 0;
        throw;
    }
    try {
        if (stale_ && !evenIfStale)
            throw rt::damaged("Index", file_.path(), pl("jego zmiana zostal`a przerwana; trzeba go odbudowac`"));
        if (mark && !markedOnDisk_) setMarker(true);
    } catch (...) {
        changeDepth_ = 0;
        endShared();
        throw;
    }
}

void NtxIndex::endChange() {
    if (changeDepth_ == 0 || --changeDepth_ > 0) return;
    try {
        flush(markedOnDisk_ && !stale_);
        if (markedOnDisk_ && !stale_) setMarker(false);
    } catch (...) {
        abandonChange();
        throw;
    }
    endShared();
}

void NtxIndex::abandonChange() {
    const bool held = changeDepth_ > 0 || lockDepth_ > 0;
    changeDepth_ = 0;
    dropCaches();
    stack_.clear();
    headerDirty_ = false;
    gen_++;
    if (held && shared_) {
        lockDepth_ = 0;
        file_.unlock(lockbase::kIndex, 1);
    }
}

int NtxIndex::compareAt(const Page& p, size_t i, std::string_view key, uint32_t rec, bool useRec) const {
    int c = std::memcmp(p.keys.data() + i * info_.keySize, key.data(), key.size());
    if (c != 0) return c;
    if (!useRec) return 0;
    if (p.rec[i] < rec) return -1;
    if (p.rec[i] > rec) return 1;
    return 0;
}

bool NtxIndex::normalizeForward() {
    while (!stack_.empty()) {
        Pos& t = stack_.back();
        if (t.idx < page(t.page).count) return true;
        stack_.pop_back();
    }
    return false;
}

bool NtxIndex::normalizeBackward() {
    while (!stack_.empty()) {
        Pos& t = stack_.back();
        if (t.idx > 0) {
            t.idx--;
            return true;
        }
        stack_.pop_back();
    }
    return false;
}

size_t NtxIndex::slotFor(const Page& p, std::string_view key, uint32_t rec, bool useRec) const {
    size_t lo = 0, hi = p.count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (compareAt(p, mid, key, rec, useRec) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

std::string NtxIndex::fitKey(std::string_view key) const {
    std::string k(key.substr(0, std::min(key.size(), size_t(info_.keySize))));
    k.resize(info_.keySize, ' ');
    return k;
}

bool NtxIndex::lowerBound(std::string_view key, uint32_t rec, bool useRec) {
    stack_.clear();
    uint32_t off = root_;
    for (;;) {
        if (stack_.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        Page& p = page(off);
        size_t lo = slotFor(p, key, rec, useRec);
        stack_.push_back({off, static_cast<uint16_t>(lo)});
        uint32_t c = p.child[lo];
        if (c == 0) break;
        off = c;
    }
    cursorGen_ = gen_;
    return normalizeForward();
}

bool NtxIndex::first() {
    SharedOp op(*this, false);
    descendToEdge(false);
    return normalizeForward();
}

bool NtxIndex::last() {
    SharedOp op(*this, false);
    descendToEdge(true);
    return normalizeBackward();
}

void NtxIndex::descendToEdge(bool toLast) {
    trimCache();
    stack_.clear();
    uint32_t off = root_;
    for (;;) {
        if (stack_.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        Page& p = page(off);
        const uint16_t at = toLast ? p.count : 0;
        stack_.push_back({off, at});
        uint32_t c = p.child[at];
        if (c == 0) break;
        off = c;
    }
    cursorGen_ = gen_;
}

bool NtxIndex::seek(std::string_view key, uint32_t rec) {
    SharedOp op(*this, false);
    trimCache();
    if (key.size() > info_.keySize) key = key.substr(0, info_.keySize);
    return lowerBound(key, rec, rec > 0 && key.size() == info_.keySize);
}

bool NtxIndex::cursorValid() {
    SharedOp op(*this, false);
    return !stack_.empty() && cursorGen_ == gen_;
}

bool NtxIndex::next() {
    // Within a leaf of a tree nobody else changes: only the position moves.
    if (!shared_ && !stack_.empty()) {
        Pos& t = stack_.back();
        const Page& p = page(t.page);
        if (t.idx + 1 < p.count && p.child[t.idx + 1u] == 0) {
            t.idx++;
            return true;
        }
    }
    SharedOp op(*this, false);
    trimCache();
    return nextStep();
}

bool NtxIndex::nextStep() {
    if (stack_.empty()) return false;
    // A cursor left in a tree that changed since is not walked on.
    if (cursorGen_ != gen_)
        throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(": kursor pozostal` w zmienionym drzewie"));
    stack_.back().idx++;
    uint32_t c = page(stack_.back().page).child[stack_.back().idx];
    while (c != 0) {
        if (stack_.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        stack_.push_back({c, 0});
        c = page(c).child[0];
    }
    return normalizeForward();
}

bool NtxIndex::prev() {
    SharedOp op(*this, false);
    trimCache();
    return prevStep();
}

bool NtxIndex::prevStep() {
    if (stack_.empty()) return false;
    if (cursorGen_ != gen_)
        throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(": kursor pozostal` w zmienionym drzewie"));
    uint32_t c = page(stack_.back().page).child[stack_.back().idx];
    while (c != 0) {
        if (stack_.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        Page& p = page(c);
        stack_.push_back({c, p.count});
        c = p.child[p.count];
    }
    return normalizeBackward();
}

bool NtxIndex::stepFrom(std::string_view key, uint32_t rec, bool forward) {
    SharedOp op(*this, false);
    trimCache();
    bool here = false;
    if (!stack_.empty() && cursorGen_ == gen_) {
        const Page& p = page(stack_.back().page);
        here = stack_.back().idx < p.count && p.rec[stack_.back().idx] == rec;
    }
    if (!here) {
        const std::string k = fitKey(key);
        const bool any = lowerBound(k, rec, true);
        if (forward) {
            if (!any) return false;
            const Page& p = page(stack_.back().page);
            const size_t i = stack_.back().idx;
            // Gone: the cursor already stands on the entry after it.
            if (p.rec[i] != rec || std::memcmp(p.keys.data() + i * info_.keySize, k.data(), k.size()) != 0) return true;
        } else if (!any) {
            descendToEdge(true);
            return normalizeBackward();
        } else {
            // The entry before the first one at or above (key, rec), whether
            // or not that one is still there.
            return prevStep();
        }
    }
    return forward ? nextStep() : prevStep();
}

std::string NtxIndex::currentKey() {
    if (stack_.empty()) return {};
    const Page& p = page(stack_.back().page);
    return p.keys.substr(stack_.back().idx * static_cast<size_t>(info_.keySize), info_.keySize);
}

uint32_t NtxIndex::currentRec() {
    if (stack_.empty()) return 0;
    return page(stack_.back().page).rec[stack_.back().idx];
}

uint32_t NtxIndex::recAhead(size_t k) {
    if (shared_ || stack_.empty()) return 0;
    const Page& p = page(stack_.back().page);
    const size_t i = stack_.back().idx + k;
    if (i >= p.count || p.child[0] != 0) return 0;
    return p.rec[i];
}

size_t NtxIndex::recsAhead(uint32_t* out, size_t k) {
    if ((shared_ && lockDepth_ == 0) || stack_.empty()) return 0;
    const Page& p = page(stack_.back().page);
    if (p.child[0] != 0) return 0;
    size_t n = 0;
    for (size_t i = stack_.back().idx + 1; i < p.count && n < k; ++i) out[n++] = p.rec[i];
    return n;
}

void NtxIndex::insert(std::string_view key, uint32_t rec) {
    if (!writable_) throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(" jest otwarty tylko do odczytu"));
    SharedOp op(*this, true);
    trimCache();
    const size_t ks = info_.keySize;
    const std::string k = fitKey(key);
    // Path down to the leaf where the entry belongs.
    std::vector<Pos> path;
    uint32_t off = root_;
    for (;;) {
        if (path.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        Page& p = page(off);
        size_t lo = slotFor(p, k, rec, true);
        path.push_back({off, static_cast<uint16_t>(lo)});
        if (p.child[lo] == 0) break;
        off = p.child[lo];
    }
    {
        Page& leaf = page(path.back().page);
        size_t i = path.back().idx;
        leaf.keys.insert(i * ks, k);
        leaf.rec.insert(leaf.rec.begin() + static_cast<long>(i), rec);
        leaf.child.insert(leaf.child.begin() + static_cast<long>(i), 0u);
        leaf.count++;
        markDirty(leaf);
    }
    for (size_t level = path.size(); level-- > 0;) {
        Page& p = page(path[level].page);
        if (p.count <= maxItems_) break;
        size_t mid = p.count / 2;
        std::string upKey = p.keys.substr(mid * ks, ks);
        uint32_t upRec = p.rec[mid];
        Page& q = newPage();
        q.count = static_cast<uint16_t>(p.count - mid - 1);
        q.keys = p.keys.substr((mid + 1) * ks);
        q.rec.assign(p.rec.begin() + static_cast<long>(mid + 1), p.rec.end());
        q.child.assign(p.child.begin() + static_cast<long>(mid + 1), p.child.end());
        p.keys.resize(mid * ks);
        p.rec.resize(mid);
        p.child.resize(mid + 1);
        p.count = static_cast<uint16_t>(mid);
        markDirty(p);
        if (level == 0) {
            Page& r = newPage();
            r.count = 1;
            r.keys = upKey;
            r.rec = {upRec};
            r.child = {p.off, q.off};
            root_ = r.off;
            headerDirty_ = true;
        } else {
            Page& parent = page(path[level - 1].page);
            size_t j = path[level - 1].idx;
            parent.keys.insert(j * ks, upKey);
            parent.rec.insert(parent.rec.begin() + static_cast<long>(j), upRec);
            parent.child.insert(parent.child.begin() + static_cast<long>(j + 1), q.off);
            parent.count++;
            markDirty(parent);
        }
    }
    markChanged();
    // Inside a change its end writes the pages, with the header and the
    // cleared marker last.
    if (shared_ && changeDepth_ == 0) flush();
}

void NtxIndex::remove(std::string_view key, uint32_t rec) {
    if (!writable_) throw rt::Error(pl("Indeks ") + dosName(file_.path()) + pl(" jest otwarty tylko do odczytu"));
    SharedOp op(*this, true);
    trimCache();
    const size_t ks = info_.keySize;
    const std::string k = fitKey(key);
    std::vector<Pos> path;
    uint32_t off = root_;
    bool found = false;
    for (;;) {
        if (path.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
        Page& p = page(off);
        size_t lo = slotFor(p, k, rec, true);
        path.push_back({off, static_cast<uint16_t>(lo)});
        if (lo < p.count && compareAt(p, lo, k, rec, true) == 0) {
            found = true;
            break;
        }
        if (p.child[lo] == 0) break;
        off = p.child[lo];
    }
    if (!found) return;
    Page& hit = page(path.back().page);
    size_t i = path.back().idx;
    if (hit.child[i] == 0) {
        hit.keys.erase(i * ks, ks);
        hit.rec.erase(hit.rec.begin() + static_cast<long>(i));
        hit.child.erase(hit.child.begin() + static_cast<long>(i));
        hit.count--;
        markDirty(hit);
    } else {
        // An inner entry is replaced by its predecessor, the last entry of
        // the rightmost leaf of its left subtree.
        uint32_t c = hit.child[i];
        for (;;) {
            if (path.size() >= kMaxDepth) throw rt::damaged("Index", file_.path(), pl("drzewo jest zbyt gl`e`bokie"));
            Page& p = page(c);
            path.push_back({c, p.count});
            if (p.child[p.count] == 0) break;
            c = p.child[p.count];
        }
        Page& leaf = page(path.back().page);
        if (leaf.count == 0) throw rt::damaged("Index", file_.path(), pl("pusta strona; trzeba go odbudowac`"));
        size_t li = leaf.count - 1u;
        std::memcpy(&hit.keys[i * ks], &leaf.keys[li * ks], ks);
        hit.rec[i] = leaf.rec[li];
        markDirty(hit);
        leaf.keys.resize(li * ks);
        leaf.rec.pop_back();
        leaf.child.pop_back();
        leaf.count--;
        markDirty(leaf);
        path.back().idx = leaf.count;
    }
    fixUnderflow(path);
    markChanged();
    // Inside a change its end writes the pages, with the header and the
    // cleared marker last.
    if (shared_ && changeDepth_ == 0) flush();
}

void NtxIndex::fixUnderflow(std::vector<Pos>& path) {
    const size_t ks = info_.keySize;
    const size_t minKeys = halfPage_;
    for (size_t level = path.size(); level-- > 0;) {
        Page& n = page(path[level].page);
        if (level == 0) {
            if (n.count == 0 && n.child[0] != 0) {
                root_ = n.child[0];
                headerDirty_ = true;
            }
            return;
        }
        if (n.count >= minKeys) return;
        Page& parent = page(path[level - 1].page);
        size_t ci = path[level - 1].idx;
        if (ci > parent.count || parent.child[ci] != n.off) return;  // not a tree we can mend here
        if (ci > 0) {
            Page& l = page(parent.child[ci - 1]);
            if (l.count > minKeys) {
                size_t last = l.count - 1u;
                n.keys.insert(0, parent.keys.substr((ci - 1) * ks, ks));
                n.rec.insert(n.rec.begin(), parent.rec[ci - 1]);
                n.child.insert(n.child.begin(), l.child[l.count]);
                n.count++;
                std::memcpy(&parent.keys[(ci - 1) * ks], &l.keys[last * ks], ks);
                parent.rec[ci - 1] = l.rec[last];
                l.keys.resize(last * ks);
                l.rec.pop_back();
                l.child.pop_back();
                l.count--;
                markDirty(n);
                markDirty(parent);
                markDirty(l);
                return;
            }
        }
        if (ci < parent.count) {
            Page& r = page(parent.child[ci + 1]);
            if (r.count > minKeys) {
                n.keys.append(parent.keys, ci * ks, ks);
                n.rec.push_back(parent.rec[ci]);
                n.child.push_back(r.child[0]);
                n.count++;
                std::memcpy(&parent.keys[ci * ks], &r.keys[0], ks);
                parent.rec[ci] = r.rec[0];
                r.keys.erase(0, ks);
                r.rec.erase(r.rec.begin());
                r.child.erase(r.child.begin());
                r.count--;
                markDirty(n);
                markDirty(parent);
                markDirty(r);
                return;
            }
        }
        // Merge with a sibling; the page on the right is dropped (left
        // unused in the file until the index is rebuilt).
        size_t sep;
        Page* left;
        Page* right;
        if (ci > 0) {
            sep = ci - 1;
            left = &page(parent.child[ci - 1]);
            right = &n;
        } else if (ci < parent.count) {
            sep = ci;
            left = &n;
            right = &page(parent.child[ci + 1]);
        } else {
            return;
        }
        if (left->count + right->count + 1u > maxItems_) return;
        left->keys.append(parent.keys, sep * ks, ks);
        left->rec.push_back(parent.rec[sep]);
        left->keys += right->keys;
        left->rec.insert(left->rec.end(), right->rec.begin(), right->rec.end());
        left->child.insert(left->child.end(), right->child.begin(), right->child.end());
        left->count = static_cast<uint16_t>(left->count + right->count + 1);
        markDirty(*left);
        right->count = 0;
        right->keys.clear();
        right->rec.clear();
        right->child.assign(1, 0);
        markDirty(*right);
        parent.keys.erase(sep * ks, ks);
        parent.rec.erase(parent.rec.begin() + static_cast<long>(sep));
        parent.child.erase(parent.child.begin() + static_cast<long>(sep + 1));
        parent.count--;
        markDirty(parent);
    }
}

}  // namespace db
