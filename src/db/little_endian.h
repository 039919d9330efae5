#pragma once
// The byte order of the numbers in the engine's files: the DBF header's
// record count and lengths, the NTX header and pages, the DBT's next free
// block are all little-endian whatever the machine's own order, so each is
// read and written here, byte by byte, and nowhere else.

#include <cstdint>

namespace db {

inline uint16_t readLe16(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t readLe32(const void* at) {
    const auto* p = static_cast<const unsigned char*>(at);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
// The low 16 bits of `v`.
inline void writeLe16(void* at, uint32_t v) {
    auto* p = static_cast<unsigned char*>(at);
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void writeLe32(void* at, uint32_t v) {
    auto* p = static_cast<unsigned char*>(at);
    writeLe16(p, v & 0xFFFF);
    writeLe16(p + 2, v >> 16);
}

}  // namespace db
