// What the PIT-4 DW proof offers after its payment data: the month's
// export for the client zone, "PIT4.ini" (EKSPORT_DEKL) and the place of
// the proof's PDF copy beside it, and the transfer order to the tax office
// (PRZELEW_DEKL).

#include <fstream>
#include <tuple>
#include <vector>

#include "document/file_payer.h"
#include "document/run_files.h"
#include "family/export_folder.h"
#include "family/identifiers.h"
#include "family/ini_writer.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/file_replacement.h"
#include "family/screen/notice_window.h"
#include "family/text_helpers.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/pit4/monthly_run.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/numfmt.h"
#include "rt/path.h"
#include "rt/text.h"
#include "tui/ui/box_text.h"

namespace forms::pit4 {

namespace {

const char* const kIniName = "PIT4.ini";
const char* const kPdfName = "PIT4.PDF";

// The host path of a DOS path; empty where it maps nowhere (nothing can
// be written there, and the window then names no file).
std::string hostOf(const std::string& dosPath) {
    try {
        return rt::Path::toHost(dosPath);
    } catch (const rt::Error&) {
        return {};
    }
}

bool stands(const std::string& hostPath) { return !hostPath.empty() && rt::pathStands(hostPath); }

// EKSPORT_DEKL proper: the proof's cells into "PIT4.ini" in a folder that
// stands; the run's record says whether it was written, and why not.
void writeExportFile(const rt::Array& cells, const std::string& folder, const std::string& host) {
    family::screen::Notice notice("Przygotowanie deklaracji do eksportu");
    family::createIniFile(folder + kIniName);
    family::writeIni("Deklaracja", "wzor", rt::Value("1"));
    for (size_t n = 1; n <= cells.size(); ++n) family::writeIni("Pola", "P_" + std::to_string(n), cells[n - 1]);
    const rt::Status written = family::updateIniFile();
    family::destroyIniFile();
    if (written) document::noteWritten(document::FileKind::ClientZoneExport, host);
    else document::noteNotWritten(document::FileKind::ClientZoneExport, host, rt::failureReason(written));
}

// The payer a proof names, as its export file writes him: the NIP's
// digits (cell 1) and the name (cell 5, with the REGON or the owner's
// birth date), in display form.
document::FilePayer proofPayer(const rt::Array& cells) {
    document::FilePayer p;
    if (cells.size() < 5) return p;
    auto shown = [](const rt::Value& v) { return rt::trim(rt::utf8ToCp852(family::iniValueText(v))); };
    p.nip = family::digitsOf(shown(cells[0]));
    p.name = shown(cells[4]);
    return p;
}

// The payer of a month's PIT4.ini already there: its keys P_1 and P_5;
// nothing when it cannot be read or names none.
std::optional<document::FilePayer> iniPayer(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    document::FilePayer p;
    bool fields = false, named = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') fields = line == "[Pola]";
        if (!fields) continue;
        if (line.rfind("P_1=", 0) == 0) {
            p.nip += family::digitsOf(std::string_view(line).substr(4));
        } else if (line.rfind("P_5=", 0) == 0) {
            p.name = rt::trim(rt::utf8ToCp852(line.substr(4)));
            named = true;
        }
    }
    if (p.nip.empty() && !named) return std::nullopt;
    return p;
}

// The payer of an export file already there (the PDF copy by the subject
// its print gave it); nothing when it names none.
std::optional<document::FilePayer> exportFilePayer(const std::string& host, bool ini) {
    return ini ? iniPayer(host) : document::payerOfFile(host);
}

// The export file there (`there`, its payer when it names one) when it is
// the proof of another plant (the enterprise's plants share its NIP and
// its export folder, and differ in their names), "zakl`adu", or of another
// payer than the run's (another NIP), "pl`atnika"; nothing otherwise.
std::optional<ProofExport::OtherProof> otherProof(const std::optional<document::FilePayer>& there,
                                                  const document::FilePayer& ours) {
    if (!there) return std::nullopt;
    if (!there->nip.empty() && !ours.nip.empty() && there->nip != ours.nip)
        return ProofExport::OtherProof{*there, "pl`atnika"};
    if (!there->name.empty() && !ours.name.empty() && there->name != ours.name)
        return ProofExport::OtherProof{*there, "zakl`adu"};
    return std::nullopt;
}

// The question about a month's export that is another plant's proof:
// whose it is, and that "Tak" puts this plant's in its place.
bool askToReplaceOthersExport(const std::string& file, const ProofExport::OtherProof& another) {
    const document::FilePayer& there = another.payer;
    const char* other = another.other;
    std::vector<std::string> comment{
        rt::fromBackquote("W katalogu eksportu jest jux` plik"), file,
        rt::fromBackquote(std::string("z dowodem wewne`trznym za ten miesia`c innego ") + other + ", ") +
            document::payerIdentifier(there) + (there.name.empty() ? "" : ":")};
    if (!there.name.empty()) comment.push_back(there.name.substr(0, ui::kBoxWidth));
    comment.push_back(
        rt::fromBackquote(std::string("Tak: usunie go i zapisze w jego miejsce pliki tego ") + other + ";"));
    comment.push_back(rt::fromBackquote("Nie: zostawi je, a tych pliko`w eksportu nie zapisze."));
    return family::screen::decide(
        false, rt::fromBackquote(std::string("Czy zasta`pic` eksport innego ") + other + " ?"), comment);
}

}  // namespace

