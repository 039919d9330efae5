#pragma once
// The PIT-11 editions as data: one row per edition.  The run skeleton, the
// walks, the taxpayer's data and the checks are the same in every edition;
// a row says where an edition differs (the size of its box vector, its
// questions, its text print) and names the edition's own pieces (its
// amount mapper and its XML body).  A new edition of a layout already here
// is a new row.

#include <span>
#include <string>

#include "forms/common/income_year.h"

namespace forms::pit11 {

struct EmployeeJob;

// A run of detailed positions that an edition's declaration numbers apart
// from the run's own numbering: positions first..last are written as
// number + by.
struct PositionShift {
    int first = 0, last = 0, by = 0;
};

// What the amount mapper of an edition fills besides the job's amounts.
struct EditionPieces {
    // Stage 1: the box amounts (the edition's keys) into the job and into
    // the money cells of the rows, the tax office and the purpose.
    void (*amounts)(EmployeeJob& job);
    // The contribution cells and the income-less-costs cells, written after
    // the foreign contributions were asked for.
    void (*contributions)(const EmployeeJob& job);
    // The XML body (EDP11_nn) over the open declaration tree.
    bool (*builder)(const std::string& formType, int edition);
};

struct Pit11Edition {
    int number = 0;             // 25, 26, 27: EDEKL("PIT-11", number)
    const char* runName;        // PIT11_25: the menu's name of the run
    const char* builderName;    // EDP11_25: the XML builder the writer calls back
    const char* templateName;   // PIT11_25: data/xml/<name>.txt
    const char* formCode;       // M25: the official-form layout (and the text template)
    const char* title;          // stored notation, the official form's title
    bool zeroTestWithBoxG = false;  // edition 26 also tests boxes 83 and 86
    // The income years the edition is filed for; lastYear 0: every later
    // year (the newest edition of the program); firstYear 0: not known.
    int firstYear = 0, lastYear = 0;
    // The declaration's numbering of the detailed positions where it is not
    // the run's (edition 27 renumbers from P_64 on).
    std::span<const PositionShift> xmlShifts{};

    // Where the layouts differ.
    const EditionPieces* pieces = nullptr;
    int rows = 19;              // `ile_poz`: income rows of the form
    int cells = 198;            // the box vector before its appended long-name cell
    bool asksInfoNumber = true; // the information number (box 5, cell 197)
    bool payerIdLine = true;    // cells 129/130: the payer's NIP-or-PESEL fillers
    bool nameWithRegon = false; // cell 6 and the long name end in ", " and the REGON
    // The text print (pages of the template `formCode`) for runs without
    // originals; the run then asks whether to make the e-declarations only.
    int textPages = 0;
    const char* textTitle = "";  // stored notation, the page chooser's title
    // The text print's caption of the payer's identifier ("NIP" or "PESEL"
    // by the fillers of cells 129/130) goes into this cell; 0: none.
    int payerCaptionCell = 0;
    const char* zeroQuestion = "Czy tworzyc` deklaracje dla zerowych kwot ?";
    // A Polish address needs its post office (cell 31), in the checks and
    // in the declaration.
    bool postOfficeRequired = false;

    IncomeYears years() const { return {firstYear, lastYear}; }
    // The name of detailed position `number` in this edition's declaration.
    std::string positionName(int number) const;
};

// The row of an edition; nullptr for one this layout does not serve.
const Pit11Edition* findEdition(int number);
// Every row, oldest first.
const Pit11Edition* editionsBegin();
const Pit11Edition* editionsEnd();

}  // namespace forms::pit11
