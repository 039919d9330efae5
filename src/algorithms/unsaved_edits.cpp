#include "algorithms/unsaved_edits.h"

#include <filesystem>

#include "family/data_model.h"
#include "family/screen/family_dialogs.h"
#include "family/table_sets.h"
#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/vars.h"

namespace algorithms {

namespace {

// What the marker says to whoever finds it in the data directory (in the
// code page of the family's files).
const char* const kMarkerText =
    "Baza algorytmo`w ALGORYTM.DBF zawiera zmiany niezapisane w x`adnym zestawie algorytmo`w.\r\n";

std::string markerHostPath() {
    const std::string dos = unsavedEditsMarkerPath();
    if (dos.empty()) return {};
    try {
        return rt::Path::toHost(dos);
    } catch (const rt::Error&) {
        return {};
    }
}

bool markerExists(const std::string& host) {
    std::error_code ec;
    return !host.empty() && std::filesystem::exists(host, ec);
}

void setSessionMark(bool on) {
    rt::Variables& v = rt::vars();
    if (v.exists("modyfikacja")) v.assign("modyfikacja", rt::Value(on));
    else v.declarePublic("modyfikacja") = rt::Value(on);
}

bool sessionMark() {
    const rt::Value* v = rt::vars().find("modyfikacja");
    return v && v->isLogical() && v->asBool();
}

}  // namespace

std::string unsavedEditsMarkerPath() {
    const family::TableDef* def = family::findTable("ALGORYTM");
    const std::string table = def ? family::tablePath(*def) : std::string();
    return table.empty() ? std::string() : rt::Path::withExtension(table, ".ZMN");
}

void markTableEdited() {
    setSessionMark(true);
    const std::string host = markerHostPath();
    if (host.empty() || markerExists(host)) return;
    // The edit itself is written: a marker that cannot be made (the disk
    // full just then) only loses the question of a later read, so it is
    // not worth a message over the editor.
    (void)rt::writeFileAtomically(host, rt::fromBackquote(kMarkerText));
}

bool tableHoldsUnsavedEdits() { return markerExists(markerHostPath()); }

void markTableSaved() {
    setSessionMark(false);
    const std::string host = markerHostPath();
    std::error_code ec;
    if (!host.empty()) std::filesystem::remove(host, ec);
}

bool sessionLeavesUnsavedEdits() { return sessionMark() && tableHoldsUnsavedEdits(); }

void tellUnsavedEditsOnLeaving() {
    if (!sessionLeavesUnsavedEdits()) return;
    // Said once, as the session ends: the edits stay in the table and the
    // forms use them; only a set keeps them from a later read of another.
    family::screen::message(
        {rt::fromBackquote("Baza algorytmo`w zawiera zmiany niezapisane w x`adnym zestawie algorytmo`w."),
         rt::fromBackquote("Zostaja` w bazie; aby je zachowac`, zapisz zestaw (Algorytmy podatkowe,"),
         rt::fromBackquote("Zapis zestawu algorytmo`w). Odczyt innego zestawu je zasta`pi.")},
        true, 0, 0);
    setSessionMark(false);
}

}  // namespace algorithms
