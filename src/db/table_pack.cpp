/*
 * Rewrites an exclusively opened table into a temporary file, with its undeleted records or with
 * none, and renames that file over the old one. Both entry points settle the table and then share
 * one routine, which writes out pending changes, copies, swaps the file handle and rebuilds the
 * orders last.
 */
#include "db/table.h"
#include "db/table_internal.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "db/little_endian.h"
#include "rt/error.h"

namespace db {

void Table::rebuildFile(bool keepRecords) {
    if (mode_ != OpenMode::Exclusive)
        throw rt::Error(pl("Baza ") + alias_ + pl(" musi byc` otwarta na wyl`a`cznos`c`"));
    flush();
    // In an exclusive table flush() may only queue an appended record; the copy below reads the
    // file, so the queue must reach it first.
    flushPending();
    const size_t rl = hdr_.recordLen;
    std::string header(hdr_.headerLen, '\0');
    dbf_.readExact(0, header.data(), header.size());
    std::string tmp = path_ + ".tmp" + std::to_string(::getpid());
    FileHandle out;
    if (!out.open(tmp, FileHandle::Mode::Create))
        throw rt::Error(pl("Nie mox`na utworzyc` pliku ") + dosName(tmp) + ": " + rt::systemReason(out.error()));
    uint32_t kept = 0;
    try {
        uint64_t at = hdr_.headerLen;
        if (keepRecords) {
            std::string in;
            std::string buf;
            // With 100-byte records a chunk is 262144 / 100 = 2621 records, so 6000 records are
            // read as 2621, 2621 and 758. A record longer than 256 KB still gives a chunk of 1.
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
        // The count is known only after the copy, so the header goes out last, into the space left
        // before the first record.
        writeLe32(&header[4], kept);
        out.writeAt(0, header.data(), header.size());
        out.sync();
        // Locked before the rename, so the table's path never names an unlocked new file.
        if (!out.tryLock(lockbase::kOpenMode, 1, true))
            throw rt::Error(pl("Nie mox`na zablokowac` pliku ") + dosName(tmp));
        // The orders are marked before the new file takes the old one's
        // place: a crash from here until they are rebuilt leaves them stale
        // (rebuilt on the next open), never pointing into the new file.
        markIndexes();
        if (!renameFile(tmp, path_))
            throw rt::Error(pl("Nie mox`na zasta`pic` bazy ") + dosName(path_) + ": " + rt::systemReason(errno));
    } catch (...) {
        // dbf_ and count_ still describe the old file here.
        out.close();
        ::unlink(tmp.c_str());
        throw;
    }
    dbf_ = std::move(out);
    count_ = kept;
    headerDirty_ = false;
    // Cached bytes belong to the old file's offsets.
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
    // Kept records are renumbered: with record 2 of 3 dropped, record 3 becomes 2.
    reindex();
}

void Table::pack() {
    settle();
    rebuildFile(true);
}
void Table::zap() {
    settle();
    rebuildFile(false);
}
}  // namespace db
