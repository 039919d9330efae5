#include "forms/pit8c/pit8c_edition_table.h"

namespace forms::pit8c {
namespace {

constexpr const char* kPickerTitle = "Wydruk rozliczenia PIT - 8c";

// Every edition makes the e-declaration or the official form only and
// checks the payer's address.  07 takes a negative status whatever the
// answer about dismissed persons and asks a correction's justification,
// which goes into the declaration's attachment; 08 and 09 print the
// official form on the blank.
// clang-format off
const Pit8cEdition kRows[] = {
    {.number = 7, .runName = "PIT8C_07", .builderName = "EDP8C_07", .templateName = "PIT8C_07", .formCode = "C07",
     .title = "Deklaracja PIT-8C (wzo`r 07)",
     .run = {.years = {}, .yearsTitle = "PIT-8C (wzo`r 07)", .boxes = 136, .companyNameCell = cells::kCompanyName,
             .sameXml = true, .walk = {.inclusion = Inclusion::NonZeroStatus}, .payerAddressCheck = true,
             .justification = true, .justificationTitle = "Uzasadnienie przyczyn korekty",
             .tables = &kAnnualTables, .pickerTitle = kPickerTitle, .layoutCode = "C07"},
     .officialBlankAlways = false, .justificationAttachment = true},
    {.number = 8, .runName = "PIT8C_08", .builderName = "EDP8C_08", .templateName = "PIT8C_08", .formCode = "C08",
     .title = "Deklaracja PIT-8C (wzo`r 08)",
     .run = {.years = {}, .yearsTitle = "PIT-8C (wzo`r 08)", .boxes = 136, .companyNameCell = cells::kCompanyName,
             .sameXml = true, .walk = {.inclusion = Inclusion::PositiveStatus}, .payerAddressCheck = true,
             .justification = false, .justificationTitle = "", .tables = &kAnnualTables,
             .pickerTitle = kPickerTitle, .layoutCode = "C08"},
     .officialBlankAlways = true, .justificationAttachment = false},
    {.number = 9, .runName = "PIT8C_09", .builderName = "EDP8C_09", .templateName = "PIT8C_09", .formCode = "C09",
     .title = "Deklaracja PIT-8C (wzo`r 09)",
     .run = {.years = {}, .yearsTitle = "PIT-8C (wzo`r 09)", .boxes = 136, .companyNameCell = cells::kCompanyName,
             .sameXml = true, .walk = {.inclusion = Inclusion::PositiveStatus}, .payerAddressCheck = true,
             .justification = false, .justificationTitle = "", .tables = &kAnnualTables,
             .pickerTitle = kPickerTitle, .layoutCode = "C09"},
     .officialBlankAlways = true, .justificationAttachment = false},
};
// clang-format on

}  // namespace

const std::span<const Pit8cEdition> kEditions{kRows};

}  // namespace forms::pit8c
