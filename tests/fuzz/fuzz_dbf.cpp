// A table file (and its memo file) from arbitrary bytes: the open either
// refuses it with a message or every record and field can be read.
// Input: two bytes (little-endian) giving the length of the table part, the
// table bytes, then the memo file bytes.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "db/work_areas.h"
#include "rt/error.h"

namespace {
const std::string& dir() {
    static std::string d = [] {
        char t[] = "/tmp/fuzzdbfXXXXXX";
        return std::string(mkdtemp(t));
    }();
    return d;
}
void put(const std::string& p, const uint8_t* d, size_t n) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t dbfLen = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    if (dbfLen > size) dbfLen = size;
    put(dir() + "/t.dbf", data, dbfLen);
    put(dir() + "/t.dbt", data + dbfLen, size - dbfLen);
    auto& w = db::areas();
    if (w.use(dir() + "/t.dbf", "T", db::OpenMode::ReadOnly, 1)) {
        try {
            db::Table& t = w.cur();
            size_t steps = 0;
            for (t.goTop(); !t.eof() && steps < 5000; t.skip(), ++steps) {
                for (size_t i = 0; i < t.fieldCount(); ++i) {
                    try {
                        t.get(i);
                        t.fieldText(i);
                    } catch (const rt::Error&) {}
                }
                t.deleted();
            }
            t.goBottom();
            t.skip(-1);
        } catch (const rt::Error&) {}
    }
    w.takeWarnings();
    w.closeAll();
    return 0;
}
