// READ_LINE, FILE2ARRAY, ARRAY2FILE, ASCAN_EXACT, _KAT_INI, XCZYTPARAM,
// CZYTZMSR, XGETENV.

#include "script_library/line_files.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"

namespace script_library {

namespace {

// Upper limit of one read, 1048576 bytes; readLine() applies it again to whatever settings it is
// handed.
constexpr size_t kMaxBlock = 1 << 20;
constexpr const char* kIniDir = "C:\\SYS_TOR";

// Maps the reader's handles to system descriptors. Handles count up from 0 and are not used again
// after a close, so a stale state kept by a script finds no entry instead of another reader's
// file.
class HostFiles : public ReaderFiles {
public:
    bool exists(const std::string& name) override {
        std::string host = hostOf(name);
        return !host.empty() && ::access(host.c_str(), F_OK) == 0;
    }
    // The -1 covers both a name that cannot be mapped and a file that cannot be opened; handles
    // given out start at 0, so readLine() can test the sign alone.
    int open(const std::string& name) override {
        std::string host = hostOf(name);
        if (host.empty()) return -1;
        int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        int h = next_++;
        fds_[h] = fd;
        return h;
    }
    // Returns fewer than n bytes only at the end of the file or on an error. readLine() takes a
    // short result as the end, so a partial system read has to be continued here, or the rest of
    // the file would be lost.
    std::string read(int handle, size_t n) override {
        auto it = fds_.find(handle);
        if (it == fds_.end()) return "";
        std::string out(n, '\0');
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::read(it->second, out.data() + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        out.resize(got);
        return out;
    }
    // An unknown handle is ignored, which readLine() needs: it may pass -1 here for a state that
    // is out of range.
    void close(int handle) override {
        auto it = fds_.find(handle);
        if (it == fds_.end()) return;
        ::close(it->second);
        fds_.erase(it);
    }

private:
    static std::string hostOf(const std::string& name) {
        try {
            return rt::Path::toHost(name);
        } catch (const rt::Error&) {
            return "";
        }
    }
    std::map<int, int> fds_;
    int next_ = 0;
};

void showMessage(const std::vector<std::string>& lines) { showErrorLines(lines); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int MemoryFiles::open(const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) return -1;
    int h = next_++;
    // The contents are copied into the open entry, so a later change to `files` does not reach a
    // reader already under way.
    open_[h] = {it->second, 0};
    return h;
}

std::string MemoryFiles::read(int handle, size_t n) {
    auto it = open_.find(handle);
    if (it == open_.end()) return "";
    auto& [data, pos] = it->second;
    // The position moves on by what was really taken, so it never passes the end of the data:
    // substr() cannot throw and gives "" once all is read.
    std::string out = data.substr(pos, n);
    pos += out.size();
    return out;
}

ReaderFiles& hostFiles() {
    // One instance serves the whole process, because a handle returned by one READ_LINE call must
    // still be known at the next.
    static HostFiles files;
    return files;
}

LineSettings lineSettingsFromVariables() {
    LineSettings s;
    if (rt::Value* v = rt::vars().find("zn_konca"); v && v->isText() && !v->asText().empty()) s.lineEnd = v->asText();
    // The test for at least 1 also turns away a NaN, and the limit is applied before the cast,
    // since converting a double too large for size_t is undefined. A value of 2.7 gives blocks of
    // 2 bytes.
    if (rt::Value* v = rt::vars().find("buff_wlk"); v && v->isNumber() && v->asNum() >= 1)
        s.blockSize = v->asNum() > static_cast<double>(kMaxBlock) ? kMaxBlock : static_cast<size_t>(v->asNum());
    return s;
}

// Each call makes at most one read, and only when the buffer holds no whole line. With blocks of 4
// and the file "ab\ncd", the first call reads "ab\nc", returns "ab" and keeps "c"; the second
// reads "d", which is short, so the file is closed, the state becomes -998 and "cd" is returned.
std::string readLine(double& state, std::string& buffer, const std::string& name, const LineSettings& settings,
                     ReaderFiles& files, const MessageFn& message) {
    const std::string& eol = settings.lineEnd.empty() ? std::string("\n") : settings.lineEnd;
    // A block of 0 must not get through: no result is shorter than 0 bytes, so the end of the file
    // would never be noticed.
    size_t block = settings.blockSize == 0 ? 1 : std::min(settings.blockSize, kMaxBlock);
    // Text already in the buffer is handed out first, without opening the file.
    if (state == kReaderNotOpen && rt::onlyWhitespace(buffer)) {
        if (files.exists(name)) {
            int h = files.open(name);
            if (h < 0) {
                if (message) message({"Brak mox`liwos`ci otwarcia pliku:", quoted(name)});
                // The failed state differs from "not open", so further calls neither try the file
                // again nor repeat the message.
                state = kReaderFailed;
                buffer.clear();
            } else {
                state = h;
            }
        } else {
            if (message) message({"Na dysku nie znaleziono pliku:", quoted(name)});
            state = kReaderFailed;
            buffer.clear();
        }
    }
    std::string line;
    if (state >= 0 || !rt::onlyWhitespace(buffer)) {
        if (state >= 0 && (rt::onlyWhitespace(buffer) || buffer.find(eol) == std::string::npos)) {
            // A state no open gave names no file of ours.
            int h = state < 1e9 ? static_cast<int>(state) : -1;
            std::string got = files.read(h, block);
            // When the size is an exact multiple of the block, the end shows one read later: 8192
            // bytes in blocks of 4096 take a third, empty read.
            if (got.size() < block) {
                files.close(h);
                state = kReaderAtEnd;
            }
            buffer += got;
        }
        if (!rt::onlyWhitespace(buffer)) {
            size_t at = buffer.find(eol);
            if (at != std::string::npos) {
                line = buffer.substr(0, at);
                buffer.erase(0, at + eol.size());
            } else {
                line.swap(buffer);
                buffer.clear();
            }
            if (eol == "\n" && !line.empty() && line.back() == '\r') line.pop_back();
        }
    }
    return line;
}

std::vector<std::string> fileToLines(const std::string& name, bool keepBlank, const LineSettings& settings,
                                     ReaderFiles& files, const MessageFn& message) {
    double state = kReaderNotOpen;
    std::string buffer;
    std::vector<std::string> lines;
    for (;;) {
        std::string line = readLine(state, buffer, name, settings, files, message);
        // Tested before the line is stored, so that the empty result of a failed open, or of a
        // reader with nothing left, is not taken for a blank line of the file.
        if (state < 0 && rt::onlyWhitespace(buffer) && rt::onlyWhitespace(line)) break;
        if (!rt::onlyWhitespace(line) || keepBlank) {
            // The 4096th line is still accepted; one more to keep empties the result, so a caller
            // never gets a truncated file.
            if (lines.size() >= kMaxLines) {
                if (message) message({"Plik: " + name, "Ilos`c` linii w pliku przekracza 4096 !"});
                lines.clear();
                break;
            }
            lines.push_back(std::move(line));
        }
        if (state < 0 && rt::onlyWhitespace(buffer)) break;
    }
    // Still open only when the line limit ended the loop; the other ways out need a negative
    // state, which readLine() sets after closing the file or failing to open it.
    if (state >= 0) files.close(static_cast<int>(state));
    return lines;
}

// `value` is written only when the key is found. The section may come with or without brackets,
// and its header is matched as the beginning of a line, so text after the "]" does no harm.
bool findIniValue(const std::vector<std::string>& lines, std::string section, const std::string& key,
                  std::string& value) {
    // The empty test must come first, as front() needs a character; from here on the string is not
    // empty, so back() is valid.
    if (section.empty() || section.front() != '[') section.insert(0, "[");
    if (section.back() != ']') section += "]";
    std::string wanted = rt::upper852(section);
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (rt::upper852(std::string_view(lines[i]).substr(0, wanted.size())) == wanted) {
            start = i;
            break;
        }
    if (start == lines.size()) return false;
    std::string wantedKey = rt::upper852(rt::trim(key));
    for (size_t i = start; i < lines.size(); ++i) {
        // The next line beginning with "[" ends the section, so a key of the same name further
        // down is not picked up.
        if (i > start && !lines[i].empty() && lines[i][0] == '[') break;
        size_t eq = lines[i].find('=');
        if (eq == std::string::npos) continue;
        // The key ends at the first "=", while the value starts after the last. Only the key is
        // trimmed: "K = 5" matches "K" and gives " 5".
        if (rt::upper852(rt::trim(std::string_view(lines[i]).substr(0, eq))) == wantedKey) {
            value = lines[i].substr(lines[i].rfind('=') + 1);
            return true;
        }
    }
    return false;
}

void registerLineFiles(rt::Functions& f) {
    f.add("READ_LINE", [](rt::Args& a) -> rt::Value {
        if (a.size() < 2) throw rt::Error("READ_LINE: the reader state and buffer are needed");
        rt::Value& we = a.ref(0);
        rt::Value& buf = a.ref(1);
        double state = we.isNumber() ? we.asNum() : kReaderNotOpen;
        std::string buffer = buf.isText() ? buf.asText() : std::string();
        std::string name = a[2].isText() ? a[2].asText() : std::string();
        std::string line = readLine(state, buffer, name, lineSettingsFromVariables(), hostFiles(), showMessage);
        // State and buffer go back into the caller's variables; together they are the reader's
        // whole position, so the next call must receive both as they were left.
        we = rt::Value(state);
        buf = rt::Value(std::move(buffer));
        return rt::Value(std::move(line));
    });
    f.add("FILE2ARRAY", [](rt::Args& a) -> rt::Value {
        std::string name = a[0].isText() ? a[0].asText() : std::string();
        bool keep = a[1].isLogical() && a[1].asBool();
        rt::Value out = rt::Value::array();
        for (std::string& l : fileToLines(name, keep, lineSettingsFromVariables(), hostFiles(), showMessage))
            out.asArray().push_back(rt::Value(std::move(l)));
        return out;
    });
    f.add("ARRAY2FILE", [](rt::Args& a) -> rt::Value {
        std::string name = a[0].isText() ? rt::trim(a[0].asText()) : std::string();
        // Only for the messages: a longer name shows as "..." and its last 47 characters, 50 in
        // all.
        std::string shown = name.size() > 50 ? "..." + name.substr(name.size() - 47) : name;
        std::string host;
        try {
            host = rt::Path::toHost(name);
        } catch (const rt::Error&) {}
        // Written whole or not at all: a failure leaves the old file as it was.
        rt::AtomicFile file(host);
        // A name that could not be mapped left `host` empty, and testing that first keeps open()
        // from being called for it.
        if (host.empty() || !a[1].isArray() || !file.open()) {
            showMessage({"Plik: " + shown, "Bl`a`d otwarcia pliku do zapisu tablicy linii !"});
            return rt::Value(false);
        }
        std::string data;
        for (const rt::Value& l : a[1].asArray()) {
            std::string t = l.isText() ? l.asText() : std::string();
            data += t;
            // An element that already ends in CR LF gets no second one. The length is tested first
            // because size() - 2 would wrap round for shorter texts. An element that is not text
            // becomes an empty line.
            if (t.size() < 2 || t.compare(t.size() - 2, 2, "\r\n") != 0) data += "\r\n";
        }
        if (!file.write(data) || !file.commit()) {
            showMessage({"Plik: " + shown, "Bl`a`d w trakcie zapisu tablicy linii !"});
            return rt::Value(false);
        }
        return rt::Value(true);
    });
    f.add("ASCAN_EXACT", [](rt::Args& a) -> rt::Value {
        rt::SettingsGuard keep;
        rt::settings().exact = true;
        return rt::functions().call("ASCAN", a);
    });
    f.add("_KAT_INI", [](rt::Args&) -> rt::Value { return rt::Value(kIniDir); });
    f.add("XCZYTPARAM", [](rt::Args& a) -> rt::Value {
        std::vector<std::string> lines;
        if (a[0].isArray())
            for (const rt::Value& l : a[0].asArray()) lines.push_back(l.isText() ? l.asText() : std::string());
        std::string value;
        if (!findIniValue(lines, a[1].isText() ? a[1].asText() : std::string(), a[2].isText() ? a[2].asText() : "",
                          value))
            return rt::Value(false);
        // The fourth argument is optional and keeps its old value when the key is not found.
        if (a.size() > 3) a.ref(3) = rt::Value(value);
        return rt::Value(true);
    });
    // Directory and extension of the given name are dropped, so the file is looked for in kIniDir:
    // "D:\X\ABC.CFG" becomes "C:\SYS_TOR\ABC.INI".
    auto czytzmsr = [](rt::Args& a) -> rt::Value {
        std::string key = a[0].isText() ? a[0].asText() : std::string();
        std::string section = a[1].isText() ? a[1].asText() : std::string("[Default]");
        std::string file = a[2].isText() ? a[2].asText() : std::string("VOVOR");
        size_t slash = file.rfind('\\');
        if (slash != std::string::npos) file.erase(0, slash + 1);
        size_t dot = file.find('.');
        if (dot != std::string::npos) file.erase(dot);
        std::string path = std::string(kIniDir) + "\\" + file + ".INI";
        // Checked beforehand so that a missing file quietly gives ""; readLine() would show a
        // message.
        if (!hostFiles().exists(path)) return rt::Value("");
        std::vector<std::string> lines =
            fileToLines(path, false, lineSettingsFromVariables(), hostFiles(), showMessage);
        std::string value;
        if (lines.empty() || !findIniValue(lines, section, key, value)) return rt::Value("");
        return rt::Value(value);
    };
    f.add("CZYTZMSR", czytzmsr);
    // Passes on the key alone, so the section is "[Default]" and the file VOVOR.INI, whatever else
    // the script supplied.
    f.add("XGETENV", [czytzmsr](rt::Args& a) -> rt::Value {
        rt::Args b{a[0]};
        return czytzmsr(b);
    });
}

}  // namespace script_library
