#include "forms/pit40/difference_write.h"

#include <string_view>
#include <vector>

#include "db/table.h"
#include "document/run_files.h"
#include "family/payroll.h"
#include "forms/kit/questions.h"
#include "rt/codepage.h"
#include "rt/place_index.h"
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
    // His name as the run's record made it for his files, not made again.
    document::RunFiles* run = document::RunFiles::current();
    const std::string* name = run ? run->ownerName() : nullptr;
    ends_.push_back(name ? named_.append(*name).size() : named_.append(employeeNamed()).size());
}

void WrittenDifferences::tell(RunReport& report, bool naming) {
    // Each row's owner once, in the order first written, with the name he
    // had the last time (an employee written twice is named so): an entry
    // and a slot of an index each, no map node for each of tens of
    // thousands of employees.
    struct Written {
        std::string_view owner, name;
        bool lost = false;
    };
    std::vector<Written> owners;
    owners.reserve(ends_.size() / 2);
    rt::PlaceIndex places;
    const auto find = [&](std::string_view owner, uint32_t hash) {
        return places.find(hash, [&](uint32_t at) { return owners[at - 1].owner == owner; });
    };
    const std::string_view all = named_;
    for (size_t i = 0, from = 0; i + 1 < ends_.size(); i += 2) {
        const std::string_view owner = all.substr(from, ends_[i] - from);
        const std::string_view name = all.substr(ends_[i], ends_[i + 1] - ends_[i]);
        from = ends_[i + 1];
        const uint32_t hash = rt::PlaceIndex::hashOf(owner);
        if (const uint32_t at = find(owner, hash)) {
            owners[at - 1].name = name;
        } else {
            owners.push_back({owner, name});
            places.add(hash, static_cast<uint32_t>(owners.size()));
        }
    }
    size_t lost = 0;
    for (const db::UnwrittenRows& rows : db::takeUnwrittenRows())
        for (const std::string& owner : rows.owners)
            if (const uint32_t at = find(owner, rt::PlaceIndex::hashOf(owner))) {
                Written& w = owners[at - 1];
                report.passOverLater(std::string(w.name), PassOver::DifferenceNotWritten, rt::toBackquote(rows.reason));
                if (!w.lost) ++lost;
                w.lost = true;
            }
    const size_t count = owners.size() - lost;
    const bool listed = naming && count > 0;
    report.note("Ro`x`nice roczne zapisane w DANE_WE: " + std::to_string(count) +
                (listed ? ", dla pracowniko`w:" : ""));
    if (!listed) return;
    for (const Written& w : owners)
        if (!w.lost) report.note("  " + std::string(w.name));
}

}  // namespace forms::pit40
