#include "declaration/declaration_writer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "declaration/declaration_file_names.h"
#include "declaration/declaration_tree.h"
#include "declaration/dispatch_table.h"
#include "declaration/service_helpers.h"
#include "document/file_payer.h"
#include "document/run_files.h"
#include "family/layout_names.h"
#include "family/screen/family_dialogs.h"
#include "family/text_helpers.h"
#include "rt/atomic_file.h"
#include "rt/background_writer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/sync_batch.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace declaration {

namespace {

// The tree is released on every way out once it was opened, also when a
// builder throws.
class OpenTree {
public:
    ~OpenTree() {
        if (open_) declaration::releaseDeclarationTree();
    }
    bool open() { return open_ = declaration::beginDeclarationTree(30); }

private:
    bool open_ = false;
};

WriterRun* g_writerRun = nullptr;

std::string& subjectRef() {
    static std::string subject;
    return subject;
}

// Why the last declaration wrote no file (stored notation).
std::string& notWrittenWhyRef() {
    static std::string why;
    return why;
}

// A declaration that wrote no file: false, with why.
bool notWritten(std::string why) {
    std::string& kept = notWrittenWhyRef();
    if (kept.empty()) kept = std::move(why);
    return false;
}

// The kind of file a declaration of the template is.
document::FileKind kindOf(bool placeholder) {
    return placeholder ? document::FileKind::EDeclarationForViewing : document::FileKind::EDeclaration;
}

// The subject of the declaration being built, for as long as its builder
// runs.
class BuildingSubject {
public:
    BuildingSubject(const std::string& type, const DeclarationIdentity& who) {
        std::string s = "E-deklaracja " + type;
        if (who.person) s += ": " + rt::trim(who.person->surname) + " " + rt::trim(who.person->firstName);
        // A control character in a name would move the message's text.
        for (char& c : s)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        subjectRef() = std::move(s);
    }
    ~BuildingSubject() { subjectRef().clear(); }
    BuildingSubject(const BuildingSubject&) = delete;
    BuildingSubject& operator=(const BuildingSubject&) = delete;
};

// The identification the file's long name carries: the PESEL, or the
// foreign number where the edition names it, else the NIP's digits.
std::string identifierInName(const DeclarationIdentity::Person& p, ForeignNumberInName foreign) {
    std::string identifier = p.pesel;
    if (foreign == ForeignNumberInName::BeforePesel && !rt::isBlank(p.foreignNumber)) identifier = p.foreignNumber;
    identifier = nameIdentifier(identifier, p.nip);
    if (foreign == ForeignNumberInName::WhenNoOther && rt::isBlank(identifier)) identifier = rt::trim(p.foreignNumber);
    return identifier;
}

// The clerk's answer to replacing the declaration already there at
// `target`, asked as WriterRun says; nothing when it may be replaced,
// otherwise why it stays (stored notation).  The run's own payer is read
// from the tree just built.
std::optional<std::string> keptAtClerksWord(WriterRun& run, const std::string& target, const std::string& longName) {
    std::optional<document::FilePayer> ours;
    if (const document::XmlTree* tree = openXmlTree()) ours = document::treeDeclarationPayer(tree->top());
    static constexpr family::screen::ReplacedFiles kDeclarations{
        .files = "pliki e-deklaracji",
        .folder = "e-deklaracji",
        .these = "e-deklaracji",
        .one = "e-deklaracje`",
        .withOne = "e-deklaracja`",
    };
    return run.replace.keptAtClerksWord(kDeclarations, longName, target, ours);
}

// Once per run, before the first file whose namespace is a placeholder.
void tellPlaceholder(WriterRun& run, const std::string& type, int edition) {
    if (run.placeholderTold) return;
    run.placeholderTold = true;
    // The edition named as the menu and the other messages name it.
    family::screen::storedMessage(
        family::screen::lines({"E-deklaracja: " + family::editionName(type, edition),
                               "Tego pliku nie mox`na zl`ox`yc` elektronicznie: dla tego wzoru nie ma",
                               "oficjalnego schematu e-deklaracji i urza`d skarbowy go nie przyjmie.",
                               "Plik zostanie zapisany tylko do wgla`du."}),
        0, 0);
}

// A declaration that could not be written: its file's name and why, in
// the system's words (rt::failureReason).
void tellFailedWrite(const std::string& type, const std::string& longName, const std::string& reason) {
    family::screen::storedMessage(
        family::screen::lines({"E-deklaracja: " + type + ", bl`a`d zapisu pliku:", longName, rt::toBackquote(reason)}),
        0, 0);
}

// A declaration whose document could not be made from its tree: the
// template's name, the file's and why.
void tellNotMade(const std::string& templateName, const std::string& longName, const rt::Status& why) {
    family::screen::storedMessage(family::screen::lines({"Bl`a`d w utworzonym pliku XML dla wzorca: " + templateName,
                                                         longName, rt::toBackquote(why.message())}),
                                  0, 0);
}

// The declarations the writer's threads could not write (or make), told
// in the order they were handed over; the tag holds the type, the long
// name, the template's name and, for a file only to be read, "-", a line
// each.
void tellFailedWrites() {
    for (const rt::BackgroundWriteFailure& f : rt::takeBackgroundWriteFailures()) {
        std::string parts[4];
        size_t from = 0;
        for (std::string& part : parts) {
            if (from > f.tag.size()) break;
            const size_t cut = std::min(f.tag.find('\n', from), f.tag.size());
            part = f.tag.substr(from, cut - from);
            from = cut + 1;
        }
        // Handed over, and not written: the run's record says why.  One
        // another run wrote meanwhile stays, named at the run's end only.
        const std::string why = f.made ? rt::failureReason(f.status)
                                       : rt::fromBackquote("bl`a`d w utworzonym pliku XML dla wzorca ") + parts[2];
        document::noteNotWritten(kindOf(parts[3] == "-"), f.target.native(), why);
        if (!f.made) tellNotMade(parts[2], parts[1], f.status);
        else if (!rt::targetChanged(f.status)) tellFailedWrite(parts[0], parts[1], why);
    }
}

// Every declaration handed over is written or told not written: the ones
// not told are written.
void handedOverWritten() {
    if (document::RunFiles* run = document::RunFiles::current()) {
        run->handedOverWritten(document::FileKind::EDeclaration);
        run->handedOverWritten(document::FileKind::EDeclarationForViewing);
    }
}

}  // namespace

