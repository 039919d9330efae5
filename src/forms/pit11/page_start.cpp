/*
 * Picks the first page to print: plStrony 2 or 3 decides before pageCounter is consulted.
 */
#include "forms/pit11/page_start.h"

namespace forms::pit11 {

int firstPage(double plStrony, double pageCounter) {
    if (plStrony == 2) return 1;
    if (plStrony == 3) return 2;
    if (pageCounter == 1 || pageCounter == 2) return 2 - static_cast<int>(pageCounter);
    return 1;
}

}  // namespace forms::pit11
