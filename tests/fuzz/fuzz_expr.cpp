// Arbitrary text through the expression compiler and evaluator, with a few
// variables declared.  An rt::Error or rt::Break is the expected outcome of
// bad text; anything else (another exception, a sanitizer report, a hang)
// is a fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "rt/error.h"
#include "rt/eval.h"
#include "rt/settings.h"
#include "rt/vars.h"

// Arrays are shared by reference count; an array made to hold itself
// (AADD(a, a)) is a cycle that stays until the process ends, which the text
// may legitimately build.  Leak reports would flag every such text, so this
// target checks memory safety and errors only.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rt::SettingsGuard keepSettings;
    rt::PrivateFrame frame;
    rt::vars().declarePrivate("n", rt::Value(12.5));
    rt::vars().declarePrivate("t", rt::Value("Kowalski  "));
    rt::vars().declarePrivate("d", rt::Value(rt::Date::fromYmd(2024, 2, 29)));
    rt::vars().declarePrivate("a", rt::Value::array({rt::Value(1), rt::Value("x"), rt::Value::array(2)}));
    rt::vars().declarePrivate("m", rt::Value("n + 1"));
    rt::vars().declarePrivate("self", rt::Value("&self"));
    rt::vars().declarePrivate("l", rt::Value(true));
    try {
        rt::Expr e = rt::compile(text);
        e.eval();
        e.eval();
    } catch (const rt::Error&) {
    } catch (const rt::Break&) {}
    return 0;
}
