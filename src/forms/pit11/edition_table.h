#pragma once
// The PIT-11 editions 25 to 27 as data: one row per edition.  Everything
// else (walks, box keys, cells, questions, the XML body) is the same in the
// three; a new edition of this layout is a new row here.

#include <span>
#include <string>

namespace forms::pit11 {

// A run of detailed positions that an edition's declaration numbers apart
// from the run's own numbering: positions first..last are written as
// number + by.
struct PositionShift {
    int first = 0, last = 0, by = 0;
};

struct Pit11Edition {
    int number = 0;             // 25, 26, 27: EDEKL("PIT-11", number)
    const char* runName;        // PIT11_25: the menu's name of the run
    const char* builderName;    // EDP11_25: the XML builder the writer calls back
    const char* templateName;   // PIT11_25: data/xml/<name>.txt
    const char* formCode;       // M25: the official-form layout
    const char* title;          // stored notation, the official form's title
    bool zeroTestWithBoxG = false;  // edition 26 also tests boxes 83 and 86
    // The income years the edition is filed for; lastYear 0: every later
    // year (the newest edition of the program).
    int firstYear = 0, lastYear = 0;
    // The declaration's numbering of the detailed positions where it is not
    // the run's (edition 27 renumbers from P_64 on).
    std::span<const PositionShift> xmlShifts{};

    bool servesYear(int year) const { return year >= firstYear && (lastYear == 0 || year <= lastYear); }
    // The name of detailed position `number` in this edition's declaration.
    std::string positionName(int number) const;
};

// The row of an edition; nullptr for one this layout does not serve.
const Pit11Edition* findEdition(int number);
// Every row, oldest first.
const Pit11Edition* editionsBegin();
const Pit11Edition* editionsEnd();

}  // namespace forms::pit11
