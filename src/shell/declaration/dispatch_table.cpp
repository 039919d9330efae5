/*
 * Holds the table that leads from a form type and edition to its builder, template and naming
 * rules. The rows are built on first use and never change afterwards; both lookups scan them in
 * order and take the first match.
 */
#include "shell/declaration/dispatch_table.h"

#include <cstdio>

namespace shell::decl {

namespace {

std::string two(int n) {
    char buf[12];  // any int
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::vector<DeclarationRow> makeRows() {
    std::vector<DeclarationRow> rows;
    for (int e = 5; e <= 11; ++e) rows.push_back({"PIT-4R", e, "EDP4R_" + two(e), "PIT4R_" + two(e), false, false});
    for (int e = 3; e <= 10; ++e) rows.push_back({"PIT-8AR", e, "EDP8AR_" + two(e), "PIT8AR" + two(e), false, false});
    // From edition 22 on, a filled cell 126 replaces the PESEL; cell 17 holds the NIP.
    for (int e = 18; e <= 27; ++e)
        rows.push_back({"PIT-11", e, "EDP11_" + two(e), "PIT11_" + two(e), true, e >= 22, 17});
    rows.push_back({"PIT-40", 20, "EDP40_20", "PIT40_20", true, false, 17});
    // The only row that falls back on cell 126 last.
    rows.push_back({"PIT-40", 22, "EDP40_22", "PIT40_22", true, false, 17, true});
    for (int e = 7; e <= 9; ++e) rows.push_back({"PIT-8C", e, "EDP8C_" + two(e), "PIT8C_" + two(e), true, false, 17});
    return rows;
}

}  // namespace

const std::vector<DeclarationRow>& declarationRows() {
    static const std::vector<DeclarationRow> rows = makeRows();
    return rows;
}

const DeclarationRow* declarationRow(std::string_view formType, double edition) {
    for (const auto& r : declarationRows())
        if (static_cast<double>(r.edition) == edition && r.formType == formType) return &r;
    return nullptr;
}

std::optional<DeclarationRow> findDeclarationRow(std::string_view formType, double edition) {
    if (const DeclarationRow* r = declarationRow(formType, edition)) return *r;
    return std::nullopt;
}

}  // namespace shell::decl
