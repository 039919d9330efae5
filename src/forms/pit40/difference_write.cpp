#include "forms/pit40/difference_write.h"

#include <string_view>
#include <vector>

#include "db/table.h"
#include "document/run_files.h"
#include "family/payroll.h"
#include "forms/kit/questions.h"
#include "forms/kit/stored_texts.h"
#include "rt/codepage.h"
#include "rt/place_index.h"
#include "rt/text.h"

namespace forms::pit40 {
namespace {

// Whose a row of DANE_WE is, as the warning of a failed write names him.
std::string rowOwner(const std::string& nrPrac) { return "pracownik " + rt::trim(nrPrac); }

// The report's name of the employee MAIN stands on: as the run's record
// made it for his files, not made again.
std::string nameOfEmployee() {
    document::RunFiles* run = document::RunFiles::current();
    const std::string* name = run ? run->ownerName() : nullptr;
    return name ? *name : employeeNamed();
}

}  // namespace

std::string whyRowStays(family::RemovedInput::Outcome outcome) {
    using Outcome = family::RemovedInput::Outcome;
    switch (outcome) {
        case Outcome::Locked: return "wiersz zablokowany przez innego ux`ytkownika";
        case Outcome::NotWritable: return "bazy DANE_WE nie mox`na otworzyc` do zapisu";
        default: return std::string();
    }
}

WriteBack writeBackDecision(const DifferenceToWrite& d) {
    if (rt::trim(d.item).empty()) return WriteBack::NoItem;
    if (rt::trim(d.nrPrac).empty()) return WriteBack::NoEmployee;
    if (!d.checksPassed) return WriteBack::ChecksFailed;
    if (!d.taxDetermined) return WriteBack::TaxUnknown;
    if (!d.formMade) return WriteBack::FormNotMade;
    if (d.runStopped) return WriteBack::RunStopped;
    return WriteBack::Written;
}

namespace {

// The run came to the employee and writes him nothing: no difference of an
// earlier run may stay for him.  Not without an item or an employee, nor
// where the run was stopped at him: he is left as a stop leaves those it
// did not come to.
bool takesEarlierAway(const DifferenceToWrite& d, WriteBack w) {
    return w != WriteBack::Written && w != WriteBack::NoItem && w != WriteBack::NoEmployee && !d.runStopped;
}

EarlierDifference removeEarlier(const DifferenceToWrite& d) {
    // The same month as the write takes: the employee's open one.
    const family::RemovedInput r = family::removePayrollInput(d.item, d.nrPrac, family::kOwnInputSource, 0, 0);
    using Outcome = family::RemovedInput::Outcome;
    switch (r.outcome) {
        case Outcome::Removed: return {EarlierDifference::Fate::Removed, r.amount};
        case Outcome::Locked: return {EarlierDifference::Fate::Kept, r.amount};
        case Outcome::NotWritable: return {EarlierDifference::Fate::NotWritable, r.amount};
        case Outcome::NoRow:
        case Outcome::BadArguments:
        case Outcome::NoTable: return {};
    }
    return {};
}

}  // namespace

WriteBack writeDifference(const DifferenceToWrite& d, EarlierDifference* earlier) {
    WriteBack w = writeBackDecision(d);
    if (w == WriteBack::Written) {
        // The walk's rows go into DANE_WE together when its write holds are
        // given back; a failure then names the employees whose rows were lost.
        db::RowOwner owner(rowOwner(d.nrPrac));
        // Month and year 0: the employee's open month, as the payroll takes it.
        if (const int refused = family::writePayrollInput(d.item, d.nrPrac, d.difference, 0, 0); refused != 0) {
            storedMessage(rt::Value("Wysta`pil` bl`a`d w czasie przekazywania danej do bazy DANE_WE !"));
            w = refused == 4 ? WriteBack::TooWide : WriteBack::Failed;
        }
    }
    if (takesEarlierAway(d, w)) {
        const EarlierDifference gone = removeEarlier(d);
        if (earlier) *earlier = gone;
    }
    return w;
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

void WrittenDifferences::earlier(const std::string& nrPrac, const EarlierDifference& what) {
    if (what.fate == EarlierDifference::Fate::None) return;
    earlier_.push_back({rowOwner(nrPrac), nameOfEmployee(), what, ends_.size()});
}

void WrittenDifferences::tell(RunReport& report, bool naming) {
    // Each row's owner once, in the order first written, with the name he
    // had the last time (an employee written twice is named so): an entry
    // and a slot of an index each, no map node for each of tens of
    // thousands of employees.
    struct Written {
        std::string_view owner, name;
        bool lost = false;
        bool removed = false;            // his row removed after his last write
        size_t firstAt = 0, lastAt = 0;  // where in ends_ his first and last writes end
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
            owners[at - 1].lastAt = i + 2;
        } else {
            owners.push_back({owner, name, false, false, i + 2, i + 2});
            places.add(hash, static_cast<uint32_t>(owners.size()));
        }
    }
    // The earlier rows: a run's before this one, or this run's own where it
    // came to him again and wrote him none; the last of his writes and
    // removals decides whether his difference is in DANE_WE.
    for (const Earlier& e : earlier_) {
        const uint32_t at = find(e.owner, rt::PlaceIndex::hashOf(e.owner));
        Written* w = at ? &owners[at - 1] : nullptr;
        const bool ownRow = w && w->firstAt <= e.after;
        const std::string amount = amountText(e.what.amount);
        if (e.what.fate == EarlierDifference::Fate::Removed) {
            if (w) w->removed = w->lastAt <= e.after;
            report.passOverLater(
                e.name, PassOver::EarlierDifference,
                "usunie`to ro`x`nice` " + amount +
                    (ownRow ? " zapisana` wczes`niej w tym wykonaniu" : " z wczes`niejszego wykonania"));
        } else {
            const std::string why =
                whyRowStays(e.what.fate == EarlierDifference::Fate::Kept ? family::RemovedInput::Outcome::Locked
                                                                         : family::RemovedInput::Outcome::NotWritable);
            report.passOverLater(e.name, PassOver::EarlierDifference,
                                 "nie usunie`to wczes`niejszej ro`x`nicy " + amount + ": " + why);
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
    size_t removed = 0;
    for (const Written& w : owners) removed += w.removed && !w.lost;
    const size_t count = owners.size() - lost - removed;
    const bool listed = naming && count > 0;
    report.note("Ro`x`nice roczne zapisane w DANE_WE: " + std::to_string(count) +
                (listed ? ", dla pracowniko`w:" : ""));
    if (!listed) return;
    for (const Written& w : owners)
        if (!w.lost && !w.removed) report.note("  " + std::string(w.name));
}

}  // namespace forms::pit40
