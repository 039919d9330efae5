#pragma once
// The taxpayer-data screen end to end: the started program on the demo
// data set, the screen run by name with a key script, and the family's
// tables read back (and prepared) through handles of the test's own.

#include <functional>
#include <map>
#include <string>

#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "rt/text.h"
#include "startup_fixture.h"
#include "support/files.h"

namespace taxpayertest {

// One stored row, by upper-case field name.
struct Row {
    std::map<std::string, rt::Value> fields;
    bool found = false;
    rt::Value operator[](const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? rt::Value() : it->second;
    }
    std::string text(const std::string& name) const {
        rt::Value v = (*this)[name];
        return v.isText() ? rt::trim(v.asText()) : std::string("<not text>");
    }
};

class TaxpayerScreen : public StartedProgram {
protected:
    void SetUp() override {
        StartedProgram::SetUp();
        start();
    }
    void TearDown() override {
        family::closeAllSets();
        StartedProgram::TearDown();
    }

    // Runs `fn` on the employee's row of a family table opened shared
    // under an alias of the test; false when the row is not there.
    static bool onRow(const char* logical, const std::string& nr, const std::function<void(db::Table&)>& fn) {
        const family::TableDef& def = *family::findTable(logical);
        db::AreaGuard back;
        auto& wa = db::areas();
        EXPECT_EQ(wa.use(family::tablePath(def), "__chk", db::OpenMode::Shared, -1).message(), "");
        int area = wa.current();
        db::Table& t = wa.cur();
        bool found = false;
        for (t.goTop(); !t.eof(); t.skip(1))
            if (t.textOr("NR_PRAC") == nr) {
                fn(t);
                found = true;
                break;
            }
        wa.close(area);
        return found;
    }
    // Runs `fn` on every row of a family table opened shared under an
    // alias of the test.
    static void onRows(const char* logical, const std::function<void(db::Table&)>& fn) {
        db::AreaGuard back;
        auto& wa = db::areas();
        ASSERT_EQ(wa.use(family::tablePath(*family::findTable(logical)), "__rows", db::OpenMode::Shared, -1).message(),
                  "");
        int area = wa.current();
        for (wa.cur().goTop(); !wa.cur().eof(); wa.cur().skip(1)) fn(wa.cur());
        wa.close(area);
    }
    static Row row(const char* logical, const std::string& nr) {
        Row r;
        r.found = onRow(logical, nr, [&](db::Table& t) {
            for (size_t i = 0; i < t.fieldCount(); ++i) r.fields[t.fields()[i].name] = t.get(i);
        });
        return r;
    }
    static int rowCount(const char* logical, const std::string& nr) {
        int n = 0;
        const family::TableDef& def = *family::findTable(logical);
        db::AreaGuard back;
        auto& wa = db::areas();
        EXPECT_TRUE(wa.use(family::tablePath(def), "__cnt", db::OpenMode::Shared, -1));
        int area = wa.current();
        for (wa.cur().goTop(); !wa.cur().eof(); wa.cur().skip(1)) n += wa.cur().textOr("NR_PRAC") == nr;
        wa.close(area);
        return n;
    }
    // Stores values into the employee's row, as another program would.
    static void store(const char* logical, const std::string& nr, const std::map<std::string, rt::Value>& values) {
        ASSERT_TRUE(onRow(logical, nr, [&](db::Table& t) {
            ASSERT_TRUE(t.rlock());
            for (const auto& [k, v] : values) t.put(k, v);
            t.commit();
            t.unlock();
        }));
    }
    // Whether another user could lock the row now.
    static bool lockable(const char* logical, const std::string& nr) {
        bool ok = false;
        onRow(logical, nr, [&](db::Table& t) {
            ok = t.rlock();
            t.unlock();
        });
        return ok;
    }

    // Runs the menu entry on the keys; every key must be used.  The screen
    // and its dialogs take their keys in a row: what each key does in its
    // field is what these tests check.
    void runScreen(const std::string& script) {
        keys(script);
        call("_PODATNIK");
    }
};

using support::readFile;

inline rt::Date ymd(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

}  // namespace taxpayertest
