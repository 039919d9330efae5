#include "forms/pit40/difference_write.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/table.h"
#include "family/payroll.h"
#include "forms/kit/questions.h"
#include "rt/codepage.h"
#include "rt/text.h"

namespace forms::pit40 {
namespace {

// Whose a row of DANE_WE is, as the warning of a failed write names him.
std::string rowOwner(const std::string& nrPrac) { return "pracownik " + rt::trim(nrPrac); }

}  // namespace

WriteBack writeBackDecision(const DifferenceToWrite& d) {
    if (rt::trim(d.item).empty()) return WriteBack::NoItem;
    if (rt::trim(d.nrPrac).empty()) return WriteBack::NoEmployee;
    if (!d.checksPassed) return WriteBack::ChecksFailed;
    if (!d.taxDetermined) return WriteBack::TaxUnknown;
    if (!d.formMade) return WriteBack::FormNotMade;
    if (d.runStopped) return WriteBack::RunStopped;
    return WriteBack::Written;
}

WriteBack writeDifference(const DifferenceToWrite& d) {
    WriteBack w = writeBackDecision(d);
    if (w != WriteBack::Written) return w;
    // The walk's rows go into DANE_WE together when its write holds are
    // given back; a failure then names the employees whose rows were lost.
    db::RowOwner owner(rowOwner(d.nrPrac));
    // Month and year 0: the employee's open month, as the payroll takes it.
    if (const int refused = family::writePayrollInput(d.item, d.nrPrac, d.difference, 0, 0); refused != 0) {
        storedMessage(rt::Value("Wysta`pil` bl`a`d w czasie przekazywania danej do bazy DANE_WE !"));
        return refused == 4 ? WriteBack::TooWide : WriteBack::Failed;
    }
    return WriteBack::Written;
}

std::string notWrittenReason(WriteBack w) {
    switch (w) {
        case WriteBack::ChecksFailed: return "brak wymaganych danych pracownika";
        case WriteBack::TaxUnknown: return "nie wskazano tabeli podatku dochodowego";
        case WriteBack::FormNotMade: return "deklaracja nie zostal`a wykonana";
        case WriteBack::RunStopped: return "wykonanie przerwano";
        case WriteBack::Failed: return "bl`a`d zapisu do DANE_WE (wiersz zablokowany?)";
        case WriteBack::TooWide: return "kwota nie mies`ci sie` w polu KWOTA";
        default: return std::string();
    }
}

WrittenDifferences::WrittenDifferences() { db::takeUnwrittenRows(); }

void WrittenDifferences::written(const std::string& nrPrac) {
    ends_.push_back(named_.append(rowOwner(nrPrac)).size());
    ends_.push_back(named_.append(employeeNamed()).size());
}

void WrittenDifferences::tell(RunReport& report, bool naming) {
    // An employee written twice is named as he was the last time, in the
    // order first written.
    std::unordered_map<std::string_view, std::string_view> byOwner;
    std::vector<std::string_view> owners;
    const std::string_view all = named_;
    for (size_t i = 0, from = 0; i + 1 < ends_.size(); i += 2) {
        const std::string_view owner = all.substr(from, ends_[i] - from);
        if (byOwner.find(owner) == byOwner.end()) owners.push_back(owner);
        byOwner[owner] = all.substr(ends_[i], ends_[i + 1] - ends_[i]);
        from = ends_[i + 1];
    }
    std::unordered_set<std::string_view> lost;
    for (const db::UnwrittenRows& rows : db::takeUnwrittenRows())
        for (const std::string& owner : rows.owners)
            if (const auto it = byOwner.find(owner); it != byOwner.end()) {
                report.passOverLater(std::string(it->second), PassOver::DifferenceNotWritten,
                                     rt::toBackquote(rows.reason));
                lost.insert(it->first);
            }
    const size_t count = owners.size() - lost.size();
    const bool listed = naming && count > 0;
    report.note("Ro`x`nice roczne zapisane w DANE_WE: " + std::to_string(count) +
                (listed ? ", dla pracowniko`w:" : ""));
    if (!listed) return;
    for (const std::string_view owner : owners)
        if (!lost.count(owner)) report.note("  " + std::string(byOwner[owner]));
}

}  // namespace forms::pit40
