#include "family/box_vector.h"

#include "rt/error.h"
#include "rt/vars.h"

namespace family {

rt::Array& dane() { return rt::vars().get("dane").asArray(); }

rt::Value& cell(size_t i) {
    rt::Array& d = dane();
    if (i == 0 || i > d.size()) throw rt::Error("dane: no cell " + std::to_string(i));
    return d[i - 1];
}

std::string cellText(size_t i) {
    rt::Value* d = rt::vars().find("dane");
    if (!d || !d->isArray() || i == 0 || i > d->asArray().size()) return {};
    const rt::Value& c = d->asArray()[i - 1];
    return c.isText() ? c.asText() : std::string();
}

void setCell(size_t i, rt::Value v) { cell(i) = std::move(v); }

}  // namespace family
