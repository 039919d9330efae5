// COPYFILE: a file copied in blocks of 16384 bytes, with a numeric result
// and, on request, a progress window.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "rt/atomic_file.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "script_library/file_attributes.h"
#include "script_library/parts.h"
#include "script_library/script_library.h"
#include "tui/ui/screen_port.h"
#include "tui/ui/window.h"

namespace script_library {

namespace {

constexpr size_t kBlock = 16384;
constexpr int kMissing = 2;
constexpr int kShortWrite = 255;
constexpr int kBadNames = 256;

std::string hostOf(const std::string& dos) {
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return "";
    }
}

// A full disk or quota shows as a write that took less than it was given.
int writeFailureCode(int err) { return (err == ENOSPC || err == EDQUOT) ? kShortWrite : (err ? err : kShortWrite); }

// Puts the cursor back as it was at the call.
class CursorKept {
public:
    CursorKept() : row_(ui::port::cursorRow()), col_(ui::port::cursorCol()), shape_(ui::port::cursorShape()) {}
    void restore() const {
        ui::port::setCursor(row_, col_);
        ui::port::setCursorShape(shape_);
    }

private:
    int row_, col_, shape_;
};

}  // namespace

int copyFile(const std::string& from, const std::string& to, bool progress) {
    int ignored = 0;
    return copyFile(from, to, progress, ignored);
}

int copyFile(const std::string& from, const std::string& to, bool progress, int& errorNumber) {
    errorNumber = 0;
    CursorKept cursor;
    ui::port::setCursorShape(0);
    if (rt::onlyWhitespace(from) || rt::onlyWhitespace(to)) {
        showError("Bl`e`dne przekazanie parametro`w !");
        errorNumber = EINVAL;
        return kBadNames;
    }
    std::string src = hostOf(from), dst = hostOf(to);
    struct stat st;
    if (src.empty() || ::stat(src.c_str(), &st) != 0) {
        errorNumber = ENOENT;
        return kMissing;
    }
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errorNumber = errno;
    if (dst.empty()) {
        ::close(in);
        return errorNumber = ENOENT;
    }
    // The copy goes to a temporary file beside the target and replaces it
    // only when complete, so a failed copy leaves no partial target behind
    // and an existing target as it was; the new file has normal attributes
    // whatever the old one had.
    rt::AtomicFile out(dst);
    if (!out.open()) {
        int err = out.errorNumber();
        ::close(in);
        return errorNumber = err ? err : ENOENT;
    }
    double size = 1;
    std::string window;
    if (progress) {
        off_t end = ::lseek(in, 0, SEEK_END);
        size = end > 0 ? static_cast<double>(end) : 1;
        ::lseek(in, 0, SEEK_SET);
        window = openCopyWindow(from, to);
    }
    int result = 0;
    double written = 0;
    std::string buffer(kBlock, ' ');
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), kBlock);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = errorNumber = errno;
            break;
        }
        if (n == 0) break;
        if (!out.write(std::string_view(buffer.data(), static_cast<size_t>(n)))) {
            errorNumber = out.errorNumber() ? out.errorNumber() : ENOSPC;
            result = writeFailureCode(errorNumber);
            break;
        }
        if (progress) {
            written += static_cast<double>(n);
            showCopyProgress(static_cast<long long>(written / size * 100), static_cast<long long>(written / size * 57));
        }
    }
    if (result == 0 && !out.commit()) {
        errorNumber = out.errorNumber() ? out.errorNumber() : ENOSPC;
        result = writeFailureCode(errorNumber);
    }
    if (result != 0) out.discard();
    else forgetAttributes(dst);
    ::close(in);
    if (progress) ui::closeWindow(window);
    cursor.restore();
    return result;
}

void registerFileCopy(rt::Functions& f) {
    f.add("COPYFILE", [](rt::Args& a) -> rt::Value {
        std::string from = a[0].isText() ? a[0].asText() : std::string();
        std::string to = a[1].isText() ? a[1].asText() : std::string();
        return rt::Value(copyFile(from, to, a[2].isLogical() && a[2].asBool()));
    });
}

}  // namespace script_library
