// The installer's functions by name, and the platform operations that
// install scripts name and the runtime does not offer elsewhere.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/db_functions.h"
#include "installer/installer.h"
#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "script_library/script_library.h"
#include "tui/screen_operations.h"
#include "tui/tui_functions.h"
#include "tui/ui/screen_port.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

// Gives scripts their functions by name: the database, screen and script library sets are
// registered by their own modules, and the platform operations and the installer's entry points
// are added here as lambdas. The lambdas share three process-wide values, the exit code, the
// display nesting depth and the error block, which outlive any single call. C++ code reads the
// exit code and the error block through the accessors below. File operations first turn a script's
// path into a host path and report failure in their result, so a bad path does not stop the
// script.
int exitCode_ = 0;
// Stays at zero or above: DISPEND does not count below it.
int dispDepth_ = 0;
rt::Value errorBlock_;

// An empty result covers a value that is not text, an empty text and a path the host cannot take,
// so callers test one condition for all three.
std::string hostOrEmpty(const rt::Value& v) {
    if (!v.isText() || v.asText().empty()) return {};
    try {
        return rt::Path::toHost(v.asText());
    } catch (const rt::Error&) {
        return {};
    }
}

// The fraction is dropped towards zero (3.7 gives 3); an argument that is not a number gives
// `def`.
int whole(const rt::Args& a, size_t i, int def) { return a[i].isNumber() ? static_cast<int>(a[i].asNum()) : def; }

void registerPlatformOperations(rt::Functions& f) {
    // ERRORLEVEL([n]): the exit code the program ends with; gives the old one.
    f.add("ERRORLEVEL", [](rt::Args& a) -> rt::Value {
        int old = exitCode_;
        if (a[0].isNumber()) {
            // Checked before the assignment, so a refused code leaves the earlier one in force.
            if (std::string fault = exitCodeFault(a[0].asNum()); !fault.empty())
                throw rt::Error(rt::fromBackquote(fault));
            exitCode_ = static_cast<int>(a[0].asNum());
        }
        return rt::Value(static_cast<double>(old));
    });
    // ERRORBLOCK([block]): the error block a failed closure of the script
    // hands its error to (see errorBlock()); gives the one before.
    f.add("ERRORBLOCK", [](rt::Args& a) -> rt::Value {
        rt::Value old = errorBlock_;
        // Anything but a block leaves the stored one in place, so a call without a block only
        // reads it.
        if (a[0].isBlock()) errorBlock_ = a[0];
        return old;
    });
    f.add("FILE", [](rt::Args& a) -> rt::Value {
        std::string h = hostOrEmpty(a[0]);
        std::error_code ec;
        // The `error_code` form does not throw; a folder gives false.
        return rt::Value(!h.empty() && fs::is_regular_file(h, ec));
    });
    // FRENAME(old, new): 0, or -1 when the file could not be renamed.
    f.add("FRENAME", [](rt::Args& a) -> rt::Value {
        std::string from = hostOrEmpty(a[0]), to = hostOrEmpty(a[1]);
        std::error_code ec;
        // A rename on a POSIX host would silently replace an existing target, so one that exists
        // is refused first.
        if (from.empty() || to.empty() || fs::exists(to, ec)) return rt::Value(-1.0);
        fs::rename(from, to, ec);
        return rt::Value(ec ? -1.0 : 0.0);
    });
    f.add("MEMOREAD", [](rt::Args& a) -> rt::Value {
        std::ifstream in(hostOrEmpty(a[0]), std::ios::binary);
        std::ostringstream s;
        // A file that cannot be opened gives empty text, the same as an empty file.
        if (in) s << in.rdbuf();
        return rt::Value(s.str());
    });
    f.add("MEMOWRIT", [](rt::Args& a) -> rt::Value {
        std::string h = hostOrEmpty(a[0]);
        return rt::Value(!h.empty() && a[1].isText() && rt::writeFileAtomically(h, a[1].asText()));
    });
    f.add("DISKSPACE", [](rt::Args&) -> rt::Value {
        std::error_code ec;
        // If the current folder cannot be determined, its empty path makes `space` fail too, and
        // the result is 0.
        auto info = fs::space(fs::current_path(ec), ec);
        return rt::Value(ec ? 0.0 : static_cast<double>(info.available));
    });
    f.add("DISPBEGIN", [](rt::Args&) -> rt::Value {
        ++dispDepth_;
        return rt::Value();
    });
    f.add("DISPEND", [](rt::Args&) -> rt::Value {
        // Only the outermost DISPEND flushes: after two DISPBEGIN calls the first takes the depth
        // from 2 to 1, the second from 1 to 0 and shows the screen.
        if (dispDepth_ > 0 && --dispDepth_ == 0) ui::port::flush();
        return rt::Value();
    });
    f.add("DISPCOUNT", [](rt::Args&) -> rt::Value { return rt::Value(static_cast<double>(dispDepth_)); });
    f.add("DISPOUT", [](rt::Args& a) -> rt::Value {
        std::string t = a[0].isText() ? a[0].asText() : std::string();
        int row = ui::port::cursorRow(), col = ui::port::cursorCol();
        ui::port::put(row, col, t, a[1].isText() ? a[1].asText() : std::string());
        // The cursor moves one column for each byte of the text.
        ui::port::setCursor(row, col + static_cast<int>(t.size()));
        ui::port::flush();
        return rt::Value();
    });
    f.add("TONE", [](rt::Args&) -> rt::Value { return rt::Value(); });
    f.add("SAVESCREEN", [](rt::Args& a) -> rt::Value {
        // Missing corners default to the whole screen of 25 rows by 80 columns.
        return rt::Value(ui::port::save(whole(a, 0, 0), whole(a, 1, 0), whole(a, 2, 24), whole(a, 3, 79)));
    });
    f.add("RESTSCREEN", [](rt::Args& a) -> rt::Value {
        if (a[4].isText())
            ui::port::restore(whole(a, 0, 0), whole(a, 1, 0), whole(a, 2, 24), whole(a, 3, 79), a[4].asText());
        ui::port::flush();
        return rt::Value();
    });
}

}  // namespace

