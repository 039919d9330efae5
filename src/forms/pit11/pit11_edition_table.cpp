/*
 * Describes the PIT-11 editions 17 to 27 as constant rows, so that an edition's differences are
 * read from columns. A row ties together the two functions of an amount mapper, a cell layout
 * where the five-character keys are used, a position list and a renumbering. Editions share these
 * pieces: 25 to 27 have one position list, and only 27 adds shifts, which positionName applies at
 * the moment a name is built. The position lists come from function calls made while the table is
 * initialised, so a static initialiser in another source file must not rely on the rows being
 * filled.
 */
#include "forms/pit11/pit11_edition_table.h"

#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_xml_builder.h"

namespace forms::pit11 {
namespace {

// Edition 27 moved the boxes from 64 on: 64 to 88 six places up, 89 to 91
// seven (the closing tick 89 becomes 96).
const PositionShift kShifts27[] = {{64, 88, 6}, {89, 91, 7}};

// The amounts of the keys of 25 to 27, and of the five-character keys
// before them.
const EditionPieces kKeyPieces = {boxAmountsStage, contributionCells};
// The functions go in by position: the amounts stage first, then the contribution cells, which is
// also the order the run needs. Their parameter types differ (EmployeeJob& and const
// EmployeeJob&), so swapping them does not compile. Rows 17 to 24 name this pair and each also
// gives oldKeys; rows 25 to 27 name kKeyPieces and leave oldKeys null. Set both columns together
// in a new row: the mapper and the key layout must belong to the same kind of key, and the
// compiler does not check that they match.
const EditionPieces kOldKeyPieces = {oldKeyAmountsStage, oldKeyContributionCells};

// The income rows of the five-character keys and their cells, editions 22
// to 24.  Row 7 adds up five activities (kRow7 of the mapper); row 12 is
// not fed.
const OldKeyRow kOldKeyRows[] = {
    {1, " 21  ", " 22  ", " 27  ", " 24  ", 34, 36, 42, 44, 46},
    {2, "241  ", "242  ", nullptr, nullptr, 38, 40, 0, 0, 0},
    {3, " 41  ", nullptr, nullptr, " 44  ", 47, 0, 49, 0, 51},
    {4, "101  ", nullptr, "107  ", "104  ", 52, 0, 54, 56, 58},
    {5, "161  ", nullptr, nullptr, "164  ", 59, 0, 61, 0, 63},
    {6, "151  ", nullptr, nullptr, "154  ", 64, 0, 66, 0, 68},
    {7, nullptr, nullptr, nullptr, nullptr, 69, 71, 73, 0, 75},
    {8, "1831 ", "1832 ", nullptr, "1834 ", 76, 78, 80, 0, 82},
    {9, "201  ", "202  ", nullptr, "204  ", 83, 85, 87, 0, 89},
    {10, "211  ", "212  ", nullptr, "214  ", 90, 92, 94, 0, 96},
    {11, "221  ", nullptr, "227  ", "224  ", 97, 0, 99, 101, 103},
    {12, nullptr, nullptr, nullptr, nullptr, 123, 0, 0, 0, 0},
};
// Edition 19 has no row 12: cell 123 holds the payer's long name.
const OldKeyLayout kLayout19 = {std::span<const OldKeyRow>(kOldKeyRows, 11), false};
// Shared by editions 20 to 23. The whole array converts to the span, so all twelve rows count;
// kLayout19 takes the first 11 and so depends on row 12 standing last, and a row inserted among
// the first eleven would push row 11 out of it. Row 12's income is in cell 123, inside the 124
// cells of editions 20 and 21, while edition 19 has 122 cells and its appended long name takes
// 123. Do not carry cells over from kKeyRows by row number: there 83 and 85 belong to row 12 and
// 123 to row 9, here it is the reverse.
const OldKeyLayout kLayout23 = {kOldKeyRows, false};
// Only edition 24 uses this layout; its income rows are those of kLayout23 and just the row F flag
// differs. Row F, the signatory's position and the authorised person's data take cells 131 to 149,
// which fit into the 150 cells of edition 24, whose last cell is its payerCaptionCell. Editions 22
// and 23 have 129 cells and their long name is appended as cell 130, so the flag would point past
// their box vector. Setting it for another edition therefore needs a larger `cells` in that
// edition's row, which in turn moves the long name: with 150 cells it lands in 151.
const OldKeyLayout kLayout24 = {kOldKeyRows, true};

// Years: edition 25 for the income of 2019, and of 2020 until 26 replaced
// it late in 2020 (inferred, so not refused), 26 for 2020, 27 from 2021
// (each row's `years` says until when).  The years of editions 17 to 24
// are not established (or only inferred): they take any year but 0.
//
// The layouts:
// - 17 and 18: 19's cells in 118 cells (no identification line, no
//   long-name cell); 17 with the income period in cells 2 and 3 and no
//   e-declaration;
// - 19: no row 12 (cell 123 holds the payer's long name), the payer's
//   seat in the declaration;
// - 20 and 21: one layout under two names (124 cells, no residence);
// - 22 and 23: twelve rows, the residence and the post office;
// - 24: row F and the authorised person added;
// - 25 to 27: the keys of 25 (198 cells); 27 renumbers the declaration's
//   boxes from 64 on.
// clang-format off
const Pit11Edition kEditionRows[] = {
    {
        .number = 17, .runName = "PIT11_17", .builderName = nullptr, .templateName = nullptr,
        .formCode = "M10", .title = "PIT-11 wzo`r nr (17)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout19, .cells = 118,
        .incomePeriod = true, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = true, .appendsLongName = false,
        .idLine = false, .residence = false, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = false, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = true, .zeroQuestionWhenPrinting = true, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = true,
        .stopQuestions = false, .asksXmlOnly = false, .justification = false,
        .ownerCheckOfWorkingYear = true, .payerAddressCheck = true,
        .textPages = 2, .textTitle = "Deklaracja PIT-11 (wzo`r 17)",
        .positions = nullptr, .xmlShifts = {}, .schemaVersion = nullptr,
        .infoNumberPosition = 0, .residencePosition = 0, .costOptionPosition = 0,
        .closingPosition = 0,
        .ownerNipRequired = false, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 18, .runName = "PIT11_18", .builderName = "EDP11_18", .templateName = "PIT11_18",
        .formCode = "M18", .title = "PIT-11 wzo`r nr (18)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout19, .cells = 118,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = true, .appendsLongName = false,
        .idLine = false, .residence = false, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = false, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = true, .zeroQuestionWhenPrinting = true, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = true,
        .stopQuestions = false, .asksXmlOnly = false, .justification = false,
        .ownerCheckOfWorkingYear = true, .payerAddressCheck = true,
        .textPages = 2, .textTitle = "Deklaracja PIT-11 (wzo`r 18)",
        .positions = &positions19(), .xmlShifts = {}, .schemaVersion = "1-0",
        .infoNumberPosition = 0, .residencePosition = 0, .costOptionPosition = 34,
        .closingPosition = 81,
        .ownerNipRequired = false, .polishAddressNode = true, .payerSeat = true,
        .xmlEveryPosition = true,
    },
    {
        .number = 19, .runName = "PIT11_19", .builderName = "EDP11_19", .templateName = "PIT11_19",
        .formCode = "M19", .title = "PIT-11 wzo`r nr (19)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout19, .cells = 122,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = false, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = false, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = true, .zeroFormsMessage = true,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = true,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 2, .textTitle = "Informacja PIT-11 (wzo`r 19)",
        .positions = &positions19(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 0, .residencePosition = 0, .costOptionPosition = 34,
        .closingPosition = 81,
        .ownerNipRequired = false, .polishAddressNode = true, .payerSeat = true,
        .xmlEveryPosition = false,
    },
    {
        .number = 20, .runName = "PIT11_20", .builderName = "EDP11_20", .templateName = "PIT11_20",
        .formCode = "M20", .title = "PIT-11 wzo`r nr (20)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout23, .cells = 124,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = false, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = false, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = true, .zeroFormsMessage = true,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = true,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 2, .textTitle = "Informacja PIT-11 (wzo`r 20)",
        .positions = &positions20and21(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 0, .residencePosition = 0, .costOptionPosition = 24,
        .closingPosition = 72,
        .ownerNipRequired = false, .polishAddressNode = true, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 21, .runName = "PIT11_21", .builderName = "EDP11_21", .templateName = "PIT11_21",
        .formCode = "M21", .title = "PIT-11 wzo`r nr (21)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout23, .cells = 124,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = false, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = false, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = true, .zeroFormsMessage = true,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = true,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 2, .textTitle = "Informacja PIT-11 (wzo`r 21)",
        .positions = &positions20and21(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 0, .residencePosition = 0, .costOptionPosition = 24,
        .closingPosition = 72,
        .ownerNipRequired = false, .polishAddressNode = true, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 22, .runName = "PIT11_22", .builderName = "EDP11_22", .templateName = "PIT11_22",
        .formCode = "M22", .title = "PIT-11 wzo`r nr (22)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout23, .cells = 129,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = true, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::NonZeroStatus, .pdfCopies = true, .keyListAsksAlways = true,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = true,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = true,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 3, .textTitle = "Informacja PIT-11 (wzo`r 22)",
        .positions = &positions22and23(), .xmlShifts = {}, .schemaVersion = "1-1E",
        .infoNumberPosition = 0, .residencePosition = 10, .costOptionPosition = 28,
        .closingPosition = 76,
        .ownerNipRequired = false, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 23, .runName = "PIT11_23", .builderName = "EDP11_23", .templateName = "PIT11_23",
        .formCode = "M23", .title = "PIT-11 wzo`r nr (23)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout23, .cells = 129,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = false, .payerCaptionCell = 0, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::PositiveStatus, .pdfCopies = true, .keyListAsksAlways = false,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = false,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 3, .textTitle = "Informacja PIT-11 (wzo`r 23)",
        .positions = &positions22and23(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 0, .residencePosition = 10, .costOptionPosition = 28,
        .closingPosition = 76,
        .ownerNipRequired = false, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 24, .runName = "PIT11_24", .builderName = "EDP11_24", .templateName = "PIT11_24",
        .formCode = "M24", .title = "PIT-11 wzo`r nr (24)", .firstYear = 0, .lastYear = 0,
        .pieces = &kOldKeyPieces, .oldKeys = &kLayout24, .cells = 150,
        .incomePeriod = false, .asksInfoNumber = false,
        .payerIdLine = true, .payerCaptionCell = 150, .nameWithRegon = true,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = false, .postOfficeRequired = true,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::PositiveStatus, .pdfCopies = true, .keyListAsksAlways = false,
        .zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = false,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 3, .textTitle = "Informacja PIT-11 (wzo`r 24)",
        .positions = &positions24(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 0, .residencePosition = 10, .costOptionPosition = 28,
        .closingPosition = 85,
        .ownerNipRequired = true, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 25, .runName = "PIT11_25", .builderName = "EDP11_25", .templateName = "PIT11_25",
        .formCode = "M25", .title = "PIT-11 wzo`r nr (25)", .firstYear = 2019, .lastYear = 2020,
        .pieces = &kKeyPieces, .oldKeys = nullptr, .cells = 198, .incomePeriod = false,
        .asksInfoNumber = true,
        .payerIdLine = true, .payerCaptionCell = 0, .nameWithRegon = false,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = false, .postOfficeRequired = false,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::PositiveStatus, .pdfCopies = true, .keyListAsksAlways = false,
        .zeroQuestion = "Czy tworzyc` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = false,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 0, .textTitle = "",
        .positions = &positions25to27(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 5, .residencePosition = 11, .costOptionPosition = 28,
        .closingPosition = 89,
        .ownerNipRequired = true, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 26, .runName = "PIT11_26", .builderName = "EDP11_26", .templateName = "PIT11_26",
        .formCode = "M26", .title = "PIT-11 wzo`r nr (26)", .firstYear = 2020, .lastYear = 2020,
        .pieces = &kKeyPieces, .oldKeys = nullptr, .cells = 198, .incomePeriod = false,
        .asksInfoNumber = true,
        .payerIdLine = true, .payerCaptionCell = 0, .nameWithRegon = false,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = false, .postOfficeRequired = false,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::PositiveStatus, .pdfCopies = true, .keyListAsksAlways = false,
        .zeroQuestion = "Czy tworzyc` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = false,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 0, .textTitle = "",
        .positions = &positions25to27(), .xmlShifts = {}, .schemaVersion = "1-0E",
        .infoNumberPosition = 5, .residencePosition = 11, .costOptionPosition = 28,
        .closingPosition = 89,
        .ownerNipRequired = true, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
    {
        .number = 27, .runName = "PIT11_27", .builderName = "EDP11_27", .templateName = "PIT11_27",
        .formCode = "M27", .title = "PIT-11 wzo`r nr (27)", .firstYear = 2021, .lastYear = 0,
        .pieces = &kKeyPieces, .oldKeys = nullptr, .cells = 198, .incomePeriod = false,
        .asksInfoNumber = true,
        .payerIdLine = true, .payerCaptionCell = 0, .nameWithRegon = false,
        .payerPeselInName = false, .appendsLongName = true,
        .idLine = true, .residence = true, .noIdLineAbroad = false, .postOfficeRequired = false,
        .officeMissing = "Nie przypisano urze`du skarbowego podatnika.",
        .inclusion = Inclusion::PositiveStatus, .pdfCopies = true, .keyListAsksAlways = false,
        .zeroQuestion = "Czy tworzyc` deklaracje dla zerowych kwot ?",
        .zeroQuestionFirst = false, .zeroQuestionWhenPrinting = false, .zeroFormsMessage = false,
        .zeroSkipBeforeWindow = false,
        .stopQuestions = true, .asksXmlOnly = true, .justification = false,
        .ownerCheckOfWorkingYear = false, .payerAddressCheck = false,
        .textPages = 0, .textTitle = "",
        .positions = &positions25to27(), .xmlShifts = kShifts27, .schemaVersion = "1-0E",
        .infoNumberPosition = 5, .residencePosition = 11, .costOptionPosition = 28,
        .closingPosition = 89,
        .ownerNipRequired = true, .polishAddressNode = false, .payerSeat = false,
        .xmlEveryPosition = false,
    },
};
// clang-format on

}  // namespace

// Takes a number as the position list and the row's position columns give it, before any shift,
// and returns the name written in the declaration. With the shifts of edition 27, 63 stays P_63,
// 64 becomes P_70, 88 becomes P_94, 89 becomes P_96 and 91 becomes P_98. The closingPosition of
// that row is therefore kept as 89, the same as in 25 and 26, and must not be changed to 96 by
// hand. Never pass a number that is already shifted: 70 is itself inside the first range and would
// come out as P_76.
std::string Pit11Edition::positionName(int number) const {
    // Both ends of a range belong to it, and the first range that holds the number ends the
    // search, so a shift is added once and ranges are never combined. The ranges need no sorting,
    // but they must not overlap, or their order in the array would decide the name. An edition
    // with empty xmlShifts skips the loop altogether, so 89 stays P_89 in edition 26. The shift is
    // chosen by the incoming number, not by the result: 88 gives 94 and 89 gives 96, so the two
    // ranges of edition 27 leave P_95 without a source.
    for (const auto& s : xmlShifts)
        if (number >= s.first && number <= s.last) return "P_" + std::to_string(number + s.by);
    // Reached when no range holds the number, which includes the low positions of edition 27, such
    // as 5, 11 and 28. The number is written in plain decimal without padding, so 5 gives P_5.
    // Nothing here checks that the edition has such a position: 0, which marks an absent
    // information number or residence in the row, would give P_0, so a caller has to test for 0
    // before asking for the name.
    return "P_" + std::to_string(number);
}

// The span takes its length from the array, so a row added to kEditionRows is visible to callers
// with no count to update. The array is local to this source file but lives as long as the
// program, so pointers to its rows stay valid. The extern declaration in the header gives this
// const object external linkage; without it the name would be local here. A year alone does not
// pick a row: 2020 lies in the ranges of both 25 and 26, and 17 to 24 have no years. Edition 17
// has null builderName, templateName, positions and schemaVersion, so test them before use.
const std::span<const Pit11Edition> kEditions{kEditionRows};

}  // namespace forms::pit11
