// READ_REKORD, WRITE_REKORD: a record moved between two table structures
// field by field, by name.  The image holds one {name, value} pair per
// field; a memo field's pair carries "M" as a third element.

#include "console/parts.h"
#include "db/table.h"
#include "db/work_areas.h"
#include "rt/error.h"

namespace console {

void registerRecords(rt::Functions& f) {
    f.add("READ_REKORD", [](rt::Args&) -> rt::Value {
        db::Table& t = db::areas().cur();
        rt::Value image = rt::Value::array();
        for (size_t i = 0; i < t.fieldCount(); ++i) {
            rt::Value pair = rt::Value::array({rt::Value(t.fields()[i].name), t.get(i)});
            // A memo's content is a text to the runtime; the pair says where
            // it came from, so that it goes only into a memo again.
            if (t.fields()[i].type == 'M') pair.asArray().push_back(rt::Value("M"));
            image.asArray().push_back(pair);
        }
        return image;
    });
    // A pair goes into a field of its name when the types agree (or a text
    // into a memo); anything else, a value the field cannot hold included,
    // is passed over and the field keeps what it had.
    f.add("WRITE_REKORD", [](rt::Args& a) -> rt::Value {
        if (!a[0].isArray()) return rt::Value(true);
        db::Table& t = db::areas().cur();
        for (const rt::Value& pair : a[0].asArray()) {
            if (!pair.isArray() || pair.asArray().size() < 2 || !pair.asArray()[0].isText()) continue;
            const rt::Array& p = pair.asArray();
            const rt::Value& value = p[1];
            bool fromMemo = p.size() > 2 && p[2].isText() && p[2].asText() == "M";
            int i = t.fieldIndex(p[0].asText());
            if (i < 0) continue;
            size_t field = static_cast<size_t>(i);
            bool toMemo = t.fields()[field].type == 'M';
            if (fromMemo && !toMemo) continue;
            if (!(toMemo && value.isText()) && t.get(field).type() != value.type()) continue;
            try {
                t.put(field, value);
            } catch (const rt::Error&) {
                // e.g. a number wider than its field
            }
        }
        return rt::Value(true);
    });
}

}  // namespace console
