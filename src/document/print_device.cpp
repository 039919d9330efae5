#include "document/print_device.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "document/run_files.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/wait.h"

namespace document {

namespace fs = std::filesystem;

namespace {
// The bytes are gathered in the device and handed to the file a block at
// a time: a print is thousands of short lines.
constexpr size_t kBlockBytes = 64 * 1024;
// A print past its first block is a long one (a page for every employee):
// its blocks go to a thread of their own, and larger, so that the run's
// thread neither waits for the file's writes nor wakes that thread often.
constexpr size_t kHandedBlockBytes = 512 * 1024;
}  // namespace

struct PrintDevice::PageJob {
    size_t at = 0;  // its place in the bytes handed over with it
    // The page, its shape and the copy of the run's formatter (used on the
    // writer's thread alone), all kept by the device's Shapes while the
    // device lives: no count of owners is changed for a page by the two
    // threads.
    const TextTemplate::Page* page = nullptr;
    const PageShape* shape = nullptr;
    NumberFormatter* numbers = nullptr;
    bool displayTexts = true;
    int margin = 0;
    bool dropLastLine = false;  // its last line, empty, is not printed
    size_t firstCell = 0;       // its cells' copies, in the shape's order, from here
};

// A cell as a page handed over reads it, kept flat: the cells of a
// block's pages lie in one list and their texts in one text, so that
// handing a page over allocates nothing once the first blocks are made.
struct PrintDevice::CellCopy {
    enum class Kind : uint8_t { Nil, Number, Logical, Text };
    Kind kind = Kind::Nil;
    double number = 0;      // a number; a logical's truth as 1 or 0
    uint32_t from = 0, size = 0;  // a text's place in the texts
};

// The shapes of the pages handed over, the templates that hold those
// pages and the copies of the run's number formatter they are filled
// with: each kept while the device lives, for the pages handed over name
// them.
struct PrintDevice::Shapes {
    std::vector<std::pair<uint64_t, std::unique_ptr<const PageShape>>> byPage;  // by the page's id
    std::vector<std::shared_ptr<const TextTemplate>> templates;
    const TextTemplate* lastTemplate = nullptr;
    uint64_t numbersId = 0;           // the formatter copied last...
    NumberFormatter* numbers = nullptr;  // ... and its copy
    std::vector<std::unique_ptr<NumberFormatter>> copies;

