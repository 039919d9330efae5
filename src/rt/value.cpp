#include "rt/value.h"

#include <algorithm>
#include <unordered_map>

#include "rt/codepage.h"
#include "rt/error.h"

namespace rt {

const char* typeName(Value::Type t) {
    switch (t) {
        // As the messages name them (code page 852).
        case Value::Type::Nil: return "NIL";
        case Value::Type::Logical: return "warto\x98\x86 logiczna";
        case Value::Type::Number: return "liczba";
        case Value::Type::Text: return "tekst";
        case Value::Type::Date: return "data";
        case Value::Type::Array: return "tablica";
        case Value::Type::Block: return "blok kodu";
    }
    return "?";
}

namespace {
[[noreturn]] void mismatch(Value::Type want, Value::Type got) {
    throw Error(fromBackquote("niezgodnos`c` typo`w: oczekiwano: ") + typeName(want) + ", podano: " + typeName(got));
}
}  // namespace

Value Value::array(size_t n) { return Value(std::make_shared<Array>(n)); }
Value Value::array(std::vector<Value> items) { return Value(std::make_shared<Array>(std::move(items))); }

void Value::mismatch(Type want) const { rt::mismatch(want, type()); }

void releaseArrayCycles(const Value& going) {
    if (!going.isArray()) return;
    const ArrayRef& root = going.arrayRef();
    // Most arrays hold no array: nothing of theirs can be a cycle.
    if (std::none_of(root->begin(), root->end(), [](const Value& e) { return e.isArray(); })) return;
    // Nor can arrays whose own arrays hold none: their only links run from
    // the root to them, and what the root alone holds goes with it.  A
    // record image ({name, value} pairs) is one, given up at every record
    // of a table's conversion.
    auto holdsNoArray = [](const Value& e) {
        return !e.isArray() ||
               std::none_of(e.arrayRef()->begin(), e.arrayRef()->end(), [](const Value& c) { return c.isArray(); });
    };
    if (std::all_of(root->begin(), root->end(), holdsNoArray)) return;

    // Every array the value reaches, with the number of references to it
    // from those arrays' own cells.
    struct Reached {
        const ArrayRef* ref;  // a reference to it, in a cell reached or the root
        long inside = 0;
        bool held = false;
    };
    std::vector<Reached> reached{{&root}};
    std::unordered_map<const Array*, size_t> index{{root.get(), 0}};
    for (size_t next = 0; next < reached.size(); ++next)
        for (const Value& cell : **reached[next].ref) {
            if (!cell.isArray()) continue;
            const ArrayRef& to = cell.arrayRef();
            auto [it, added] = index.try_emplace(to.get(), reached.size());
            if (added) reached.push_back({&to});
            ++reached[it->second].inside;
        }
    // Held from outside: a reference that is none of those cells (nor the
    // value going); whatever a held array reaches is held too.
    std::vector<size_t> holders;
    for (size_t i = 0; i < reached.size(); ++i) {
        long outside = reached[i].ref->use_count() - reached[i].inside - (i == 0 ? 1 : 0);
        if (outside > 0) {
            reached[i].held = true;
            holders.push_back(i);
        }
    }
    while (!holders.empty()) {
        const Array& a = **reached[holders.back()].ref;
        holders.pop_back();
        for (const Value& cell : a) {
            if (!cell.isArray()) continue;
            Reached& r = reached[index.at(cell.arrayRef().get())];
            if (!r.held) {
                r.held = true;
                holders.push_back(static_cast<size_t>(&r - reached.data()));
            }
        }
    }
    // The rest only hold one another: emptied (while kept here), they free
    // each other when this ends.
    std::vector<ArrayRef> unheld;
    for (const Reached& r : reached)
        if (!r.held) unheld.push_back(*r.ref);
    std::vector<Array> cells;
    cells.reserve(unheld.size());
    for (const ArrayRef& a : unheld) cells.push_back(std::move(*a)), a->clear();
}

Array& Value::asArray() const {
    if (auto p = std::get_if<ArrayRef>(&v_)) return **p;
    mismatch(Type::Array);
}
const ArrayRef& Value::arrayRef() const {
    if (auto p = std::get_if<ArrayRef>(&v_)) return *p;
    mismatch(Type::Array);
}
const BlockRef& Value::asBlock() const {
    if (auto p = std::get_if<BlockRef>(&v_)) return *p;
    mismatch(Type::Block);
}

char Value::typeLetter() const {
    switch (type()) {
        case Type::Nil: return 'U';
        case Type::Logical: return 'L';
        case Type::Number: return 'N';
        case Type::Text: return 'C';
        case Type::Date: return 'D';
        case Type::Array: return 'A';
        case Type::Block: return 'B';
    }
    return 'U';
}

bool Value::identical(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Nil: return true;
        case Type::Logical: return std::get<bool>(v_) == std::get<bool>(other.v_);
        case Type::Number: return std::get<double>(v_) == std::get<double>(other.v_);
        case Type::Text: return std::get<std::string>(v_) == std::get<std::string>(other.v_);
        case Type::Date: return std::get<Date>(v_) == std::get<Date>(other.v_);
        case Type::Array: return std::get<ArrayRef>(v_) == std::get<ArrayRef>(other.v_);
        case Type::Block: return std::get<BlockRef>(v_) == std::get<BlockRef>(other.v_);
    }
    return false;
}

}  // namespace rt