WriterRun::WriterRun() : began(rt::fileClockNow()), outer_(g_writerRun), unwinding_(std::uncaught_exceptions()) {
    g_writerRun = this;
}

WriterRun::~WriterRun() {
    g_writerRun = outer_;
    if (outer_) return;  // the outer run tells what is left
    // Every declaration handed over is written (or failed) when the run
    // ends; what failed is told here at the latest.
    rt::waitForBackgroundWrites();
    if (std::uncaught_exceptions() > unwinding_) {
        // No screen while the run is being left by an error: the log.
        for (const rt::BackgroundWriteFailure& f : rt::takeBackgroundWriteFailures())
            std::fprintf(stderr, "%s: %s\n", f.target.string().c_str(), f.status.message().c_str());
        return;
    }
    try {
        tellFailedWrites();
        handedOverWritten();
    } catch (...) {
        // A message that cannot be shown (the keys of a script run out)
        // must not end the program from a destructor.
    }
}

WriterRun* WriterRun::current() { return g_writerRun; }

const std::string& declarationSubject() { return subjectRef(); }

void refuseDeclaration(std::string_view storedWhy) {
    if (!subjectRef().empty()) notWritten(std::string(storedWhy));
}

const std::string& declarationNotWrittenWhy() { return notWrittenWhyRef(); }

void tellUnwrittenDeclarations() {
    rt::waitForBackgroundWrites();
    tellFailedWrites();
    handedOverWritten();
}

