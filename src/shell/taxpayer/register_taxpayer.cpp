/*
 * Makes the taxpayer screens callable by name from the rest of the program. registerTaxpayer fills
 * the function table it is given with small lambdas that turn the runtime's arguments into plain
 * C++ values and pass them to the screen functions. Handlers with nothing to report return an
 * empty value, while the checks pass their result back to the caller.
 */
#include "shell/taxpayer/register_taxpayer.h"

#include "shell/taxpayer/insurance_flags.h"
#include "shell/taxpayer/office_entry.h"
#include "shell/taxpayer/picker_preview.h"
#include "shell/taxpayer/taxpayer_screen.h"
#include "tui/read.h"

namespace shell::taxpayer {

namespace {

// A missing argument and one that is not a number both give the default; a fraction is cut off by
// the cast.
int number(rt::Args& a, size_t i, int def) {
    return a.passed(i) && a[i].isNumber() ? static_cast<int>(a[i].asNum()) : def;
}

// What a key handler called by name knows of the read: the current field.
tui::KeyContext currentField() {
    tui::KeyContext c;
    c.readVar = tui::readVarName();
    c.field = tui::activeGet();
    return c;
}

}  // namespace

// The lambdas capture nothing, so they depend on no object that must outlive this call.
void registerTaxpayer(rt::Functions& f) {
    f.add("_PODATNIK", [](rt::Args&) -> rt::Value {
        taxpayerData();
        return rt::Value();
    });
    f.add("WYP_POD", [](rt::Args& a) -> rt::Value {
        taxpayerForm(number(a, 0, 2), number(a, 1, 1));
        return rt::Value();
    });
    f.add("WYBIERZ", [](rt::Args&) -> rt::Value {
        pickForField(currentField());
        return rt::Value();
    });
    f.add("SPR_SKARB", [](rt::Args&) -> rt::Value { return rt::Value(checkTaxOffice()); });
    f.add("DAJ_SKARB", [](rt::Args&) -> rt::Value {
        pickTaxOffice(currentField());
        return rt::Value();
    });
    // A missing or non-text argument is checked as an empty code.
    f.add("SPR_KRAJ", [](rt::Args& a) -> rt::Value {
        return rt::Value(checkCountry(a.passed(0) && a[0].isText() ? a[0].asText() : std::string()));
    });
    // _PIERWSZY: the town field's check, which accepts every town.
    f.add("_PIERWSZY", [](rt::Args&) -> rt::Value { return rt::Value(true); });
    f.add("PAR_PD", [](rt::Args&) -> rt::Value {
        declarationOptions();
        return rt::Value();
    });
    f.add("DANE_ZAGRA", [](rt::Args&) -> rt::Value { return rt::Value(editForeignData()); });
    // The defaults 6, 0 and 30 are the ones showAddressPreview uses when it draws the frame
    // itself, so both ways put it in the same place.
    f.add("ADRES_PRAC", [](rt::Args& a) -> rt::Value {
        return rt::Value(openAddressPreview(number(a, 0, 6), number(a, 1, 0), number(a, 2, 30)));
    });
    f.add("ADRES_WYP", [](rt::Args& a) -> rt::Value {
        showAddressPreview(number(a, 0, 6), number(a, 1, 0));
        return rt::Value();
    });
    f.add("USTAW_BYLA_RAMA", [](rt::Args&) -> rt::Value {
        redrawPreviewFrame();
        return rt::Value();
    });
    // The defaults 5 and 5 give a window over rows 5 to 16 and columns 5 to 74.
    f.add("DAJ_OKRESY", [](rt::Args& a) -> rt::Value {
        editInsuranceFlags(number(a, 0, 5), number(a, 1, 5));
        return rt::Value();
    });
    f.add("WYBOR_URZ", [](rt::Args&) -> rt::Value {
        editTaxOffices();
        return rt::Value();
    });
}

}  // namespace shell::taxpayer
