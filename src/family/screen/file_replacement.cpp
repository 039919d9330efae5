/*
 * Decides whether a file of the run may take its name, and asks the clerk when an earlier file
 * stands in the way. NameCheck::mayTake looks at the run's record, then at the disk, then at the
 * file's time, and only then lets ReplaceAnswers put a question. ReplaceAnswers keeps two answers,
 * each unset until asked: one for another payer's files, one for the rest. Both questions can
 * carry an extra line from a note shared by the whole process, which ReplaceQuestionNote objects
 * swap in and out.
 */
#include "family/screen/file_replacement.h"

#include <vector>

#include "family/screen/family_dialogs.h"
#include "rt/background_writer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace family::screen {

namespace {

// The run's note (ReplaceQuestionNote), stored notation.
std::string& replaceNote() {
    static std::string note;
    return note;
}

// The note in force, as a line of a question's comment, before its
// answers' lines.
void addReplaceNote(std::vector<std::string>& comment) {
    // An empty note adds nothing, so the question shows no blank line.
    if (const std::string note = ReplaceQuestionNote::shown(); !note.empty()) comment.push_back(note);
}

}  // namespace

// The note in force moves into outer_ before the body puts the new line in its place, and the
// destructor moves it back. Notes must therefore end in the reverse order of their start, as local
// objects do; otherwise the line of a finished scope would come back.
ReplaceQuestionNote::ReplaceQuestionNote(std::string storedLine) : outer_(std::move(replaceNote())) {
    replaceNote() = std::move(storedLine);
}
ReplaceQuestionNote::~ReplaceQuestionNote() { replaceNote() = std::move(outer_); }
std::string ReplaceQuestionNote::shown() { return rt::fromBackquote(replaceNote()); }

bool askToReplaceFiles(const ReplacedFiles& kind, const std::string& file) {
    std::vector<std::string> comment{rt::fromBackquote(std::string("W katalogu ") + kind.folder + " jest jux` plik"),
                                     file.substr(0, 60),
                                     rt::fromBackquote(std::string("zapisany przez ") + kind.writer + ".")};
    addReplaceNote(comment);
    comment.push_back(rt::fromBackquote("Tak: zasta`pi go i kolejne takie pliki w tym wykonaniu;"));
    comment.push_back(rt::fromBackquote(std::string("Nie: zostawi je, a tych ") + kind.these + " nie zapisze."));
    return decide(false, rt::fromBackquote(std::string("Czy zasta`pic` istnieja`ce ") + kind.files + " ?"), comment);
}

namespace {

// The question about another payer's file: whose it is, and that "Tak"
// removes it; `onlyOthers` when the run's own files were asked about
// already, so that the answer holds for other payers' files alone.
bool askToReplaceOthersFile(const ReplacedFiles& kind, const std::string& file, const document::FilePayer& payer,
                            bool onlyOthers) {
    std::vector<std::string> comment{rt::fromBackquote(std::string("W katalogu ") + kind.folder + " jest jux` plik"),
                                     file.substr(0, 60),
                                     rt::fromBackquote(std::string("z ") + kind.withOne + " innego pl`atnika, ") +
                                         document::payerIdentifier(payer) + (payer.name.empty() ? "" : ":")};
    if (!payer.name.empty()) comment.push_back(payer.name);
    addReplaceNote(comment);
    comment.push_back(rt::fromBackquote("Tak: usunie go i zapisze w jego miejsce plik tego pl`atnika,"));
    comment.push_back(rt::fromBackquote(onlyOthers
                                            ? "a takx`e zasta`pi kolejne pliki innych pl`atniko`w w tym wykonaniu;"
                                            : "a takx`e zasta`pi kolejne istnieja`ce pliki w tym wykonaniu;"));
    comment.push_back(rt::fromBackquote(std::string("Nie: zostawi je, a tych ") + kind.these + " nie zapisze."));
    return decide(false, rt::fromBackquote(std::string("Czy zasta`pic` ") + kind.one + " innego pl`atnika ?"), comment);
}

}  // namespace

