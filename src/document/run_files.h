#pragma once
// What one form run wrote, by kind of file: the official forms and their
// PDF copies, the text prints, the e-declarations and a proof's export,
// each where the output layer put it; the files it left as they were because the clerk
// chose to keep them; and the files it could not write, each with why and
// whose it was.  The run's end tells the clerk from it how many of each
// were written and where, and whom a file failed.
//
// A file counts as written only once it is whole under its name.  One
// handed to a writer of its own (a form drawn on another core, a
// declaration handed to the writer's threads) is handed over first, and
// written or not written when the run takes it back; every note of a file
// is made on the run's thread.
//
// A run keeps one for its time (the innermost counts); the writers note
// their files in the current one as they write them.  Without a run
// nothing is noted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/place_index.h"

namespace document {

// EDeclarationForViewing: an e-declaration of an edition with no official
// schema, written to be read and never filed: counted apart.
// ClientZoneExport: a proof's file for the client zone ("PIT4.ini"), which
// another program reads; beside its PDF copy, as the run's end names them.
enum class FileKind { OfficialForm, PdfCopy, ClientZoneExport, TextPrint, EDeclaration, EDeclarationForViewing };
inline constexpr size_t kFileKinds = 6;

class RunFiles {
public:
    RunFiles();
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    static RunFiles* current();

    // A file given to a writer that has not finished it yet: not counted
    // until it is written.
    void handedOver(FileKind kind, std::string_view file);
    // A file whole under its name (a second write of the same file counts
    // once).
    void written(FileKind kind, std::string_view file);
    // Every file of `kind` handed over and not found not written: their
    // writers are done (the caller waited for them and took their
    // failures first).
    void handedOverWritten(FileKind kind);
    // A file that was not written (handed over, or noted already, or
    // never), and why in few words (852).  A text print takes the owners
    // of its pages (printedPage).
    void notWritten(FileKind kind, std::string_view file, std::string_view why);
    // A file already there that the run left as it was, at the clerk's word.
    void kept(FileKind kind, std::string_view file);
    // At the run's end, once every writer is done: a file counted as
    // written that no longer stands as the run put it there (another run
    // writing the same folder replaced it since, at its clerk's word:
    // rt::standsAsWritten) is not counted, and is named as its owner's
    // file not written, with why.
    void confirmOnDisk();
    // A text print written for a printer that there was none to take: it
    // is only in its file (until the same file is written again).
    void notPrinted(std::string_view file);

    // Whose files the run notes while it lives: the employee whose forms
    // are being made.  His name is asked for (`name`) only when a file of
    // his is first noted; the forms layer names him.
    class Owner {
    public:
        explicit Owner(std::function<std::string()> name);
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        RunFiles* run_;
        std::function<std::string()> name_;
        std::function<std::string()>* outerName_ = nullptr;
        uint32_t outerOwner_ = 0;
    };
    // A page of the text print open now was printed for the current
    // owner: he is without his print when it cannot be written.
    void printedPage();
    // The current owner's name as the run names him (asked for now when no
    // file of his was noted yet): what the run notes of him besides his
    // files takes the name made once for all; null without an owner.
    // Read at once: the next owner named may move it.
    const std::string* ownerName();

    // A file not written: its kind, its name as written, whose it was
    // (empty: the run's own), and why (852).
    struct Failure {
        FileKind kind;
        std::string file;
        std::string owner;
        std::string why;
    };
    const std::vector<Failure>& failures() const { return failures_; }

    // The files written, by their names as written (the paths' own text),
    // in the order they were noted.
    std::vector<std::string> files(FileKind kind) const;
    std::vector<std::string> keptFiles(FileKind kind) const;
    // The text prints written and only in their files (notPrinted), in the
    // order they were noted.
    std::vector<std::string> notPrintedFiles() const;
    size_t keptCount(FileKind kind) const { return kept_[index(kind)].written(); }
    size_t count(FileKind kind) const { return written_[index(kind)].written(); }
    // How many were handed over or written, whatever became of them since:
    // what the run had printed at a moment does not hang on how soon a
    // writer failed.
    size_t noted(FileKind kind) const { return written_[index(kind)].names().size(); }
    // Whether the run wrote this file or handed it over (of any kind).
    bool wrote(std::string_view file) const;

