// Temporary files of writers that died: opening a table or an index removes
// its own, and only those, whether the directory is listed once for a set of
// opens (rt::CachedListings) or at every open.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "db_fixture.h"
#include "rt/path.h"

using namespace dbtest;
using db::OpenMode;

namespace {

// The id of a process that has ended.
long deadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

void touch(const std::string& p) { std::ofstream(p, std::ios::binary) << "x"; }

}  // namespace

TEST_F(DbTest, OpeningRemovesOnlyItsOwnTemporaryFilesOfDeadWriters) {
    const std::string dead = std::to_string(deadPid());
    const std::string alive = std::to_string(static_cast<long>(::getppid()));
    const std::string ours = std::to_string(static_cast<long>(::getpid()));
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "directory listed once" : "listed at every open");
        db::Table& a = make("a", {F("ID", 'C', 4), F("NOTE", 'M', 10)});
        a.createIndex(path("a.ntx"), a.compile("ID"));
        make("b", {F("ID", 'C', 4)});
        db::areas().closeAll();
        const std::vector<std::string> gone = {"a.dbf.tmp" + dead, "a.dbt.tmp" + dead, "a.ntx.tmp" + dead};
        const std::vector<std::string> kept = {"b.dbf.tmp" + dead, "a.dbf.tmp" + alive, "a.dbf.tmp" + ours,
                                               "a.dbf.tmpx" + dead, "a.ntx.tmp" + alive};
        for (const auto& n : gone) touch(path(n));
        for (const auto& n : kept) touch(path(n));

        std::optional<rt::CachedListings> listings;
        if (listed) listings.emplace();
        // Read only: nothing is removed.
        ASSERT_TRUE(db::areas().use(path("a.dbf"), "a", OpenMode::ReadOnly, -1));
        ASSERT_TRUE(db::areas().cur().addIndex(path("a.ntx")));
        db::areas().closeAll();
        for (const auto& n : gone) EXPECT_TRUE(std::filesystem::exists(path(n))) << n;

        ASSERT_TRUE(db::areas().use(path("a.dbf"), "a", OpenMode::Shared, -1));
        EXPECT_FALSE(std::filesystem::exists(path("a.dbf.tmp" + dead)));
        EXPECT_FALSE(std::filesystem::exists(path("a.dbt.tmp" + dead)));
        EXPECT_TRUE(std::filesystem::exists(path("a.ntx.tmp" + dead)));
        ASSERT_TRUE(db::areas().cur().addIndex(path("a.ntx")));
        for (const auto& n : gone) EXPECT_FALSE(std::filesystem::exists(path(n))) << n;
        for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(path(n))) << n;

        // The next table of the same directory in the same scope.
        ASSERT_TRUE(db::areas().use(path("b.dbf"), "b", OpenMode::Exclusive, -1));
        EXPECT_FALSE(std::filesystem::exists(path("b.dbf.tmp" + dead)));
        for (const auto& n : {"a.dbf.tmp" + alive, "a.dbf.tmp" + ours, "a.ntx.tmp" + alive})
            EXPECT_TRUE(std::filesystem::exists(path(n))) << n;
        db::areas().closeAll();
        listings.reset();
        for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
    }
}

// A header wider than the first read (more than 126 fields) is read whole.
TEST_F(DbTest, AHeaderWiderThanAPageIsReadWhole) {
    std::vector<db::FieldDef> fields;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "F" + std::to_string(i);
        fields.push_back(F(name.c_str(), 'C', 3));
    }
    db::Table& t = make("wide", fields);
    t.appendBlank();
    t.put("F0", rt::Value("abc"));
    t.put("F199", rt::Value("xyz"));
    db::areas().closeAll();
    for (OpenMode mode : {OpenMode::Shared, OpenMode::ReadOnly, OpenMode::Exclusive}) {
        ASSERT_TRUE(db::areas().use(path("wide.dbf"), "wide", mode, -1));
        db::Table& r = db::areas().cur();
        ASSERT_EQ(r.fields().size(), 200u);
        EXPECT_EQ(r.recCount(), 1u);
        EXPECT_EQ(r.get("F0").asText(), "abc");
        EXPECT_EQ(r.get("F199").asText(), "xyz");
        db::areas().closeAll();
    }
}