bool writeDeclarationFileOfType(std::string_view formType, double edition) {
    // A pair without an electronic declaration (no form registered one)
    // leaves no trace: no directory is made first.
    if (const DeclarationEdition* row = registeredDeclaration(formType, edition))
        return writeDeclarationFile(*row, false);
    notWrittenWhyRef().clear();
    return false;
}

bool writeDeclarationFile(const DeclarationEdition& row, bool mayHandOver) {
    notWrittenWhyRef().clear();
    if (!row.build) return false;
    WriterRun* kept = WriterRun::current();

    const std::string type(row.form->type);
    static const rt::VarRef edkat("pl_edkat");
    std::string root = edkat.text();
    // Whether the root is still what it was (a builder may set it).
    auto sameRoot = [&] {
        const rt::Value* now = edkat.find();
        return now && now->isText() ? now->asText() == root : root.empty();
    };
    // The directories a run writes into were checked (and made) for its
    // first declaration; while the listings are cached a directory seen
    // stands, so the checks would only convert the same paths again.
    const unsigned long listingsRun = rt::cachedListingsRun();
    WriterRun::YearDirectory* known =
        kept && listingsRun != 0 && kept->yearDirectory.listingsRun == listingsRun && kept->yearDirectory.root == root
            ? &kept->yearDirectory
            : nullptr;
    if (!known && !family::ensureDirectory(root)) {
        family::screen::storedMessage(
            family::screen::lines({"E-deklaracja: " + type, "Brak lub bl`a`d tworzenia katalogu docelowego!"}), 0, 0);
        return notWritten("brak lub bl`a`d tworzenia katalogu docelowego " + rt::trim(root));
    }
    OpenTree tree;
    if (!tree.open()) {
        family::screen::storedMessage(
            family::screen::lines({"Bl`a`d otwarcia bazy tymczasowej dla E-deklaracji: " + type + "!",
                                   "Biex`a`ca operacja nie jest mox`liwa!"}),
            0, 0);
        return notWritten("bl`a`d otwarcia bazy tymczasowej");
    }

    // The builder does not change the cells: whose declaration it is stands
    // for its messages and for the file's name.
    const DeclarationIdentity who = row.identity ? row.identity() : DeclarationIdentity{};
    bool built = false;
    {
        BuildingSubject subject(type, who);
        built = row.build(type);
    }
    if (!built) return false;

    const std::string& year = who.year;
    std::string_view surname = "Nazwisko", firstName = "Imie";
    std::string identifier = "PESEL";
    if (who.person) {
        surname = who.person->surname;
        firstName = who.person->firstName;
        identifier = identifierInName(*who.person, row.foreignNumber);
    }

    // The year directory's DOS and host paths: the run's kept ones (not
    // copied) or made here.
    std::string madeDir, madeHost;
    const std::string* yearDirOf = &madeDir;
    const std::string* yearHostOf = &madeHost;
    if (known && known->year == year && sameRoot()) {
        yearDirOf = &known->dos;
        yearHostOf = &known->host;
    } else {
        if (!family::ensureDirectory(root) || !makeYearDirectory(val(year), madeDir))
            return notWritten("bl`a`d tworzenia katalogu " + (madeDir.empty() ? rt::trim(root) : madeDir));
        if (kept && listingsRun != 0 && sameRoot()) {
            madeHost = rt::Path::toHost(madeDir);
            kept->yearDirectory = {listingsRun, root, year, madeDir, madeHost};
        }
    }
    const std::string& yearDir = *yearDirOf;
    const std::string& yearHost = *yearHostOf;

    // Written once, under its long name: the temporary file goes into the
    // year's directory and is renamed to that name when it is whole.
    const std::string longName = longFileName(*row.form, surname, firstName, identifier, ".xml");
    WriterRun own;  // stands for the run when the caller keeps none
    WriterRun& run = kept ? *kept : own;
    // In a run whose files are put on disk together at its end, the file
    // is handed to the writer's threads and the run goes on; what they
    // could not write is told by the end of the run.
    const bool handOver = mayHandOver && kept && rt::SyncBatch::active();
    if (handOver) tellFailedWrites();
    const std::string target =
        yearHost.empty() ? rt::Path::toHost(yearDir + longName) : rt::Path::toHostIn(yearDir, yearHost, longName);
    // A name another declaration of this run took is that one's: it is
    // not replaced, and the question about the files of earlier runs is
    // not its to ask.
    const std::string dosTarget = yearDir + longName;
    if (std::optional<std::string> taken = document::nameTakenInRun(dosTarget, "e-deklaracja`"))
        return notWritten(*taken);
    // One handed over and not yet written stands there already; the year
    // directory's listing, kept for the run, answers for the rest.  The
    // file goes in only where it takes the place of what was there when
    // it was looked at: nothing, or the very file the clerk's answer was
    // about.  One another run (of this enterprise or another writing the
    // same folder) put there since stays, and is named at the run's end.
    rt::TargetCondition condition = rt::TargetCondition::absent();
    const bool pending = rt::backgroundWritePending(target);
    if (pending || rt::pathStands(target)) {
        // The run's own file, not yet written, is not another's to keep.
        condition = pending ? rt::TargetCondition{} : rt::TargetCondition::now(target);
        if (condition.kind == rt::TargetCondition::Kind::Same && condition.seen.modifiedNs >= run.began) {
            const std::string& why = rt::targetChangedReason();
            document::noteNotWritten(document::FileKind::EDeclaration, target, why);
            return notWritten(rt::toBackquote(why));
        }
        if (std::optional<std::string> kept = keptAtClerksWord(run, target, longName)) {
            document::noteKept(document::FileKind::EDeclaration, target);
            return notWritten(std::move(*kept));
        }
    }
    std::string templatePath;
    templatePath.reserve(row.templateName.size() + 8);
    templatePath.append("xml\\").append(row.templateName).append(".txt");
    // A file of an edition with no official schema is only to be read:
    // the run counts it apart.
    const bool placeholder = declaration::templateHasPlaceholderNamespace(templatePath);
    if (placeholder) tellPlaceholder(run, type, row.edition);
    const document::FileKind kind = kindOf(placeholder);
    if (handOver) {
        // The tree goes over whole: the writer's thread renders it too.
        auto document = declaration::handOverDeclarationTree(templatePath);
        if (!document) {
            tellNotMade(row.templateName, longName, document.status());
            return notWritten("bl`a`d w utworzonym pliku XML dla wzorca " + row.templateName);
        }
        // Noted before the writer's threads can end it: counted only when
        // they are done.
        document::noteHandedOver(kind, target);
        document::takeNameInRun(dosTarget);
        rt::writeFileInBackground(target, std::move(*document),
                                  type + '\n' + longName + '\n' + row.templateName + (placeholder ? "\n-" : ""),
                                  condition);
        return true;
    }
    rt::Result<std::string> document = declaration::renderDeclarationTree(templatePath);
    if (!document) {
        family::screen::storedMessage("Bl`a`d w utworzonym pliku XML dla wzorca: " + row.templateName, 0, 0);
        return notWritten("bl`a`d w utworzonym pliku XML dla wzorca " + row.templateName);
    }
    rt::AtomicFile file(target);
    file.requireTarget(condition);
    rt::Status written = file.open();
    if (written) written = file.write(*document);
    if (written) written = file.commit();
    if (!written) {
        const std::string reason = rt::failureReason(written);
        if (!rt::targetChanged(written)) tellFailedWrite(type, longName, reason);
        document::noteNotWritten(kind, target, reason);
        return notWritten(rt::toBackquote(reason));
    }
    document::noteWritten(kind, target);
    document::takeNameInRun(dosTarget);
    return true;
}

}  // namespace declaration