int exitCode() { return exitCode_; }

std::string exitCodeFault(double code) {
    // NaN fails the comparisons and so is refused as well; 256 fails the range and 1.5 the `floor`
    // test.
    if (code >= 0 && code <= 255 && code == std::floor(code)) return {};
    std::ostringstream shown;
    shown << code;
    return "ERRORLEVEL(" + shown.str() + "): kod wyjs`cia programu musi byc` liczba` cal`kowita` od 0 do 255";
}

rt::Value errorBlock() { return errorBlock_; }

void setErrorBlock(rt::Value block) { errorBlock_ = std::move(block); }

void registerInstaller(rt::Functions& f) {
    db::registerDb(f);
    tui::registerTui(f);
    tui::registerScreenOperations(f);
    script_library::registerScriptLibrary(f);
    registerPlatformOperations(f);
    f.add("USTAL_SRC", [](rt::Args&) -> rt::Value { return rt::Value(sourceDirectory()); });
    f.add("USTAL_DST", [](rt::Args&) -> rt::Value { return rt::Value(askTargetDirectory()); });
    f.add("ZNACZ_CZAS", [](rt::Args& a) -> rt::Value {
        return rt::Value(writeTimeStamp(a[0].isText() ? a[0].asText() : std::string()));
    });
    f.add("OPEN_INDEKS", [](rt::Args& a) -> rt::Value {
        openIndexes(a[0]);
        return rt::Value();
    });
    // UAKTUALNIENIE(script, source, target, variant): the script is named by
    // its file here, the runtime having no file handles of its own.
    f.add("UAKTUALNIENIE", [](rt::Args& a) -> rt::Value {
        std::string h = hostOrEmpty(a[0]);
        // Owns the file until the lambda returns, so it stays open for the whole of `runScript`,
        // which is only lent the pointer.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(h.empty() ? nullptr : std::fopen(h.c_str(), "rb"),
                                                             std::fclose);
        if (!file || !a[1].isText() || !a[2].isText()) return rt::Value(false);
        // Only the number 2 selects the patch; any other value, or none, means a supplement.
        Variant v = a[3].isNumber() && a[3].asNum() == 2 ? Variant::Patch : Variant::Supplement;
        return rt::Value(runScript(file.get(), a[1].asText(), a[2].asText(), v) != Outcome::Failed);
    });
    f.add("MAIN", [](rt::Args& a) -> rt::Value {
        std::vector<std::string> args;
        // Passes exactly three texts, with an empty one for each argument that is not text, so
        // positions stay fixed.
        for (size_t i = 0; i < 3; ++i) args.push_back(a[i].isText() ? a[i].asText() : std::string());
        runInstaller(buildVariant(), args);
        return rt::Value();
    });
}

}  // namespace installer
