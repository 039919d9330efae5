/*
 * Gives 1-based access to the cells of the variable `dane`, found by name. The path through dane,
 * cell and setCell throws when the vector or cell is missing, while cellText and BoxCells answer
 * with empty text. BoxCells keeps a pointer to the array found at its construction, so it must not
 * be used after that array is gone.
 */
#include "family/box_vector.h"

#include "rt/error.h"
#include "rt/vars.h"

namespace family {

namespace {

// Read for every cell a run fills, prints or exports: the name is looked up
// once, its visible variable each time.
rt::Value* daneVariable() {
    static rt::Variables::Symbol* const name = rt::vars().symbol("dane");
    return rt::vars().find(name);
}

}  // namespace

rt::Array& dane() {
    rt::Value* v = daneVariable();
    if (!v) throw rt::Error("variable does not exist: dane");
    return v->asArray();
}

rt::Value& cellOf(rt::Array& d, size_t i) {
    // Zero is tested first because i - 1 would wrap round to a huge index.
    if (i == 0 || i > d.size()) throw rt::Error("dane: no cell " + std::to_string(i));
    return d[i - 1];
}

rt::Value& cell(size_t i) { return cellOf(dane(), i); }

std::string cellText(size_t i) {
    rt::Value* d = daneVariable();
    if (!d || !d->isArray() || i == 0 || i > d->asArray().size()) return {};
    const rt::Value& c = d->asArray()[i - 1];
    return c.isText() ? c.asText() : std::string();
}

void setCell(size_t i, rt::Value v) { cell(i) = std::move(v); }

BoxCells::BoxCells() {
    const rt::Value* d = daneVariable();
    if (d && d->isArray()) cells_ = &d->asArray();
}

std::string_view BoxCells::text(size_t i) const {
    if (!cells_ || i == 0 || i > cells_->size()) return {};
    const rt::Value& c = (*cells_)[i - 1];
    return c.isText() ? std::string_view(c.asText()) : std::string_view();
}

}  // namespace family
