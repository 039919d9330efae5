#pragma once
// The monthly declaration PIT-4 (17) and its internal proof PIT-4 DW (1)
// (PIT4_17, PIT4DW_1): one run skeleton, one per-employee step and one
// final step, the edition chosen by its row.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/file_payer.h"
#include "family/screen/transfer_order.h"
#include "forms/kit/run_report.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit4/pit4_monthly_sums.h"
#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit4 {

// What one run keeps for its steps besides its context (what its
// questions settled, the settlement year among them) and the variables
// the family's routines and the algorithm engine read by name (`dane`,
// `_mies`, `czy_algorytm`).
struct MonthlyRun {
    const MonthlyEdition& edition;
    RunContext& context;
    int month = 0;      // the settlement month (_MIESIAC of the period chosen)
    rt::Money pfron{};  // the PFRON amount typed (kwota_zpchr)
    ColumnSums sums{};
    // The employees summed, by the plant MAIN gives each (trimmed code):
    // the walk takes the enterprise's employees whatever their plant.
    std::map<std::string, int> plants{};
};

// The run for `oryginal` as the menu passed it (anything but a logical
// counts as false; the proof is always the official form).
void runMonthly(const MonthlyEdition& e, const rt::Value& oryginal);

// DRUK_DEKLAR: the employee on whom MAIN stands added into the run's sums;
// grosze in his advances asked about once per run.
void addCurrentEmployee(MonthlyRun& run);

// The advances of the employee on whom MAIN stands, asking nothing: those
// a declaration that leaves him out (dismissed) lacks.
rt::Money currentEmployeesAdvances(const MonthlyRun& run);

// DRUK_WLASC: after the walk, the box vector, the payment data and the
// outputs of the edition.
void finalStep(MonthlyRun& run);

// Where the employees summed belong to another plant than the run's
// (`plant`, p_zkld), the lines (stored notation) that tell the clerk the
// sums are the enterprise's, plant by plant (`names` gives a plant's name,
// empty when unknown), so that the month is not paid again on another
// plant's run; none otherwise.  `proof`: the PIT-4 DW, else the PIT-4.
std::vector<std::string> otherPlantsLines(const std::map<std::string, int>& plants, const std::string& plant,
                                          bool proof, const std::function<std::string(const std::string&)>& names);

// The month's export of the proof, where the client zone's marker file
// is: the offer "Czy przesl`ac` dokument wewne`trzny do strefy klienta ?",
// the export folder of the month of `firstDay`, and EKSPORT_DEKL, the
// proof's cells into "PIT4.ini" (written whole or not at all) when the
// offer is taken.  An export already there (PIT4.ini, PIT4.PDF) is
// replaced only at "Tak" to one question, which names the plant whose
// proof it is when it is another plant's (the plants of an enterprise
// share its NIP and its export folder); "Nie" keeps it as it stands.
// The run's record says what was written, kept or not written, and why.
struct ProofExport {
    bool sent = false;  // the offer taken
    // The DOS path of the PDF copy that the proof's print is to write
    // beside it ("PIT4.PDF"), or nothing when none is to be written.
    std::optional<std::string> pdfCopy;
    std::string folder;       // the export folder (DOS path)
    std::string pdfHost;      // the copy's host path, as the run's record names it
    bool earlierIni = false;  // not sent, and a PIT4.ini of an earlier run stands there
    // Another plant's proof (or another payer's) found there: whose, and
    // "zakl`adu" or "pl`atnika" as the clerk's texts name the other.
    struct OtherProof {
        document::FilePayer payer;
        const char* other;
    };
    // That PIT4.ini when it is another plant's proof.
    std::optional<OtherProof> earlierIniOf;
    // The export kept at "Nie" when it was another plant's proof.
    std::optional<OtherProof> keptOf;
    // The PDF copy's subject, naming the proof's payer, so that another
    // plant's run knows whose copy it finds there
    // (document::formCopySubject).
    std::string pdfSubject;
};
ProofExport exportProof(const rt::Array& dane, rt::Date firstDay);
// After the proof's print: why the run's record names no export file when
// the offer was refused, and, where an earlier run's PIT4.ini stands in
// the folder, that it stays there (beside this run's PIT4.PDF where the
// print wrote one).
void tellRefusedExport(RunReport& report, const ProofExport& e);

// PRZELEW_DEKL: the order as handed to the family's printer (DR_PRZEL),
// and the call.
family::screen::TransferOrder transferOrderFor(rt::Money amount, rt::Date date, bool company, const std::string& month,
                                               const std::string& year);
void transferOrder(rt::Money amount, rt::Date date, bool company, const std::string& month, const std::string& year);

// PIT4_17, PIT4DW_1, PIT2_06 and PRZELEW_DEKL by name.
void registerPit4(rt::Functions& f);

}  // namespace forms::pit4
