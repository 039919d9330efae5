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
#include "family/screen/file_replacement.h"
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

// Where a run's declarations go: the root directory (`pl_edkat`) and the
// year directory under it.  The directories a run writes into are
// checked (and made) for its first declaration; while the listings are
// cached a directory seen stands, so the run keeps it
// (WriterRun::YearDirectory) and the checks of later declarations would
// only convert the same paths again.
class YearFolder {
public:
    explicit YearFolder(WriterRun* run)
        : run_(run),
          root_(rootSetting().text()),
          listingsRun_(rt::cachedListingsRun()),
          known_(run && listingsRun_ != 0 && run->yearDirectory.listingsRun == listingsRun_ &&
                         run->yearDirectory.root == root_
                     ? &run->yearDirectory
                     : nullptr) {}
    YearFolder(const YearFolder&) = delete;
    YearFolder& operator=(const YearFolder&) = delete;

    const std::string& root() const { return root_; }
    // Before the builder runs: the root directory stands, made when
    // needed, unless the run's kept directory answers for it.
    bool rootStands() const { return known_ || family::ensureDirectory(root_); }
    // After it: the directory of `year` under the root stands, the run's
    // kept one or made here (a builder may have set another root).
    // Nothing when it does; otherwise why not (stored notation).
    std::optional<std::string> yearStands(const std::string& year) {
        if (known_ && known_->year == year && sameRoot()) {
            dos_ = &known_->dos;
            host_ = &known_->host;
            return std::nullopt;
        }
        if (!family::ensureDirectory(root_) || !makeYearDirectory(val(year), madeDos_))
            return "bl`a`d tworzenia katalogu " + (madeDos_.empty() ? rt::trim(root_) : madeDos_);
        if (run_ && listingsRun_ != 0 && sameRoot()) {
            madeHost_ = rt::Path::toHost(madeDos_);
            run_->yearDirectory = {listingsRun_, root_, year, madeDos_, madeHost_};
        }
        return std::nullopt;
    }
    // A file's DOS and host paths in the year directory.
    std::string dosPathOf(const std::string& name) const { return *dos_ + name; }
    std::string hostPathOf(const std::string& name) const {
        return host_->empty() ? rt::Path::toHost(*dos_ + name) : rt::Path::toHostIn(*dos_, *host_, name);
    }

private:
    static const rt::VarRef& rootSetting() {
        static const rt::VarRef edkat("pl_edkat");
        return edkat;
    }
    // Whether the root is still what it was (a builder may set it).
    bool sameRoot() const {
        const rt::Value* now = rootSetting().find();
        return now && now->isText() ? now->asText() == root_ : root_.empty();
    }

    WriterRun* run_;
    const std::string root_;
    const unsigned long listingsRun_;
    WriterRun::YearDirectory* const known_;
    // The year directory's paths: the run's kept ones (not copied) or made
    // here.
    std::string madeDos_, madeHost_;
    const std::string* dos_ = &madeDos_;
    const std::string* host_ = &madeHost_;
};

// A declaration built in the open tree and free to take its name: what
// writing it needs.
struct ReadyDeclaration {
    const DeclarationEdition& row;
    std::string templatePath, longName;
    std::string dosTarget, target;  // its DOS path (the run's record's name) and host path
    document::FileKind kind;
    rt::TargetCondition condition;  // what it may replace
};

// The declaration goes over whole to the writer's threads, which render
// and write it: true once it is handed over.  What they could not write
// is told by the end of the run.
bool handOver(const ReadyDeclaration& d) {
    auto document = declaration::handOverDeclarationTree(d.templatePath);
    if (!document) {
        tellNotMade(d.row.templateName, d.longName, document.status());
        return notWritten("bl`a`d w utworzonym pliku XML dla wzorca " + d.row.templateName);
    }
    // Noted before the writer's threads can end it: counted only when
    // they are done.
    document::noteHandedOver(d.kind, d.target);
    document::takeNameInRun(d.dosTarget);
    const bool placeholder = d.kind == document::FileKind::EDeclarationForViewing;
    rt::writeFileInBackground(
        d.target, std::move(*document),
        std::string(d.row.form->type) + '\n' + d.longName + '\n' + d.row.templateName + (placeholder ? "\n-" : ""),
        d.condition);
    return true;
}

