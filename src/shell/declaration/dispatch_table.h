#pragma once
// Which builder and which template make the electronic declaration of a
// form edition.  A new edition is a row here; a pair without a row has no
// electronic declaration (PIT-11 17, PIT-40 19 and 21).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::decl {

struct DeclarationRow {
    std::string formType;      // "PIT-11", "PIT-4R", ...
    int edition = 0;
    std::string builder;       // the builder's name in the function registry
    std::string templateName;  // data/xml/<templateName>.txt
    bool perEmployee = false;  // names from cells 18, 19, 21
    bool foreignId = false;    // cell 126 stands in for the PESEL when filled
    int nipCell = 0;           // the NIP named when both are blank (0: none)
    // Cell 126 (the foreign number) named when the PESEL and the NIP are
    // both blank: two namesakes of limited residence would otherwise write
    // one file name, the second replacing the first's declaration.
    bool foreignIdLast = false;
};

// Every row, in the order of the forms.
const std::vector<DeclarationRow>& declarationRows();
// The row of a form type (compared exactly) and an edition; nullopt when
// the pair has none.
std::optional<DeclarationRow> findDeclarationRow(std::string_view formType, double edition);
// The same row in place (it lives as long as the program); nullptr when
// the pair has none.
const DeclarationRow* declarationRow(std::string_view formType, double edition);

}  // namespace shell::decl
