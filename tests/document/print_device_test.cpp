#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/print_device.h"
#include "document/run_files.h"
#include "document/spooler.h"
#include "document/text_template.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/value.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

using support::readFile;
using support::TempDir;

}  // namespace

TEST(PrintDevice, FileNameFromRapFile) {
    EXPECT_EQ(document::PrintDevice::fileName("PIT11"), "PIT11.prn");
    EXPECT_EQ(document::PrintDevice::fileName("PIT-4  "), "PIT-4.prn");
    EXPECT_EQ(document::PrintDevice::fileName("rozlicz "), "rozlicz.prn");
    EXPECT_EQ(document::PrintDevice::fileName("..\\x/y"), "___x_y.prn");
    EXPECT_EQ(document::PrintDevice::fileName("   "), "PRINT.prn");
}

TEST(PrintDevice, PagesLinesAndEjects) {
    TempDir dir;
    document::PrintSettings s;
    s.pageLength = 3;
    s.ejectAtClose = true;
    auto opened = document::PrintDevice::open(dir.path, "PIT-8AR ", s);
    ASSERT_TRUE(opened) << opened.message();
    auto dev = std::move(opened).value();
    // Bytes go as given: an 852 letter, a 437 frame corner, emphasis codes.
    ASSERT_TRUE(
        dev->line("\x1b"
                  "E"
                  "Pl\x88"
                  "atnik"
                  "\x1b"
                  "F"));
    ASSERT_TRUE(dev->line("a\r\nb\n"));      // two lines; the page is now full
    ASSERT_TRUE(dev->line("\xDA\xC4\xBF"));  // starts page 2 by itself
    EXPECT_EQ(dev->page(), 2);
    ASSERT_TRUE(dev->lineAt(3, 4, "x"));  // row 3 of page 2
    ASSERT_TRUE(dev->lineAt(2, 0, "y"));  // above: a new page first
    EXPECT_EQ(dev->page(), 3);
    ASSERT_TRUE(dev->eject());
    ASSERT_TRUE(dev->line("last"));
    EXPECT_FALSE(fs::exists(dir.path / "PIT-8AR.prn"));  // not there until closed
    rt::Status closed = dev->close();
    ASSERT_TRUE(closed) << closed.message();
    EXPECT_EQ(readFile(dir.path / "PIT-8AR.prn"),
              "\x1b"
              "EPl\x88"
              "atnik\x1b"
              "F\r\na\r\nb\r\n\f"
              "\xDA\xC4\xBF\r\n\r\n    x\r\n\f"
              "\r\ny\r\n\f"
              "last\r\n\f");
    EXPECT_TRUE(dev->close());  // a second close does nothing
}

TEST(PrintDevice, NoEjectAtCloseAndRaiiClose) {
    TempDir dir;
    {
        document::PrintSettings s;  // no page length, p_eject false, own page end
        s.pageEnd = "<FF>";
        auto opened = document::PrintDevice::open(dir.path, "PIT11", s);
        ASSERT_TRUE(opened);
        auto dev = std::move(opened).value();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(dev->line("l"));
        ASSERT_TRUE(dev->eject());
        ASSERT_TRUE(dev->line("m"));
    }  // closed by its destructor
    EXPECT_EQ(readFile(dir.path / "PIT11.prn"), "l\r\nl\r\nl\r\nl\r\nl\r\n<FF>m\r\n");
}

// A print of many pages reaches the file in blocks: every line once, in
// order, with the page ends where the page length puts them.
TEST(PrintDevice, ALongPrintComesOutWhole) {
    TempDir dir;
    document::PrintSettings s;
    s.pageLength = 60;
    auto opened = document::PrintDevice::open(dir.path, "PIT40", s);
    ASSERT_TRUE(opened);
    auto dev = std::move(opened).value();
    std::string expected;
    // Some 9 MB: past the first block, its blocks go to the device's own
    // thread, more of them than may wait at once.
    for (int i = 1; i <= 200000; ++i) {
        const std::string text = "wiersz " + std::to_string(i) + std::string(static_cast<size_t>(i % 70), '.');
        ASSERT_TRUE(dev->line(text));
        if (i > 1 && (i - 1) % 60 == 0) expected += "\f";
        expected += text + "\r\n";
    }
    ASSERT_TRUE(dev->close());
    EXPECT_EQ(readFile(dir.path / "PIT40.prn"), expected);
}

