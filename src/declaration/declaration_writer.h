#pragma once
// EDEKL: one electronic declaration of a form run, from the open tree to
// the file under its long name in the year directory.

#include <string>
#include <string_view>

#include "declaration/dispatch_table.h"
#include "family/screen/file_replacement.h"

namespace declaration {

// EDEKL of a form run: opens a tree, lets the builder of the edition the
// form registered (dispatch_table.h) fill it from the run's `dane`, and
// writes it through the edition's template once, under its long name in
// the year directory.
// - True when the file is written.  In a run (WriterRun) that puts its
//   files on disk together (rt::SyncBatch), and with `mayHandOver`, true
//   when its bytes are made and handed to the writer's threads
//   (rt::writeFileInBackground): a file they cannot write is told by the
//   next declaration of the run or at the run's end, and leaves no file.
// - A failed write is told with the file's name and why, and noted in the
//   run's record (document::RunFiles) as not written.
// - A file of an edition with no official schema is noted as one only to
//   be read (FileKind::EDeclarationForViewing); before the first of them
//   in a run the clerk is told that it cannot be filed electronically.
// - The file takes its name as family::screen::NameCheck allows: a name a
//   declaration of this run took is that one's (two MAIN records of one
//   person, one PESEL in two plants, name one file), and the later one is
//   not written, asks nothing, and declarationNotWrittenWhy names the
//   employee whose file it is; one already there (an earlier run's,
//   another edition's, another payer's, with its Podmiot1 naming another
//   NIP) is replaced only at the clerk's word, asked once a run and again
//   at the first of another payer (family::screen::ReplaceAnswers).
bool writeDeclarationFile(const DeclarationEdition& edition, bool mayHandOver = true);

// EDEKL(cTyp, NrWzoru) by name: the edition its form registered under the
// type's text and the number, written without handing it over.  A pair
// that no form registered gives false with no directory, no file and no
// message.
bool writeDeclarationFileOfType(std::string_view formType, double edition);

// Whose declaration the writer's builder is making now, for the builder's
// messages: "E-deklaracja PIT-11: Kowalski Jan" (the surname and first
// name of cells 18 and 19, a character no screen shows as "?"), or
// "E-deklaracja PIT-4R" for an employer's declaration; empty while no
// builder runs under the writer.
const std::string& declarationSubject();

// The builder refuses the declaration it is making, and its message has
// told the clerk why (stored notation): kept, the first of a call, for
// the run's report.  Outside a builder run by the writer, nothing.
void refuseDeclaration(std::string_view storedWhy);
// Why the last call of writeDeclarationFile wrote no file, in few words (stored
// notation): the builder's refusal, a directory or template that could
// not be had, the file there kept at the clerk's word, the name taken by
// another declaration of the run, or the system's reason for a file not
// written at once.  Empty when the call wrote or handed over its file,
// found no builder, or its builder refused without a reason given.
const std::string& declarationNotWrittenWhy();

// Waits for the declarations handed to the writer's threads and tells
// those that could not be written; the run's record (document::RunFiles)
// then counts the others as written, and these not: a run calls it before
// it tells the clerk what it wrote.
void tellUnwrittenDeclarations();

// What the writer asks and tells once per form run: a run keeps one for
// its time; the innermost one counts.  Without one every declaration asks
// and tells for itself.  The outermost one, ending, waits for the
// declarations handed over and tells those that could not be written.
class WriterRun {
public:
    WriterRun();
    ~WriterRun();
    WriterRun(const WriterRun&) = delete;
    WriterRun& operator=(const WriterRun&) = delete;

    static WriterRun* current();

    // The check of each declaration's name: the clerk's answers about the
    // files there, and when the run began.
    family::screen::NameCheck names;
    bool placeholderTold = false;

    // The year directory of the last declaration, as checked while the
    // listings (rt::CachedListings) of that number were cached: the root
    // directory setting and the year it was made from, its DOS path and
    // its host path.
    struct YearDirectory {
        unsigned long listingsRun = 0;
        std::string root, year, dos, host;
    };
    YearDirectory yearDirectory;

private:
    WriterRun* outer_;
    int unwinding_;  // exceptions in flight when the run began
};

}  // namespace declaration