ProofExport exportProof(const rt::Array& cells, rt::Date firstDay) {
    using document::FileKind;
    ProofExport e;
    e.sent = askYesNo(false, "Czy przesl`ac` dokument wewne`trzny do strefy klienta ?");
    const bool send = e.sent;
    const std::string folder = family::intExportPath(firstDay);
    e.folder = folder;
    const std::string ini = hostOf(folder + kIniName), pdf = hostOf(folder + kPdfName);
    e.pdfHost = pdf;
    // A folder that cannot be made takes neither file: the clerk must not
    // take the proof for sent, nor look there for its copy.
    if (!family::makePath(folder)) {
        const std::string why = rt::fromBackquote("nie mox`na utworzyc` katalogu eksportu");
        if (send) document::noteNotWritten(FileKind::ClientZoneExport, ini, why);
        document::noteNotWritten(FileKind::PdfCopy, pdf, why);
        return e;
    }
    // Not sent, an earlier run's export file stays where the client zone
    // reads it.
    e.earlierIni = !send && stands(ini);
    const document::FilePayer ours = proofPayer(cells);
    e.pdfSubject = document::formCopySubject(ours);
    if (e.earlierIni) e.earlierIniOf = otherProof(iniPayer(ini), ours);
    // A file of the month's export already there is the proof as an
    // earlier run sent it (or printed it): a file of this run takes its
    // place only at the clerk's word, asked once, as the e-declarations
    // and the PDF copies ask.  "Nie" keeps the month's export as it
    // stands, and this run writes neither file (its export file beside the
    // earlier copy would not be of one proof).
    // Another plant's proof (the plants of one enterprise share its
    // export folder) is named as such, not taken for an earlier run.
    std::vector<std::string> standing;
    std::string first, others;
    std::optional<ProofExport::OtherProof> another;
    for (const auto& [host, name, wanted] : {std::tuple{ini, kIniName, send}, std::tuple{pdf, kPdfName, true}}) {
        if (!wanted || !stands(host)) continue;
        standing.push_back(host);
        if (first.empty()) first = name;
        if (another) continue;
        if ((another = otherProof(exportFilePayer(host, host == ini), ours))) others = name;
    }
    const bool replace = standing.empty() ||
                         (another ? askToReplaceOthersExport(others, *another)
                                  : family::screen::askToReplaceFiles({"pliki eksportu", "eksportu", "pliko`w eksportu",
                                                                       "wczes`niejsze wykonanie dla tego miesia`ca"},
                                                                      first));
    if (!replace) {
        for (const std::string& host : standing) document::noteKept(FileKind::ClientZoneExport, host);
        e.keptOf = another;
        return e;
    }
    if (send) writeExportFile(cells, folder, ini);
    e.pdfCopy = folder + kPdfName;
    return e;
}

