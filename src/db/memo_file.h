#pragma once
// The dBASE III memo file (.DBT): 512-byte blocks; block 0 holds the number
// of the next free block; a memo starts on a block boundary and ends with
// 0x1A 0x1A.  A record's memo field holds the starting block number as ten
// right-aligned digits, blanks for no memo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/file_handle.h"

namespace db {

// The block number of a memo field's ten bytes: 0 for blanks (no memo);
// nullopt when they are not digits between blanks ("-000000001",
// "12 4", a number past 32 bits).
std::optional<uint32_t> memoBlock(std::string_view tenBytes);

class MemoFile {
public:
    static constexpr uint32_t kBlock = 512;

    // Creates an empty memo file; false when it cannot be created.
    static bool create(const std::string& path);
    bool open(const std::string& path, bool writable);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }
    int error() const { return file_.error(); }
    FileHandle& file() { return file_; }
    uint64_t size() const { return file_.size(); }
    const std::string& path() const { return file_.path(); }

    // The memo starting at this block; "" for block 0.  rt::Error when the
    // block lies outside the file.
    std::string read(uint32_t block) const;
    // Stores the text and returns its block: in place when it fits in the
    // blocks of `oldBlock`, else at the end of the file.  0 for "".
    uint32_t write(const std::string& text, uint32_t oldBlock);

private:
    uint32_t nextFree() const;
    FileHandle file_;
};

}  // namespace db
