#pragma once
// The thread that writes a long text print (print_device.h), and what the
// device hands over to it: the print's bytes a block at a time, with the
// template pages that thread fills in among them.  Nothing outside
// print_device.cpp and print_block_writer.cpp includes it.
//
// The thread only touches what the device keeps while it lives and what
// is never destroyed: a program ended in the middle of a print does not
// wait for it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/atomic_writes.h"
#include "document/print_device.h"
#include "document/text_template.h"
#include "rt/status.h"
#include "rt/value.h"

namespace document {

// A print past its first block is a long one (a page for every employee):
// its blocks go to a thread of their own, and larger, so that the run's
// thread neither waits for the file's writes nor wakes that thread often.
inline constexpr size_t kHandedBlockBytes = 512 * 1024;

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
    double number = 0;            // a number; a logical's truth as 1 or 0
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
    uint64_t numbersId = 0;              // the formatter copied last...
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
    explicit BlockWriter(AtomicFile& file);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Takes the block and the pages to be filled in it; both come back
    // empty (with the room of ones written before, when there are).  The
    // failure of a block handed over earlier, once one has failed.
    rt::Status hand(std::string& block, std::vector<PageJob>& pages, std::vector<CellCopy>& cells, std::string& texts);

    // Every block handed over written (or the first failure); the thread
    // ended.  A second call gives the same.
    rt::Status finish();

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
    void fill(const PageJob& job, const Batch& batch);
    // The batch's bytes with its pages filled in, written a block at a
    // time (what is left of the last, at the end).
    rt::Status write(Batch& batch);
    void work();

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

}  // namespace document
