#pragma once
// The dBASE III+ file layout: the 32-byte header, the field descriptors and
// the fixed-length records that follow (a deletion flag byte, then the
// fields in order), ended by the end-of-file byte 0x1A.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // C, N, D, L or M
    int len = 0;
    int dec = 0;
    size_t offset = 0;  // within the record, after the deletion flag
};

struct DbfHeader {
    uint8_t version = 0x03;            // 0x83 when the table has memo fields
    int year = 0, month = 0, day = 0;  // date of last update (year in full; 0: today)
    uint32_t recCount = 0;
    uint16_t headerLen = 0;
    uint16_t recordLen = 0;
    uint8_t language = 0;  // code page mark; 0x64 is code page 852
    std::vector<FieldDef> fields;

    bool hasMemo() const;
    // The field of this name (case-insensitive), -1 when none.
    int find(std::string_view name) const;
};

constexpr uint8_t kCodePage852 = 0x64;
constexpr char kEof = 0x1A;

// Checks a structure for DBCREATE: names, types, widths, duplicates.  Fills
// in the offsets and the lengths of D, L and M fields.  rt::Error naming the
// offending field otherwise.
void normalizeFields(std::vector<FieldDef>& fields);

// Builds the header and field descriptors of a new or rewritten table.
std::string encodeHeader(const DbfHeader& h);

// Parses the fixed part and the descriptors from the bytes at the start of
// the file (at least 32 bytes; more as the header length says).  rt::Error
// describing the damage when the header is not a sound dBASE III header.
// `fileName` is only for the messages.
DbfHeader decodeHeader(std::string_view bytes, const std::string& fileName);

// Upper-cases a field or alias name (ASCII only, as the platform does).
std::string upperName(std::string_view s);

}  // namespace db
