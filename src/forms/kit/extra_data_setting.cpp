/*
 * Looks the setting up, converts a logical value where it is stored, and falls back to 1.
 */
#include "forms/kit/extra_data_setting.h"

#include "forms/kit/run_variables.h"
#include "rt/value.h"

namespace forms {

int extraDataSetting() {
    rt::Value* p = runvar::pl_sposob().find();
    if (!p) return 1;
    if (p->isLogical()) *p = rt::Value(p->asBool() ? 2 : 1);
    return p->isNumber() ? static_cast<int>(p->asNum()) : 1;
}

}  // namespace forms
