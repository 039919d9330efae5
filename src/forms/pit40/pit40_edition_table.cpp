/*
 * Holds the constant rows that steer a PIT-40 run and exposes them as one read-only span.
 * pit40Edition looks a row up by its number and throws rt::Error when there is none, so 23 fails
 * while 22 gives the last row. The row is then passed by reference through runPit40 to the
 * employee's steps, which branch on its flags instead of on the edition number. Its nested run
 * part goes to the shared annual skeleton, and the walk rules inside it also choose whose
 * differences under another payroll item are looked for. Whether an e-declaration is made hangs on
 * templateName alone: edition 19 has a builderName, yet declaration() is false for it as for 21.
 */
#include "forms/pit40/pit40_edition_table.h"

namespace forms::pit40 {
namespace {

// One literal shared by the rows below, so a change here changes the picker's title for all four
// editions. The rows keep only the pointer, which stays valid because a string literal lives as
// long as the program.
constexpr const char* kPickerTitle = "Wydruk rozliczenia PIT - 40";

// 19 and 20: one layout of 124 cells without the residence; only the
// writer's file differs (edition 19 has none, its builder is public all
// the same).  19 to 21 take a negative status, check the payer's address
// and ask a correction's justification; 22 names the taxpayer's country by
// the dictionary.
// clang-format off
const Pit40Edition kRows[] = {
    {.number = 19, .runName = "PIT40_19", .builderName = "EDP40_19", .templateName = nullptr, .formCode = "D19",
     .title = "Deklaracja PIT-40 (wzo`r 19)",
     .run = {.years = {}, .yearsTitle = "PIT-40 (wzo`r 19)", .boxes = 124, .companyNameCell = annual::cells::kPayerName,
             .sameXml = false, .walk = {.inclusion = Inclusion::NonZeroStatus}, .payerAddressCheck = true,
             .justification = true, .justificationTitle = "Uzasadnienie przyczyn korekty",
             .tables = &kAnnualTables, .pickerTitle = kPickerTitle, .layoutCode = "D19"},
     .residence = false, .positionShift = 0, .escQuestionBeforeChecks = false, .countryFromDictionary = false,
     .identificationKindAsDigit = false, .residentShowsIdentificationKind = false,
     .limitedResidentWithoutPolishId = false, .identifierRequired = true, .fullAddressAlways = true,
     .officialBlankAlways = false, .declarationIdentificationCodes = false},
    {.number = 20, .runName = "PIT40_20", .builderName = "EDP40_20", .templateName = "PIT40_20", .formCode = "D20",
     .title = "Deklaracja PIT-40 (wzo`r 20)",
     .run = {.years = {}, .yearsTitle = "PIT-40 (wzo`r 20)", .boxes = 124, .companyNameCell = annual::cells::kPayerName,
             .sameXml = false, .walk = {.inclusion = Inclusion::NonZeroStatus}, .payerAddressCheck = true,
             .justification = true, .justificationTitle = "Uzasadnienie przyczyn korekty",
             .tables = &kAnnualTables, .pickerTitle = kPickerTitle, .layoutCode = "D20"},
     .residence = false, .positionShift = 0, .escQuestionBeforeChecks = false, .countryFromDictionary = false,
     .identificationKindAsDigit = false, .residentShowsIdentificationKind = false,
     .limitedResidentWithoutPolishId = false, .identifierRequired = true, .fullAddressAlways = true,
     .officialBlankAlways = false, .declarationIdentificationCodes = false},
    {.number = 21, .runName = "PIT40_21", .builderName = nullptr, .templateName = nullptr, .formCode = "D21",
     .title = "Deklaracja PIT-40 (wzo`r 21)",
     .run = {.years = {}, .yearsTitle = "PIT-40 (wzo`r 21)", .boxes = 129, .companyNameCell = annual::cells::kPayerName,
             .sameXml = false, .walk = {.inclusion = Inclusion::NonZeroStatus}, .payerAddressCheck = true,
             .justification = true, .justificationTitle = "Uzasadnienie przyczyn korekty",
             .tables = &kAnnualTables, .pickerTitle = kPickerTitle, .layoutCode = "D21"},
     .residence = true, .positionShift = 0, .escQuestionBeforeChecks = false, .countryFromDictionary = false,
     .identificationKindAsDigit = true, .residentShowsIdentificationKind = true,
     .limitedResidentWithoutPolishId = false, .identifierRequired = false, .fullAddressAlways = true,
     .officialBlankAlways = false, .declarationIdentificationCodes = false},
    {.number = 22, .runName = "PIT40_22", .builderName = "EDP40_22", .templateName = "PIT40_22", .formCode = "D22",
     .title = "Deklaracja PIT-40 (wzo`r 22)",
     .run = {.years = {}, .yearsTitle = "PIT-40 (wzo`r 22)", .boxes = 129, .companyNameCell = annual::cells::kPayerName,
             .sameXml = false, .walk = {.inclusion = Inclusion::PositiveStatus}, .payerAddressCheck = false,
             .justification = false, .justificationTitle = "", .tables = &kAnnualTablesWithCountries,
             .pickerTitle = kPickerTitle, .layoutCode = "D22"},
     .residence = true, .positionShift = 4, .escQuestionBeforeChecks = true, .countryFromDictionary = true,
     .identificationKindAsDigit = false, .residentShowsIdentificationKind = false,
     .limitedResidentWithoutPolishId = true, .identifierRequired = false, .fullAddressAlways = false,
     .officialBlankAlways = true, .declarationIdentificationCodes = true},
};
// clang-format on

}  // namespace

// The span copies nothing: it points at kRows and takes its length from the array, so a row added
// there is found without a change here. The rows have static lifetime, which the references kept
// by a run and by each EmployeeJob rely on. The extern declaration in the included header gives
// this const object external linkage; without it the name would be local to this source file and
// other users would not link.
const std::span<const Pit40Edition> kEditions{kRows};

}  // namespace forms::pit40