// Texts of several lines, some ending on the page they start on and some
// running over its end, with and without a page length: each line of a
// text is a line of the print, a page end goes wherever the page is full.
TEST(PrintDevice, TextsOfManyLinesAcrossPageEnds) {
    const std::vector<std::string> texts = {"a\nb\nc", "", "d\r\ne\n", "\n\n", "f\ng\nh\ni\nj\nk\nl", "m"};
    for (int pageLength : {0, 1, 4, 5}) {
        TempDir dir;
        document::PrintSettings s;
        s.pageLength = pageLength;
        auto opened = document::PrintDevice::open(dir.path, "LINES", s);
        ASSERT_TRUE(opened);
        auto dev = std::move(opened).value();
        std::string expected;
        int row = 0;
        for (const std::string& text : texts) {
            ASSERT_TRUE(dev->line(text));
            std::vector<std::string> lines;
            std::string rest = text;
            for (;;) {
                const size_t nl = rest.find('\n');
                std::string one = rest.substr(0, nl);
                if (!one.empty() && one.back() == '\r') one.pop_back();
                lines.push_back(one);
                if (nl == std::string::npos || nl + 1 == rest.size()) break;
                rest = rest.substr(nl + 1);
            }
            for (const std::string& one : lines) {
                if (pageLength > 0 && row == pageLength) {
                    expected += "\f";
                    row = 0;
                }
                expected += one + "\r\n";
                ++row;
            }
        }
        ASSERT_TRUE(dev->close());
        EXPECT_EQ(readFile(dir.path / "LINES.prn"), expected) << pageLength;
    }
}

TEST(PrintDevice, MissingDirectoryFailsToOpen) {
    TempDir dir;
    auto opened = document::PrintDevice::open(dir.path / "none", "PIT11", {});
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.message().empty());
}

TEST(Spooler, ArgumentVectorsNeverThroughAShell) {
    fs::path f = "/tmp/a b;rm -rf x.prn";
    EXPECT_EQ(document::spoolerArgs({"lp", "HP 1"}, f), (std::vector<std::string>{"lp", "-d", "HP 1", f.string()}));
    EXPECT_EQ(document::spoolerArgs({"/usr/bin/lpr", "hp"}, f),
              (std::vector<std::string>{"/usr/bin/lpr", "-P", "hp", f.string()}));
    EXPECT_EQ(document::spoolerArgs({"lp", ""}, f), (std::vector<std::string>{"lp", f.string()}));
    EXPECT_TRUE(document::spoolerArgs({"lp", "-oevil"}, f).empty());  // would read as an option
    EXPECT_TRUE(document::spoolerArgs({"", "hp"}, f).empty());
    // A relative file is passed absolute, so it cannot start with "-".
    auto args = document::spoolerArgs({"lp", ""}, "-x.prn");
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1].front(), '/');
}

TEST(Spooler, CloseHandsTheFileToTheSpooler) {
    TempDir dir;
    // A stand-in spooler that records its arguments, one per line.  It lives
    // in the build tree: a temporary directory may not allow running files.
    fs::path bin = fs::path(TORVELA_BINARY_DIR) / ("out_spool_" + std::to_string(::getpid()));
    fs::create_directories(bin);
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{bin};
    fs::path fake = bin / "lp";
    fs::path log = dir.path / "args.log";
    {
        std::ofstream sh(fake);
        sh << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log.string() << "'; done\n";
    }
    ::chmod(fake.c_str(), 0755);
    document::PrintSettings s;
    s.spooler = {fake.string(), "biuro"};
    auto opened = document::PrintDevice::open(dir.path, "PIT11", s);
    ASSERT_TRUE(opened);
    auto dev = std::move(opened).value();
    ASSERT_TRUE(dev->line("x"));
    rt::Status closed = dev->close();
    ASSERT_TRUE(closed) << closed.message();
    EXPECT_EQ(readFile(log), "-d\nbiuro\n" + (dir.path / "PIT11.prn").string() + "\n");

    // A spooler that fails: the print stays in the directory, close says so.
    s.spooler = {"/bin/false", ""};
    auto again = document::PrintDevice::open(dir.path, "PIT4", s);
    ASSERT_TRUE(again);
    dev = std::move(again).value();
    ASSERT_TRUE(dev->line("y"));
    EXPECT_FALSE(dev->close());
    EXPECT_TRUE(fs::exists(dir.path / "PIT4.prn"));
}

