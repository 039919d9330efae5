/*
 * Works out the folder for a month's export from a date, the run's variables and the working
 * context, leaves the making of folders to ensureDirectory, and registers both for calls by name.
 */
#include "family/export_folder.h"

#include <cstdio>

#include "family/context.h"
#include "family/text_helpers.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace family {

std::string intExportPath(rt::Date date) {
    if (date.empty()) {
        rt::Value* kav = rt::vars().find("kav_data");
        if (kav && kav->isDate()) date = kav->asDate();
    }
    std::string base = rt::trim(rt::varText("_path_vovor"));
    if (base.empty()) base = currentContext().enterpriseDir;
    if (!base.empty() && base.back() != '\\') base += '\\';
    char month[32];
    // March 2024 below C:\F gives C:\F\EKSPORT\2024\03\; with neither a given date nor a date in
    // kav_data the month part is 0000\00\.
    std::snprintf(month, sizeof month, "%04d\\%02d\\", date.empty() ? 0 : date.year(), date.empty() ? 0 : date.month());
    return base + "EKSPORT\\" + month;
}

bool makePath(std::string_view dosPath) { return ensureDirectory(dosPath); }

void registerExportFolder(rt::Functions& f) {
    f.add("INTEXPORTPATH", [](rt::Args& a) -> rt::Value {
        return rt::Value(intExportPath(a[0].isDate() ? a[0].asDate() : rt::Date()));
    });
    f.add("MAKEPATH", [](rt::Args& a) -> rt::Value { return rt::Value(makePath(a[0].isText() ? a[0].asText() : "")); });
}

}  // namespace family
