// Number functions.

#include <algorithm>
#include <cmath>

#include "rt/codepage.h"
#include "rt/numfmt.h"
#include "rt/ops.h"
#include "rt/std_args.h"
#include "rt/std_functions.h"

namespace rt {

namespace {
using namespace stdargs;

Value pick(Args& a, bool wantMax) {
    const Value& x = a[0];
    const Value& y = a[1];
    // Equal types are not enough: two NILs, two arrays or two blocks have no order to pick by and
    // are refused too.
    if (x.type() != y.type() || !(x.isNumber() || x.isDate() || x.isText() || x.isLogical()))
        throw Error(std::string(fromBackquote("argumenty ro`x`nych lub nieporo`wnywalnych typo`w: ")) +
                    typeName(x.type()) + ", " + typeName(y.type()));
    int c = compare(x, y, true);
    // On a tie both MIN and MAX answer the first argument.
    return wantMax ? (c >= 0 ? x : y) : (c <= 0 ? x : y);
}
}  // namespace

void registerStdNumber(Functions& f) {
    // Cuts toward zero: -2.7 gives -2, where floor would give -3.
    f.add("INT", [](Args& a) -> Value { return Value(std::trunc(num(a, 0))); });
    f.add("ROUND", [](Args& a) -> Value {
        double n = num(a, 0);
        long long d = whole(a, 1, 0);
        // Clamped while still a long long, so that a huge count of decimals cannot overflow the
        // int.
        return Value(roundHalfUp(n, static_cast<int>(std::clamp(d, -15LL, 15LL))));
    });
    f.add("ABS", [](Args& a) -> Value { return Value(std::fabs(num(a, 0))); });
    f.add("MIN", [](Args& a) { return pick(a, false); });
    f.add("MAX", [](Args& a) { return pick(a, true); });
    // MOD() keeps the sign of the divisor (the % operator that of the dividend).
    f.add("MOD", [](Args& a) -> Value {
        double x = num(a, 0), y = num(a, 1);
        // Tested first because fmod by zero gives NaN, not an error.
        if (y == 0) throw Error(fromBackquote("dzielenie przez zero"));
        double r = std::fmod(x, y);
        // fmod takes the sign of the dividend. MOD(-7, 3) has r = -1, moved to 2; MOD(7, -3) has r
        // = 1, moved to -2. An exact multiple stays 0.
        if (r != 0 && ((r < 0) != (y < 0))) r += y;
        return Value(r);
    });
    f.add("SQRT", [](Args& a) -> Value {
        double x = num(a, 0);
        // A negative number gives 0, not the NaN of std::sqrt.
        return Value(x <= 0 ? 0.0 : std::sqrt(x));
    });
}

}  // namespace rt
