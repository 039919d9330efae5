// The demo's algorithm rows for the PIT-8AR: every row of editions 03 to
// 10 over an item of the archive that some employee has in every month of
// 2022, so that every box of the declaration shows an amount.  The rows
// the form keeps with grosze (12 to 14) read contributions with grosze;
// the others amounts in whole złoty, which raise no grosze question.  The
// demo's conversion table already maps some older keys ("2315" ...): these
// rows are the algorithm table's own.

#include "demo_data/demo_data.h"

#include <string>

#include "db/work_areas.h"
#include "family/data_model.h"
#include "rt/error.h"
#include "rt/path.h"

namespace family {

void addPit8arDemoRows(const std::string& specDir) {
    struct Item {
        const char* kod;
        const char* skrot;
    };
    const Item whole[] = {{"28", "RYCZALT"}, {"27", "RYCZ.PRZ"}, {"22", "ZLEC.ZAL"}, {"17", "ZALICZKA"}, {"20", "ZLEC.PRZ"}};
    const Item withGrosze[] = {{"24", "ZLEC.ZDR"}, {"14", "ZDR.POBR"}, {"13", "SKL.SPOL"}};
    // The box codes of rows 1 to 32 of editions 07 to 10; rows 12 to 14
    // (codes 15, 17, 18) keep grosze.
    const int codes[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 18, 20, 21,
                         23, 25, 26, 27, 28, 29, 30, 32, 34, 35, 36, 38, 40, 42, 44, 46};
    const TableDef& def = *findTable("ALGORYTM");
    const std::string path = rt::Path::join(specDir, def.file);
    auto& wa = db::areas();
    if (rt::Status st = wa.use(path, "__demo_pit8ar", db::OpenMode::Exclusive, -1); !st)
        throw rt::Error("cannot open " + path + ": " + st.message());
    const int area = wa.current();
    db::Table& t = wa.cur();
    for (const auto& o : def.orders) t.addIndex(rt::Path::join(specDir, o.file));
    auto add = [&](const std::string& key, const Item& item) {
        if (!t.appendBlank()) throw rt::Error("cannot append to " + path);
        t.put("POZYCJA", rt::Value(key + std::string(7 - key.size(), ' ')));
        t.put("ZNAK", rt::Value("+"));
        t.put("KOD", rt::Value(item.kod));
        t.put("S_LUB_L", rt::Value(item.skrot));
        t.put("MIES_POCZ", rt::Value(1));
        t.put("ROK_POCZ", rt::Value(0));
        t.put("MIES_KONC", rt::Value(12));
        t.put("ROK_KONC", rt::Value(0));
    };
    for (size_t i = 0; i < std::size(codes); ++i) {
        const int code = codes[i];
        const Item& item = code == 15 || code == 17 || code == 18 ? withGrosze[(i - 11) % 3] : whole[i % 5];
        const std::string box = std::to_string(code) + "5";
        // Edition 07's keys (form code 26) for its 26 rows; the demo's
        // own "6075" (row 6 over the flat-rate tax) stays as it is.
        if (i < 26) add("26" + box, item);
        if (code != 7) add("60" + box, item);
    }
    // Editions 03 to 06 (form code 23): thirteen rows, the interest rows
    // 6 and 7 (codes 7 and 10) with grosze.
    const int older[] = {1, 2, 3, 5, 6, 7, 10, 11, 12, 14, 15, 16, 17};
    for (size_t i = 0; i < std::size(older); ++i) {
        const int code = older[i];
        const Item& item = code == 7 || code == 10 ? withGrosze[i % 2] : whole[i % 5];
        add("23" + std::to_string(code) + "5", item);
    }
    t.commit();
    wa.close(area);
}

}  // namespace family