TEST(PrintDevice, SettingsFromTheDeviceVariables) {
    auto s = document::PrintSettings::fromDeviceValues(rt::Value(66), rt::Value(136), rt::Value("\x0c\x1b@"),
                                                       rt::Value(true));
    EXPECT_EQ(s.pageLength, 66);
    EXPECT_EQ(s.pageWidth, 136);
    EXPECT_EQ(s.pageEnd, "\x0c\x1b@");
    EXPECT_TRUE(s.ejectAtClose);
    // Declared without a value, as the runs leave them before the choice.
    s = document::PrintSettings::fromDeviceValues({}, {}, {}, rt::Value(false));
    EXPECT_EQ(s.pageLength, 0);
    EXPECT_EQ(s.pageEnd, "\f");
    EXPECT_FALSE(s.ejectAtClose);
    EXPECT_EQ(document::PrintSettings::fromDeviceValues(rt::Value(-3), {}, {}, {}).pageLength, 0);
}

// A template's page printed straight into the device gives the bytes that
// printing its filled text gives, whatever the cells hold and wherever the
// page ends fall: cells with line feeds, lines ending in a carriage return,
// an empty last line, a page without lines.
TEST(PrintDevice, ATemplatePageIsPrintedAsItsFilledText) {
    const char* templates[] = {
        "page 1\n|A {1}\n|  {2:6R} |{3:4}\n|\n|B {1:12C}.\n",
        "page 1\n|{1}\n|{2}   \n|   \n",
        "page 1\n|x{3}\r\r\n|{1}\n",
        "page 1\n",
        "page 1\n|\n",
    };
    const std::vector<rt::Array> cellSets = {
        {rt::Value(std::string("Pl`atnik")), rt::Value(1234.0), rt::Value(std::string("ab"))},
        {rt::Value(std::string("a\nb")), rt::Value(std::string("c\r\nd")), rt::Value(std::string("e\r"))},
        {rt::Value(std::string()), rt::Value(std::string("  ")), rt::Value(std::string("\r"))},
    };
    for (const char* text : templates) {
        auto tpl = document::TextTemplate::parse(text);
        ASSERT_TRUE(tpl) << tpl.message();
        for (const rt::Array& cells : cellSets) {
            for (int pageLength : {0, 2, 3, 5}) {
                SCOPED_TRACE(std::string(text) + " / page length " + std::to_string(pageLength));
                TempDir dir;
                document::PrintSettings s;
                s.pageLength = pageLength;
                document::TextFillOptions o;
                o.margin = 1;
                auto direct = std::move(document::PrintDevice::open(dir.path, "DIRECT", s)).value();
                auto viaText = std::move(document::PrintDevice::open(dir.path, "TEXT", s)).value();
                for (int copy = 0; copy < 3; ++copy) {
                    ASSERT_TRUE(direct->templatePage(*tpl->page(1), cells, o));
                    ASSERT_TRUE(viaText->line(*document::fillTextPage(*tpl, 1, cells, o)));
                    if (copy == 1) {
                        ASSERT_TRUE(direct->eject());
                        ASSERT_TRUE(viaText->eject());
                    }
                }
                EXPECT_EQ(direct->row(), viaText->row());
                EXPECT_EQ(direct->page(), viaText->page());
                ASSERT_TRUE(direct->close());
                ASSERT_TRUE(viaText->close());
                EXPECT_EQ(readFile(dir.path / "DIRECT.prn"), readFile(dir.path / "TEXT.prn"));
            }
        }
    }
}

