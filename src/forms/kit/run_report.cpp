#include "forms/kit/run_report.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "declaration/declaration_writer.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/official_form_front.h"
#include "family/screen/print_front.h"
#include "family/screen/text_viewer.h"
#include "forms/kit/declaration_setting.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/table_fields.h"
#include "rt/codepage.h"
#include "rt/path.h"
#include "rt/text.h"
#include "tui/ui/box_text.h"

namespace forms {
namespace {

namespace fs = std::filesystem;
using document::FileKind;

constexpr size_t kWidth = ui::kBoxWidth;  // the window's (showLines)

const char* reasonText(PassOver why) {
    switch (why) {
        case PassOver::AllZero: return "wszystkie kwoty zerowe";
        case PassOver::DataMissing: return "brak wymaganych danych";
        case PassOver::NoIdentifier: return "brak identyfikatora podatkowego (PESEL, NIP)";
        case PassOver::NoForm: return "deklaracja nie zostal`a wykonana";
        case PassOver::FileNotWritten: return "";  // the detail says it all
        case PassOver::DifferenceNotWritten: return "ro`x`nica nie zostal`a zapisana w DANE_WE";
        case PassOver::EarlierDifference: return "";  // the detail says it all
        case PassOver::Stopped: return "wykonanie przerwane";
        case PassOver::Failed: return "wykonanie przerwano z powodu bl`e`du";
        case PassOver::NotReached: return "wykonanie przerwano, zanim do niego doszl`o";
    }
    return "";
}

// What the window calls a kind of file (stored notation): its files
// written; one not written, as a sentence begins and as an employee's
// reason names it; how many were not written.  In the order of FileKind.
struct KindWords {
    FileKind kind;
    const char *written, *notWritten, *named, *notWrittenCount;
};
constexpr KindWords kKinds[document::kFileKinds] = {
    {FileKind::OfficialForm, "Formularze urze`dowe (PDF)", "Formularz urze`dowy nie zostal` zapisany", "formularz",
     "Nie zapisano formularzy urze`dowych"},
    {FileKind::PdfCopy, "Kopie PDF formularzy", "Kopia PDF formularza nie zostal`a zapisana", "kopia PDF",
     "Nie zapisano kopii PDF formularzy"},
    {FileKind::ClientZoneExport, "Eksport do strefy klienta", "Eksport do strefy klienta nie zostal` zapisany",
     "eksport", "Nie zapisano pliko`w eksportu"},
    {FileKind::TextPrint, "Wydruki tekstowe", "Wydruk tekstowy nie zostal` zapisany", "wydruk",
     "Nie zapisano wydruko`w tekstowych"},
    {FileKind::EDeclaration, "E-deklaracje", "E-deklaracja nie zostal`a zapisana", "e-deklaracja",
     "Nie zapisano e-deklaracji"},
    {FileKind::EDeclarationForViewing, "E-deklaracje do wgla`du", "E-deklaracja nie zostal`a zapisana", "e-deklaracja",
     "Nie zapisano e-deklaracji do wgla`du"},
};
constexpr bool inOrderOfFileKind() {
    for (size_t k = 0; k < document::kFileKinds; ++k)
        if (kKinds[k].kind != static_cast<FileKind>(k)) return false;
    return true;
}
static_assert(inOrderOfFileKind(), "kKinds is read by FileKind");
const KindWords& wordsOf(FileKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// A file or folder as the clerk knows it: its DOS name.
std::string dosName(const fs::path& p) { return rt::Path::toDos(p.string()); }
std::string dosFolder(const fs::path& file) {
    std::string dir = dosName(file.parent_path());
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir;
}
std::string dosBaseName(const std::string& file) {
    const std::string dos = dosName(file);
    return dos.substr(dos.find_last_of('\\') + 1);
}

}  // namespace

void pathLines(std::vector<std::string>& out, const std::string& path) {
    ui::WrapRule rule = ui::kPathRule;
    rule.indent = 2;
    for (std::string& l : ui::wrapText("  " + path, rule)) out.push_back(std::move(l));
}

namespace {

// `head` (display form) followed by a path: on one line when it fits,
// otherwise the path on the lines below it, indented.
void withPath(std::vector<std::string>& out, const std::string& head, const std::string& path) {
    if (head.size() + 1 + path.size() <= kWidth) {
        out.push_back(head + " " + path);
        return;
    }
    out.push_back(head);
    pathLines(out, path);
}

// Lines of a text (display form) no wider than the window, the ones after
// the first indented by `indent` blanks, so that a line begun by the
// indent always goes on the entry above it.
void wrapped(std::vector<std::string>& out, const std::string& text, size_t indent) {
    for (std::string& l : ui::wrapText(text, {.width = kWidth, .indent = indent})) out.push_back(std::move(l));
}

// The folders of a kind's files, each once, in the order first written
// to.  A run writes its files into a folder or two, one after another: a
// file whose name begins as the one before's, up to its last slash, lies
// in the same folder and adds nothing.
std::vector<std::string> foldersOf(const std::vector<std::string>& files) {
    std::vector<std::string> folders;
    std::string_view lastHead;
    for (const std::string& f : files) {
        const std::string_view head = std::string_view(f).substr(0, f.rfind('/') + 1);
        if (!folders.empty() && head == lastHead) continue;
        lastHead = head;
        std::string dir = dosFolder(f);
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(std::move(dir));
    }
    return folders;
}

// One kind of file: how many, the file or the folders, and the first and
// the last file of the run (the clerk tells them from an earlier run's in
// the same folder).
void kindLines(std::vector<std::string>& out, const char* storedLabel, const std::vector<std::string>& files) {
    if (files.empty()) return;
    const std::string label = display(storedLabel) + ": " + std::to_string(files.size());
    if (files.size() == 1) {
        withPath(out, label + ", plik", dosName(files.front()));
        return;
    }
    const std::vector<std::string> folders = foldersOf(files);
    if (folders.size() == 1) {
        withPath(out, label + ", katalog", folders.front());
    } else {
        out.push_back(label + display(", katalogi:"));
        for (const std::string& dir : folders) pathLines(out, dir);
    }
    const std::string first = "  pliki od " + dosBaseName(files.front()), last = "do " + dosBaseName(files.back());
    if (first.size() + 1 + last.size() <= kWidth) {
        out.push_back(first + " " + last);
    } else {
        out.push_back(first);
        out.push_back("        " + last);
    }
}

// The files of a kind that could not be written: the one file with why,
// or how many (their owners' entries say why).  A file failed for several
// employees (a text print) is one file.
void notWrittenLines(std::vector<std::string>& out, const KindWords& kind,
                     const std::vector<document::RunFiles::Failure>& all) {
    std::vector<const document::RunFiles::Failure*> files;
    for (const auto& f : all) {
        if (f.kind != kind.kind) continue;
        const bool again = std::any_of(files.begin(), files.end(), [&f](const document::RunFiles::Failure* seen) {
            return !f.file.empty() && seen->file == f.file && seen->why == f.why;
        });
        if (!again) files.push_back(&f);
    }
    if (files.empty()) return;
    if (files.size() > 1) {
        out.push_back(display(kind.notWrittenCount) + ": " + std::to_string(files.size()));
        return;
    }
    const document::RunFiles::Failure& f = *files.front();
    const std::string head = display(kind.notWritten) + ":";
    if (f.file.empty()) {
        wrapped(out, head + " " + f.why, 2);
        return;
    }
    withPath(out, head, dosName(f.file));
    wrapped(out, "  " + f.why, 2);
}

// The text prints meant for a printer that none took (each device is
// chosen on its own: a transfer order may go to the printer after a print
// to a file): all of them, or each by its name.
void notPrintedLines(std::vector<std::string>& out, const std::vector<std::string>& files, size_t written) {
    if (files.empty()) return;
    if (files.size() == written) {
        out.push_back(display(written == 1 ? "  Brak drukarki: wydruku nie wydrukowano, jest tylko w pliku."
                                           : "  Brak drukarki: wydruko`w nie wydrukowano, sa` tylko w plikach."));
        return;
    }
    for (const std::string& f : files)
        wrapped(out, "  Brak drukarki: wydruku " + dosBaseName(f) + " nie wydrukowano, jest tylko w pliku.", 4);
}

// The carriers of numbers to check the run has files of.
uint8_t carriersWritten(const document::RunFiles& files) {
    uint8_t made = 0;
    auto mark = [&](bool any, NumberCarrier carrier) {
        if (any) made |= static_cast<uint8_t>(carrier);
    };
    mark(files.count(FileKind::EDeclaration) + files.count(FileKind::EDeclarationForViewing) > 0, NumberCarrier::File);
    mark(files.count(FileKind::OfficialForm) > 0, NumberCarrier::OfficialForm);
    mark(files.count(FileKind::TextPrint) > 0, NumberCarrier::TextPrint);
    return made;
}

}  // namespace

std::string employeeNamed() {
    return rt::trim(fieldText("main", "nr_prac")) + " " + fieldTrim("main", "nazwisko") + " " +
           fieldTrim("main", "imie");
}

namespace {

// A reason of the family's messages as a short one: without the
// exclamation marks and blanks at its end.
std::string shortReason(std::string_view stored) {
    while (!stored.empty() && (stored.back() == '!' || stored.back() == ' ' || stored.back() == '.'))
        stored.remove_suffix(1);
    return std::string(stored);
}

}  // namespace

bool writeDeclaration(RunReport* report, const declaration::DeclarationEdition& edition, bool perEmployee) {
    if (!report) return declaration::writeDeclarationFile(edition);
    const document::RunFiles& files = report->files();
    const size_t kept = files.keptCount(FileKind::EDeclaration), failed = files.failures().size();
    // The numbers its builder warns of stand for a file written only.
    report->numbers().fileSettled(false);
    const bool written = declaration::writeDeclarationFile(edition);
    report->numbers().fileSettled(written);
    if (written) return true;
    // A file the system refused is the record's, with why.
    if (files.failures().size() != failed) return false;
    // The run's one declaration kept at the clerk's word is told by the
    // count of the kept files; an employee is named with why, also when
    // the file kept was counted for another record of his already.
    if (!perEmployee && files.keptCount(FileKind::EDeclaration) != kept) return false;
    const std::string why = shortReason(declaration::declarationNotWrittenWhy());
    if (perEmployee)
        report->passOver(PassOver::FileNotWritten,
                         why.empty() ? "e-deklaracja nie zostal`a zapisana" : "e-deklaracja: " + why);
    else report->note("E-deklaracja nie zostal`a zapisana" + (why.empty() ? "" : ": " + why) + ".");
    return false;
}

bool declarationWanted(RunReport& report, bool perEmployee) {
    if (declarationWanted()) return true;
    // Asked and answered no; "never" makes none for anybody and is no
    // employee's own.
    if (runvar::pl_edekl().num() != 2) return false;
    if (perEmployee)
        report.passOver(PassOver::FileNotWritten, "e-deklaracja: nie utworzono (odpowiedz` na pytanie: Nie)");
    else report.note("E-deklaracji nie utworzono (odpowiedz` na pytanie: Nie).");
    return false;
}

void RunReport::passOver(PassOver why, std::string_view detail) { passOver(employeeNamed(), why, detail); }

void RunReport::passOver(const std::string& who, PassOver why, std::string_view detail) {
    std::vector<Entry>& list = listOf(why);
    if (list.empty() || list.back().who != who) list.push_back({who, {}});
    addReason(list.back(), why, detail);
}

void RunReport::passOverLater(const std::string& who, PassOver why, std::string_view detail) {
    std::vector<Entry>& list = listOf(why);
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.who == who; });
    if (entry == list.end()) return passOver(who, why, detail);
    addReason(*entry, why, detail);
}

