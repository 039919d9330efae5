#pragma once
// Which builder and which template make the electronic declaration of a
// form edition: each form registers its editions with the writer when the
// program starts (a typed builder, not a name to call).  A pair that no
// form registered has no electronic declaration (PIT-11 17, PIT-40 19 and
// 21).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace declaration {

// Whose declaration it is, as the form's builder reads it from its own
// cells: the year directory and the file's long name are made of it.
struct DeclarationIdentity {
    std::string year;  // the income year, the name of the year directory
    // The taxpayer of a per-person declaration (the cells' texts as they
    // stand); an employer's declaration has none, and its file is named
    // "Nazwisko", "Imie", "PESEL".
    struct Person {
        std::string surname, firstName;
        std::string pesel, nip;
        std::string foreignNumber;  // empty where the edition has none
    };
    std::optional<Person> person;
};

// Where a per-person declaration's file names the foreign identification
// number.
enum class ForeignNumberInName {
    Never,
    // In place of the PESEL whenever it is filled.
    BeforePesel,
    // Only when the PESEL and the NIP are both blank: two namesakes of
    // limited residence would otherwise write one file name, the second
    // replacing the first's declaration.
    WhenNoOther,
};

struct DeclarationEdition {
    std::string formType;      // "PIT-11", "PIT-4R", ... (compared exactly)
    int edition = 0;
    std::string templateName;  // data/xml/<templateName>.txt
    ForeignNumberInName foreignNumber = ForeignNumberInName::Never;
    // Whose declaration the run's cells are of now; asked before the
    // builder runs (its messages name the person), and the builder does not
    // change the cells.
    std::function<DeclarationIdentity()> identity;
    // Fills the open tree under its current node from the run's cells;
    // false (its message shown): no file.  It gets the form type the
    // writer was asked for.
    std::function<bool(const std::string& formType)> build;
};

// Registers an edition's declaration; one registered again replaces the
// first (its row stays where it was).
void registerDeclaration(DeclarationEdition edition);
// The registered edition of a form type and an edition; nullptr when the
// pair has none.  The row lives as long as the program.
const DeclarationEdition* registeredDeclaration(std::string_view formType, double edition);
// Every registered edition, in the order registered.
std::vector<const DeclarationEdition*> registeredDeclarations();

}  // namespace declaration
