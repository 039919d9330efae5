// What the PIT-4 DW proof offers after its payment data: the month's
// export for the client zone, "PIT4.ini" (EKSPORT_DEKL) and the place of
// the proof's PDF copy beside it, and the transfer order to the tax office
// (PRZELEW_DEKL).

#include <tuple>
#include <vector>

#include "document/run_files.h"
#include "family/export_folder.h"
#include "family/ini_writer.h"
#include "family/screen/family_dialogs.h"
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
    // A file of the month's export already there is the proof as an
    // earlier run sent it (or printed it): a file of this run takes its
    // place only at the clerk's word, asked once, as the e-declarations
    // and the PDF copies ask.  "Nie" keeps the month's export as it
    // stands, and this run writes neither file (its export file beside the
    // earlier copy would not be of one proof).
    std::vector<std::string> standing;
    std::string first;
    for (const auto& [host, name, wanted] : {std::tuple{ini, kIniName, send}, std::tuple{pdf, kPdfName, true}}) {
        if (!wanted || !stands(host)) continue;
        standing.push_back(host);
        if (first.empty()) first = name;
    }
    if (!standing.empty() &&
        !family::screen::askToReplaceFiles(
            {"pliki eksportu", "eksportu", "pliko`w eksportu", "wczes`niejsze wykonanie dla tego miesia`ca"}, first)) {
        for (const std::string& host : standing) document::noteKept(FileKind::ClientZoneExport, host);
        return e;
    }
    if (send) writeExportFile(cells, folder, ini);
    e.pdfCopy = folder + kPdfName;
    return e;
}

void tellRefusedExport(RunReport& report, const ProofExport& e) {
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
    for (const std::string& l : family::screen::wrapPath(e.folder)) lines.push_back("  " + l);
    lines.push_back(std::string("pozostal` plik PIT4.ini z wczes`niejszego wykonania") +
                    (newCopy ? ", obok nowego PIT4.PDF." : "."));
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