void RunReport::addReason(Entry& entry, PassOver why, std::string_view detail) {
    std::string text = reasonText(why);
    if (!detail.empty()) text.append(text.empty() ? "" : ": ").append(detail);
    if (std::find(entry.why.begin(), entry.why.end(), text) == entry.why.end()) entry.why.push_back(std::move(text));
}

bool RunReport::leftOutDismissed() {
    std::string who = employeeNamed();
    if (std::find(dismissed_.begin(), dismissed_.end(), who) != dismissed_.end()) return false;
    dismissed_.push_back(std::move(who));
    return true;
}

void RunReport::note(std::string storedLine) { note(std::vector<std::string>{std::move(storedLine)}); }

void RunReport::note(std::vector<std::string> storedLines) {
    if (std::find(notes_.begin(), notes_.end(), storedLines) == notes_.end()) notes_.push_back(std::move(storedLines));
}

std::vector<RunReport::Entry> RunReport::withoutFile() const {
    std::vector<Entry> all = withoutFile_;
    // The files of an employee that could not be written: his entry, or
    // one of his own after the others.
    for (const document::RunFiles::Failure& f : files_.failures()) {
        if (f.owner.empty()) continue;
        auto entry = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.who == f.owner; });
        if (entry == all.end()) entry = all.insert(all.end(), Entry{f.owner, {}});
        addReason(*entry, PassOver::FileNotWritten, std::string(wordsOf(f.kind).named) + ": " + rt::toBackquote(f.why));
    }
    return all;
}

