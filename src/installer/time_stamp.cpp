// ZNACZ_CZAS: when a supplement was last brought in, in "exe\z_n_a_c_z.nik".

#include <cstdio>
#include <ctime>
#include <fstream>

#include "installer/installer.h"
#include "rt/error.h"
#include "rt/path.h"

namespace installer {

std::string timeStampText(int y, int mo, int d, int h, int mi, int s) {
    char buf[64];
    // The text takes 39 characters with a four-digit year, well within the buffer; smaller numbers
    // are padded with zeros.
    std::snprintf(buf, sizeof buf, "[Parametry]\r\nczas=%04d-%02d-%02d %02d:%02d:%02d\r\n", y, mo, d, h, mi, s);
    return buf;
}

std::string displayName(const std::string& path) {
    // A path of 60 characters becomes "..." and its last 47, 50 in all; one of exactly 50 stays
    // whole.
    return path.size() > 50 ? "..." + path.substr(path.size() - 47) : path;
}

bool writeTimeStamp(const std::string& dir) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The tm structure counts years from 1900 and months from 0, hence the additions.
    std::string text = timeStampText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string path = dir;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += "exe\\z_n_a_c_z.nik";
    const std::string title = "Plik znacznik czasu uzupel`nienia: " + displayName(path);
    std::ofstream out;
    try {
        out.open(rt::Path::toHost(path), std::ios::binary | std::ios::trunc);
    } catch (const rt::Error&) {}
    if (!out) {
        message({title, "Bl`a`d otwarcia pliku!"});
        return false;
    }
    out << text;
    // Flushed before the test, since a failed write may show only when the buffer is emptied.
    out.flush();
    if (!out) {
        message({title, "Bl`a`d w trakcie zapisu tablicy linii !"});
        return false;
    }
    return true;
}

}  // namespace installer
