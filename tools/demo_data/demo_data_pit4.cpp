// The demo's algorithm rows for the monthly PIT-4 that the other forms'
// rows do not give: column 5 of the older keys ("111", "114"), over items
// no other key of the declaration reads, so that every column has an
// amount for some employee (column 3, the income of art. 20 ust. 1, has
// the PIT-8C's and no advance) and none is counted twice.  The proof from
// 2020 on reads the PIT-4R's keys of the current set, which the demo has.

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
    // Over the benefits paid as a pension body, in October 2022.
    const Row rows[] = {{"111", "56", "ZAS.REN"}, {"114", "57", "ZAL.ZASR"}};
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
