#include "family/box_vector.h"

#include "rt/error.h"
#include "rt/vars.h"

namespace family {

rt::Array& dane() {
    // Read for every cell a run fills, prints or exports: the name is
    // looked up once, its visible variable each time.
    static rt::Variables::Symbol* const name = rt::vars().symbol("dane");
    rt::Value* v = rt::vars().find(name);
    if (!v) throw rt::Error("variable does not exist: dane");
    return v->asArray();
}

rt::Value& cell(size_t i) {
    rt::Array& d = dane();
    if (i == 0 || i > d.size()) throw rt::Error("dane: no cell " + std::to_string(i));
    return d[i - 1];
}

std::string cellText(size_t i) {
    // Read as often as cell(): by the symbol, as dane() does.
    static rt::Variables::Symbol* const name = rt::vars().symbol("dane");
    rt::Value* d = rt::vars().find(name);
    if (!d || !d->isArray() || i == 0 || i > d->asArray().size()) return {};
    const rt::Value& c = d->asArray()[i - 1];
    return c.isText() ? c.asText() : std::string();
}

void setCell(size_t i, rt::Value v) { cell(i) = std::move(v); }

}  // namespace family
