#pragma once
// The installed system as the sections see it: file tests on DOS paths and
// the walk of the enterprise table PRZEDS.

#include <functional>
#include <string>
#include <utility>

namespace installer {

bool fileExists(const std::string& dosPath);
bool dirExists(const std::string& dosPath);

// "PRZEDS.DBF" of a target directory, opened exclusively under the alias
// PRZEDS in a new work area for the life of the object.
class Enterprises {
public:
    // Not open when the file is not there, or (`why` given the reason, as
    // the table engine words it) when it does not open: another user has
    // it, it is damaged, a directory stands in its place.
    static Enterprises open(const std::string& dst, std::string* why = nullptr);
    Enterprises(Enterprises&& o) noexcept : area_(o.area_), code_(std::move(o.code_)) { o.area_ = 0; }
    Enterprises& operator=(Enterprises&&) = delete;
    ~Enterprises();
    bool isOpen() const { return area_ != 0; }
    // Calls fn with the folder of every enterprise, in record order; records
    // with an empty code are passed over, and so, after a message (when
    // `tellBadCodes`), are codes that name no plain folder.  Stops and gives
    // false when fn does.
    bool forEach(const std::function<bool(const std::string& folder)>& fn, bool tellBadCodes = true);
    // The code of the enterprise forEach is calling fn for, as the clerk
    // knows it (blanks at its ends dropped).
    const std::string& code() const { return code_; }

private:
    explicit Enterprises(int area) : area_(area) {}
    int area_;
    std::string code_;  // of the enterprise being walked
};

}  // namespace installer
