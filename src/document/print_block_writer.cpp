/*
 * Moves a long print's file writes onto one background thread, fed through a short queue guarded
 * by a mutex. The device's thread queues batches with hand, and the worker takes them in order,
 * fills their template pages into the gathered text and writes that out in large pieces. Emptied
 * batches go back to hand, so their buffers are reused. The first write error stays in the shared
 * status, and finish lets the queue drain, joins the thread and returns that status.
 */
#include "document/print_block_writer.h"

#include "rt/helper_thread.h"
#include "rt/wait.h"

namespace document {

PrintDevice::BlockWriter::BlockWriter(AtomicFile& file) : file_(file) {
    // The thread member is declared last, so the lock, queue and status already exist when work
    // starts using them.
    thread_ = std::thread([this] {
        rt::markHelperThread();
        work();
    });
}

PrintDevice::BlockWriter::~BlockWriter() { (void)finish(); }

rt::Status PrintDevice::BlockWriter::hand(std::string& block, std::vector<PageJob>& pages, std::vector<CellCopy>& cells,
                                          std::string& texts) {
    std::unique_lock<std::mutex> lock(guard_);
    if (!status_) return status_;
    if (blocks_.size() >= kMostWaiting) {
        // What this thread holds that others may wait for goes first.
        lock.unlock();
        rt::beforeWait();
        lock.lock();
        room_.wait(lock, [&] { return blocks_.size() < kMostWaiting; });
        // A write may have failed during the wait; that empties the queue, so room alone does not
        // mean success.
        if (!status_) return status_;
    }
    blocks_.push_back({std::move(block), std::move(pages), std::move(cells), std::move(texts)});
    // A moved-from string has unspecified content, so the caller's buffers are emptied explicitly.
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
    // The flag changes only under the lock, so a worker that is not idle will check the queue
    // again before it sleeps.
    if (idle_) wake_.notify_one();
    return {};
}

rt::Status PrintDevice::BlockWriter::finish() {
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

void PrintDevice::BlockWriter::fill(const PageJob& job, const Batch& batch) {
    const std::vector<size_t>& read = job.shape->cells;
    // Cell numbers are 1-based and ascending: for 2 and 5 the array grows to 5, and slots 1 and 4
    // are set.
    if (!read.empty() && cells_.size() < read.back()) cells_.resize(read.back());
    // Only the cells the page reads are set: the rest are never read.
    // A text is made in the room the cell's text had.
    const CellCopy* copy = batch.cells.data() + job.firstCell;
    for (size_t i = 0; i < read.size(); ++i, ++copy) {
        rt::Value& cell = cells_[read[i] - 1];
        switch (copy->kind) {
            case CellCopy::Kind::Nil: cell = rt::Value(); break;
            case CellCopy::Kind::Number: cell.setNumber(copy->number); break;
            case CellCopy::Kind::Logical: cell = rt::Value(copy->number != 0); break;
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
    // Removes the two bytes of the final CR LF.
    if (job.dropLastLine) text_.resize(text_.size() - 2);
}

rt::Status PrintDevice::BlockWriter::write(Batch& batch) {
    if (batch.pages.empty() && text_.empty()) {
        if (batch.bytes.empty()) return {};
        return file_.write(batch.bytes);
    }
    size_t from = 0;
    for (PageJob& job : batch.pages) {
        // Jobs must be ordered by position: with places 10 and 30, bytes 0-9, a page, bytes 10-29,
        // a page, then the rest.
        text_.append(batch.bytes, from, job.at - from);
        from = job.at;
        fill(job, batch);
    }
    text_.append(batch.bytes, from);
    // A shorter text stays gathered for the next batch, or for the final write in work.
    if (text_.size() < kHandedBlockBytes) return {};
    rt::Status s = file_.write(text_);
    text_.clear();
    return s;
}

void PrintDevice::BlockWriter::work() {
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
        // Read under the lock, so that the slow write can run without it while hand queues more.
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

}  // namespace document