bool ReplaceAnswers::allowed(const ReplacedFiles& kind, const std::string& file,
                             const std::optional<document::FilePayer>& otherPayer) {
    // A kind whose `one` is null has no words for the payer question, so its files go through the
    // general one below.
    if (otherPayer && kind.one) {
        if (others_) return *others_;
        const bool onlyOthers = own_.has_value();
        others_ = askToReplaceOthersFile(kind, file, *otherPayer, onlyOthers);
        // Asked first, this question speaks of all later existing files, so its answer fills own_
        // too: after a first Tak both are true and nothing more is asked. If own_ was already Nie,
        // it stays Nie and only others_ takes the new answer.
        if (!own_) own_ = others_;
        return *others_;
    }
    if (!own_) own_ = askToReplaceFiles(kind, file);
    return *own_;
}

std::optional<std::string> ReplaceAnswers::keptAtClerksWord(const ReplacedFiles& kind, const std::string& file,
                                                            const std::string& hostPath,
                                                            const std::optional<document::FilePayer>& ours) {
    // Only two Tak answers make reading the file needless. After a Nie it is still read, because
    // the reason returned below depends on whose it is.
    if (allReplaced()) return std::nullopt;
    const std::optional<document::FilePayer> there = document::payerOfFile(hostPath);
    // Both payers must be known for the file to count as another's; with either missing, the
    // answer for the run's own files applies.
    const bool another = there && ours && document::anotherPayer(*there, *ours);
    if (allowed(kind, file, another ? there : std::nullopt)) return std::nullopt;
    if (another) return "pozostawiono plik innego pl`atnika, " + document::payerIdentifier(*there);
    if (there) return "pozostawiono plik wczes`niejszego wykonania";
    return "pozostawiono istnieja`cy plik";
}

namespace {

// The kinds of files that take their names through the check: what such
// a file is in the run's record, then the question's words in
// ReplacedFiles' order (files, folder, these, writer, one, withOne).
constexpr const char* kWriter = ReplacedFiles{}.writer;
// `writer` comes before `one` in the aggregate, so it has to be given here, and kWriter repeats
// its default text.
constexpr KindOfFiles kKinds[] = {
    {document::FileKind::EDeclaration,
     "e-deklaracja`",
     {"pliki e-deklaracji", "e-deklaracji", "e-deklaracji", kWriter, "e-deklaracje`", "e-deklaracja`"}},
    {document::FileKind::PdfCopy,
     "kopia` formularza",
     {"kopie PDF formularzy", "kopii PDF", "kopii", kWriter, "kopie` formularza", "kopia` formularza"}},
};

const KindOfFiles& kindOfFiles(document::FileKind kind) {
    for (const KindOfFiles& k : kKinds)
        if (k.kind == kind) return k;
    // A kind without a row in kKinds cannot have a NameCheck: the constructor passes this error
    // on.
    throw rt::Error("no name check for this kind of file");
}

}  // namespace

// The reference stays valid because the table is static. One object has to serve the whole run:
// began_ is read as it is constructed, and answers_ carries the clerk's word from file to file.
NameCheck::NameCheck(document::FileKind kind) : files_(kindOfFiles(kind)) {}

rt::Result<rt::TargetCondition> NameCheck::mayTake(std::string_view dosPath, const std::string& hostPath,
                                                   std::string_view shownName, const RunPayer& ours) {
    using Placed = rt::Result<rt::TargetCondition>;
    if (std::optional<std::string> taken = document::nameTakenInRun(dosPath, files_.storedWhat))
        return Placed::fail(std::move(*taken));
    if (hostPath.empty()) return rt::TargetCondition::absent();
    const bool pending = rt::backgroundWritePending(hostPath);
    if (!pending && !rt::pathStands(hostPath)) return rt::TargetCondition::absent();
    // The state is taken before the clerk is asked. Taken afterwards, it would cover a file that
    // appeared while the question stood open, about which he said nothing.
    const rt::TargetCondition seen = pending ? rt::TargetCondition{} : rt::TargetCondition::now(hostPath);
    // Equality counts as made since the start: with began_ at 5000, a file stamped 5000 stays
    // without a question, while one stamped 4999 goes on to the clerk.
    if (seen.kind == rt::TargetCondition::Kind::Same && seen.seen.modifiedNs >= began_) {
        const std::string& why = rt::targetChangedReason();
        document::noteNotWritten(files_.kind, hostPath, why);
        return Placed::fail(rt::toBackquote(why));
    }
    if (std::optional<std::string> kept =
            answers_.keptAtClerksWord(files_.named, std::string(shownName), hostPath, ours())) {
        document::noteKept(files_.kind, hostPath);
        return Placed::fail(std::move(*kept));
    }
    return seen;
}

}  // namespace family::screen
