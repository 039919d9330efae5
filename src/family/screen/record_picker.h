#pragma once
// A pick list over the records of an open table: the dictionary, office
// and bank pickers run on it.

#include <cstdint>
#include <functional>
#include <string>

namespace db {
class Table;
}

namespace family::screen {

struct RecordPick {
    db::Table* table = nullptr;
    std::function<std::string()> row;  // the display text of the current record
    int top = 5, left = 10, bottom = 20, right = 70;
    std::string storedTitle;
    int set = 35;
    uint32_t startRecord = 0;  // 0: the record the table stands on
};

// The chosen record number, the table standing on it; 0 when the user
// leaves with Esc (the table back where it stood) or the table has no
// visible record.
uint32_t pickRecord(const RecordPick& p);

}  // namespace family::screen