    const PageShape& of(const TextTemplate::Page& page) {
        for (const auto& [id, shape] : byPage)
            if (id == page.id) return *shape;
        byPage.emplace_back(page.id, std::make_unique<const PageShape>(pageShape(page)));
        return *byPage.back().second;
    }
    void keep(const std::shared_ptr<const TextTemplate>& tpl) {
        if (tpl.get() == lastTemplate) return;
        lastTemplate = tpl.get();
        for (const auto& t : templates)
            if (t == tpl) return;
        templates.push_back(tpl);
    }
    // The copy of the formatter; nullptr when it gives none.
    NumberFormatter* copyOf(const NumberFormatter& f) {
        if (f.id() != numbersId) {
            numbersId = f.id();
            std::unique_ptr<NumberFormatter> copy = f.clone();
            numbers = copy.get();
            if (copy) copies.push_back(std::move(copy));
        }
        return numbers;
    }
};

// The blocks of one print written to its file in the order handed over.
// The first failure stops the writing and is given back by every later
// hand-over and by finish(); nothing after it reaches the file.  At most
// a few blocks wait: a run that prints faster than the disk takes waits
// for room.
class PrintDevice::BlockWriter {
public:
    explicit BlockWriter(AtomicFile& file) : file_(file) { thread_ = std::thread([this] { work(); }); }
    ~BlockWriter() { (void)finish(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Takes the block and the pages to be filled in it; both come back
    // empty (with the room of ones written before, when there are).  The
    // failure of a block handed over earlier, once one has failed.
    rt::Status hand(std::string& block, std::vector<PageJob>& pages, std::vector<CellCopy>& cells,
                    std::string& texts) {
        std::unique_lock<std::mutex> lock(guard_);
        if (!status_) return status_;
        if (blocks_.size() >= kMostWaiting) {
            // What this thread holds that others may wait for goes first.
            lock.unlock();
            rt::beforeWait();
            lock.lock();
            room_.wait(lock, [&] { return blocks_.size() < kMostWaiting; });
            if (!status_) return status_;
        }
        blocks_.push_back({std::move(block), std::move(pages), std::move(cells), std::move(texts)});
        block = std::string();
        pages = std::vector<PageJob>();
        cells = std::vector<CellCopy>();
        texts = std::string();
        if (!spare_.empty()) {
            Batch& room = spare_.back();
            block = std::move(room.bytes);
            pages = std::move(room.pages);
            cells = std::move(room.cells);
            texts = std::move(room.texts);
            spare_.pop_back();
        }
        if (idle_) wake_.notify_one();
        return {};
    }

    // Every block handed over written (or the first failure); the thread
    // ended.  A second call gives the same.
    rt::Status finish() {
        {
            std::lock_guard<std::mutex> lock(guard_);
            done_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) {
            rt::beforeWait();
            thread_.join();
        }
        return status_;
    }

private:
    static constexpr size_t kMostWaiting = 3;

    struct Batch {
        std::string bytes;
        std::vector<PageJob> pages;
        std::vector<CellCopy> cells;
        std::string texts;
    };

    // The page filled into the text being gathered, as templatePage fills
    // it into the device's.
    void fill(const PageJob& job, const Batch& batch) {
        const std::vector<size_t>& read = job.shape->cells;
        if (!read.empty() && cells_.size() < read.back()) cells_.resize(read.back());
        // Only the cells the page reads are set: the rest are never read.
        // A text is made in the room the cell's text had.
        const CellCopy* copy = batch.cells.data() + job.firstCell;
        for (size_t i = 0; i < read.size(); ++i, ++copy) {
            rt::Value& cell = cells_[read[i] - 1];
            switch (copy->kind) {
            case CellCopy::Kind::Nil:
                cell = rt::Value();
                break;
            case CellCopy::Kind::Number:
                cell.setNumber(copy->number);
                break;
            case CellCopy::Kind::Logical:
                cell = rt::Value(copy->number != 0);
                break;
            case CellCopy::Kind::Text:
                cell.setText(std::string_view(batch.texts).substr(copy->from, copy->size));
                break;
            }
        }
        TextFillOptions o;
        o.numberFormatter = job.numbers;
        o.displayTexts = job.displayTexts;
        o.margin = job.margin;
        appendTextLines(text_, *job.page, cells_, o, "\r\n");
        if (job.dropLastLine) text_.resize(text_.size() - 2);
    }

    // The batch's bytes with its pages filled in, written a block at a
    // time (what is left of the last, at the end).
    rt::Status write(Batch& batch) {
        if (batch.pages.empty() && text_.empty()) {
            if (batch.bytes.empty()) return {};
            return file_.write(batch.bytes);
        }
        size_t from = 0;
        for (PageJob& job : batch.pages) {
            text_.append(batch.bytes, from, job.at - from);
            from = job.at;
            fill(job, batch);
        }
        text_.append(batch.bytes, from);
        if (text_.size() < kHandedBlockBytes) return {};
        rt::Status s = file_.write(text_);
        text_.clear();
        return s;
    }

    void work() {
        std::unique_lock<std::mutex> lock(guard_);
        for (;;) {
            if (blocks_.empty()) {
                if (done_) {
                    // What is gathered of the last blocks.
                    if (status_ && !text_.empty()) status_ = file_.write(text_);
                    text_.clear();
                    return;
                }
                idle_ = true;
                wake_.wait(lock, [&] { return !blocks_.empty() || done_; });
                idle_ = false;
                continue;
            }
            Batch batch = std::move(blocks_.front());
            blocks_.pop_front();
            const bool writing = status_.isOk();
            lock.unlock();
            rt::Status written = writing ? write(batch) : rt::Status();
            batch.bytes.clear();
            batch.pages.clear();
            batch.cells.clear();
            batch.texts.clear();
            lock.lock();
            if (!written) status_ = std::move(written);
            // After a failure nothing more is written: what waits goes.
            if (!status_) blocks_.clear();
            if (spare_.size() < kMostWaiting) spare_.push_back(std::move(batch));
            room_.notify_one();
        }
    }

    AtomicFile& file_;
    std::mutex guard_;
    std::condition_variable wake_;  // a block for the thread, or the end
    std::condition_variable room_;  // a block taken off
    std::deque<Batch> blocks_;
    std::vector<Batch> spare_;  // written batches' room, for the next ones
    // The writer's thread's own: the text gathered for the file, and the
    // cells a page is filled from.
    std::string text_;
    rt::Array cells_;
    rt::Status status_;
    bool idle_ = false;
    bool done_ = false;
    std::thread thread_;
};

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
            } catch (const std::system_error&) {
            }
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

bool PrintDevice::templatePage(const TextTemplate::Page& page, const rt::Array& cells,
                               const TextFillOptions& options) {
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
        default:
            break;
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
    noteNotWritten(FileKind::TextPrint, path_.native(),
                   status_ ? rt::fromBackquote("wykonanie przerwano przed kon`cem wydruku") : rt::failureReason(status_));
}

}  // namespace document
