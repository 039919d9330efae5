#pragma once
// Line files and the INI reader of the installer's scripts: a buffered
// reader handing out one line per call, whole files as arrays of lines and
// back, and the lookup of a key in a section of an INI file's lines.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace script_library {

// Reader states kept by the caller between READ_LINE calls.
inline constexpr double kReaderNotOpen = -999;
inline constexpr double kReaderAtEnd = -998;
inline constexpr double kReaderFailed = -666;

// The most lines FILE2ARRAY keeps.
inline constexpr size_t kMaxLines = 4096;

struct LineSettings {
    std::string lineEnd = "\n";  // `zn_konca`
    size_t blockSize = 4096;     // `buff_wlk`
};

// The settings a script declared (`zn_konca`, `buff_wlk`); unusable or
// missing values give the defaults above, and a block is at most 1 MiB.
LineSettings lineSettingsFromVariables();

// Where the reader's bytes come from.  Handles are the reader's own
// numbers, never the system's descriptors, so a state made up by a script
// reads nothing.
class ReaderFiles {
public:
    virtual ~ReaderFiles() = default;
    virtual bool exists(const std::string& name) = 0;
    virtual int open(const std::string& name) = 0;  // < 0 when it fails
    virtual std::string read(int handle, size_t n) = 0;
    virtual void close(int handle) = 0;
};

// DOS names through the runtime's path mapping.
ReaderFiles& hostFiles();

// Files held in memory, for tests and the fuzzer.
class MemoryFiles : public ReaderFiles {
public:
    std::map<std::string, std::string> files;
    bool exists(const std::string& name) override { return files.count(name) != 0; }
    int open(const std::string& name) override;
    std::string read(int handle, size_t n) override;
    void close(int handle) override { open_.erase(handle); }

private:
    std::map<int, std::pair<std::string, size_t>> open_;
    int next_ = 0;
};

using MessageFn = std::function<void(const std::vector<std::string>&)>;

// READ_LINE: the next line without its line end ("" when none).  With the
// line end "\n", a carriage return before it belongs to the line end.
std::string readLine(double& state, std::string& buffer, const std::string& name, const LineSettings& settings,
                     ReaderFiles& files, const MessageFn& message);

// FILE2ARRAY: the file's lines (blank ones only when keepBlank); empty when
// the file cannot be read or has more than kMaxLines lines to keep.
std::vector<std::string> fileToLines(const std::string& name, bool keepBlank, const LineSettings& settings,
                                     ReaderFiles& files, const MessageFn& message);

// XCZYTPARAM: the value (after the last "=", as it stands) of the first
// line of the section whose key matches, case and blanks aside.
bool findIniValue(const std::vector<std::string>& lines, std::string section, const std::string& key,
                  std::string& value);

}  // namespace script_library
