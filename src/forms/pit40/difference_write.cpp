#include "forms/pit40/difference_write.h"

#include "family/payroll.h"
#include "family/screen/text_viewer.h"
#include "forms/common/run_support.h"
#include "rt/text.h"

namespace forms::pit40 {

WriteBack writeBackDecision(const DifferenceToWrite& d) {
    if (rt::trim(d.item).empty()) return WriteBack::NoItem;
    if (rt::trim(d.nrPrac).empty()) return WriteBack::NoEmployee;
    if (!d.checksPassed) return WriteBack::ChecksFailed;
    if (!d.taxDetermined) return WriteBack::TaxUnknown;
    if (!d.formMade) return WriteBack::FormNotMade;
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

std::string notWrittenReason(WriteBack w) {
    switch (w) {
        case WriteBack::ChecksFailed: return "brak wymaganych danych pracownika";
        case WriteBack::TaxUnknown: return "nie wskazano tabeli podatku dochodowego";
        case WriteBack::FormNotMade: return "deklaracja nie zostal`a wykonana";
        case WriteBack::Failed: return "bl`a`d zapisu do DANE_WE (wiersz zablokowany?)";
        default: return std::string();
    }
}

void SkippedDifferences::note(WriteBack w, const std::string& who, bool tell) {
    const std::string why = notWrittenReason(w);
    if (why.empty()) return;
    lines_.push_back(who + " - " + why);
    // A refused write has told its own message; a missing table was told
    // at the start of the run.
    if (!tell || w == WriteBack::Failed || w == WriteBack::TaxUnknown) return;
    storedMessage(lines({"Ro`x`nica podatku pracownika " + who, "nie zostanie zapisana w DANE_WE: " + why + "."}));
}

void SkippedDifferences::show() const {
    if (lines_.empty()) return;
    constexpr size_t kInABox = 12;
    const char* title = "Ro`x`nice niezapisane w DANE_WE";
    if (lines_.size() <= kInABox) {
        rt::Value list = rt::Value::array(0);
        list.asArray().push_back(rt::Value(std::string(title) + ":"));
        for (const auto& l : lines_) list.asArray().push_back(rt::Value(l));
        storedMessage(list);
        return;
    }
    std::string text;
    for (const auto& l : lines_) text += display(l) + "\n";
    family::screen::showText(text, display(title));
}

}  // namespace forms::pit40
