#include "document/print_device.h"

#include "document/run_files.h"

namespace document {

namespace fs = std::filesystem;

namespace {
// The bytes are gathered in the device and handed to the file a block at
// a time: a print is thousands of short lines.
constexpr size_t kBlockBytes = 64 * 1024;
}  // namespace

PrintSettings PrintSettings::fromDeviceValues(const rt::Value& devLl, const rt::Value& devLp,
                                              const rt::Value& devSs, const rt::Value& pEject) {
    auto count = [](const rt::Value& v) {
        if (!v.isNumber() || !(v.asNum() > 0)) return 0;
        return v.asNum() > 100000 ? 100000 : static_cast<int>(v.asNum());
    };
    PrintSettings s;
    s.pageLength = count(devLl);
    s.pageWidth = count(devLp);
    if (devSs.isText()) s.pageEnd = devSs.asText();
    s.ejectAtClose = pEject.isLogical() && pEject.asBool();
    return s;
}

std::string PrintDevice::fileName(std::string_view rapFile) {
    while (!rapFile.empty() && rapFile.front() == ' ') rapFile.remove_prefix(1);
    while (!rapFile.empty() && rapFile.back() == ' ') rapFile.remove_suffix(1);
    std::string name;
    for (unsigned char c : rapFile) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        name += ok ? static_cast<char>(c) : '_';
    }
    if (name.empty()) name = "PRINT";
    return name + ".prn";
}

PrintDevice::PrintDevice(fs::path path, PrintSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)) {}

rt::Result<std::unique_ptr<PrintDevice>> PrintDevice::open(const fs::path& printDir, std::string_view rapFile,
                                                           PrintSettings settings, bool keepExisting) {
    std::unique_ptr<PrintDevice> dev(new PrintDevice(printDir / fileName(rapFile), std::move(settings)));
    dev->keepExisting_ = keepExisting;
    // A print that keeps the file there is made all the same (the run's
    // steps go on as with any device) and dropped at its end: the
    // temporary file is never renamed over the kept one.
    dev->file_ = std::make_unique<AtomicFile>(dev->path_);
    if (rt::Status s = dev->file_->open(); !s) return s;
    return dev;
}

PrintDevice::~PrintDevice() { close(); }

bool PrintDevice::put(std::string_view bytes) {
    if (!file_ || !status_) return false;
    pending_ += bytes;
    return pending_.size() < kBlockBytes || flush();
}

bool PrintDevice::flush() {
    if (!pending_.empty() && status_) status_ = file_->write(pending_);
    pending_.clear();
    return status_.isOk();
}

bool PrintDevice::oneLine(std::string_view text) {
    if (settings_.pageLength > 0 && row_ >= settings_.pageLength && !eject()) return false;
    if (!put(text) || !put("\r\n")) return false;
    ++row_;
    return true;
}

bool PrintDevice::fits(size_t lines) const {
    return settings_.pageLength <= 0 || static_cast<size_t>(row_) + lines <= static_cast<size_t>(settings_.pageLength);
}

bool PrintDevice::added(size_t lines) {
    row_ += static_cast<int>(lines);
    return pending_.size() < kBlockBytes || flush();
}

bool PrintDevice::line(std::string_view text) {
    // Lines that all end on the current page (every line of a device
    // without pages) are added in one pass: a text page is many lines.
    size_t lines = 1;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        if (at + 1 < text.size()) ++lines;
    if (file_ && status_ && fits(lines)) {
        pending_.reserve(pending_.size() + text.size() + lines * 2);
        for (size_t i = 0; i < lines; ++i) {
            const size_t nl = text.find('\n');
            std::string_view one = text.substr(0, nl);
            if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
            pending_ += one;
            pending_ += "\r\n";
            if (nl != std::string_view::npos) text.remove_prefix(nl + 1);
        }
        return added(lines);
    }
    for (;;) {
        size_t nl = text.find('\n');
        std::string_view one = text.substr(0, nl);
        if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
        if (!oneLine(one)) return false;
        if (nl == std::string_view::npos) return true;
        text.remove_prefix(nl + 1);
        if (text.empty()) return true;  // a closing line feed ends the last line
    }
}

bool PrintDevice::templatePage(const TextTemplate::Page& page, const rt::Array& cells,
                               const TextFillOptions& options) {
    // The page's text as line() takes it: an empty one is one empty line,
    // and an empty last line is the line feed that ends the one before.
    if (!file_ || !status_) return false;
    const size_t most = page.lines.empty() ? 1 : page.lines.size();
    if (fits(most)) {
        const size_t mark = pending_.size();
        FilledLines f = appendTextLines(pending_, page, cells, options, "\r\n");
        if (!f.splitsLines) {
            if (f.lines == 0) {
                pending_ += "\r\n";
                f.lines = 1;
            } else if (f.lines > 1 && f.lastEmpty) {
                pending_.resize(pending_.size() - 2);
                --f.lines;
            }
            return added(f.lines);
        }
        pending_.resize(mark);
    }
    std::string text;
    if (appendTextLines(text, page, cells, options, "\n").lines > 0) text.pop_back();
    return line(text);
}

bool PrintDevice::lineAt(int row, int col, std::string_view text) {
    if (row < 1) row = 1;
    if (col < 0) col = 0;
    if (row <= row_ && !eject()) return false;
    while (row_ < row - 1)
        if (!oneLine({})) return false;
    std::string s(static_cast<size_t>(col), ' ');
    s.append(text);
    return oneLine(s);
}

bool PrintDevice::eject() {
    if (!put(settings_.pageEnd)) return false;
    ++page_;
    row_ = 0;
    return true;
}

rt::Status PrintDevice::close() {
    if (!file_) return {};
    if (status_ && settings_.ejectAtClose && row_ > 0) eject();
    flush();
    std::unique_ptr<AtomicFile> f = std::move(file_);
    if (keepExisting_) {
        f->discard();
        noteKept(FileKind::TextPrint, path_.native());
        return status_;
    }
    if (status_) status_ = f->commit();
    else f->discard();
    if (status_) noteWritten(FileKind::TextPrint, path_.native());
    if (status_ && settings_.spooler.configured()) status_ = spoolFile(settings_.spooler, path_);
    return status_;
}

}  // namespace document
