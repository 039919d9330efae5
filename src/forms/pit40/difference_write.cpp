#include "forms/pit40/difference_write.h"

#include "family/payroll.h"
#include "forms/common/run_support.h"
#include "rt/text.h"

namespace forms::pit40 {

WriteBack writeBackDecision(const DifferenceToWrite& d) {
    if (rt::trim(d.item).empty()) return WriteBack::NoItem;
    if (rt::trim(d.nrPrac).empty()) return WriteBack::NoEmployee;
    if (!d.checksPassed) return WriteBack::ChecksFailed;
    if (!d.taxDetermined) return WriteBack::TaxUnknown;
    return WriteBack::Written;
}

WriteBack writeDifference(const DifferenceToWrite& d) {
    WriteBack w = writeBackDecision(d);
    if (w != WriteBack::Written) return w;
    // Month and year 0: the employee's open month, as the payroll takes it.
    if (family::chgSkl(d.item, d.nrPrac, d.difference, 0, 0) != 0) {
        storedMessage(rt::Value("Wysta`pil` bl`a`d w czasie przekazywania danej do bazy DANE_WE !"));
        return WriteBack::Failed;
    }
    return WriteBack::Written;
}

}  // namespace forms::pit40