// A long print fills its pages on the thread that writes its blocks, from
// copies of the cells: the print is the one its filled texts give, page
// for page, and its pages and rows are counted as at once (a line feed
// or carriage return in a text is a blank).  Pages whose lines the cells
// decide (a last line ended by a cell, a carriage return in the template)
// are filled at once in their place among the others.
TEST(PrintDevice, PagesFilledOnTheWritersThreadAreTheSame) {
    // Numbers in angle brackets and a copy of itself, as the run's picture.
    struct Angled final : document::NumberFormatter {
        std::string buf;
        std::string_view text(double n) override { return buf = " <" + std::to_string(static_cast<long>(n)) + "> "; }
        std::unique_ptr<document::NumberFormatter> clone() const override { return std::make_unique<Angled>(); }
    };
    const std::vector<const char*> templates = {
        "page 1\n|A {1} {4}\n|  {2:6R},{3:02} |{5=1}{5=2}\n|\n|B {1:12C}.\n|== koniec ==\n|\n",
        "page 1\n|{1}\n|{2}   \n|   \n",
        "page 1\n|x{3}\r\r\n|{1}\n",
        "page 1\n|{4:10} i {6}\n",
    };
    std::vector<std::shared_ptr<const document::TextTemplate>> tpls;
    for (const char* text : templates) {
        auto t = document::TextTemplate::parse(text);
        ASSERT_TRUE(t) << t.message();
        tpls.push_back(std::make_shared<const document::TextTemplate>(std::move(*t)));
    }
    const std::vector<rt::Array> cellSets = {
        {rt::Value(std::string("Pl`atnik")), rt::Value(-0.0), rt::Value(-40.0),
         rt::Value(rt::Date::fromYmd(2024, 3, 1)), rt::Value(std::string("@2")), rt::Value(true)},
        {rt::Value(std::string("a\nb")), rt::Value(12.0), rt::Value(5.0), rt::Value(), rt::Value(std::string("@1"))},
        {rt::Value(std::string()), rt::Value(std::string("  ")), rt::Value(std::string("e\r"))},
        {rt::Value(std::string("Kowalski Jan, ul. Dl`uga 7")), rt::Value(1234567.0), rt::Value(99.0),
         rt::Value(rt::Date()), rt::Value(3.0), rt::Value(false)},
    };
    for (int pageLength : {0, 7, 60}) {
        SCOPED_TRACE("page length " + std::to_string(pageLength));
        TempDir dir;
        document::PrintSettings s;
        s.pageLength = pageLength;
        auto handed = std::move(document::PrintDevice::open(dir.path, "HANDED", s)).value();
        auto viaText = std::move(document::PrintDevice::open(dir.path, "TEXT", s)).value();
        Angled numbers, numbersText;
        for (int round = 0; round < 10000; ++round) {
            const size_t k = static_cast<size_t>(round) % (templates.size() * cellSets.size());
            const auto& tpl = tpls[k % templates.size()];
            const rt::Array& cells = cellSets[k / templates.size()];
            document::TextFillOptions o;
            o.margin = round % 3;
            o.numberFormatter = round % 5 == 0 ? nullptr : &numbers;
            ASSERT_TRUE(handed->templatePage(tpl, *tpl->page(1), cells, o));
            o.numberFormatter = round % 5 == 0 ? nullptr : &numbersText;
            ASSERT_TRUE(viaText->line(*document::fillTextPage(*tpl, 1, cells, o)));
            if (round % 17 == 0) {
                ASSERT_TRUE(handed->line("wiersz " + std::to_string(round)));
                ASSERT_TRUE(viaText->line("wiersz " + std::to_string(round)));
            }
            if (round % 29 == 0) {
                ASSERT_TRUE(handed->eject());
                ASSERT_TRUE(viaText->eject());
            }
            ASSERT_EQ(handed->row(), viaText->row()) << round;
            ASSERT_EQ(handed->page(), viaText->page()) << round;
        }
        ASSERT_TRUE(handed->close());
        ASSERT_TRUE(viaText->close());
        const std::string printed = readFile(dir.path / "TEXT.prn");
        EXPECT_GT(printed.size(), 256u * 1024);  // past the first block: its pages went to the thread
        EXPECT_EQ(readFile(dir.path / "HANDED.prn"), printed);
    }
}

