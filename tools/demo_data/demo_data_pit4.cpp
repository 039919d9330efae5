// The demo's algorithm rows for the monthly PIT-4 that the other forms'
// rows do not give: columns 3 and 5 of the older keys (" 94", "111",
// "114"), so that every column of the declaration has an amount for some
// employee.  The proof from 2020 on reads the PIT-4R's keys of the
// current set, which the demo has.

#include "demo_data/demo_data.h"

#include "db/work_areas.h"
#include "family/data_model.h"
#include "rt/error.h"
#include "rt/path.h"

namespace family {

void addPit4DemoRows(const std::string& specDir) {
    struct Row {
        const char* key;
        const char* kod;
        const char* skrot;
    };
    // Over the items of other incomes of the archive: the scholarship and
    // the advances of other sources.
    const Row rows[] = {{" 94", "51", "ZROD.ZAL"}, {"111", "36", "STYPEND"}, {"114", "37", "ZAL.STYP"}};
    const TableDef& def = *findTable("ALGORYTM");
    const std::string path = rt::Path::join(specDir, def.file);
    auto& wa = db::areas();
    if (rt::Status st = wa.use(path, "__demo_pit4", db::OpenMode::Exclusive, -1); !st)
        throw rt::Error("cannot open " + path + ": " + st.message());
    const int area = wa.current();
    db::Table& t = wa.cur();
    for (const auto& o : def.orders) t.addIndex(rt::Path::join(specDir, o.file));
    for (const Row& r : rows) {
        std::string key(r.key);
        key.resize(7, ' ');
        if (!t.appendBlank()) throw rt::Error("cannot append to " + path);
        t.put("POZYCJA", rt::Value(key));
        t.put("ZNAK", rt::Value("+"));
        t.put("KOD", rt::Value(r.kod));
        t.put("S_LUB_L", rt::Value(r.skrot));
        t.put("MIES_POCZ", rt::Value(1));
        t.put("ROK_POCZ", rt::Value(0));
        t.put("MIES_KONC", rt::Value(12));
        t.put("ROK_KONC", rt::Value(0));
    }
    t.commit();
    wa.close(area);
}

}  // namespace family
