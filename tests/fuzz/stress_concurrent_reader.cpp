// The concurrent reader of the table engine's tests, built with the
// sanitizers: a reader in index order beside a writer process, a few seeds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "concurrent_reader.h"

int main() {
    char tmpl[] = "/tmp/stress_reader_XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    int status = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::string failure = dbtest::runConcurrentReader(tmpl, 300, 900, seed);
        if (!failure.empty()) {
            std::fprintf(stderr, "seed %u: %s\n", seed, failure.c_str());
            status = 1;
        }
    }
    std::filesystem::remove_all(tmpl);
    return status;
}
