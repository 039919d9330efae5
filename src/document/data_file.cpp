/*
 * Reads a data file whole into memory and takes the stat figures by which a cache can tell that
 * the file has changed.
 */
#include "document/data_file.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace document {

std::optional<std::string> readDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets failbit on ss alone, so it comes back as an empty string, not as nullopt.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    FileStamp s;
    s.device = static_cast<unsigned long long>(st.st_dev);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    s.size = static_cast<long long>(st.st_size);
    s.seconds = st.st_mtim.tv_sec;
    s.nanoseconds = st.st_mtim.tv_nsec;
    return s;
}

}  // namespace document
