// Date and time functions.

#include <chrono>
#include <cstdio>
#include <ctime>

#include "rt/datefmt.h"
#include "rt/std_args.h"
#include "rt/std_functions.h"

namespace rt {

namespace {
using namespace stdargs;

// A value of another type, NIL included, goes to bad() with its zero-based position, so the
// date-part functions below need no check of their own.
Date dateArg(Args& a, size_t i) {
    const Value& v = a[i];
    if (!v.isDate()) bad(i, "date", v);
    return v.asDate();
}

// One reading of the clock gives both the broken-down local time and the fraction, so SECONDS
// never joins two different moments.
std::tm localNow(double* fraction = nullptr) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (fraction) {
        // What is left of the milliseconds since the epoch after whole seconds, 0 to 999: 250
        // becomes 0.25.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        *fraction = static_cast<double>(ms) / 1000.0;
    }
    return tm;
}
}  // namespace

void registerStdDate(Functions& f) {
    f.add("DATE", [](Args&) -> Value {
        std::tm tm = localNow();
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024.
        return Value(Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
    });
    f.add("TIME", [](Args&) -> Value {
        std::tm tm = localNow();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
        return Value(buf);
    });
    f.add("SECONDS", [](Args&) -> Value {
        double frac = 0;
        std::tm tm = localNow(&frac);
        // Seconds since midnight by the local clock: 01:02:03.5 gives 3600 + 120 + 3 + 0.5 =
        // 3723.5.
        double s = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
        // Cut down to hundredths, not rounded, so 23:59:59.999 gives 86399.99 and does not reach
        // 86400.
        return Value(std::floor(s * 100.0) / 100.0);
    });
    f.add("YEAR", [](Args& a) -> Value { return Value(dateArg(a, 0).year()); });
    f.add("MONTH", [](Args& a) -> Value { return Value(dateArg(a, 0).month()); });
    f.add("DAY", [](Args& a) -> Value { return Value(dateArg(a, 0).dayOfMonth()); });
    f.add("DOW", [](Args& a) -> Value { return Value(dateArg(a, 0).dow()); });
    f.add("DTOC", [](Args& a) -> Value { return Value(dtoc(dateArg(a, 0))); });
    f.add("CTOD", [](Args& a) -> Value { return Value(rt::ctod(text(a, 0))); });
    f.add("DTOS", [](Args& a) -> Value { return Value(dtos(dateArg(a, 0))); });
    f.add("STOD", [](Args& a) -> Value {
        // NIL gives a default-constructed date and does not get as far as text().
        if (a[0].isNil()) return Value(Date{});
        return Value(rt::stod(text(a, 0)));
    });
}

}  // namespace rt
