// What the PIT-4 DW proof offers after its payment data: the export file
// "PIT4.ini" for the client zone (EKSPORT_DEKL) and the transfer order to
// the tax office (PRZELEW_DEKL).

#include "family/export_folder.h"
#include "family/ini_writer.h"
#include "family/screen/notice_window.h"
#include "family/text_helpers.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/pit4/monthly_run.h"
#include "rt/codepage.h"
#include "rt/numfmt.h"

namespace forms::pit4 {

bool exportProof(const rt::Array& cells, rt::Date firstDay) {
    family::screen::Notice notice("Przygotowanie deklaracji do eksportu");
    const std::string folder = family::intExportPath(firstDay);
    // A folder that cannot be made, or a file the disk refuses, is told:
    // the clerk must not take the proof for sent.  The file is written
    // whole or not at all.
    if (!family::makePath(folder)) {
        storedMessage(lines(
            {"Dokument wewne`trzny nie zostal` przesl`any:", "nie mox`na utworzyc` katalogu eksportu " + folder}));
        return false;
    }
    family::createIniFile(folder + "PIT4.ini");
    family::writeIni("Deklaracja", "wzor", rt::Value("1"));
    for (size_t n = 1; n <= cells.size(); ++n) family::writeIni("Pola", "P_" + std::to_string(n), cells[n - 1]);
    rt::Status written = family::updateIniFile();
    family::destroyIniFile();
    if (!written) {
        storedMessage(
            lines({"Dokument wewne`trzny nie zostal` przesl`any:", "bl`a`d zapisu pliku " + folder + "PIT4.ini",
                   rt::toBackquote(rt::utf8ToCp852(written.message()))}));
        return false;
    }
    return true;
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
    const std::vector<std::string> missing = family::screen::missingAccounts(order);
    if (missing.empty()) return;
    if (RunContext* run = currentRun()) {
        for (const std::string& line : missing) run->report().note(line);
        return;
    }
    storedMessage(rt::Value::array(std::vector<rt::Value>(missing.begin(), missing.end())));
}

}  // namespace forms::pit4
