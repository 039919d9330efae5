// Type tests, blocks, conditions, BREAK and SET.

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "rt/eval.h"
#include "rt/settings.h"
#include "rt/std_args.h"
#include "rt/std_functions.h"
#include "rt/text.h"

namespace rt {

namespace {
using namespace stdargs;

// SET(n [, new]) with the platform's numbers for the settings this runtime
// keeps; answers the value before the change.
template <class T>
Value swapSetting(T& field, Args& a) {
    Value old(field);
    // A new value that is left out or NIL makes the call a plain query: the field stays as it is.
    if (a.passed(1) && !a[1].isNil()) {
        const Value& v = a[1];
        // The field's type picks the branch at compile time, so each kind of setting compiles only
        // the assignment that fits it.
        if constexpr (std::is_same_v<T, bool>) {
            if (v.isLogical()) field = v.asBool();
            else if (v.isText()) {
                std::string s = v.asText();
                // std::toupper is defined only for unsigned char values and EOF; a byte above 127
                // could be negative as a plain char, hence the inner cast.
                for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // Any case of the two words will do, but nothing else: "on" sets the field, while
                // "ON " with a blank goes to bad() before the field is touched.
                if (s == "ON") field = true;
                else if (s == "OFF") field = false;
                else bad(1, "logical", v);
            } else bad(1, "logical", v);
        } else if constexpr (std::is_same_v<T, int>) {
            field = static_cast<int>(whole(a, 1));
        } else {
            field = text(a, 1);
        }
    }
    return old;
}

Value setFunction(Args& a) {
    Settings& s = settings();
    // A number without a case falls to the default, which changes nothing and does not look at the
    // second argument.
    switch (whole(a, 0)) {
        case 1: return swapSetting(s.exact, a);
        case 2: return swapSetting(s.fixed, a);
        case 3: {
            Value old = swapSetting(s.decimals, a);
            // The limits are applied after the swap, so SET(3, 50) stores 30 and still answers
            // what was stored before.
            s.decimals = std::clamp(s.decimals, 0, 30);
            return old;
        }
        case 4: return swapSetting(s.dateFormat, a);
        case 5: {
            Value old = swapSetting(s.epoch, a);
            // Same order as for the decimals: SET(5, 50) stores 100, and 1980 is kept as given.
            s.epoch = std::clamp(s.epoch, 100, 9900);
            return old;
        }
        case 6: return swapSetting(s.path, a);
        case 7: return swapSetting(s.defaultDir, a);
        case 8: return swapSetting(s.exclusive, a);
        case 9: return swapSetting(s.softseek, a);
        case 10: return swapSetting(s.unique, a);
        case 11: return swapSetting(s.deleted, a);
        case 16: return swapSetting(s.cursor, a);
        case 17: return swapSetting(s.console, a);
        case 20: return swapSetting(s.device, a);
        case 23: return swapSetting(s.print, a);
        case 26: return swapSetting(s.bell, a);
        case 27: return swapSetting(s.confirm, a);
        case 28: return swapSetting(s.escape, a);
        case 29: return swapSetting(s.insert, a);
        case 31: return swapSetting(s.intensity, a);
        default: return Value();
    }
}
}  // namespace

void registerStdMisc(Functions& f) {
    f.add("EMPTY", [](Args& a) -> Value {
        const Value& v = a[0];
        switch (v.type()) {
            case Value::Type::Nil: return Value(true);
            // False counts as empty, as zero does for numbers.
            case Value::Type::Logical: return Value(!v.asBool());
            case Value::Type::Number: return Value(v.asNum() == 0);
            case Value::Type::Text: return Value(onlyWhitespace(v.asText()));
            case Value::Type::Date: return Value(v.asDate().empty());
            case Value::Type::Array: return Value(v.asArray().empty());
            case Value::Type::Block: return Value(false);
        }
        return Value(false);
    });
    f.add("VALTYPE", [](Args& a) -> Value { return Value(std::string(1, a[0].typeLetter())); });
    // TYPE evaluates the text; anything that fails is "U".
    f.add("TYPE", [](Args& a) -> Value {
        // Read outside the try, so an argument that is not a text is an error of the call itself
        // and not a "U".
        const std::string& t = text(a, 0);
        try {
            // The text is really run to learn its type, so whatever it changes stays changed.
            // Exceptions other than Error pass through to the caller.
            return Value(std::string(1, evaluate(t).typeLetter()));
        } catch (const Error&) {
            return Value("U");
        }
    });
    auto iif = [](Args& a) -> Value {
        const Value& c = a[0];
        // No conversion to logical is made: a number or NIL as the condition is refused.
        if (!c.isLogical()) bad(0, "logical", c);
        return c.asBool() ? a[1] : a[2];
    };
    f.add("IIF", iif);
    f.add("IF", iif);
    f.add("EVAL", [](Args& a) -> Value {
        BlockRef b = block(a, 0);
        // The block itself is dropped from the arguments, so in EVAL(b, 5) the 5 is the block's
        // first argument.
        Args rest = a.slice(1);
        return b->call(rest);
    });
    // Leaves by exception and so answers no value; the argument travels in the Break to whoever
    // catches it.
    f.add("BREAK", [](Args& a) -> Value { throw Break(a[0]); });
    f.add("SET", setFunction);
}

}  // namespace rt
