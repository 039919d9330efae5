#pragma once
// One registration for every form: the form hands its rows and what is
// its own (the menu's group, its run, its builders, where a file names a
// foreign number), and each row becomes its menu entry, its run by name,
// its builder by name, its layout's name and its edition with the
// declaration writer.  A form's registration says nothing a row already
// says, so that a new edition is its row alone.

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "declaration/dispatch_table.h"
#include "family/layout_names.h"
#include "family/screen/menu_tree.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "rt/functions.h"

namespace forms {

// A builder called by name: NAME(form type, edition), as the writer
// received them from the run.
class BuilderCall {
public:
    explicit BuilderCall(const rt::Args& a) : a_(a) {}
    // The form type; `absent` when no text was passed.
    std::string type(std::string_view absent = {}) const {
        return a_[0].isText() ? a_[0].asText() : std::string(absent);
    }
    // The edition asked for; 0 when no number was passed.
    int edition() const { return a_[1].isNumber() ? static_cast<int>(a_[1].asNum()) : 0; }

private:
    const rt::Args& a_;
};

// What a form says of its rows beyond the rows themselves.  A row names
// its run (`runName`) and layout (`formCode`); a numbered edition
// (`number`) is "Wzo`r nn" in the menu, newest first, and is named after
// the form and its number; a row with a `builderName` has its builder by
// that name, and one with a `templateName` its edition with the writer.
// A row without a number (the monthly declarations, the PIT-2) carries
// its own `menuLabel` and `clerkName`, and its entries keep the table's
// order.
template <class Row>
struct FormRegistration {
    std::string_view menuGroup;  // stored notation
    // The form whose declarations the rows' builders make (its type names
    // the numbered editions too); nullptr: the rows make none.
    const declaration::DeclarationForm* form = nullptr;
    // The run of a row for the `oryginal` the menu passed.
    void (*run)(const Row& row, const rt::Value& oryginal) = nullptr;
    // The writer's builder of a row: fills the open tree from the run's
    // cells for the form type asked for.
    bool (*build)(const Row& row, const std::string& formType) = nullptr;
    // The builder by the row's `builderName`; nullptr: it builds the row
    // of the edition it is asked for (none: false) by `build`.
    bool (*builderByName)(const Row& row, const BuilderCall& call) = nullptr;
    // Where the file of a row with the residence and the foreign
    // identification (`residence`) names the foreign number; the others
    // never do.
    declaration::ForeignNumberInName foreignNumber = declaration::ForeignNumberInName::Never;
    // The entry of a row that carries its own label, where it is not the
    // two outputs of `runName`.
    family::screen::MenuEntry (*menuEntry)(const Row& row) = nullptr;
};

namespace detail {

template <class Row>
concept NumberedEdition = requires(const Row& row) {
    row.number;
};

// Hands the menu the group `group` of a form's numbered editions: one
// entry per row, the newest first.
template <class Row>
void addEditionsToMenu(std::string_view group, std::span<const Row> rows) {
    std::vector<const Row*> newestFirst;
    for (const Row& row : rows) newestFirst.push_back(&row);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](auto a, auto b) { return a->number > b->number; });
    for (const Row* row : newestFirst)
        family::screen::addFormMenuEntry(
            group, family::screen::editionMenuEntry(family::screen::editionMenuLabel(row->number), row->runName));
}

// The writer's row of an edition: whose declaration the run's cells are
// (the enterprise, or the person with the foreign number where the file
// names it).
template <class Row>
declaration::DeclarationEdition writerEdition(const Row& row, const FormRegistration<Row>& how) {
    declaration::ForeignNumberInName foreign = declaration::ForeignNumberInName::Never;
    if constexpr (requires { row.residence; }) {
        if (row.residence) foreign = how.foreignNumber;
    }
    std::function<declaration::DeclarationIdentity()> identity = employerIdentity;
    if (how.form->namedAfter == declaration::NamedAfter::Taxpayer) {
        const bool named = foreign != declaration::ForeignNumberInName::Never;
        identity = [named] { return personIdentity(named); };
    }
    return {.form = how.form,
            .edition = row.number,
            .templateName = row.templateName,
            .foreignNumber = foreign,
            .identity = std::move(identity),
            .build = [&row, build = how.build](const std::string& type) { return build(row, type); }};
}

}  // namespace detail

// The menu's group of the monthly declarations and the PIT-2 statement,
// which two form folders fill.
inline constexpr std::string_view kMonthlyMenuGroup = "PIT-4, PIT-4 DW, PIT-2";

// Registers every row of `rows` (rows of static storage: the menu's runs
// and the writer keep pointers to them).
template <class Row>
void registerEditions(rt::Functions& f, std::span<const Row> rows, const FormRegistration<Row>& how) {
    if constexpr (detail::NumberedEdition<Row>) detail::addEditionsToMenu(how.menuGroup, rows);
    for (const Row& row : rows) {
        const Row* r = &row;
        if constexpr (detail::NumberedEdition<Row>) {
            family::nameLayout(row.formCode, family::editionName(how.form->type, row.number));
        } else {
            family::nameLayout(row.formCode, row.clerkName);
            family::screen::addFormMenuEntry(
                how.menuGroup,
                how.menuEntry ? how.menuEntry(row) : family::screen::editionMenuEntry(row.menuLabel, row.runName));
        }
        f.add(row.runName, [r, run = how.run](rt::Args& a) -> rt::Value {
            run(*r, a[0]);
            return rt::Value();
        });
        if constexpr (requires { row.builderName; }) {
            if (row.builderName) {
                f.add(row.builderName, [r, rows, how](rt::Args& a) -> rt::Value {
                    const BuilderCall call(a);
                    if (how.builderByName) return rt::Value(how.builderByName(*r, call));
                    const Row* asked = findEdition(rows, call.edition());
                    return rt::Value(asked != nullptr && how.build(*asked, call.type()));
                });
            }
        }
        if constexpr (requires { row.templateName; }) {
            if (row.templateName) declaration::registerDeclaration(detail::writerEdition(row, how));
        }
    }
}

}  // namespace forms
