/*
 * Binds callable names to the typed functions of the family namespace. The lambdas read loosely
 * typed arguments through the small readers at the top, pass them to typed functions and wrap what
 * comes back as rt::Value. A value of the wrong type does not raise an error in the readers: it
 * becomes an empty text, the default number, false or a zero amount. Some entries also work on
 * shared state, namely the variables in rt::vars() and the table areas in db::areas(), so their
 * result depends on what is set and open at the time of the call.
 */
#include "family/register_data.h"

#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/context.h"
#include "family/export_folder.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/ini_writer.h"
#include "family/payroll.h"
#include "family/table_sets.h"
#include "family/text_helpers.h"
#include "rt/error.h"
#include "rt/vars.h"

namespace family {

namespace {

std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }
// The default stands in only for a value that is not a number; a given 0 stays 0. Fractions are
// cut toward zero, so 2.9 reads as 2.
int num(const rt::Value& v, int dflt = 0) { return v.isNumber() ? static_cast<int>(v.asNum()) : dflt; }
bool logic(const rt::Value& v) { return v.isLogical() && v.asBool(); }

// An amount argument: a number taken exactly to the grosz; anything else
// is zero, as the family's amount routines treat a missing amount.
rt::Money amount(const rt::Value& v) {
    if (!v.isNumber()) return rt::Money();
    try {
        // The conversion can throw rt::Error; catching it here keeps an amount that cannot be held
        // from ending the whole by-name call.
        return rt::Money::fromDouble(v.asNum());
    } catch (const rt::Error&) {
        return rt::Money();
    }
}

rt::Value money(rt::Money m) { return rt::Value(m.toDouble()); }

// Gives null both when no area "archiw" is found and when it stands past its last record, so
// callers need just one test before reading.
db::Table* archiveOnRecord() {
    db::Table* t = db::areas().find("archiw");
    return t && !t->eof() ? t : nullptr;
}

}  // namespace

