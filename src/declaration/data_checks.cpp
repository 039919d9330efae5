/*
 * Looks for gaps in the cells a declaration requires and tells the user about them. Both checks
 * walk 1-based ranges of the value vector, pass over the cells listed as exceptions and use the
 * same test of a filled cell. They return false on a gap and leave it to the caller to stop the
 * run.
 */
#include "declaration/data_checks.h"

#include <algorithm>

#include "family/screen/family_dialogs.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace declaration {

namespace {

bool listed(const std::vector<int>& list, int cell) { return std::find(list.begin(), list.end(), cell) != list.end(); }

// Rejects zero and negative numbers before the cast, which would turn a negative one into a huge
// index.
bool filled(const rt::Value& dane, int cell) { return cell >= 1 && cellFilled(dane, static_cast<size_t>(cell)); }

// The older check shows its messages where the cursor stands, with the
// cursor hidden meanwhile.
void addressMessage(const std::string& stored) {
    // The shape found is put back afterwards, so a cursor that was already hidden stays hidden.
    int shape = ui::port::cursorShape();
    ui::port::setCursorShape(0);
    family::screen::storedMessage(stored, 5, ui::port::cursorCol());
    ui::port::setCursorShape(shape);
}

}  // namespace

std::vector<int> exceptionList(const rt::Value& v) {
    // Elements that are not numbers are skipped, and a fraction is cut off: 7.9 counts as cell 7.
    std::vector<int> out;
    if (v.isArray())
        for (const auto& e : v.asArray())
            if (e.isNumber()) out.push_back(static_cast<int>(e.asNum()));
    return out;
}

bool cellFilled(const rt::Value& dane, size_t cell) {
    // The ranges hold texts.
    if (!dane.isArray() || cell < 1 || cell > dane.asArray().size()) return false;
    const rt::Value& v = dane.asArray()[cell - 1];
    // A text of blanks alone is empty, while a value of another type, nil included, counts as
    // filled.
    return !v.isText() || !rt::isBlank(v.asText());
}

void tellCellsMissing(const std::string& whose, const std::string& whatToCheck) {
    // The colour set holds until this function returns, so it covers the message.
    ui::SetGuard set(38);
    family::screen::storedMessage(family::screen::lines({notMadeLine(), whose, rt::trim(whatToCheck)}), 12, 0);
}

const char* notMadeLine() {
    return rt::varBool("same_xml") && !rt::varBool("oryginal") ? "Plik nie zostanie zapisany!"
                                                               : "Wydruk nie zostanie wykonany!";
}

bool checkDeclarationCells(int from, int to, const rt::Value& dane, const std::vector<int>& exceptions,
                           const std::string& whose, const std::string& whatToCheck) {
    // A bound of 0 or less switches the check off. A range whose start lies past its end passes
    // too, since the loop does not run.
    if (from <= 0 || to <= 0) return true;
    for (int cell = from; cell <= to; ++cell) {
        if (filled(dane, cell) || listed(exceptions, cell)) continue;
        // For cells 10 to 12 with 11 blank and not excepted, one message is shown and 12 is not
        // looked at.
        tellCellsMissing(whose, whatToCheck);
        return false;
    }
    return true;
}

bool checkAddressCells(int payerFrom, int payerTo, int taxpayerFrom, int taxpayerTo, const rt::Value& dane,
                       const std::vector<int>& exceptions, const std::string& kind) {
    // The two ranges are independent: a gap in the payer's cells does not keep the taxpayer's from
    // being checked, and a range with a bound of 0 or less is left out.
    bool ok = true;
    if (payerFrom > 0 && payerTo > 0) {
        for (int cell = payerFrom; cell <= payerTo; ++cell) {
            if (filled(dane, cell) || listed(exceptions, cell)) continue;
            addressMessage("Nie wszystkie dane " + kind + " pl`atnika sa` wypel`nione !");
            ok = false;
        }
    }
    if (taxpayerFrom > 0 && taxpayerTo > 0) {
        for (int cell = taxpayerFrom; cell <= taxpayerTo; ++cell) {
            if (filled(dane, cell) || listed(exceptions, cell)) continue;
            addressMessage("Operacja przerwana !, Nie wszystkie dane adresowe podatnika sa` wypel`nione !");
            ok = false;
            break;
        }
    }
    return ok;
}

}  // namespace declaration
