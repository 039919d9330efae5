#pragma once
// A fresh temporary directory per test and the process's work areas closed
// around each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "rt/settings.h"

namespace dbtest {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dbtestXXXXXX";
        dir_ = mkdtemp(tmpl);
        db::areas().closeAll();
        db::areas().select(1);
        db::areas().takeWarnings();
        saved_ = rt::settings();
        rt::settings().deleted = false;
        rt::settings().softseek = false;
    }
    void TearDown() override {
        db::areas().closeAll();
        db::areas().select(1);
        rt::settings() = saved_;
        std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static db::FieldDef F(const char* name, char type, int len = 0, int dec = 0) {
        db::FieldDef f;
        f.name = name;
        f.type = type;
        f.len = len;
        f.dec = dec;
        return f;
    }
    // Creates and opens a table in a new area.
    db::Table& make(const std::string& name, std::vector<db::FieldDef> fields,
                    db::OpenMode mode = db::OpenMode::Exclusive) {
        db::Table::create(path(name + ".dbf"), fields);
        if (rt::Status st = db::areas().use(path(name + ".dbf"), name, mode, -1); !st) ADD_FAILURE() << st.message();
        return db::areas().cur();
    }

    // A table of one four-letter key "K" holding the row "aaaa", indexed on
    // it, open shared with that index in a new area `alias`: the writer of
    // the tests of write batches and key locks.  Callers check isOpen().
    db::Table& keyedShared(const std::string& name, const char* alias = "W") {
        auto& t = make(name, {F("K", 'C', 4)});
        t.appendBlank();
        t.put("K", rt::Value("aaaa"));
        t.createIndex(path(name), "K");
        db::areas().closeAll();
        if (rt::Status st = db::areas().use(path(name), alias, db::OpenMode::Shared, -1); !st)
            ADD_FAILURE() << st.message();
        db::Table& w = db::areas().cur();
        if (w.isOpen() && !w.addIndex(path(name + ".ntx"))) ADD_FAILURE() << "the index of " << name;
        return w;
    }

    std::string dir_;
    rt::Settings saved_;
};

}  // namespace dbtest
