#include "forms/pit11/edition_table.h"

#include <iterator>

#include "forms/pit11/employee_routine.h"
#include "forms/pit11/xml_builder.h"

namespace forms::pit11 {
namespace {

// Edition 27 moved the boxes from 64 on: 64 to 88 six places up, 89 to 91
// seven (the closing tick 89 becomes 96).
const PositionShift kShifts27[] = {{64, 88, 6}, {89, 91, 7}};

const EditionPieces kPieces25 = {boxAmountsStage, contributionCells, buildDeclaration};
const EditionPieces kPieces23 = {boxAmountsStage23, contributionCells23, buildDeclaration23};
const EditionPieces kPieces24 = {boxAmountsStage24, contributionCells23, buildDeclaration24};

Pit11Edition edition23() {
    Pit11Edition e{23, "PIT11_23", "EDP11_23", "PIT11_23", "M23", "PIT-11 wzo`r nr (23)", false, 0, 0};
    e.pieces = &kPieces23;
    e.rows = 12;
    e.cells = 129;
    e.asksInfoNumber = false;
    e.payerIdLine = false;
    e.nameWithRegon = true;
    e.textPages = 3;
    e.textTitle = "Informacja PIT-11 (wzo`r 23)";
    e.zeroQuestion = "Czy drukowac` deklaracje dla zerowych kwot ?";
    e.postOfficeRequired = true;
    return e;
}

// Edition 24: the rows of 23 with row F and the authorised person, the
// payer named by NIP or, a natural person without one, by PESEL.
Pit11Edition edition24() {
    Pit11Edition e = edition23();
    e.number = 24;
    e.runName = "PIT11_24";
    e.builderName = "EDP11_24";
    e.templateName = "PIT11_24";
    e.formCode = "M24";
    e.title = "PIT-11 wzo`r nr (24)";
    e.pieces = &kPieces24;
    e.cells = 150;
    e.payerIdLine = true;
    e.textTitle = "Informacja PIT-11 (wzo`r 24)";
    e.payerCaptionCell = 150;
    e.firstYear = 0;  // 2018 only inferred: not held to it
    return e;
}

Pit11Edition edition(Pit11Edition e) {
    e.pieces = &kPieces25;
    return e;
}

// Years: edition 25 for the income of 2019, 26 for 2020 (it replaced 25
// late in 2020), 27 from 2021.  The years of editions 23 and 24 are not
// established: they take any year but 0.
const Pit11Edition kEditions[] = {
    edition23(),
    edition24(),
    edition({25, "PIT11_25", "EDP11_25", "PIT11_25", "M25", "PIT-11 wzo`r nr (25)", false, 2019, 2019}),
    edition({26, "PIT11_26", "EDP11_26", "PIT11_26", "M26", "PIT-11 wzo`r nr (26)", true, 2020, 2020}),
    edition({27, "PIT11_27", "EDP11_27", "PIT11_27", "M27", "PIT-11 wzo`r nr (27)", false, 2021, 0, kShifts27}),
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