// The printer's own codes (the INI's emphasis, in a line the run makes)
// reach the print; a cell's never do, in a page filled at once or on the
// writer's thread of a long print: the print holds no other byte below
// the blank than its line and page ends, and its rows are the template's.
TEST(PrintDevice, OnlyTheRunsOwnLinesCarryPrinterCodes) {
    auto parsed = document::TextTemplate::parse("page 1\n|Nazwisko: {1}\n|Ulica: {2:20} nr {3}\n");
    ASSERT_TRUE(parsed) << parsed.message();
    const auto tpl = std::make_shared<const document::TextTemplate>(std::move(*parsed));
    const rt::Array cells = {rt::Value(std::string("Kow\x1b"
                                                   "E\x07\x01"
                                                   "alski")),
                             rt::Value(std::string("Dl\0uga\x7f\n", 8)), rt::Value(std::string("7\r\x0c"))};
    const std::string emphasis =
        "\x1b"
        "E"
        "PIT-11"
        "\x1b"
        "F";
    for (int pages : {3, 3000}) {
        SCOPED_TRACE(pages);
        TempDir dir;
        document::PrintSettings s;
        s.pageLength = 66;
        auto dev = std::move(document::PrintDevice::open(dir.path, "PIT11", s)).value();
        for (int i = 0; i < pages; ++i) {
            ASSERT_TRUE(dev->line(emphasis));
            ASSERT_TRUE(dev->templatePage(tpl, *tpl->page(1), cells, {}));
            EXPECT_EQ(dev->row(), 3);
            ASSERT_TRUE(dev->eject());
        }
        ASSERT_TRUE(dev->close());
        const std::string page =
            emphasis + "\r\nNazwisko: Kow E  alski\r\nUlica: Dl uga" + std::string(15, ' ') + "nr 7\r\n\f";
        std::string all;
        for (int i = 0; i < pages; ++i) all += page;
        EXPECT_EQ(readFile(dir.path / "PIT11.prn"), all);
    }
}

// A print the clerk chose not to let replace the file there goes nowhere:
// the file stays as it was, short print or long (one written on the
// device's own thread), and nothing else is left in the directory.
TEST(PrintDevice, APrintThatKeepsTheFileThereLeavesItAsItWas) {
    for (int lines : {10, 20000}) {
        SCOPED_TRACE(lines);
        TempDir dir;
        { std::ofstream(dir.path / "rozlicz.prn", std::ios::binary) << "the clerk's own print"; }
        auto dev = std::move(document::PrintDevice::open(dir.path, "rozlicz", {}, true)).value();
        for (int i = 0; i < lines; ++i) ASSERT_TRUE(dev->line("wiersz " + std::to_string(i)));
        EXPECT_TRUE(dev->close());
        EXPECT_EQ(readFile(dir.path / "rozlicz.prn"), "the clerk's own print");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    }
}

