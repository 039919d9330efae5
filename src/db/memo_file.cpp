/*
 * Keeps memo texts in numbered blocks: memoBlock decodes the number a record holds, read follows
 * it to the text, and write returns the number the record must hold from then on, which may differ
 * from the old one. Nothing here takes a lock, and two writers appending at once could get the
 * same block from nextFree, so callers must let in one at a time. Blocks left behind by a moved or
 * emptied memo are not reused.
 */
#include "db/memo_file.h"

#include <cstring>

#include "db/db_text.h"
#include "db/little_endian.h"
#include "rt/error.h"

namespace db {

std::optional<uint32_t> memoBlock(std::string_view b) {
    size_t i = 0;
    while (i < b.size() && b[i] == ' ') ++i;
    if (i == b.size()) return 0u;
    uint64_t n = 0;
    for (; i < b.size() && b[i] != ' '; ++i) {
        if (b[i] < '0' || b[i] > '9') return std::nullopt;
        n = n * 10 + static_cast<uint64_t>(b[i] - '0');
        // Checked after each digit, so n is within 32 bits before every multiplication and the
        // 64-bit sum cannot wrap, however long the input.
        if (n > 0xFFFFFFFFu) return std::nullopt;
    }
    while (i < b.size() && b[i] == ' ') ++i;
    // In "12 4" the digits stop at the blank and the 4 is left over, so the field is refused.
    if (i != b.size()) return std::nullopt;
    return static_cast<uint32_t>(n);
}

bool MemoFile::create(const std::string& path) {
    FileHandle f;
    if (!f.open(path, FileHandle::Mode::Create)) return false;
    std::string head(kBlock, '\0');
    head[0] = 1;  // the next free block
    head[16] = 0x03;
    f.writeAt(0, head.data(), head.size());
    return true;
}

bool MemoFile::open(const std::string& path, bool writable) {
    return file_.open(path, writable ? FileHandle::Mode::ReadWrite : FileHandle::Mode::ReadOnly);
}

uint32_t MemoFile::nextFree() const {
    unsigned char b[4] = {0, 0, 0, 0};
    file_.readExact(0, b, 4);
    uint32_t n = readLe32(b);
    // Rounded up: a file of 1300 bytes gives 3, so a partly filled last block counts as used.
    uint64_t bySize = (file_.size() + kBlock - 1) / kBlock;
    // A header behind the file's real end would make us overwrite memos.
    if (n < bySize) n = static_cast<uint32_t>(bySize);
    if (n == 0) n = 1;
    return n;
}

std::string MemoFile::read(uint32_t block) const {
    if (block == 0) return {};
    uint64_t size = file_.size();
    uint64_t off = static_cast<uint64_t>(block) * kBlock;
    if (off >= size)
        throw rt::damaged("Memo file", file_.path(),
                          pl("blok ") + std::to_string(block) + pl(" lex`y za kon`cem pliku"));
    std::string out;
    char buf[kBlock * 8];
    while (off < size) {
        size_t got = file_.readAt(off, buf, sizeof buf);
        if (got == 0) break;
        // The first 0x1A ends the text, though write puts two.
        const void* end = std::memchr(buf, 0x1A, got);
        if (end) {
            out.append(buf, static_cast<size_t>(static_cast<const char*>(end) - buf));
            return out;
        }
        out.append(buf, got);
        off += got;
    }
    return out;  // no end mark: the memo runs to the end of the file
}

uint32_t MemoFile::write(const std::string& text, uint32_t oldBlock) {
    if (text.empty()) return 0;
    std::string data = text;
    data += "\x1A\x1A";
    // The two end marks count: 510 bytes of text fill one block, 511 need two.
    uint32_t need = static_cast<uint32_t>((data.size() + kBlock - 1) / kBlock);
    if (oldBlock != 0) {
        // The old memo's span: its length rounded up to whole blocks.
        std::string old;
        try {
            old = read(oldBlock);
        } catch (const rt::Error&) {
            // An old memo that cannot be read counts as none, so the new text is appended instead
            // of the write failing.
            oldBlock = 0;
        }
        uint32_t had = static_cast<uint32_t>((old.size() + 2 + kBlock - 1) / kBlock);
        // An old text of 600 bytes spans 2 blocks, so a new one of up to 1022 bytes goes in place.
        // Remains of a longer old text may follow the new end marks, where read does not look.
        if (oldBlock != 0 && !old.empty() && need <= had) {
            file_.writeAt(static_cast<uint64_t>(oldBlock) * kBlock, data.data(), data.size());
            return oldBlock;
        }
    }
    uint32_t at = nextFree();
    data.resize(static_cast<size_t>(need) * kBlock, '\0');
    file_.writeAt(static_cast<uint64_t>(at) * kBlock, data.data(), data.size());
    uint32_t next = at + need;
    unsigned char b[4];
    writeLe32(b, next);
    // The header goes last: should the process end between the two writes, the number is behind
    // the file's size and nextFree goes by the size.
    file_.writeAt(0, b, 4);
    return at;
}

}  // namespace db
