// A reader in index order beside a writer process (concurrent_reader.h).
#include "concurrent_reader.h"
#include "db_fixture.h"

using namespace dbtest;

TEST_F(DbTest, ReaderInIndexOrderBesideAWriterSeesEveryRowOnce) {
    for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(runConcurrentReader(dir_, 300, 900, seed), "") << "seed " << seed;
}
