#include "forms/pit11/edition_table.h"

#include <iterator>

#include "forms/pit11/employee_routine.h"
#include "forms/pit11/xml_builder.h"

namespace forms::pit11 {
namespace {

// Edition 27 moved the boxes from 64 on: 64 to 88 six places up, 89 to 91
// seven (the closing tick 89 becomes 96).
const PositionShift kShifts27[] = {{64, 88, 6}, {89, 91, 7}};

// The amounts of the keys of 25 to 27, and of the five-character keys
// before them.
const EditionPieces kPieces25 = {boxAmountsStage, contributionCells};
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
const OldKeyLayout kLayout23 = {kOldKeyRows, false};
const OldKeyLayout kLayout24 = {kOldKeyRows, true};

// The names of an edition: its run, builder and template, its layout
// and text template, its titles.
struct Names {
    int number;
    const char *run, *builder, *templ, *form, *title, *textTitle;
};

Pit11Edition named(Pit11Edition e, const Names& n) {
    e.number = n.number;
    e.runName = n.run;
    e.builderName = n.builder;
    e.templateName = n.templ;
    e.formCode = n.form;
    e.title = n.title;
    e.textTitle = n.textTitle;
    return e;
}

// Edition 23: twelve rows of the five-character keys, the payer named by
// the plant's NIP with the REGON, the post office, three text pages.
Pit11Edition edition23(const Names& n) {
    Pit11Edition e = named({}, n);
    e.pieces = &kOldKeyPieces;
    e.oldKeys = &kLayout23;
    e.rows = 12;
    e.cells = 129;
    e.asksInfoNumber = false;
    e.payerIdLine = false;
    e.nameWithRegon = true;
    e.textPages = 3;
    e.zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?";
    e.postOfficeRequired = true;
    e.positions = &positions22and23();
    e.infoNumberPosition = 0;
    e.residencePosition = 10;
    e.closingPosition = 76;
    e.ownerNipRequired = false;
    return e;
}

// Edition 22: the cells, keys and positions of 23; the walks of the
// older runs, the correction's justification, the message of an all-zero
// skip, and no identifier line for a taxpayer abroad.
Pit11Edition edition22(const Names& n) {
    Pit11Edition e = edition23(n);
    e.schemaVersion = "1-1E";
    e.inclusion = Inclusion::NonZeroStatus;
    e.keyListAsksAlways = true;
    e.zeroFormsMessage = true;
    e.justification = true;
    e.noIdLineAbroad = true;
    return e;
}

// Editions 20 and 21 (one layout under two names): 124 cells, no
// residence, the address as a Polish one, no PDF copies, two text pages,
// the zero-forms question only in a run that prints, the cost option and
// the amounts from P_24.
Pit11Edition edition20(const Names& n) {
    Pit11Edition e = edition22(n);
    e.cells = 124;
    e.residence = false;
    e.noIdLineAbroad = false;
    e.polishAddressNode = true;
    e.pdfCopies = false;
    e.zeroQuestionWhenPrinting = true;
    e.textPages = 2;
    e.schemaVersion = "1-0E";
    e.positions = &positions20and21();
    e.residencePosition = 0;
    e.costOptionPosition = 24;
    e.closingPosition = 72;
    return e;
}

// Edition 19: the cells of 20 and 21 without row 12 (122 cells), the
// payer's seat in the declaration, the cost option and the amounts from
// P_34.
Pit11Edition edition19(const Names& n) {
    Pit11Edition e = edition20(n);
    e.oldKeys = &kLayout19;
    e.rows = 11;
    e.cells = 122;
    e.payerSeat = true;
    e.positions = &positions19();
    e.costOptionPosition = 34;
    e.closingPosition = 81;
    return e;
}

// Edition 18: the cells, keys and positions of 19 in 118 cells: no
// identification line and no long-name cell, a natural-person payer
// named with the PESEL in cell 6, the payer's address checked by the run,
// no stop questions before the walk, no e-declarations alone, no
// justification; the declaration names the persons by NIP and PESEL and
// writes every position.  The zero-forms question and the owner check (of
// the working date's year) come before the year; an employee with no
// amount is passed over before his window opens.
Pit11Edition edition18(const Names& n) {
    Pit11Edition e = edition19(n);
    e.cells = 118;
    e.idLine = false;
    e.payerPeselInName = true;
    e.appendsLongName = false;
    e.payerAddressCheck = true;
    e.stopQuestions = false;
    e.asksXmlOnly = false;
    e.justification = false;
    e.zeroFormsMessage = false;
    e.xmlEveryPosition = true;
    e.zeroQuestionFirst = true;
    e.ownerCheckOfWorkingYear = true;
    e.zeroSkipBeforeWindow = true;
    return e;
}

// Edition 17: the cells, keys and walks of 18 with the employee's income
// period in cells 2 and 3 in place of the year, and no e-declaration.
Pit11Edition edition17(const Names& n) {
    Pit11Edition e = edition18(n);
    e.incomePeriod = true;
    e.positions = nullptr;
    return e;
}

// Edition 24: the rows of 23 with row F and the authorised person, the
// payer named by NIP or, a natural person without one, by PESEL.
Pit11Edition edition24(const Names& n) {
    Pit11Edition e = edition23(n);
    e.oldKeys = &kLayout24;
    e.positions = &positions24();
    e.closingPosition = 85;
    e.ownerNipRequired = true;
    e.cells = 150;
    e.payerIdLine = true;
    e.payerCaptionCell = 150;
    return e;
}

Pit11Edition edition(Pit11Edition e) {
    e.pieces = &kPieces25;
    e.positions = &positions25to27();
    return e;
}

// Years: edition 25 for the income of 2019, and of 2020 until 26 replaced
// it late in 2020 (inferred, so not refused), 26 for 2020, 27 from 2021.
// The years of editions 19 to 24 are not established (or only inferred):
// they take any year but 0.
const Pit11Edition kEditions[] = {
    edition17({17, "PIT11_17", nullptr, nullptr, "M10", "PIT-11 wzo`r nr (17)", "Deklaracja PIT-11 (wzo`r 17)"}),
    edition18({18, "PIT11_18", "EDP11_18", "PIT11_18", "M18", "PIT-11 wzo`r nr (18)", "Deklaracja PIT-11 (wzo`r 18)"}),
    edition19({19, "PIT11_19", "EDP11_19", "PIT11_19", "M19", "PIT-11 wzo`r nr (19)", "Informacja PIT-11 (wzo`r 19)"}),
    edition20({20, "PIT11_20", "EDP11_20", "PIT11_20", "M20", "PIT-11 wzo`r nr (20)", "Informacja PIT-11 (wzo`r 20)"}),
    edition20({21, "PIT11_21", "EDP11_21", "PIT11_21", "M21", "PIT-11 wzo`r nr (21)", "Informacja PIT-11 (wzo`r 21)"}),
    edition22({22, "PIT11_22", "EDP11_22", "PIT11_22", "M22", "PIT-11 wzo`r nr (22)", "Informacja PIT-11 (wzo`r 22)"}),
    edition23({23, "PIT11_23", "EDP11_23", "PIT11_23", "M23", "PIT-11 wzo`r nr (23)", "Informacja PIT-11 (wzo`r 23)"}),
    edition24({24, "PIT11_24", "EDP11_24", "PIT11_24", "M24", "PIT-11 wzo`r nr (24)", "Informacja PIT-11 (wzo`r 24)"}),
    edition({25, "PIT11_25", "EDP11_25", "PIT11_25", "M25", "PIT-11 wzo`r nr (25)", 2019, 2020}),
    edition({26, "PIT11_26", "EDP11_26", "PIT11_26", "M26", "PIT-11 wzo`r nr (26)", 2020, 2020}),
    edition({27, "PIT11_27", "EDP11_27", "PIT11_27", "M27", "PIT-11 wzo`r nr (27)", 2021, 0, kShifts27}),
};

}  // namespace

std::string Pit11Edition::positionName(int number) const {
    for (const auto& s : xmlShifts)
        if (number >= s.first && number <= s.last) return "P_" + std::to_string(number + s.by);
    return "P_" + std::to_string(number);
}

const Pit11Edition* findEdition(int number) {
    for (const auto& e : kEditions)
        if (e.number == number) return &e;
    return nullptr;
}
const Pit11Edition* editionsBegin() { return std::begin(kEditions); }
const Pit11Edition* editionsEnd() { return std::end(kEditions); }

}  // namespace forms::pit11
