/*
 * Keeps one program-wide list of declaration editions, filled by registration and searched from
 * the front, either by form address and edition or by the form type's text. Callers get references
 * and pointers into the list itself, so a row must not be erased or moved while the program runs.
 * Registering the same form and edition again assigns over the row, and whoever holds its address
 * then sees the new contents.
 */
#include "declaration/dispatch_table.h"

#include <deque>

namespace declaration {

namespace {

// A deque: a row keeps its address while others are added (a run holds
// the row it hands the writer).
std::deque<DeclarationEdition>& registry() {
    static std::deque<DeclarationEdition> rows;
    return rows;
}

}  // namespace

const DeclarationEdition& registerDeclaration(DeclarationEdition edition) {
    for (DeclarationEdition& r : registry())
        if (r.form == edition.form && r.edition == edition.edition) return r = std::move(edition);
    return registry().emplace_back(std::move(edition));
}

const DeclarationEdition* registeredDeclaration(const DeclarationForm& form, int edition) {
    for (const DeclarationEdition& r : registry())
        if (r.form == &form && r.edition == edition) return &r;
    return nullptr;
}

const DeclarationEdition* registeredDeclaration(std::string_view formType, double edition) {
    // The stored edition is widened to double rather than the argument cut to int, so 17.5 matches
    // no row instead of finding edition 17.
    for (const DeclarationEdition& r : registry())
        if (static_cast<double>(r.edition) == edition && r.form && r.form->type == formType) return &r;
    return nullptr;
}

const DeclarationForm* registeredForm(std::string_view formType) {
    for (const DeclarationEdition& r : registry())
        if (r.form && r.form->type == formType) return r.form;
    return nullptr;
}

std::vector<const DeclarationEdition*> registeredDeclarations() {
    std::vector<const DeclarationEdition*> v;
    for (const DeclarationEdition& r : registry()) v.push_back(&r);
    return v;
}

}  // namespace declaration
