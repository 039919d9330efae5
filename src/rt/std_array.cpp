// Array functions.  Arrays are shared: the functions change the array they
// are given.  Positions count from 1.  A block called for the elements may
// change the array meanwhile; every loop re-reads its size.

#include <algorithm>

#include "rt/codepage.h"
#include "rt/ops.h"
#include "rt/std_args.h"
#include "rt/std_functions.h"

namespace rt {

namespace {
using namespace stdargs;

// Makes the dimension held in argument `dim` and calls itself for each element, so ARRAY(2, 3)
// gives two separate arrays of three elements. The recursion ends after the last argument.
Value newArray(Args& a, size_t dim) {
    size_t n = sizeFor(whole(a, dim), kMaxArray, "array");
    Value r = Value::array(n);
    if (dim + 1 < a.size() && !a[dim + 1].isNil()) {
        for (size_t i = 0; i < n; ++i) r.asArray()[i] = newArray(a, dim + 1);
    }
    return r;
}

// Copies nested arrays level by level and hands other values on as they are. An array that
// contains itself would recurse without end; the depth limit turns that into an Error. An array
// reachable by two ways is copied twice, so the copy no longer shares it.
Value clone(const Value& v, int depth) {
    if (!v.isArray()) return v;
    if (depth > 256) throw Error(fromBackquote("tablica zagniex`dx`ona zbyt gl`e`boko, by ja` skopiowac`"));
    const Array& src = v.asArray();
    Value r = Value::array(src.size());
    Array& dst = r.asArray();
    for (size_t i = 0; i < src.size() && i < dst.size(); ++i) dst[i] = clone(src[i], depth + 1);
    return r;
}

Value callBlock(const BlockRef& b, const Value& x) {
    Args call;
    call.push(x);
    return b->call(call);
}
Value callBlock(const BlockRef& b, const Value& x, const Value& y) {
    Args call;
    call.push(x);
    call.push(y);
    return b->call(call);
}

// ASCAN's test: a block's answer, or equality by `=` (values of another
// type never match).
bool matches(const Value& want, const Value& el) {
    // An answer that is not logical counts as no match.
    if (want.isBlock()) {
        Value r = callBlock(want.asBlock(), el);
        return r.isLogical() && r.asBool();
    }
    if (want.type() != el.type()) return false;
    if (want.isArray()) return want.identical(el);
    if (want.isBlock()) return false;
    // The element is the left operand and the wanted value the right one, the side whose length
    // counts for texts while `exact` is off.
    return equal(el, want);
}

// [start, start+count) in 0-based positions, clipped to the array.
void range(Args& a, size_t iStart, size_t size, size_t& from, size_t& to) {
    // Argument iStart is the start and the next one the count; left out, they mean the whole
    // array. With size 5, start 4 and count 10, from is 3 and to is 5.
    long long s = whole(a, iStart, 1);
    long long c = whole(a, iStart + 1, static_cast<long long>(size));
    if (s < 1) s = 1;
    // A start past the end gives from == size, an empty range. whole() keeps its results within
    // 2^40, so the addition below cannot overflow.
    from = static_cast<size_t>(std::min<long long>(s - 1, static_cast<long long>(size)));
    // A negative count takes nothing: the range ends where it starts, never
    // before it (a start past a short array with a negative count would
    // otherwise make an end before the start).
    long long e = c < 0 ? static_cast<long long>(from)
                        : std::min<long long>(static_cast<long long>(from) + c, static_cast<long long>(size));
    to = static_cast<size_t>(e);
}

}  // namespace

// The handlers check their arguments through stdargs, which throws Error on a wrong type. Those
// that change an array in place mostly return that same array; AADD returns the value added.
void registerStdArray(Functions& f) {
    f.add("ARRAY", [](Args& a) -> Value {
        // Nested dimensions multiply; keep the total bounded too.
        double total = 1;
        // A double cannot wrap around as an integer product could. 1024 by 1024 is exactly the
        // limit and passes, 1024 by 1025 does not; a negative dimension counts as 0, as in
        // sizeFor.
        for (size_t i = 0; i < a.size(); ++i) total *= static_cast<double>(std::max(0LL, whole(a, i)));
        if (total > static_cast<double>(kMaxArray)) throw Error(fromBackquote("tablica za dl`uga"));
        return newArray(a, 0);
    });
    f.add("AADD", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        if (arr.size() >= kMaxArray) throw Error(fromBackquote("tablica za dl`uga"));
        arr.push_back(a[1]);
        return a[1];
    });
    f.add("ASIZE", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        // A negative size empties the array, since sizeFor turns it into 0.
        arr.resize(sizeFor(whole(a, 1), kMaxArray, "array"));
        return a[0];
    });
    f.add("ATAIL", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        // back() on an empty array is undefined, hence the test.
        return arr.empty() ? Value() : arr.back();
    });
    f.add("ACLONE", [](Args& a) -> Value {
        // Called only for its type check: clone would return a value that is not an array
        // unchanged.
        array(a, 0);
        return clone(a[0], 0);
    });
    f.add("ACOPY", [](Args& a) -> Value {
        Array& src = array(a, 0);
        Array& dst = array(a, 1);
        size_t from, to;
        range(a, 2, src.size(), from, to);
        long long t = whole(a, 4, 1);
        size_t at = t < 1 ? 0 : static_cast<size_t>(t - 1);
        // The target never grows: copying stops at the end of either array. With a target of 3
        // elements and position 2, at most two are written.
        for (size_t i = from; i < to && i < src.size() && at < dst.size(); ++i, ++at) dst[at] = src[i];
        return a[1];
    });
    f.add("ADEL", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        long long n = whole(a, 1);
        if (n >= 1 && static_cast<size_t>(n) <= arr.size()) {
            // The length stays the same: {1, 2, 3} with n = 2 becomes {1, 3, empty}. A position
            // outside the array changes nothing.
            arr.erase(arr.begin() + (n - 1));
            arr.emplace_back();
        }
        return a[0];
    });
    f.add("AINS", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        long long n = whole(a, 1);
        if (n >= 1 && static_cast<size_t>(n) <= arr.size()) {
            // The rotation brings the last element to position n, where the next line overwrites
            // it, so the length stays and the last element is lost: {1, 2, 3} with n = 2 becomes
            // {1, 3, 2}, then {1, empty, 2}.
            std::rotate(arr.begin() + (n - 1), arr.end() - 1, arr.end());
            arr[static_cast<size_t>(n - 1)] = Value();
        }
        return a[0];
    });
    f.add("AFILL", [](Args& a) -> Value {
        Array& arr = array(a, 0);
        size_t from, to;
        range(a, 2, arr.size(), from, to);
        // An array given as the filler is shared, not cloned: a change made through one element
        // shows in the others.
        for (size_t i = from; i < to && i < arr.size(); ++i) arr[i] = a[1];
        return a[0];
    });
    f.add("ASCAN", [](Args& a) -> Value {
        // A reference of our own keeps the array alive while blocks run, even if a block drops the
        // caller's.
        ArrayRef hold = a[0].isArray() ? a[0].arrayRef() : nullptr;
        if (!hold) bad(0, "array", a[0]);
        Value want = a[1];
        size_t from, to;
        range(a, 2, hold->size(), from, to);
        for (size_t i = from; i < to && i < hold->size(); ++i) {
            // Taken as a copy, because a block that resizes the array would leave a reference into
            // it dangling.
            Value el = (*hold)[i];
            if (matches(want, el)) return Value(static_cast<double>(i + 1));
        }
        return Value(0);
    });
    f.add("AEVAL", [](Args& a) -> Value {
        ArrayRef hold = a[0].isArray() ? a[0].arrayRef() : nullptr;
        if (!hold) bad(0, "array", a[0]);
        BlockRef b = block(a, 1);
        size_t from, to;
        range(a, 2, hold->size(), from, to);
        for (size_t i = from; i < to && i < hold->size(); ++i) {
            Value el = (*hold)[i];
            // The block gets the element and its position counted from 1; its answer is ignored.
            callBlock(b, el, Value(static_cast<double>(i + 1)));
        }
        return a[0];
    });
    f.add("ASORT", [](Args& a) -> Value {
        ArrayRef hold = a[0].isArray() ? a[0].arrayRef() : nullptr;
        if (!hold) bad(0, "array", a[0]);
        size_t from, to;
        range(a, 1, hold->size(), from, to);
        // Start and count come before the block here, so a caller giving only a block passes nil
        // for both.
        BlockRef b = a[3].isNil() ? nullptr : block(a, 3);
        // Sorted on a copy: a block may change the array or answer
        // inconsistently; a stable merge sort stays within bounds either way.
        std::vector<Value> part(hold->begin() + static_cast<long>(from), hold->begin() + static_cast<long>(to));
        if (b) {
            // The block answers whether x goes before y; an answer that is not logical counts as
            // no.
            std::stable_sort(part.begin(), part.end(), [&](const Value& x, const Value& y) {
                Value r = callBlock(b, x, y);
                return r.isLogical() && r.asBool();
            });
        } else {
            std::stable_sort(part.begin(), part.end(), [](const Value& x, const Value& y) {
                // Mixed types are grouped by the order of Value::Type, so compare below only meets
                // two values of one type.
                if (x.type() != y.type()) return x.type() < y.type();
                // These have no order among themselves: they count as equal and keep their
                // sequence.
                if (x.isArray() || x.isBlock() || x.isNil()) return false;
                return compare(x, y, true) < 0;
            });
        }
        // The block may have shrunk the array meanwhile; sorted elements that no longer fit are
        // dropped.
        for (size_t i = 0; i < part.size() && from + i < hold->size(); ++i) (*hold)[from + i] = std::move(part[i]);
        return a[0];
    });
}

}  // namespace rt
