#include "document/run_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rt/codepage.h"

namespace {

using document::FileKind;
using document::RunFiles;

// A run of tens of thousands of files notes each once, in the order written;
// a file handed over counts only once it is written, one not written
// goes out of the count (and comes anew at the end when written after
// all), a file taken back or kept moves between the lists as the clerk's
// run decided, and the innermost run is the one noted in.
TEST(RunFiles, CountsEachFileOnceOnlyWhenWrittenAndMovesItBetweenWrittenAndKept) {
    RunFiles run;
    for (int i = 0; i < 30000; ++i) document::noteHandedOver(FileKind::EDeclaration, "E/" + std::to_string(i) + ".xml");
    document::noteHandedOver(FileKind::EDeclaration, "E/7.xml");
    EXPECT_EQ(run.count(FileKind::EDeclaration), 0u);
    EXPECT_EQ(run.noted(FileKind::EDeclaration), 30000u);
    EXPECT_TRUE(run.wrote("E/7.xml"));  // handed over: not to be asked about again

    document::noteNotWritten(FileKind::EDeclaration, "E/7.xml", "brak miejsca");
    run.handedOverWritten(FileKind::EDeclaration);
    ASSERT_EQ(run.count(FileKind::EDeclaration), 29999u);
    EXPECT_FALSE(run.wrote("E/7.xml"));
    std::vector<std::string> files = run.files(FileKind::EDeclaration);
    EXPECT_EQ(files[7], "E/8.xml");
    EXPECT_EQ(files.back(), "E/29999.xml");
    // Every other file is still known as written after one went, and the
    // one that went is noted anew, at the end.
    for (int i = 0; i < 30000; ++i) ASSERT_EQ(run.wrote("E/" + std::to_string(i) + ".xml"), i != 7) << i;
    document::noteWritten(FileKind::EDeclaration, "E/7.xml");
    document::noteWritten(FileKind::EDeclaration, "E/7.xml");
    EXPECT_EQ(run.count(FileKind::EDeclaration), 30000u);
    EXPECT_EQ(run.files(FileKind::EDeclaration).back(), "E/7.xml");
    ASSERT_EQ(run.failures().size(), 1u);
    EXPECT_EQ(run.failures()[0].file, "E/7.xml");
    EXPECT_EQ(run.failures()[0].why, "brak miejsca");

    document::noteKept(FileKind::TextPrint, "W/rozlicz.prn");
    document::noteKept(FileKind::TextPrint, "W/rozlicz.prn");
    EXPECT_EQ(run.keptFiles(FileKind::TextPrint).size(), 1u);
    EXPECT_FALSE(run.wrote("W/rozlicz.prn"));
    document::noteWritten(FileKind::TextPrint, "W/rozlicz.prn");
    EXPECT_TRUE(run.keptFiles(FileKind::TextPrint).empty());
    EXPECT_TRUE(run.wrote("W/rozlicz.prn"));

    {
        RunFiles inner;
        document::noteWritten(FileKind::OfficialForm, "F/M27-001.pdf");
        EXPECT_EQ(inner.count(FileKind::OfficialForm), 1u);
    }
    EXPECT_EQ(run.count(FileKind::OfficialForm), 0u);
    document::noteWritten(FileKind::OfficialForm, "F/M27-002.pdf");
    EXPECT_EQ(run.count(FileKind::OfficialForm), 1u);
}

// A file not written names whose it was: the owner it was handed over
// under, also when it fails after his time (a declaration its writer's
// thread could not write, found at the next employee's); a text print
// names everyone who had a page in it; a file of the run's own none.  An
// owner's name is asked for once, and only when a file of his is noted.
TEST(RunFiles, AFileNotWrittenNamesWhoseItWas) {
    RunFiles run;
    int asked = 0;
    auto named = [&asked](const char* who) {
        return [&asked, who] {
            ++asked;
            return std::string(who);
        };
    };
    { RunFiles::Owner nobodysFiles(named("0 Nikt")); }
    {
        RunFiles::Owner his(named("1 Kowalski Jan"));
        document::noteHandedOver(FileKind::EDeclaration, "E/kowalski.xml");
        document::noteHandedOver(FileKind::OfficialForm, "F/M27-001.pdf");
        document::notePrintedPage();
        document::notePrintedPage();
    }
    {
        RunFiles::Owner hers(named("2 Nowak Anna"));
        document::notePrintedPage();
        document::noteNotWritten(FileKind::EDeclaration, "E/kowalski.xml", "brak miejsca na dysku");
        document::noteNotWritten(FileKind::PdfCopy, "E/PDF/nowak.pdf", "brak uprawnien`");
    }
    EXPECT_EQ(asked, 2);
    document::noteNotWritten(FileKind::TextPrint, "W/PIT11.prn", "brak miejsca na dysku");
    document::noteNotWritten(FileKind::OfficialForm, "F/M27-001.pdf", "brak miejsca na dysku");
    document::noteNotWritten(FileKind::TextPrint, "W/PIT-4.prn", "brak uprawnien`");

    struct Want {
        FileKind kind;
        const char *file, *owner;
    } want[] = {{FileKind::EDeclaration, "E/kowalski.xml", "1 Kowalski Jan"},
                {FileKind::PdfCopy, "E/PDF/nowak.pdf", "2 Nowak Anna"},
                {FileKind::TextPrint, "W/PIT11.prn", "1 Kowalski Jan"},
                {FileKind::TextPrint, "W/PIT11.prn", "2 Nowak Anna"},
                {FileKind::OfficialForm, "F/M27-001.pdf", "1 Kowalski Jan"},
                {FileKind::TextPrint, "W/PIT-4.prn", ""}};
    ASSERT_EQ(run.failures().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.failures()[i].kind, want[i].kind);
        EXPECT_EQ(run.failures()[i].file, want[i].file);
        EXPECT_EQ(run.failures()[i].owner, want[i].owner);
    }
    // A form handed over stays noted as printed when it then failed.
    EXPECT_EQ(run.count(FileKind::OfficialForm), 0u);
    EXPECT_EQ(run.noted(FileKind::OfficialForm), 1u);
}

