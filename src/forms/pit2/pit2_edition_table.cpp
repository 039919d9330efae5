/*
 * Holds the statement's texts and cell count in one constant object, whose address registerPit2
 * takes.
 */
#include "forms/pit2/pit2_edition_table.h"

namespace forms::pit2 {

const StatementEdition& pit2Edition() {
    // Filled by position, so two swapped texts would still compile; with fewer than 20 cells
    // fillIdentifierCells throws.
    static const StatementEdition e{"PIT2_06",
                                    "B6",
                                    "PIT-2 (wzo`r 06)",
                                    "PIT-2   Os`wiadczenie pracownika (wzo`r 06)",
                                    "Os`wiadczenie PIT-2 (wzo`r6)",
                                    "Os`wiadczenie PIT-2",
                                    "Wydruk os`wiadczenia PIT - 2",
                                    20,
                                    BlankSecondLine::FirstLineAlone};
    return e;
}

}  // namespace forms::pit2
