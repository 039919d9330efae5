#include "support/files.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TempDir::TempDir() {
    // The process and a serial: two folders of one test, or of two test
    // programs run side by side, never meet.
    static std::atomic<unsigned> serial{0};
    path = fs::temp_directory_path() / ("torvela_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(path);
    fs::create_directories(path);
}

TempDir::~TempDir() {
    // A test may have taken the write permission away.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
}

size_t TempDir::entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
}

void withFileSizeLimit(uint64_t bytes, const std::function<void()>& write) {
    struct rlimit saved {};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::runtime_error("getrlimit");
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &low) != 0) throw std::runtime_error("setrlimit");
    struct Restore {
        const struct rlimit& limit;
        void (*handler)(int);
        ~Restore() {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, handler);
        }
    } restore{saved, oldHandler};
    write();
}

}  // namespace support