void registerFamilyData(rt::Functions& f) {
    registerIniWriter(f);
    registerExportFolder(f);
    // ---- working context ------------------------------------------------
    f.add("INI_FIRM", [](rt::Args&) -> rt::Value {
        rt::Status started = iniFirm();
        // The message is shown here because the caller gets back only a logical value.
        if (!started) reportMessage({started.message()});
        return started.isOk();
    });
    f.add("FILE_SIEC", [](rt::Args&) -> rt::Value { return onNetworkDrive(); });
    f.add("INICJUJ", [](rt::Args& a) -> rt::Value { return preparePayrollAccess(logic(a[0])); });

    // ---- table sets -------------------------------------------------------
    auto open = [](rt::Args& a) -> rt::Value { return openSet(text(a[0]), text(a[1])).isOk(); };
    // Both names share one lambda, so a change to it reaches both. The caller sees only success or
    // failure, not the status message.
    f.add("_OPEN", open);
    f.add("_OPEN_SET", open);
    f.add("_CLOSE_SET", [](rt::Args& a) -> rt::Value {
        closeSet(text(a[0]));
        return rt::Value();
    });
    f.add("_BASE_EXIST", [](rt::Args& a) -> rt::Value { return baseExist(text(a[0])); });
    f.add("_APPE_BLAN", [](rt::Args&) -> rt::Value { return appendBlank(); });
    f.add("_REC_LOCK", [](rt::Args&) -> rt::Value { return recLock(); });
    f.add("REINDEKS", [](rt::Args& a) -> rt::Value {
        // The table name is taken from the fourth argument, or from the fifth when the fourth is
        // empty or not a text. The first three are not read.
        std::string name = text(a[3]);
        if (name.empty()) name = text(a[4]);
        return reindex(name).isOk();
    });

    // ---- payroll ------------------------------------------------------------
    f.add("DANEPLAC", [](rt::Args& a) -> rt::Value { return loadPayrollCatalogue(num(a[0], 1)); });
    f.add("POB_RC_AR", [](rt::Args& a) -> rt::Value {
        // The argument is the name of an array variable, not the array; the results are written
        // into that variable in place.
        rt::Value* var = rt::vars().find(text(a[0]));
        if (!var || !var->isArray()) return rt::Value();
        rt::Array& arr = var->asArray();
        // The array is only ever lengthened: one of 30 elements keeps its size, and elements 26 to
        // 30 stay untouched.
        if (arr.size() < 25) arr.resize(25, rt::Value(0));
        // Starts as zeros, so without an archive record the 25 elements are overwritten with zeros
        // and do not keep earlier values.
        std::array<rt::Money, 25> v{};
        if (db::Table* t = archiveOnRecord()) {
            int y = 0, m = 0;
            lastArchivedMonth(*t, y, m);
            v = archiveVector(*t, y, m);
        }
        for (size_t i = 0; i < 25; ++i) arr[i] = money(v[i]);
        return rt::Value();
    });
    f.add("POB_AR", [](rt::Args& a) -> rt::Value {
        db::Table* t = archiveOnRecord();
        if (!t) return 0;
        rt::Value* d = rt::vars().find("kav_data");
        // The variable "kav_data" takes precedence over the context's working date whenever it
        // holds a date.
        rt::Date wd = d && d->isDate() ? d->asDate() : currentContext().workDate;
        return money(archiveValueBack(*t, wd, num(a[0])));
    });
    f.add("CHG_SKL", [](rt::Args& a) -> rt::Value {
        return writePayrollInput(text(a[0]), text(a[2]), amount(a[3]), num(a[4]), num(a[5]));
    });
    f.add("SPOLKA", [](rt::Args& a) -> rt::Value {
        // The year may come as a date or as a plain number.
        int year = a[2].isDate() ? a[2].asDate().year() : num(a[2]);
        // A numeric code is turned into text without decimals, so 7 becomes "7".
        std::string p = a[0].isNumber() ? std::to_string(num(a[0])) : text(a[0]);
        return enterpriseIsCompany(p, year);
    });
    f.add("_TSTATUS", [](rt::Args& a) -> rt::Value { return employmentStatusText(num(a[0])); });
    f.add("FIND_REC_SL",
          [](rt::Args& a) -> rt::Value { return findDictionaryEntry(text(a[0]), text(a[1]), text(a[2])); });

    // ---- income-tax function tables ----------------------------------------
    f.add("INIT_FUN_TABL", [](rt::Args&) -> rt::Value { return prepareFunctionTables(); });
    f.add("REL_FUN_TABL", [](rt::Args&) -> rt::Value {
        releaseFunctionTables();
        return rt::Value();
    });
    f.add("OBLICZ_FT", [](rt::Args& a) -> rt::Value {
        auto r = taxByFunctionTable(text(a[0]), amount(a[1]));
        // No result from the table comes back as 0, which the caller cannot tell from a tax of
        // zero.
        return r ? money(*r) : rt::Value(0);
    });

    // ---- identifiers, amounts, texts -----------------------------------------
    f.add("DAJ_NIP", [](rt::Args& a) -> rt::Value { return formatNip(text(a[0])); });
    f.add("VPESEL", [](rt::Args& a) -> rt::Value { return peselBlankOrValid(text(a[0])); });
    f.add("VNIP", [](rt::Args& a) -> rt::Value { return validNip(text(a[0])); });
    f.add("E_INT", [](rt::Args& a) -> rt::Value { return money(wholeZlotyOf(amount(a[0]))); });
    f.add("DAJ_GROSZE", [](rt::Args& a) -> rt::Value { return groszePartOf(amount(a[0])); });
    f.add("LICZ_ZAOKR", [](rt::Args& a) -> rt::Value { return money(roundForForm(amount(a[0]), num(a[1], 1))); });
    f.add("E_TRANSFOR", [](rt::Args& a) -> rt::Value { return formatByPicture(a[0], text(a[1])); });
    f.add("_PRZESUN", [](rt::Args& a) -> rt::Value { return placeInField(text(a[0]), num(a[1]), text(a[2])); });
    f.add("ROWNAJ_L", [](rt::Args& a) -> rt::Value { return fitToWidth(text(a[0]), num(a[1])); });
    f.add("CENTR", [](rt::Args& a) -> rt::Value { return centredText(text(a[0]), num(a[1])); });
    f.add("STRZER",
          [](rt::Args& a) -> rt::Value { return zeroPadded(a[0].isNumber() ? a[0].asNum() : 0, num(a[1], 2)); });
    f.add("CZYSC_TEXT", [](rt::Args& a) -> rt::Value { return cleanFileName(text(a[0])); });
    f.add("SPRAWDZ_KAT", [](rt::Args& a) -> rt::Value { return ensureDirectory(text(a[0])); });
    f.add("LONG_COPY",
          [](rt::Args& a) -> rt::Value { return longCopy(text(a[0]), text(a[1]), text(a[2]), text(a[3])); });
}

}  // namespace family
