// The check's one walk through a table a conversion will convert.

#include "installer/table_contents.h"

#include <optional>

#include "db/field_codec.h"
#include "db/memo_file.h"
#include "db/table.h"
#include "installer/install_check.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "script_library/records.h"

namespace installer {

namespace {

// A field the walk looks at: a number or a memo, which a read can fail on,
// or a field whose values it counts (`counter` its place among them, -1 for
// none).
struct Look {
    // Points into the field list that readTableContents holds, so a Look is good only during that
    // one walk.
    const db::FieldDef* field;
    int counter;
};

}  // namespace

// First picks the fields worth looking at, then visits the records once, checking and counting
// together. Nothing is thrown to the caller for a damaged value: the rt::Error raised inside the
// walk ends it at the first fault and comes back as a failed status.
rt::Result<std::vector<long>> readTableContents(const std::string& dos, const std::vector<CountedField>& counted) {
    db::Table t(nullptr, 0);
    if (rt::Status opened = t.open(dos, kCheckAlias, db::OpenMode::ReadOnly); !opened) return opened;
    const std::vector<db::FieldDef>& fields = t.fields();
    std::vector<Look> looks;
    for (size_t i = 0; i < fields.size(); ++i) {
        // A position should stand in `counted` once: of two entries for one field the later takes
        // the counter, and the earlier keeps a count of 0.
        int counter = -1;
        for (size_t k = 0; k < counted.size(); ++k)
            if (counted[k].field == i) counter = static_cast<int>(k);
        if (counter >= 0 || fields[i].type == 'N' || fields[i].type == 'M') looks.push_back({&fields[i], counter});
    }
    std::vector<long> held(counted.size(), 0);
    // With no number, memo or counted field there is nothing to check, so the records are not
    // walked at all.
    if (looks.empty()) return held;
    const db::MemoFile& memo = t.memoFile();
    // A size of 0 for a memo file that is not open makes the range test below refuse every block
    // but 0.
    const uint64_t memoSize = memo.isOpen() ? memo.size() : 0;
    const std::string table = t.path();
    // `what` in code page 852, as the damage is told.
    auto damaged = [&](uint32_t rec, const db::FieldDef& f, const std::string& what) {
        return rt::Error(db::withRestoreAdvice(
            rt::damaged("Table", table, "rekord " + std::to_string(rec) + ", pole " + f.name + " " + what)));
    };
    try {
        t.forEachRecord([&](uint32_t rec, std::string_view bytes) {
            for (const Look& l : looks) {
                const db::FieldDef& f = *l.field;
                const std::string_view raw = bytes.substr(f.offset, static_cast<size_t>(f.len));
                double number = 0;
                std::string memoText;
                // The number parsed here is used again below as the counted value.
                if (f.type == 'N' && !db::parseNumberChecked(raw, number))
                    throw damaged(rec, f,
                                  "zawiera \"" + db::shownBytes(raw) + rt::fromBackquote("\", co nie jest liczba`"));
                if (f.type == 'M') {
                    const std::optional<uint32_t> block = db::memoBlock(raw);
                    if (!block)
                        throw damaged(rec, f,
                                      "zawiera \"" + db::shownBytes(raw) + "\", co nie jest numerem bloku pliku memo");
                    // Block 0 means no memo. The product is taken in 64 bits so that a large block
                    // number cannot wrap round to a small offset. In a file of exactly 10 blocks,
                    // block 9 passes and block 10 is refused, since it would begin at the file's
                    // end.
                    if (*block != 0 && static_cast<uint64_t>(*block) * db::MemoFile::kBlock >= memoSize)
                        throw damaged(rec, f,
                                      "wskazuje blok " + std::to_string(*block) + " pliku memo " +
                                          rt::Path::baseName(rt::Path::toDos(memo.path())) +
                                          rt::fromBackquote(", a plik kon`czy sie` przed nim"));
                    // Only a memo whose values are counted is read.
                    if (l.counter >= 0 && *block != 0) memoText = memo.read(*block);
                }
                // Fields without a counter were here for the damage checks alone.
                if (l.counter < 0) continue;
                // The value as READ_REKORD reads it.
                const rt::Value value = f.type == 'M'   ? rt::Value(std::move(memoText))
                                        : f.type == 'N' ? rt::Value(number)
                                                        : db::decodeField(f, raw.data());
                if (script_library::isEmptyValue(value)) continue;
                const CountedField& c = counted[static_cast<size_t>(l.counter)];
                if (!c.into || script_library::carryInto(*c.into, value, f.type == 'M', &f, raw).how !=
                                   script_library::Carry::Whole)
                    ++held[static_cast<size_t>(l.counter)];
            }
        });
    } catch (const rt::Error& e) {
        // Counts gathered before the fault are dropped, so a caller gets either the figures for
        // the whole table or the reason.
        return rt::Status::fail(e.what());
    }
    return held;
}

}  // namespace installer