// The declaration rendered and written now: true once it is whole under
// its name.
bool writeNow(const ReadyDeclaration& d) {
    rt::Result<std::string> document = declaration::renderDeclarationTree(d.templatePath);
    if (!document) {
        family::screen::storedMessage("Bl`a`d w utworzonym pliku XML dla wzorca: " + d.row.templateName, 0, 0);
        return notWritten("bl`a`d w utworzonym pliku XML dla wzorca " + d.row.templateName);
    }
    rt::AtomicFile file(d.target);
    file.requireTarget(d.condition);
    rt::Status written = file.open();
    if (written) written = file.write(*document);
    if (written) written = file.commit();
    if (!written) {
        const std::string reason = rt::failureReason(written);
        if (!rt::targetChanged(written)) tellFailedWrite(std::string(d.row.form->type), d.longName, reason);
        document::noteNotWritten(d.kind, d.target, reason);
        return notWritten(rt::toBackquote(reason));
    }
    document::noteWritten(d.kind, d.target);
    document::takeNameInRun(d.dosTarget);
    return true;
}

}  // namespace

WriterRun::WriterRun()
    : names(document::FileKind::EDeclaration), outer_(g_writerRun), unwinding_(std::uncaught_exceptions()) {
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
    YearFolder folder(kept);
    if (!folder.rootStands()) {
        family::screen::storedMessage(
            family::screen::lines({"E-deklaracja: " + type, "Brak lub bl`a`d tworzenia katalogu docelowego!"}), 0, 0);
        return notWritten("brak lub bl`a`d tworzenia katalogu docelowego " + rt::trim(folder.root()));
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

    std::string_view surname = "Nazwisko", firstName = "Imie";
    std::string identifier = "PESEL";
    if (who.person) {
        surname = who.person->surname;
        firstName = who.person->firstName;
        identifier = identifierInName(*who.person, row.foreignNumber);
    }
    if (std::optional<std::string> notMade = folder.yearStands(who.year)) return notWritten(std::move(*notMade));

    // Written once, under its long name: the temporary file goes into the
    // year's directory and is renamed to that name when it is whole.
    const std::string longName = longFileName(*row.form, surname, firstName, identifier, ".xml");
    WriterRun own;  // stands for the run when the caller keeps none
    WriterRun& run = kept ? *kept : own;
    // In a run whose files are put on disk together at its end, the file
    // is handed to the writer's threads and the run goes on; what they
    // could not write is told by the end of the run.
    const bool handingOver = mayHandOver && kept && rt::SyncBatch::active();
    if (handingOver) tellFailedWrites();
    std::string target = folder.hostPathOf(longName);
    std::string dosTarget = folder.dosPathOf(longName);
    // One handed over and not yet written stands there already; the year
    // directory's listing, kept for the run, answers for the rest.  The
    // run's own payer is read from the tree just built.
    rt::Result<rt::TargetCondition> placed = run.names.mayTake(dosTarget, target, longName, [] {
        const document::XmlTree* tree = openXmlTree();
        return tree ? document::treeDeclarationPayer(tree->top()) : std::nullopt;
    });
    if (!placed) return notWritten(placed.message());
    std::string templatePath;
    templatePath.reserve(row.templateName.size() + 8);
    templatePath.append("xml\\").append(row.templateName).append(".txt");
    // A file of an edition with no official schema is only to be read:
    // the run counts it apart.
    const bool placeholder = declaration::templateHasPlaceholderNamespace(templatePath);
    if (placeholder) tellPlaceholder(run, type, row.edition);
    const ReadyDeclaration ready{row,
                                 std::move(templatePath),
                                 longName,
                                 std::move(dosTarget),
                                 std::move(target),
                                 kindOf(placeholder),
                                 std::move(*placed)};
    return handingOver ? handOver(ready) : writeNow(ready);
}

}  // namespace declaration
