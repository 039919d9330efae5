/*
 * Gathers what happened during a run and turns it into the summary shown at its end. While the
 * walk goes on, passOver and note record employees left out and remarks, and writeDeclaration adds
 * a reason when an e-declaration was not made. lines() then joins these with the lists of files
 * written or kept. Texts are held in stored notation and converted by display() only as the lines
 * are built.
 */
#include "forms/common/run_report.h"

#include <algorithm>
#include <filesystem>

#include "declaration/declaration_writer.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/official_form_front.h"
#include "family/screen/print_front.h"
#include "family/screen/text_viewer.h"
#include "forms/common/run_support.h"
#include "rt/path.h"
#include "rt/text.h"

namespace forms {
namespace {

namespace fs = std::filesystem;

constexpr size_t kWidth = 74;

const char* reasonText(PassOver why) {
    switch (why) {
        case PassOver::AllZero: return "wszystkie kwoty zerowe";
        case PassOver::DataMissing: return "brak wymaganych danych";
        case PassOver::NoIdentifier: return "brak identyfikatora podatkowego (PESEL, NIP)";
        case PassOver::NoForm: return "deklaracja nie zostal`a wykonana";
        case PassOver::DifferenceNotWritten: return "ro`x`nica nie zostal`a zapisana w DANE_WE";
        case PassOver::Stopped: return "wykonanie przerwane";
        case PassOver::NotReached: return "wykonanie przerwano, zanim do niego doszl`o";
    }
    return "";
}

// A file or folder as the clerk knows it: its DOS name.
std::string dosName(const fs::path& p) { return rt::Path::toDos(p.string()); }
std::string dosFolder(const fs::path& file) {
    std::string dir = dosName(file.parent_path());
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir;
}

// `head` (display form) followed by a path: on one line when it fits,
// otherwise the path on the lines below it, indented.
void withPath(std::vector<std::string>& out, const std::string& head, const std::string& path) {
    // The blank between head and path counts too: a head of 20 and a path of 53 characters make
    // exactly 74 and stay on one line, while a path of 54 goes below.
    if (head.size() + 1 + path.size() <= kWidth) {
        out.push_back(head + " " + path);
        return;
    }
    out.push_back(head);
    for (const std::string& l : family::screen::wrapPath(path)) out.push_back("  " + l);
}

// One kind of file: how many, and the file or the folders.
void kindLines(std::vector<std::string>& out, const char* storedLabel, const std::vector<std::string>& files) {
    // A kind without files adds no line; lines() relies on this when it takes an empty result to
    // mean that nothing was saved.
    if (files.empty()) return;
    const std::string label = display(storedLabel) + ": " + std::to_string(files.size());
    if (files.size() == 1) {
        withPath(out, label + ", plik", dosName(files.front()));
        return;
    }
    // A run writes its files into a folder or two, one after another: a
    // file whose name begins as the one before's, up to its last slash,
    // lies in the same folder and adds nothing.
    std::vector<std::string> folders;
    // A view into the strings of `files`, which stay unchanged during the loop.
    std::string_view lastHead;
    for (const std::string& f : files) {
        const std::string_view head = std::string_view(f).substr(0, f.rfind('/') + 1);
        // The test for an empty list matters for a first file without a slash: its head is empty,
        // as `lastHead` is at the start, and its folder would otherwise be left out.
        if (!folders.empty() && head == lastHead) continue;
        lastHead = head;
        std::string dir = dosFolder(f);
        // Catches a return to an earlier folder: for files in A, A, B, A the second is skipped by
        // its head and the fourth is found here, leaving A and B.
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(std::move(dir));
    }
    if (folders.size() == 1) {
        withPath(out, label + ", katalog", folders.front());
        return;
    }
    out.push_back(label + display(", katalogi:"));
    for (const std::string& dir : folders)
        for (const std::string& l : family::screen::wrapPath(dir)) out.push_back("  " + l);
}

// Lines of a text (display form) no wider than the window, the ones after
// the first indented by `indent` blanks.
void wrapped(std::vector<std::string>& out, const std::string& text, size_t indent) {
    std::vector<std::string> parts = family::screen::wrapLines(text);
    for (size_t i = 0; i < parts.size(); ++i) {
        // A part that the indent would push past the width goes out unindented: with an indent of
        // 4, one of 70 characters is indented and one of 71 is not.
        if (i == 0 || parts[i].size() + indent > kWidth) {
            out.push_back(parts[i]);
            continue;
        }
        out.push_back(std::string(indent, ' ') + parts[i]);
    }
}

}  // namespace

// The result also serves as the key under which passOver groups reasons, so the number keeps two
// employees of the same name apart. MAIN must stand on the employee.
std::string employeeNamed() {
    return rt::trim(fieldText("main", "nr_prac")) + " " + fieldTrim("main", "nazwisko") + " " +
           fieldTrim("main", "imie");
}

bool writeDeclaration(RunReport* report, std::string_view formType, double edition, bool perEmployee) {
    if (!report) return declaration::edekl(formType, edition);
    // The number of kept files is taken before the attempt. If a failure has raised it, an
    // existing file was left in place, which lines() reports on its own, so no second reason is
    // recorded.
    const size_t kept = report->files().keptFiles(document::FileKind::EDeclaration).size();
    if (declaration::edekl(formType, edition)) return true;
    if (report->files().keptFiles(document::FileKind::EDeclaration).size() != kept) return false;
    static const char* const kNotWritten = "e-deklaracja nie zostal`a zapisana";
    if (perEmployee) report->passOver(PassOver::NoForm, kNotWritten);
    else report->note(std::string("Deklaracja: ") + kNotWritten + ".");
    return false;
}

void RunReport::passOver(PassOver why, std::string_view detail) { passOver(employeeNamed(), why, detail); }

void RunReport::passOver(const std::string& who, PassOver why, std::string_view detail) {
    // Only the last entry is compared, which suits a walk that handles one employee at a time:
    // reasons given in a row join one entry, while a name that returns after another opens a new
    // one.
    if (passedOver_.empty() || passedOver_.back().who != who) passedOver_.push_back({who, {}});
    addReason(passedOver_.back(), why, detail);
}

void RunReport::passOverLater(const std::string& who, PassOver why, std::string_view detail) {
    // Searches all entries, for a reason found after the walk has moved on to others. The first
    // entry of that name takes it; without one, passOver appends a new entry at the end.
    const auto entry = std::find_if(passedOver_.begin(), passedOver_.end(), [&](const Entry& e) { return e.who == who; });
    if (entry == passedOver_.end()) return passOver(who, why, detail);
    addReason(*entry, why, detail);
}

void RunReport::addReason(Entry& entry, PassOver why, std::string_view detail) {
    std::string text = reasonText(why);
    if (!detail.empty()) text.append(": ").append(detail);
    // The whole text is compared, detail included: the same reason with two different details is
    // kept twice, an exact repeat once.
    if (std::find(entry.why.begin(), entry.why.end(), text) == entry.why.end()) entry.why.push_back(std::move(text));
}

void RunReport::note(std::string storedLine) {
    if (std::find(notes_.begin(), notes_.end(), storedLine) == notes_.end()) notes_.push_back(std::move(storedLine));
}

std::vector<std::string> RunReport::lines() const {
    using document::FileKind;
    std::vector<std::string> out;
    kindLines(out, "Formularze urze`dowe (PDF)", files_.files(FileKind::OfficialForm));
    // Without a spooler nothing reached a printer: the clerk prints the
    // forms from their files.
    if (const size_t forms = files_.count(FileKind::OfficialForm);
        forms > 0 && !family::screen::spoolerConfig().configured())
        out.push_back(display(forms == 1 ? "  Brak drukarki: formularza nie wydrukowano, jest tylko w pliku."
                                         : "  Brak drukarki: formularzy nie wydrukowano, sa` tylko w plikach."));
    kindLines(out, "Kopie PDF formularzy", files_.files(FileKind::PdfCopy));
    kindLines(out, "Wydruki tekstowe", files_.files(FileKind::TextPrint));
    kindLines(out, "E-deklaracje", files_.files(FileKind::EDeclaration));
    // The printer line above cannot make this true by itself, since it appears only when there are
    // forms, and those have already added their own lines.
    bool any = !out.empty();
    for (const std::string& kept : files_.keptFiles(FileKind::TextPrint)) {
        withPath(out, display("Wydruku nie zapisano, pozostawiono istnieja`cy plik"), dosName(kept));
        any = true;
    }
    if (const auto& kept = files_.keptFiles(FileKind::EDeclaration); !kept.empty()) {
        out.push_back(display("E-deklaracji nie zapisano, pozostawiono istnieja`ce pliki: ") +
                      std::to_string(kept.size()));
        any = true;
    }
    if (!any) out.push_back(display("Nie zapisano x`adnego formularza, wydruku ani e-deklaracji."));
    for (const std::string& n : notes_) wrapped(out, display(n), 2);
    if (stopped_) out.push_back(display("Wykonanie przerwano."));
    if (!passedOver_.empty()) {
        out.emplace_back();
        // Counts entries, not reasons: an employee with three reasons is one, and the reasons are
        // joined by "; " on the same line.
        out.push_back(display("Pominie`ci pracownicy: ") + std::to_string(passedOver_.size()));
        for (const Entry& e : passedOver_) {
            std::string reasons;
            for (const std::string& w : e.why) reasons += (reasons.empty() ? "" : "; ") + w;
            wrapped(out, "  " + display(e.who) + " - " + display(reasons), 4);
        }
    }
    // Why the run ended before its first employee comes first.
    std::vector<std::string> notStarted;
    // Wrapped into a list of their own and inserted in front as one block, which keeps their
    // order. Coming after the test of `any`, they do not hide the line saying that nothing was
    // saved.
    for (const std::string& l : notStarted_) wrapped(notStarted, display(l), 2);
    out.insert(out.begin(), notStarted.begin(), notStarted.end());
    return out;
}

void RunReport::show(const std::string& storedTitle) const {
    family::screen::showLines(lines(), storedTitle + " - podsumowanie");
}

void RunContext::finish() {
    // The summary must come last: show() reads the file lists at the moment it is called, after
    // the official forms have been finished.
    family::screen::finishOfficialForms();
    declaration::tellUnwrittenDeclarations();
    report_.show(title_);
}

}  // namespace forms