std::vector<std::string> RunReport::lines() const {
    std::vector<std::string> out;
    const auto& failures = files_.failures();
    for (const KindWords& kind : kKinds) {
        kindLines(out, kind.written, files_.files(kind.kind));
        const size_t count = files_.count(kind.kind);
        // Without a spooler nothing reached a printer: the clerk prints the
        // forms, and the text prints meant for it, from their files.
        if (kind.kind == FileKind::OfficialForm && count > 0 && !family::screen::spoolerConfig().configured())
            out.push_back(display(count == 1 ? "  Brak drukarki: formularza nie wydrukowano, jest tylko w pliku."
                                             : "  Brak drukarki: formularzy nie wydrukowano, sa` tylko w plikach."));
        if (kind.kind == FileKind::TextPrint) notPrintedLines(out, files_.notPrintedFiles(), count);
        // An edition with no official schema: its files are only to be
        // read, as the notice at the first of them said.
        if (kind.kind == FileKind::EDeclarationForViewing && count > 0)
            out.push_back(display("  nie do zl`ox`enia: brak oficjalnego schematu e-deklaracji"));
        notWrittenLines(out, kind, failures);
    }
    bool any = false;
    for (size_t k = 0; k < document::kFileKinds; ++k) any |= files_.count(static_cast<FileKind>(k)) > 0;
    for (const std::string& kept : files_.keptFiles(FileKind::TextPrint)) {
        withPath(out, display("Wydruku nie zapisano, pozostawiono istnieja`cy plik"), dosName(kept));
        any = true;
    }
    if (const size_t kept = files_.keptCount(FileKind::EDeclaration); kept > 0) {
        out.push_back(display("E-deklaracji nie zapisano, pozostawiono istnieja`ce pliki: ") + std::to_string(kept));
        any = true;
    }
    if (const size_t kept = files_.keptCount(FileKind::PdfCopy); kept > 0) {
        out.push_back(display("Kopii PDF nie zapisano, pozostawiono istnieja`ce pliki: ") + std::to_string(kept));
        any = true;
    }
    // A month's export is the one or two files of one folder: each named,
    // so that the clerk knows what the client zone still holds.
    if (const std::vector<std::string> kept = files_.keptFiles(FileKind::ClientZoneExport); !kept.empty()) {
        if (kept.size() == 1) {
            withPath(out, display("Eksportu nie zapisano, pozostawiono istnieja`cy plik"), dosName(kept.front()));
        } else {
            out.push_back(display("Eksportu nie zapisano, pozostawiono istnieja`ce pliki:"));
            for (const std::string& file : kept) pathLines(out, dosName(file));
        }
        any = true;
    }
    if (!any) out.insert(out.begin(), display("Nie zapisano x`adnego formularza, wydruku ani e-deklaracji."));
    for (const std::vector<std::string>& n : notes_)
        for (const std::string& line : n) wrapped(out, display(line), 2);
    if (stopped_) out.push_back(display("Wykonanie przerwano."));
    auto list = [&out](const std::string& storedHeading, const std::vector<Entry>& entries) {
        if (entries.empty()) return;
        out.emplace_back();
        out.push_back(display(storedHeading) + std::to_string(entries.size()));
        for (const Entry& e : entries) {
            std::string reasons;
            for (const std::string& w : e.why) reasons += (reasons.empty() ? "" : "; ") + w;
            std::string line = "  " + display(e.who) + (reasons.empty() ? "" : " - " + display(reasons));
            // A control character in a name would move the window's text.
            for (char& c : line)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
            wrapped(out, line, 4);
        }
    };
    list("Pominie`ci pracownicy: ", passedOver_);
    list("Pracownicy bez zapisanego pliku: ", withoutFile());
    std::vector<Entry> numbers;
    for (NumbersToCheck::Entry& n : numbers_.entries(carriersWritten(files_)))
        numbers.push_back({std::move(n.who), {std::move(n.why)}});
    list("Numery do sprawdzenia: ", numbers);
    // Whom the walk did not take for being dismissed: the heading says why.
    std::vector<Entry> dismissed;
    for (const std::string& who : dismissed_) dismissed.push_back({who, {}});
    list(dismissedAsked_ ? "Pominie`ci pracownicy zwolnieni (odpowiedz` na pytanie: Nie): "
                         : "Pominie`ci pracownicy zwolnieni: ",
         dismissed);
    // Why the run ended before its first employee comes first.
    std::vector<std::string> notStarted;
    for (const std::string& l : notStarted_) wrapped(notStarted, display(l), 2);
    out.insert(out.begin(), notStarted.begin(), notStarted.end());
    return out;
}

void RunReport::show(const std::string& storedTitle) const {
    family::screen::showLines(lines(), storedTitle + " - podsumowanie");
}

RunContext::RunContext(std::string storedTitle) : title_(std::move(storedTitle)) {
    const rt::Value blankLine(std::string(60, ' '));
    justification = rt::Value::array({blankLine, blankLine, blankLine});
}

void RunContext::setFilesOnly(bool filesOnly) {
    filesOnly_ = filesOnly;
    runvar::same_xml().set(filesOnly);
}

namespace {

RunContext* g_currentRun = nullptr;

}  // namespace

RunContext* currentRun() { return g_currentRun; }

CurrentRun::CurrentRun(RunContext& context) : outer_(g_currentRun) { g_currentRun = &context; }
CurrentRun::~CurrentRun() { g_currentRun = outer_; }

void RunContext::finish() {
    family::screen::finishOfficialForms();
    declaration::tellUnwrittenDeclarations();
    // What another run writing the same folders replaced since is not this
    // run's to count.
    report_.confirmFilesOnDisk();
    report_.show(title_);
}

}  // namespace forms
