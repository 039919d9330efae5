/*
 * Hands one function table to the registration of each part in turn, so that a single call makes
 * the names of the whole library callable.
 */
#include "script_library/script_library.h"

#include "script_library/parts.h"
#include "tui/ui/colour_functions.h"

namespace script_library {

void registerScriptLibrary(rt::Functions& f) {
    ui::registerColourFunctions(f);
    registerScreen(f);
    registerColourCodec(f);
    registerSavedVariables(f);
    registerFileCopy(f);
    registerByteCodec(f);
    registerTableHelpers(f);
    registerConversions(f);
    registerFileHelpers(f);
    registerLineFiles(f);
    registerRecords(f);
    registerCipher(f);
}

}  // namespace script_library
