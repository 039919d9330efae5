#include "document/print_device.h"

#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

#include "document/print_block_writer.h"
#include "document/run_files.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"

namespace document {

namespace fs = std::filesystem;

namespace {
// The bytes are gathered in the device and handed to the file a block at
// a time: a print is thousands of short lines.
constexpr size_t kBlockBytes = 64 * 1024;
}  // namespace

PrintSettings PrintSettings::fromDeviceValues(const rt::Value& devLl, const rt::Value& devLp, const rt::Value& devSs,
                                              const rt::Value& pEject) {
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
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += ok ? static_cast<char>(c) : '_';
    }
    if (name.empty()) name = "PRINT";
    return name + ".prn";
}

PrintDevice::PrintDevice(fs::path path, PrintSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)), blockBytes_(kBlockBytes) {}

rt::Result<std::unique_ptr<PrintDevice>> PrintDevice::open(const fs::path& printDir, std::string_view rapFile,
                                                           PrintSettings settings, bool keepExisting) {
    std::unique_ptr<PrintDevice> dev(new PrintDevice(printDir / fileName(rapFile), std::move(settings)));
    dev->keepExisting_ = keepExisting;
    // A print that keeps the file there is made all the same (the run's
    // steps go on as with any device) and dropped at its end: the
    // temporary file is never renamed over the kept one.
    dev->file_ = std::make_unique<AtomicFile>(dev->path_);
    if (rt::Status s = dev->file_->open(); !s) {
        // No file: the device goes without closing one.
        dev->file_.reset();
        noteNotWritten(FileKind::TextPrint, dev->path_.native(), rt::failureReason(s));
        return s;
    }
    return dev;
}

PrintDevice::~PrintDevice() { close(); }

bool PrintDevice::put(std::string_view bytes) {
    if (!file_ || !status_) return false;
    pending_ += bytes;
    return !full() || flush();
}

bool PrintDevice::full() const {
    // A page handed over holds its cells' copies: a block holds a few
    // hundred at most.
    constexpr size_t kMostPages = 256;
    return pending_.size() + pageBytes_ >= blockBytes_ || pages_.size() >= kMostPages;
}

bool PrintDevice::flush() {
    if ((!pending_.empty() || !pages_.empty()) && status_) {
        // A print that fills its first block is a long one: its blocks go
        // to a thread of their own from here on (written here when none
        // starts).
        if (!writer_ && pending_.size() >= kBlockBytes) {
            try {
                writer_ = std::make_unique<BlockWriter>(*file_);
                blockBytes_ = kHandedBlockBytes;
            } catch (const std::system_error&) {}
        }
        if (writer_) status_ = writer_->hand(pending_, pages_, copies_, copyTexts_);
        else status_ = file_->write(pending_);
    }
    // What was handed over comes back empty; after a failure what was
    // gathered goes.
    pending_.clear();
    pages_.clear();
    copies_.clear();
    copyTexts_.clear();
    pageBytes_ = 0;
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
    return !full() || flush();
}

