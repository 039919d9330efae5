#pragma once
// The text print device: the pages of a text print, written as the printer
// gets them into a file of the print directory, and handed to the system's
// print spooler when the configuration names one.
//
// The family's device routines (DEV_OPEN, DEV_LINIA, DEV_EJECT, DEV_CLOSE)
// are thin fronts over this class; the run's device variables become its
// settings:
//   dev_ll   page length in lines (0: a page ends only at an eject)
//   dev_lp   page width in columns (what the printer was chosen for; lines
//            are never cut, the printer folds what it cannot hold)
//   dev_ss   the bytes that end a page (a form feed unless the device
//            choice says otherwise)
//   p_eject  end the last page at close when it holds anything
// Bytes go out exactly as given: code page 852 text, 437 line characters,
// the emphasis strings of the run.  Lines end with CR LF, as the printers
// of the family expect.  The cells of a template page are the tables'
// texts: a byte of theirs that a printer takes for a command is printed
// as a blank (document::printerCommandByte, text_template.h).
//
// A long print (past its first block) is written on a thread of the
// device's own, which fills the template pages handed to it too: the run
// goes on meanwhile.  A write that fails there is told by a later call
// and by close(), and nothing of the print reaches its name.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/atomic_writes.h"
#include "document/spooler.h"
#include "document/text_template.h"
#include "rt/value.h"

namespace document {

struct PrintSettings {
    int pageLength = 0;          // dev_ll
    int pageWidth = 0;           // dev_lp
    std::string pageEnd = "\f";  // dev_ss
    bool ejectAtClose = false;   // p_eject
    // The print is meant for a printer (the device the clerk chose); it
    // reaches one only through the spooler.
    bool forPrinter = false;
    SpoolerConfig spooler;

    // The settings from the values of the run's device variables as the
    // device choice left them: dev_ll and dev_lp numbers (anything else: 0),
    // dev_ss a text (anything else: a form feed), p_eject a logical.
    static PrintSettings fromDeviceValues(const rt::Value& devLl, const rt::Value& devLp, const rt::Value& devSs,
                                          const rt::Value& pEject);
};

class PrintDevice {
public:
    // The print file's name from rap_file: trimmed, characters that a file
    // name cannot hold replaced by "_", ".prn" appended ("PIT-4  " gives
    // "PIT-4.prn"); "PRINT.prn" when nothing is left.
    static std::string fileName(std::string_view rapFile);

    // Opens the device on printDir/fileName(rapFile); a failure when the
    // file cannot be made.  With `keepExisting` the print goes nowhere: the
    // file already there under that name stays as it was (the clerk chose
    // to keep it), and the run's record says so (document::RunFiles).
    static rt::Result<std::unique_ptr<PrintDevice>> open(const std::filesystem::path& printDir,
                                                         std::string_view rapFile, PrintSettings settings,
                                                         bool keepExisting = false);

    // Closes the device as close() does when the caller did not.
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    // Prints a text of one or more lines (separated by LF or CR LF), each on
    // a line of its own at the current position.  A full page is ended
    // before a line that would not fit.
    bool line(std::string_view text);
    // Prints a text on line `row` (1-based) of the current page, from column
    // `col` (0-based): blank lines and blanks lead up to it.  A row above the
    // current one starts a new page first.
    bool lineAt(int row, int col, std::string_view text);
    // Prints a page of a text template filled from `cells`: the same lines
    // as line() prints of fillTextPage's text, made straight in the
    // device's buffer.
    bool templatePage(const TextTemplate::Page& page, const rt::Array& cells, const TextFillOptions& options);
    // The same, the page held by its template: a long print fills it on
    // the thread that writes its blocks, from a copy of the cells it
    // reads, where its lines are known before it is filled (the page and
    // row count as at once).  The number formatter must give a copy of
    // itself (NumberFormatter::clone) for that; texts of dates are made
    // here.
    bool templatePage(const std::shared_ptr<const TextTemplate>& tpl, const TextTemplate::Page& page,
                      const rt::Array& cells, const TextFillOptions& options);
    // Ends the current page.
    bool eject();
    // Ends the print: the last page as p_eject says, the file in place under
    // its name (noted in the run's record of files), then the spooler when
    // one is configured; a print meant for a printer without a spooler is
    // noted as only in its file.  A failure when the file could not be written or
    // the spooler refused it (the file then stays in the print directory).
    // A print that keeps the existing file is dropped, and so is one that
    // nothing was printed on, and one closed in a run that was stopped
    // (document::RunFiles::stop), as abandon() drops it: the file there
    // stays as it was.  A second call does nothing.
    rt::Status close();
    // Ends the print without writing it (a run or a fault cut it short):
    // the file there stays as it was, and the run's record notes the print
    // not written, with the owners of its pages, when anything was printed.
    void abandon();
    // Whether close() put the print under its name.
    bool written() const { return written_; }

    int page() const { return page_; }  // 1-based number of the current page
    int row() const { return row_; }    // lines printed on the current page
    bool isOpen() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // Whether the print goes nowhere, the existing file kept.
    bool keepsExisting() const { return keepExisting_; }

private:
    PrintDevice(std::filesystem::path path, PrintSettings settings);
    bool put(std::string_view bytes);
    bool flush();  // the gathered bytes to the file
    bool oneLine(std::string_view text);
    // Whether `lines` more lines end on the current page.
    bool fits(size_t lines) const;
    // Every block handed to the writer's thread written (or its failure
    // taken into status_), the thread ended.
    void finishWriter();
    // Counts lines added to the buffer in place; the block goes to the
    // file when full.
    bool added(size_t lines);

    // Writes a long print's blocks to its file on a thread of its own, in
    // the order given, filling the pages handed over with them
    // (print_block_writer.h).
    class BlockWriter;
    // A page to be filled there, and where in the bytes it goes.
    struct PageJob;
    struct CellCopy;
    struct Shapes;
    // Hands the page over when it can be filled on the writer's thread.
    bool handPage(const std::shared_ptr<const TextTemplate>& tpl, const TextTemplate::Page& page,
                  const rt::Array& cells, const TextFillOptions& options);
    // Whether the gathered bytes and pages make a block.
    bool full() const;

    std::filesystem::path path_;
    PrintSettings settings_;
    std::unique_ptr<AtomicFile> file_;
    // Made when the print outgrows its first block; ended (every block
    // written) before the file is committed or dropped.
    std::unique_ptr<BlockWriter> writer_;
    std::string pending_;  // printed, not yet handed to the file
    // Pages handed over with pending_, each at its place in it, and about
    // how many bytes they fill.
    std::vector<PageJob> pages_;
    std::vector<CellCopy> copies_;  // the cells they read...
    std::string copyTexts_;         // ... and those cells' texts
    size_t pageBytes_ = 0;
    std::unique_ptr<Shapes> shapes_;  // of the pages handed over, by page
    size_t blockBytes_;               // gathered before they go
    int page_ = 1;
    int row_ = 0;
    rt::Status status_;  // the first failure of a write
    bool keepExisting_ = false;
    bool printed_ = false;  // anything was given to the print
    bool written_ = false;
};

}  // namespace document
