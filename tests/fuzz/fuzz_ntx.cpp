// An index file from arbitrary bytes over a fixed small table: opening it
// either fails cleanly or every walk, seek and key change stays in bounds.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "rt/error.h"

namespace {
const std::string& dir() {
    // Built once per process, on the first input; later inputs reuse the directory and its base
    // table.
    static std::string d = [] {
        char t[] = "/tmp/fuzzntxXXXXXX";
        std::string s = mkdtemp(t);
        std::vector<db::FieldDef> f(2);
        f[0].name = "K";
        f[0].type = 'C';
        f[0].len = 5;
        f[1].name = "N";
        f[1].type = 'N';
        f[1].len = 6;
        f[1].dec = 2;
        db::Table::create(s + "/base.dbf", f);
        auto& w = db::areas();
        w.use(s + "/base.dbf", "B", db::OpenMode::Exclusive, 1);
        for (int i = 0; i < 40; ++i) {
            w.cur().appendBlank();
            // The 40 rows cover the keys 0 to 22, and from i = 23 on they repeat, so 17 keys occur
            // twice.
            w.cur().put("K", rt::Value(std::to_string((i * 7) % 23)));
            w.cur().put("N", rt::Value(i * 1.5));
        }
        // The base table must be closed before it is copied for each input.
        w.closeAll();
        return s;
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& d = dir();
    {
        // The inner block closes the stream, so the bytes are in the file before addIndex opens
        // it.
        std::ofstream out(d + "/i.ntx", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A fresh copy of the table each time: key changes below write to it.
    std::filesystem::copy_file(d + "/base.dbf", d + "/t.dbf", std::filesystem::copy_options::overwrite_existing);
    auto& w = db::areas();
    if (!w.use(d + "/t.dbf", "T", db::OpenMode::Exclusive, 1)) return 0;
    db::Table& t = w.cur();
    try {
        if (t.addIndex(d + "/i.ntx")) {
            size_t steps = 0;
            // A damaged index can lead in circles, so the steps are capped. The count runs on into
            // the backward walk: 40 steps forward leave 3960 for the way back.
            for (t.goTop(); !t.eof() && steps < 2000; t.skip(), ++steps) t.get(0);
            for (t.goBottom(); !t.bof() && steps < 4000; t.skip(-1), ++steps) t.get(0);
            t.seek(rt::Value("1"), true);
            t.seek(rt::Value("22"), false);
            // Changes 14 records, 1, 4, ... 40, which moves keys within the damaged index: record
            // 4 goes from "21" to "4".
            for (uint32_t r = 1; r <= 40; r += 3) {
                t.goTo(r);
                t.put("K", rt::Value(std::to_string(r)));
                t.put("N", rt::Value(static_cast<double>(r)));
            }
            // Walks once more, now over the index as the key changes left it.
            t.goTop();
            t.skip(5);
        }
    } catch (const rt::Error&) {}
    // Closing stands in its own try because it must also run after an error above, and it may
    // throw one itself.
    try {
        w.closeAll();
    } catch (const rt::Error&) {}
    return 0;
}