void tellRefusedExport(RunReport& report, const ProofExport& e) {
    if (e.keptOf) {
        const document::FilePayer& p = e.keptOf->payer;
        std::vector<std::string> lines{std::string("Pozostawiony eksport to dowo`d wewne`trzny innego ") +
                                       e.keptOf->other + ", " + document::payerIdentifier(p) +
                                       (p.name.empty() ? "." : ":")};
        if (!p.name.empty()) lines.push_back(p.name);
        report.note(std::move(lines));
    }
    if (e.sent) return;
    // The clerk who expects the file in the client zone is told why there
    // is none, and that the one there is not of this proof.
    if (!e.earlierIni) {
        report.note("Pliku PIT4.ini do strefy klienta nie zapisano (odpowiedz`: Nie).");
        return;
    }
    const document::RunFiles* files = document::RunFiles::current();
    const bool newCopy = e.pdfCopy && files && files->wrote(e.pdfHost);
    std::vector<std::string> lines{"Pliku PIT4.ini do strefy klienta nie zapisano (odpowiedz`: Nie); w katalogu"};
    pathLines(lines, e.folder);
    const std::string whose = e.earlierIniOf ? std::string("z dowodem innego ") + e.earlierIniOf->other
                                             : std::string("z wczes`niejszego wykonania");
    lines.push_back("pozostal` plik PIT4.ini " + whose + (newCopy ? ", obok nowego PIT4.PDF." : "."));
    if (e.earlierIniOf && !e.earlierIniOf->payer.name.empty()) lines.push_back(e.earlierIniOf->payer.name);
    report.note(std::move(lines));
}

family::screen::TransferOrder transferOrderFor(rt::Money amount, rt::Date date, bool company, const std::string& month,
                                               const std::string& year) {
    family::screen::TransferOrder o;
    o.templateName = runvar::p_10_cali().flag() ? "przel2.txt" : "przel4.txt";
    o.currency = "PLN";
    o.date = date;
    o.payerKind = company ? 1 : 2;
    o.title1 = "Zapl`aty za";
    o.title2 = "podatek za miesia`c " + month + "." + year;
    o.year = static_cast<int>(rt::valText(year));
    o.periodType = "M";
    o.month = family::zeroPadded(rt::valText(month), 2);
    o.formSymbol = "PIT-4R";
    o.amount = amount;
    const double form = runvar::pl_przelkw().num(1);
    o.amountForm = form >= 1 && form <= 3 ? static_cast<int>(form) : 1;
    return o;
}

void transferOrder(rt::Money amount, rt::Date date, bool company, const std::string& month, const std::string& year) {
    // The printer is handed the amount and its form with the order.
    if (!family::screen::prepareOriginator()) return;
    const family::screen::TransferOrder order = transferOrderFor(amount, date, company, month, year);
    if (!family::screen::printTransferOrder(order)) return;
    // An order that cannot be paid as printed is told at the run's end,
    // beside its file (called by name outside a run, at once): the clerk
    // would learn it at the bank.
    const std::vector<std::vector<std::string>> missing = family::screen::missingAccounts(order);
    if (missing.empty()) return;
    if (RunContext* run = currentRun()) {
        for (const std::vector<std::string>& notice : missing) run->report().note(notice);
        return;
    }
    std::vector<rt::Value> shown;
    for (const std::vector<std::string>& notice : missing) shown.insert(shown.end(), notice.begin(), notice.end());
    storedMessage(rt::Value::array(std::move(shown)));
}

}  // namespace forms::pit4
