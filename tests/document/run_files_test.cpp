#include "document/run_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using document::FileKind;
using document::RunFiles;

// A run of tens of thousands of files notes each once, in the order written;
// a file taken back or kept moves between the lists as the clerk's run
// decided, and the innermost run is the one noted in.
TEST(RunFiles, NotesEachFileOnceInOrderAndMovesItBetweenWrittenAndKept) {
    RunFiles run;
    for (int i = 0; i < 30000; ++i) document::noteWritten(FileKind::EDeclaration, "E/" + std::to_string(i) + ".xml");
    document::noteWritten(FileKind::EDeclaration, "E/7.xml");
    ASSERT_EQ(run.count(FileKind::EDeclaration), 30000u);
    EXPECT_EQ(run.files(FileKind::EDeclaration)[7], "E/7.xml");
    EXPECT_EQ(run.files(FileKind::EDeclaration).back(), "E/29999.xml");

    document::noteNotWritten(FileKind::EDeclaration, "E/7.xml");
    EXPECT_EQ(run.count(FileKind::EDeclaration), 29999u);
    EXPECT_FALSE(run.wrote("E/7.xml"));
    EXPECT_EQ(run.files(FileKind::EDeclaration)[7], "E/8.xml");
    document::noteNotWritten(FileKind::EDeclaration, "E/7.xml");  // twice: nothing more goes
    EXPECT_EQ(run.count(FileKind::EDeclaration), 29999u);
    // Every other file is still known as written after one went, and the
    // one that went is noted anew, at the end.
    for (int i = 0; i < 30000; ++i)
        ASSERT_EQ(run.wrote("E/" + std::to_string(i) + ".xml"), i != 7) << i;
    document::noteWritten(FileKind::EDeclaration, "E/7.xml");
    EXPECT_EQ(run.count(FileKind::EDeclaration), 30000u);
    EXPECT_EQ(run.files(FileKind::EDeclaration).back(), "E/7.xml");
    document::noteNotWritten(FileKind::EDeclaration, "E/7.xml");

    document::noteKept(FileKind::TextPrint, "W/rozlicz.prn");
    document::noteKept(FileKind::TextPrint, "W/rozlicz.prn");
    EXPECT_EQ(run.keptFiles(FileKind::TextPrint).size(), 1u);
    EXPECT_FALSE(run.wrote("W/rozlicz.prn"));
    document::noteWritten(FileKind::TextPrint, "W/rozlicz.prn");
    EXPECT_TRUE(run.keptFiles(FileKind::TextPrint).empty());
    EXPECT_TRUE(run.wrote("W/rozlicz.prn"));
    EXPECT_TRUE(run.wrote("E/29999.xml"));

    {
        RunFiles inner;
        document::noteWritten(FileKind::OfficialForm, "F/M27-001.pdf");
        EXPECT_EQ(inner.count(FileKind::OfficialForm), 1u);
    }
    EXPECT_EQ(run.count(FileKind::OfficialForm), 0u);
    document::noteWritten(FileKind::OfficialForm, "F/M27-002.pdf");
    EXPECT_EQ(run.count(FileKind::OfficialForm), 1u);
}

}  // namespace