    // A name belongs to the first file of the run that takes it: a file of
    // the run never takes the place of another of the run's, which the
    // clerk would then miss without a word (two MAIN records of one
    // person, one file named after him).  Names are DOS paths, told apart
    // as DOS tells files apart (whatever the case of their letters).
    // nameHolder: the owner of the file that took `dosPath` (his name as
    // the run names him, empty for a file of the run's own), or nothing
    // when no file of the run took it.  takeName: the name is the current
    // owner's file's; one taken already stays the first's.
    std::optional<std::string> nameHolder(std::string_view dosPath) const;
    void takeName(std::string_view dosPath);

    // The clerk's answer to replacing text prints already there: asked
    // once a run, before the first such print.
    std::optional<bool> printReplace;

    // The run was stopped before its end, by the clerk or by an error: a
    // text print closed from now on is not the whole print and is not
    // written (the file there stays as it was).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

private:
    static size_t index(FileKind kind) { return static_cast<size_t>(kind); }
    // The current owner's number in owners_ plus one (his name asked for
    // now when needed); 0 when the files have no owner.
    uint32_t ownerNow();

    enum class State : uint8_t { Pending, Written, Failed };
    // One kind's files in the order they came in, for the run's end, each
    // with its state and owner, and beside them the places of the names,
    // which answer "already noted?" for a run of tens of thousands of
    // files without walking the list.  A file costs the run its name's
    // text, a few bytes and a slot in the index: the run's own thread
    // notes every declaration it hands over.  A file not written stays in
    // the list, out of the count; noted again, it comes anew at the end.
    class List {
    public:
        // The live entry of `name` (its place plus one), made when none
        // (with the owner given); the state stays as it was for one made
        // before.
        uint32_t note(std::string_view name, uint32_t owner, bool& made);
        // The live entry of `name`, 0 when none.
        uint32_t find(std::string_view name) const { return find(name, rt::PlaceIndex::hashOf(name)); }
        void set(uint32_t at, State state);
        uint32_t owner(uint32_t at) const { return owners_[at - 1]; }
        void writePending();  // every pending entry written
        // The entries written (their places plus one), in the order they came in.
        std::vector<uint32_t> writtenPlaces() const;
        const std::string& name(uint32_t at) const { return names_[at - 1]; }
        // The names of the entries written, in the order they came in.
        std::vector<std::string> writtenNames() const;
        const std::vector<std::string>& names() const { return names_; }
        size_t written() const { return written_; }

    private:
        uint32_t find(std::string_view name, uint32_t hash) const;

        std::vector<std::string> names_;
        std::vector<State> states_;
        std::vector<uint32_t> owners_;
        size_t written_ = 0, pending_ = 0;
        rt::PlaceIndex index_;
    };
    // Noted as written (or handed over): the entry, made when needed.
    void note(FileKind kind, std::string_view file, State state);

    std::array<List, kFileKinds> written_, kept_;
    // The names taken (takeName) in capitals, and the owner of each, found
    // through the index as the files' names are.
    std::vector<std::string> takenNames_;
    std::vector<uint32_t> takenOwners_;
    rt::PlaceIndex takenIndex_;
    uint32_t takenPlace(std::string_view upperName, uint32_t hash) const;  // 0: not taken
    std::vector<Failure> failures_;
    std::vector<std::string> notPrinted_;
    std::vector<std::string> owners_;
    std::function<std::string()>* ownerName_ = nullptr;
    uint32_t owner_ = 0;                 // of the current Owner, once asked
    std::vector<uint32_t> printOwners_;  // of the pages of the print open now
    bool stopped_ = false;
    RunFiles* outer_;
};

// The same notes for the current run, when there is one.
// A file is named by its path's text as written (`path.native()`).
void noteHandedOver(FileKind kind, std::string_view file);
void noteWritten(FileKind kind, std::string_view file);
void noteNotWritten(FileKind kind, std::string_view file, std::string_view why);
void noteKept(FileKind kind, std::string_view file);
void noteNotPrinted(std::string_view file);
void notePrintedPage();

// Why a file named `dosPath` is not written when another file of the
// current run took that name (RunFiles::nameHolder), in few words
// (stored notation), `storedWhat` saying what that file is ("kopia`
// formularza"): "plik o tej nazwie jest jux` <what> pracownika <who> z
// tego wykonania".  Nothing when the name is free, or there is no run.
std::optional<std::string> nameTakenInRun(std::string_view dosPath, std::string_view storedWhat);
// The name is the current owner's file's in the current run
// (RunFiles::takeName).
void takeNameInRun(std::string_view dosPath);

}  // namespace document
