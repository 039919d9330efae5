#pragma once
// The family's message and question boxes as typed C++ calls, for the rest
// of the screen side (the by-name calls are thin readers over these).
// Texts are in display form.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "document/file_payer.h"
#include "rt/value.h"

namespace family::screen {

// A message box that waits for a key; row/col 0 centre it.
void message(const std::vector<std::string>& lines, bool list, int row, int col, int set = 38);
void message(const std::string& displayText, int set = 38);

// KOM3: a stored text as a one-line message, a list of stored texts as a
// framed list; row and col 0 give the default place.
void storedMessage(const rt::Value& stored, int row = 0, int col = 0);
// A list of stored texts for storedMessage and the questions' comments.
rt::Value lines(std::initializer_list<std::string> storedLines);

// Yes or no; Esc answers no (the last key tells it apart).
bool decide(bool yes, const std::string& question, const std::vector<std::string>& comment = {},
            bool commentIsList = true);

// The question a run asks once, before the first file it would write in
// place of one an earlier run or another edition left there: `file` (its
// name), and what the files are, in the stored notation (`files` "pliki
// e-deklaracji", `folder` "e-deklaracji", `these` "e-deklaracji": the
// question "Czy zasta`pic` istnieja`ce pliki e-deklaracji ?", "W katalogu
// e-deklaracji jest jux` plik", "... a tych e-deklaracji nie zapisze.").
// Tak replaces it and every later such file of the run; No, Esc too, keeps
// them.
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
// replace: asked at the first of them, and asked again at the first that is
// another payer's declaration (one person employed by two enterprises has
// one file name in a folder both use) when the question so far spoke only
// of the run's payer's own files; not after that.  The question about
// another payer's file names him and says that "Tak" removes his file; its
// answer holds for every later file of the run that no question before it
// answered.
class ReplaceAnswers {
public:
    // Whether the file already at `hostPath` (named `file`) stays at the
    // clerk's word: nothing when it may be replaced, otherwise why it
    // stays, for the run's window (stored notation): another payer's
    // ("pozostawiono plik innego pl`atnika, NIP ..."), the run's payer's
    // own (an earlier run's), or, when the file names no payer, only that
    // it was kept.  Whose the file is, is read from it (document::payerOfFile)
    // only while an answer is still to be had; `ours` is the run's payer.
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

// One of the options; 0 on Esc (1 when escGivesFirst).
int choose(const std::string& question, const std::vector<std::string>& options, int start = 1,
           bool escGivesFirst = false, const std::vector<std::string>& comment = {}, bool commentIsList = true);

// Shows the messages of failed table opens (the family's message hook) and
// the table engine's warnings about damaged but usable files in message
// boxes, long lines wrapped.  Installed once at the program's start.
void installMessageHooks();

// E_INKEY: takes a waiting key without waiting (0 for none, which also
// clears the last key, so that an Esc answered long before is not read as
// a fresh stop request).
int takeWaitingKey();

// The stop check of long walks: a waiting Esc asks whether to stop.
bool stopRequested(const std::string& storedQuestion = {});

}  // namespace family::screen
