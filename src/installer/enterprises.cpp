// The enterprise walk shared by the copy sections and the table conversion.

#include "installer/enterprises.h"

#include <filesystem>

#include "db/work_areas.h"
#include "installer/installer.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"

namespace installer {

namespace {

// Gives an empty string for a path that toHost refuses with an error, so the two tests below
// answer false instead of throwing.
std::string hostOf(const std::string& dos) {
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return {};
    }
}

}  // namespace

bool fileExists(const std::string& dosPath) {
    std::string h = hostOf(dosPath);
    std::error_code ec;
    // With the error_code overload, a lookup the host refuses counts as no file rather than
    // raising an exception.
    return !h.empty() && std::filesystem::is_regular_file(h, ec);
}

bool dirExists(const std::string& dosPath) {
    std::string h = hostOf(dosPath);
    std::error_code ec;
    return !h.empty() && std::filesystem::is_directory(h, ec);
}

Enterprises Enterprises::open(const std::string& dst, std::string* why) {
    // The name is appended as it is, so dst must already end in its separator.
    std::string path = dst + "PRZEDS.DBF";
    // A directory in its place stands, and does not open (why says so).
    if (!fileExists(path) && !dirExists(path)) return Enterprises(0);
    db::AreaGuard keep;
    // A failed open fills `why`; a table that is not there returned above and leaves it untouched.
    if (rt::Status st = db::areas().use(path, "PRZEDS", db::OpenMode::Exclusive, -1); !st) {
        if (why) *why = st.message();
        return Enterprises(0);
    }
    return Enterprises(db::areas().current());
}

Enterprises::~Enterprises() {
    // A moved-from object holds area 0, so the work area is closed once, by the last owner.
    if (area_) db::areas().close(area_);
}

bool Enterprises::forEach(const std::function<bool(const std::string&)>& fn, bool tellBadCodes) {
    db::Table* t = db::areas().at(area_);
    if (!t) return true;
    for (t->goTop(); !t->eof(); t->skip()) {
        std::string code = t->textOr("PRZEDS");
        if (rt::isBlank(code)) continue;
        code_ = rt::trim(code);
        std::string folder = enterpriseFolder(code);
        if (folder.empty()) {
            if (tellBadCodes)
                message({"Niedozwolony kod przedsie`biorstwa: " + code_, "Przedsie`biorstwo pominie`to."}, 37);
            continue;
        }
        // fn may move the record pointer or close the table, so the position is noted and the
        // table looked up again afterwards.
        uint32_t rec = t->recNo();
        bool go = fn(folder);
        t = db::areas().at(area_);
        if (!go) return false;
        if (!t) return true;  // a closure closed the table
        // If fn leaves record 2 for record 5, going back to 2 lets the skip reach 3.
        if (t->recNo() != rec) t->goTo(rec);
    }
    return true;
}

}  // namespace installer
