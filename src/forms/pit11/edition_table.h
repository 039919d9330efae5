#pragma once
// The PIT-11 editions 25 to 27 as data: one row per edition.  Everything
// else (walks, box keys, cells, questions, the XML body) is the same in the
// three; a new edition of this layout is a new row here.

#include <string>

namespace forms::pit11 {

struct Pit11Edition {
    int number = 0;             // 25, 26, 27: EDEKL("PIT-11", number)
    const char* runName;        // PIT11_25: the menu's name of the run
    const char* builderName;    // EDP11_25: the XML builder the writer calls back
    const char* templateName;   // PIT11_25: data/xml/<name>.txt
    const char* formCode;       // M25: the official-form layout
    const char* title;          // stored notation, the official form's title
    bool zeroTestWithBoxG = false;  // edition 26 also tests boxes 83 and 86
};

// The row of an edition; nullptr for one this layout does not serve.
const Pit11Edition* findEdition(int number);
// Every row, oldest first.
const Pit11Edition* editionsBegin();
const Pit11Edition* editionsEnd();

}  // namespace forms::pit11