// A name is the first file's of the run that takes it, as DOS tells names
// apart: whatever the case of its letters, Polish ones too.  The file
// that takes it names its owner (none for the run's own file), a second
// taking keeps the first's, another name is free, and an inner run or no
// run at all knows none of them.
TEST(RunFiles, ANameIsTheFirstFilesOfTheRunThatTakesIt) {
    const std::string kowalski = "E:\\EDEKLAR\\2022\\" + rt::fromBackquote("L`ukasz_Kowalski_75031401078_PIT-11.xml");
    const std::string employer = "E:\\EDEKLAR\\2022\\FIRMAPIT-4R.xml";
    document::takeNameInRun(employer);
    EXPECT_EQ(document::nameTakenInRun(employer, "e-deklaracja`"), std::nullopt);
    RunFiles run;
    {
        RunFiles::Owner his([] { return std::string("1 Kowalski L`ukasz"); });
        document::takeNameInRun(kowalski);
    }
    document::takeNameInRun(employer);
    {
        RunFiles::Owner other([] { return std::string("3 Kowalski L`ukasz"); });
        document::takeNameInRun(rt::upper852(kowalski));
    }
    const std::string his = "plik o tej nazwie jest jux` e-deklaracja` pracownika 1 Kowalski L`ukasz z tego wykonania";
    const struct {
        std::string name;
        std::optional<std::string> why;
    } cases[] = {
        {kowalski, his},
        {rt::upper852(kowalski), his},
        {rt::lower852(kowalski), his},
        {"e:\\edeklar\\2022\\firmapit-4r.xml", "plik o tej nazwie jest jux` e-deklaracja` z tego wykonania"},
        {"E:\\EDEKLAR\\2022\\Kowalski_Jan_75031401078_PIT-11.xml", std::nullopt},
        {"E:\\EDEKLAR\\2021\\FIRMAPIT-4R.xml", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document::nameTakenInRun(c.name, "e-deklaracja`"), c.why);
        {
            RunFiles inner;
            EXPECT_EQ(document::nameTakenInRun(c.name, "e-deklaracja`"), std::nullopt);
        }
    }
}

}  // namespace