bool PrintDevice::line(std::string_view text) {
    printed_ = true;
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

bool PrintDevice::templatePage(const TextTemplate::Page& page, const rt::Array& cells, const TextFillOptions& options) {
    // The page's text as line() takes it: an empty one is one empty line,
    // and an empty last line is the line feed that ends the one before.
    printed_ = true;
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

bool PrintDevice::templatePage(const std::shared_ptr<const TextTemplate>& tpl, const TextTemplate::Page& page,
                               const rt::Array& cells, const TextFillOptions& options) {
    printed_ = true;
    if (!file_ || !status_) return false;
    if (tpl && handPage(tpl, page, cells, options)) return status_.isOk();
    return templatePage(page, cells, options);
}

bool PrintDevice::handPage(const std::shared_ptr<const TextTemplate>& tpl, const TextTemplate::Page& page,
                           const rt::Array& cells, const TextFillOptions& options) {
    // Only a long print has the thread; a page it cannot count without
    // its cells, or whose lines would run over the page's end, is filled
    // here.
    if (!writer_ || page.id == 0 || page.lines.empty() || !fits(page.lines.size())) return false;
    if (!shapes_) shapes_ = std::make_unique<Shapes>();
    Shapes& shapes = *shapes_;
    NumberFormatter* numbers = nullptr;
    if (options.numberFormatter && !(numbers = shapes.copyOf(*options.numberFormatter))) return false;
    const PageShape& shape = shapes.of(page);
    if (!shape.linesKnown) return false;
    // The copies made in place, one per cell the page reads (nil where
    // there is no such cell, or it holds an array or a block: printed as
    // nothing).
    const size_t firstCell = copies_.size();
    copies_.resize(firstCell + shape.cells.size());
    CellCopy* copy = copies_.data() + firstCell;
    const rt::Value* const data = cells.data();
    const size_t count = cells.size();
    auto text = [this](CellCopy& k, std::string_view t) {
        k.kind = CellCopy::Kind::Text;
        k.from = static_cast<uint32_t>(copyTexts_.size());
        k.size = static_cast<uint32_t>(t.size());
        copyTexts_.append(t);
    };
    for (size_t c : shape.cells) {
        CellCopy& k = *copy++;
        if (c > count) continue;
        const rt::Value& v = data[c - 1];
        switch (v.type()) {
            case rt::Value::Type::Text:
                // A line end in it is written as a blank: the page's lines
                // stand as its shape counts them.
                text(k, v.asText());
                break;
            case rt::Value::Type::Number:
                k.kind = CellCopy::Kind::Number;
                k.number = v.asNum();
                break;
            case rt::Value::Type::Logical:
                k.kind = CellCopy::Kind::Logical;
                k.number = v.asBool() ? 1 : 0;
                break;
            case rt::Value::Type::Date:
                // As the fill writes it, under the date format set now.
                text(k, rt::dtoc(v.asDate()));
                break;
            default: break;
        }
    }
    PageJob job;
    job.firstCell = firstCell;
    job.at = pending_.size();
    shapes.keep(tpl);
    job.page = &page;
    job.shape = &shape;
    job.numbers = numbers;
    job.displayTexts = options.displayTexts;
    job.margin = options.margin;
    size_t lines = shape.lines;
    if (lines > 1 && shape.lastEmpty) {
        --lines;
        job.dropLastLine = true;
    }
    pageBytes_ += shape.fixedBytes + 2 * lines;
    pages_.push_back(std::move(job));
    added(lines);
    return true;
}

bool PrintDevice::lineAt(int row, int col, std::string_view text) {
    printed_ = true;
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
    printed_ = true;
    if (!put(settings_.pageEnd)) return false;
    ++page_;
    row_ = 0;
    return true;
}

void PrintDevice::finishWriter() {
    if (!writer_) return;
    rt::Status written = writer_->finish();
    writer_.reset();
    if (status_) status_ = std::move(written);
}

rt::Status PrintDevice::close() {
    if (!file_) return {};
    // A run stopped before its end, by the clerk or by an error, did not
    // finish its print: pages of the employees it reached, or of a
    // declaration it did not make whole, never take the place of a print
    // that was whole.
    if (const RunFiles* run = RunFiles::current(); run && run->stopped()) {
        abandon();
        return {};
    }
    if (status_ && settings_.ejectAtClose && row_ > 0) eject();
    flush();
    finishWriter();
    std::unique_ptr<AtomicFile> f = std::move(file_);
    if (keepExisting_) {
        f->discard();
        noteKept(FileKind::TextPrint, path_.native());
        return status_;
    }
    // Nothing printed (the page chooser given up before the first page,
    // every employee passed over): no print, and no empty file over one.
    if (!printed_) {
        f->discard();
        return {};
    }
    if (status_) status_ = f->commit();
    else f->discard();
    written_ = status_.isOk();
    if (status_) noteWritten(FileKind::TextPrint, path_.native());
    else noteNotWritten(FileKind::TextPrint, path_.native(), rt::failureReason(status_));
    if (status_ && settings_.forPrinter && !settings_.spooler.configured()) noteNotPrinted(path_.native());
    if (status_ && settings_.spooler.configured()) status_ = spoolFile(settings_.spooler, path_);
    return status_;
}

void PrintDevice::abandon() {
    if (!file_) return;
    // The writer's thread is done with the file before it goes.
    finishWriter();
    std::unique_ptr<AtomicFile> f = std::move(file_);
    f->discard();
    if (keepExisting_) {
        noteKept(FileKind::TextPrint, path_.native());
        return;
    }
    if (!printed_) return;
    noteNotWritten(
        FileKind::TextPrint, path_.native(),
        status_ ? rt::fromBackquote("wykonanie przerwano przed kon`cem wydruku") : rt::failureReason(status_));
}

}  // namespace document
