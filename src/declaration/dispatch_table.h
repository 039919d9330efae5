#pragma once
// Which builder and which template make the electronic declaration of a
// form edition: each form registers its editions with the writer when the
// program starts (a typed builder, not a name to call), and its run hands
// the writer the registered row.  An edition that no form registered has
// no electronic declaration (PIT-11 17, PIT-40 19 and 21).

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

// Whom a form's declaration files are named after.
enum class NamedAfter {
    Taxpayer,    // the person: surname, first name, identifier
    Enterprise,  // the enterprise: its code `p_przds` (short name), PRZEDS `skrot` (long name)
};

// A form whose declarations the writer makes: one constant in the form's
// folder, which its editions' rows point to.
struct DeclarationForm {
    const char* type;         // "PIT-4R": the builder's form type, the messages' and the long file name's
    const char* shortSuffix;  // "PT4": the end of the short file name
    NamedAfter namedAfter = NamedAfter::Taxpayer;
};

struct DeclarationEdition {
    const DeclarationForm* form = nullptr;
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

// Registers an edition's declaration and gives back its row, which lives
// as long as the program; an edition of a form registered again replaces
// the first in place.
const DeclarationEdition& registerDeclaration(DeclarationEdition edition);
// The registered edition `edition` of `form`; nullptr when it has none.
const DeclarationEdition* registeredDeclaration(const DeclarationForm& form, int edition);
// The same for the calls by name (EDEKL): the form by its type's text,
// compared exactly, and the edition as a number.
const DeclarationEdition* registeredDeclaration(std::string_view formType, double edition);
// The form whose type's text is `formType` (EDFNAME by name); nullptr when
// no form registered an edition.
const DeclarationForm* registeredForm(std::string_view formType);
// Every registered edition, in the order registered.
std::vector<const DeclarationEdition*> registeredDeclarations();

}  // namespace declaration
