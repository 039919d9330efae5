/*
 * Saves the whole screen, calls the family's dialog by name with the declaration and five run
 * variables, and puts the screen back on each way out. An rt::Break ends the dialog quietly and
 * the caller goes on; another exception is passed on after the restore.
 */
#include "declaration/printing_origin.h"

#include <string>

#include "rt/error.h"
#include "rt/functions.h"
#include "rt/vars.h"
#include "tui/ui/screen_port.h"

namespace declaration {

namespace {

rt::Value var(const char* name) {
    rt::Value* v = rt::vars().find(name);
    // An undefined variable goes as a default Value, which keeps the later arguments in their
    // places.
    return v ? *v : rt::Value();
}

}  // namespace

void editPrintOrigin(const rt::Value& whichDeclaration) {
    const int last = ui::port::kRows - 1, right = ui::port::kCols - 1;
    const std::string okno = ui::port::save(0, 0, last, right);
    try {
        // The family keeps what the user set; its result says nothing we use.
        rt::Args args{whichDeclaration, var("p_czcionka"), var("p_size"),
                      var("p_strike"),  var("p_set"),      var("p_typ_dr")};
        rt::functions().call("USTAL_PUNKT", args);
    } catch (const rt::Break&) {
    } catch (...) {
        ui::port::restore(0, 0, last, right, okno);
        throw;
    }
    ui::port::restore(0, 0, last, right, okno);
}

}  // namespace declaration
