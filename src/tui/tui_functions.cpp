/*
 * Binds script function names to the shared screen and keyboard, each lambda turning its arguments
 * and result to and from script values.
 */
#include "tui/tui_functions.h"

#include "tui/keyboard.h"
#include "tui/read.h"
#include "tui/screen.h"

namespace tui {

void registerTui(rt::Functions& f) {
    f.add("INKEY", [](rt::Args& a) {
        // A number, 0 included, is passed on, so INKEY(0) and INKEY() take different calls.
        if (!a.passed(0) || !a[0].isNumber()) return rt::Value(inkey());
        return rt::Value(inkey(a[0].asNum()));
    });
    f.add("LASTKEY", [](rt::Args&) { return rt::Value(lastKey()); });
    f.add("NEXTKEY", [](rt::Args&) { return rt::Value(nextKey()); });
    f.add("READVAR", [](rt::Args&) { return rt::Value(readVarName()); });
    f.add("SETCOLOR", [](rt::Args& a) {
        // Copied before the change, so a script can hand the result back to restore its colours.
        std::string prev = screen().colour();
        if (a.passed(0) && a[0].isText()) screen().setColour(a[0].asText());
        return rt::Value(prev);
    });
    f.add("ISCOLOR", [](rt::Args&) { return rt::Value(screen().colourDisplay()); });
    f.add("ROW", [](rt::Args&) { return rt::Value(screen().row()); });
    f.add("COL", [](rt::Args&) { return rt::Value(screen().col()); });
}

}  // namespace tui
