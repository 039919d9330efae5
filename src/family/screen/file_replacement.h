#pragma once
// A run's files that would take the place of files already in their
// folder: the clerk's question whether to replace them, his answers for
// the rest of the run, and the one check every such file passes before it
// takes its name ("may this file take this name?").  The e-declarations
// (declaration_writer.h) and the PDF copies of the forms (pdf_copies.h)
// both ask it, so that the two keep one rule: a file of the run never
// takes another's place unasked, neither one of its own run's, nor an
// earlier run's, nor one another run writes beside it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/file_payer.h"
#include "document/run_files.h"
#include "rt/atomic_file.h"
#include "rt/status.h"

namespace family::screen {

// How the questions name such files, in the stored notation.  For the
// e-declarations: `files` "pliki e-deklaracji", `folder` "e-deklaracji",
// `these` "e-deklaracji", which make the question "Czy zasta`pic`
// istnieja`ce pliki e-deklaracji ?", "W katalogu e-deklaracji jest jux`
// plik" and "... a tych e-deklaracji nie zapisze.".
struct ReplacedFiles {
    const char* files;
    const char* folder;
    const char* these;
    // Who may have written the file there ("zapisany przez ...").
    const char* writer = "inny wzo`r lub wczes`niejsze wykonanie";
    // One such file of another payer, as the question about it names it
    // ("Czy zasta`pic` e-deklaracje` innego pl`atnika ?", "z e-deklaracja`
    // innego pl`atnika"); null where the files name no payer.
    const char* one = nullptr;
    const char* withOne = nullptr;
};

// The question a run asks once, before the first file it would write in
// place of one an earlier run or another edition left there (`file`, its
// name).  Tak replaces it and every later such file of the run; Nie, and
// Esc, keep them.
bool askToReplaceFiles(const ReplacedFiles& kind, const std::string& file);

// A line the questions about files to replace add to what they say while
// it lives (stored notation): what the run's files hold that the clerk
// may not take them for, such as a declaration of some employees only
// ("Deklaracja obejmuje wybranych pracowniko`w: 1 z 30.").  The line of
// an outer one is in force again after it.
class ReplaceQuestionNote {
public:
    explicit ReplaceQuestionNote(std::string storedLine);
    ~ReplaceQuestionNote();
    ReplaceQuestionNote(const ReplaceQuestionNote&) = delete;
    ReplaceQuestionNote& operator=(const ReplaceQuestionNote&) = delete;
    // The line in force, in display form; empty when there is none.
    static std::string shown();

private:
    std::string outer_;
};

// What a run's clerk said of the files already there that it would
// replace.  He is asked at the first of them, and asked again at the
// first that is another payer's (one person employed by two enterprises
// has one file name in a folder both use) when the question so far spoke
// only of the run's payer's own files; not after that.  The question
// about another payer's file names him and says that "Tak" removes his
// file; its answer holds for every later file of the run that no question
// before it answered.
class ReplaceAnswers {
public:
    // Whether the file already at `hostPath` (named `file`) stays at the
    // clerk's word: nothing when it may be replaced, otherwise why it
    // stays, for the run's window (stored notation):
    // - another payer's: "pozostawiono plik innego pl`atnika, NIP ...";
    // - the run's payer's own (an earlier run's);
    // - a file that names no payer: only that it was kept.
    // Whose the file is, is read from it (document::payerOfFile) only
    // while an answer is still to be had; `ours` is the run's payer.
    std::optional<std::string> keptAtClerksWord(const ReplacedFiles& kind, const std::string& file,
                                                const std::string& hostPath,
                                                const std::optional<document::FilePayer>& ours);

private:
    // Whether the file may be replaced; `otherPayer`, when it is another
    // payer's, the payer the file names.
    bool allowed(const ReplacedFiles& kind, const std::string& file,
                 const std::optional<document::FilePayer>& otherPayer);
    // Every file there is to be replaced, whoever's it is: the clerk said
    // "Tak" of both kinds, and no file needs to be read for its payer.
    bool allReplaced() const { return own_.value_or(false) && others_.value_or(false); }

    std::optional<bool> own_, others_;
};

// What the files of one kind are, to the run's record and to the clerk.
struct KindOfFiles {
    document::FileKind kind;  // as the run's record notes them
    // What such a file is, for the reason a name taken in the run gives
    // (stored notation, document::nameTakenInRun): "e-deklaracja`".
    const char* storedWhat;
    ReplacedFiles named;  // how the questions name them
};

// The run's payer, asked for only when a file stands in the way.
using RunPayer = std::function<std::optional<document::FilePayer>()>;

// What a run keeps to answer the check for its files of one kind: the
// clerk's answers, and when the run began (a file there made since is
// another run's, at work beside this one, and no answer of this run's
// clerk is about it).
class NameCheck {
public:
    // For the files of `kind`: the e-declarations (FileKind::EDeclaration,
    // whichever their schema) or the PDF copies of the forms.
    explicit NameCheck(document::FileKind kind);

    // May the file named `dosPath` in the run's record (a DOS path, told
    // apart from another as DOS tells files apart) take its name?
    // `hostPath` is where it goes (empty where the DOS path maps nowhere:
    // the writer then tells why it is not written), `shownName` its name
    // as the question shows it.  The steps, in order:
    // - a name another file of this run took is that one's: not written,
    //   and the question about earlier runs' files is not its to ask;
    // - a file that stands there is seen as it is now; one of the run's
    //   own handed to the writer's threads and not yet written is the
    //   run's to replace, whatever stands there when it is written;
    // - one made since the run began stays, noted in the run's record as
    //   not written (rt::targetChangedReason);
    // - any other is replaced only at the clerk's word (ReplaceAnswers),
    //   and one he keeps is noted as kept.
    // The result: what the file may replace as it takes its name (nothing,
    // or the very file seen), so that one another run puts there meanwhile
    // stays; or why it is not written (stored notation), for the caller's
    // report.  The caller takes the name (document::takeNameInRun) when
    // it writes the file or hands it over.
    rt::Result<rt::TargetCondition> mayTake(std::string_view dosPath, const std::string& hostPath,
                                            std::string_view shownName, const RunPayer& ours);

private:
    const KindOfFiles& files_;
    ReplaceAnswers answers_;
    const int64_t began_ = rt::fileClockNow();
};

}  // namespace family::screen
