#include "declaration/dispatch_table.h"

#include <deque>

namespace declaration {

namespace {

// A deque: a row keeps its address while others are added (the writer's
// run keeps the last one it used).
std::deque<DeclarationEdition>& registry() {
    static std::deque<DeclarationEdition> rows;
    return rows;
}

DeclarationEdition* findRow(std::string_view formType, double edition) {
    for (DeclarationEdition& r : registry())
        if (static_cast<double>(r.edition) == edition && r.formType == formType) return &r;
    return nullptr;
}

}  // namespace

void registerDeclaration(DeclarationEdition edition) {
    if (DeclarationEdition* r = findRow(edition.formType, edition.edition)) *r = std::move(edition);
    else registry().push_back(std::move(edition));
}

const DeclarationEdition* registeredDeclaration(std::string_view formType, double edition) {
    return findRow(formType, edition);
}

std::vector<const DeclarationEdition*> registeredDeclarations() {
    std::vector<const DeclarationEdition*> v;
    for (const DeclarationEdition& r : registry()) v.push_back(&r);
    return v;
}

}  // namespace declaration
