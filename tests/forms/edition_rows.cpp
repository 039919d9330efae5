/*
 * Flattens the edition tables of several tax forms into one list of EditionRow, so that code can
 * walk the editions without knowing each table's own layout. The list is built on the first call
 * of everyEditionRow, through collect. Tables with a number column go through a shared template
 * plus a small callback for the columns that differ between forms; the monthly declarations and
 * the PIT-2 get their number and form from their names instead.
 */
#include "edition_rows.h"

#include <algorithm>
#include <cctype>

#include "family/layout_names.h"
#include "forms/pit11/pit11_edition_table.h"
#include "forms/pit2/pit2_edition_table.h"
#include "forms/pit4/pit4_edition_table.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit4r/pit4r_edition_table.h"
#include "forms/pit8ar/pit8ar_edition_table.h"
#include "forms/pit8c/pit8c_edition_table.h"
#include "support/editions.h"

namespace formtest {

std::string EditionRow::name() const { return form + " " + support::twoDigits(number); }

namespace {

// The rows numbered by a `number` column.
template <class Rows, class Each>
void numbered(std::vector<EditionRow>& all, const declaration::DeclarationForm& form, const Rows& rows, Each each) {
    for (const auto& e : rows) {
        EditionRow r{.form = form.type,
                     .number = e.number,
                     .runName = e.runName,
                     .builderName = e.builderName,
                     .templateName = e.templateName,
                     .layoutCodes = {e.formCode},
                     .titles = {e.title},
                     .years = {},
                     .clerkName = family::editionName(form.type, e.number)};
        // Runs after the common columns are set, so a callback may append to the titles or read
        // the first layout code, as annualRun does.
        each(e, r);
        all.push_back(std::move(r));
    }
}

// The run of an annual skeleton names its layout and its edition again.
template <class Row>
void annualRun(const Row& e, EditionRow& r) {
    r.years = e.run.years;
    r.titles.push_back(e.run.yearsTitle);
    // A layout code equal to the table's own is not listed twice; the run's title above is added
    // even when it repeats one.
    if (r.layoutCodes.front() != e.run.layoutCode) r.layoutCodes.push_back(e.run.layoutCode);
}

// The monthly declarations and the PIT-2 have no number column: their
// run's name carries it ("PIT4_17"), and the form is their clerk's name
// without the edition ("PIT-4 DW").
EditionRow unnumbered(const char* runName, const char* formCode, const char* clerkName,
                      std::vector<std::string> titles) {
    const std::string run = runName;
    const std::string clerk = clerkName;
    // With no " (" in the clerk's name, find gives npos and substr keeps the whole name.
    return EditionRow{.form = clerk.substr(0, clerk.find(" (")),
                      .number = std::max(trailingNumber(run), 0),
                      .runName = run,
                      .builderName = nullptr,
                      .templateName = nullptr,
                      .layoutCodes = {formCode},
                      .titles = std::move(titles),
                      .years = {},
                      .clerkName = clerk};
}

// Rows keep the order of the calls below and, within a form, that of its table.
std::vector<EditionRow> collect() {
    std::vector<EditionRow> all;
    numbered(all, forms::pit11::kForm, forms::pit11::kEditions, [](const auto& e, EditionRow& r) {
        r.years = e.years();
        // An empty text title adds no entry, but the pointer itself must not be null.
        if (*e.textTitle) r.titles.push_back(e.textTitle);
    });
    numbered(all, forms::pit4r::kForm, forms::pit4r::kEditions,
             [](const auto& e, EditionRow& r) { r.years = e.years; });
    numbered(all, forms::pit8ar::kForm, forms::pit8ar::kEditions,
             [](const auto& e, EditionRow& r) { r.years = e.years; });
    numbered(all, forms::pit40::kForm, forms::pit40::kEditions, [](const auto& e, EditionRow& r) { annualRun(e, r); });
    numbered(all, forms::pit8c::kForm, forms::pit8c::kEditions, [](const auto& e, EditionRow& r) { annualRun(e, r); });
    for (const auto& e : forms::pit4::kMonthlyEditions)
        all.push_back(unnumbered(e.runName, e.formCode, e.clerkName, {e.clerkName, e.menuLabel, e.title}));
    const auto& p = forms::pit2::pit2Edition();
    all.push_back(unnumbered(p.runName, p.formCode, p.clerkName, {p.clerkName, p.menuLabel, p.title, p.pageTitle}));
    return all;
}

}  // namespace

const std::vector<EditionRow>& everyEditionRow() {
    // Built once and kept until the program ends, so references to the rows stay valid between
    // calls.
    static const std::vector<EditionRow> rows = collect();
    return rows;
}

// Steps back over the digits at the end: for "PIT4_17" it stops after the underscore, at index 5,
// and returns 17; the 4 is not reached. An empty name or one ending in another character gives -1.
// std::stoi throws if the digits exceed an int.
int trailingNumber(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    return digits < name.size() ? std::stoi(name.substr(digits)) : -1;
}

}  // namespace formtest