// A text print that cannot be written (a full disk: a file-size limit) or
// made (a file stands where its folder should be, which refuses root too)
// is noted not written in the run's record, with everyone who had a page
// in it or, when it could not be opened, the employee it was opened for,
// and the system's reason; nothing stands under its name.
TEST(PrintDevice, APrintNotWrittenNamesEveryoneWhoHadAPageInIt) {
    TempDir dir;
    document::RunFiles files;
    const std::string line(200, 'x');
    support::withFileSizeLimit(1024, [&] {
        auto opened = document::PrintDevice::open(dir.path, "PIT11", {});
        ASSERT_TRUE(opened);
        auto dev = std::move(opened).value();
        for (const char* who : {"1 Kowalski Jan", "2 Nowak Anna"}) {
            document::RunFiles::Owner his([who] { return std::string(who); });
            document::notePrintedPage();
            for (int i = 0; i < 10; ++i) dev->line(line);
        }
        const rt::Status closed = dev->close();
        EXPECT_FALSE(closed);
        EXPECT_EQ(closed.errorNumber(), EFBIG);
    });
    EXPECT_FALSE(fs::exists(dir.path / "PIT11.prn"));
    std::ofstream(dir.path / "plik") << "x";
    {
        document::RunFiles::Owner hers([] { return std::string("3 Wiśniewska Magdalena"); });
        EXPECT_FALSE(document::PrintDevice::open(dir.path / "plik", "PIT11", {}));
    }
    struct Want {
        fs::path file;
        const char* owner;
        int errorNumber;
    } want[] = {{dir.path / "PIT11.prn", "1 Kowalski Jan", EFBIG},
                {dir.path / "PIT11.prn", "2 Nowak Anna", EFBIG},
                {dir.path / "plik" / "PIT11.prn", "3 Wiśniewska Magdalena", ENOTDIR}};
    ASSERT_EQ(files.failures().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const auto& f = files.failures()[i];
        EXPECT_EQ(f.kind, document::FileKind::TextPrint);
        EXPECT_EQ(f.file, want[i].file.native());
        EXPECT_EQ(f.owner, want[i].owner);
        EXPECT_EQ(f.why, rt::systemReason(want[i].errorNumber));
    }
    EXPECT_EQ(files.count(document::FileKind::TextPrint), 0u);
}

// A print is written whole or not at all: closed in a run that was stopped
// (by the clerk or an error), or abandoned by a fault on its way up, short
// print or long (one written on the device's own thread), it leaves the
// file there byte for byte and nothing beside it, and the run's record
// names everyone who had a page in it; a print that nothing was printed
// on (the page chooser given up before the first page) writes no file
// and counts none.
TEST(PrintDevice, AStoppedOrEmptyPrintLeavesTheFileThereAsItWas) {
    enum class End { RunStopped, Abandoned, NothingPrinted };
    for (End end : {End::RunStopped, End::Abandoned, End::NothingPrinted}) {
        for (int lines : {10, 20000}) {
            SCOPED_TRACE(static_cast<int>(end));
            SCOPED_TRACE(lines);
            TempDir dir;
            { std::ofstream(dir.path / "PIT11.prn", std::ios::binary) << "the whole print before"; }
            document::RunFiles files;
            auto dev = std::move(document::PrintDevice::open(dir.path, "PIT11", {})).value();
            if (end != End::NothingPrinted) {
                for (const char* who : {"1 Kowalski Jan", "2 Nowak Anna"}) {
                    document::RunFiles::Owner his([who] { return std::string(who); });
                    document::notePrintedPage();
                    for (int i = 0; i < lines / 2; ++i) ASSERT_TRUE(dev->line("wiersz " + std::to_string(i)));
                }
            }
            if (end == End::RunStopped) files.stop();
            if (end == End::Abandoned) dev->abandon();
            EXPECT_TRUE(dev->close());
            EXPECT_FALSE(dev->written());
            EXPECT_EQ(readFile(dir.path / "PIT11.prn"), "the whole print before");
            EXPECT_EQ(dir.entries(), 1u);
            EXPECT_EQ(files.count(document::FileKind::TextPrint), 0u);
            std::vector<std::string> owners;
            for (const auto& f : files.failures()) {
                owners.push_back(f.owner);
                EXPECT_EQ(f.file, (dir.path / "PIT11.prn").native());
                EXPECT_EQ(f.why, rt::fromBackquote("wykonanie przerwano przed kon`cem wydruku"));
            }
            const std::vector<std::string> paged{"1 Kowalski Jan", "2 Nowak Anna"};
            EXPECT_EQ(owners, end == End::NothingPrinted ? std::vector<std::string>() : paged);
        }
    }
}
