#include "support/layout_cells.h"

#include <gtest/gtest.h>

#include "document/form_layout.h"

namespace support {

std::set<int> cellsPlacedOn(const std::string& code) {
    auto layout = document::FormLayout::load(std::string(TORVELA_SOURCE_DIR) + "/data/forms/" + code + ".txt");
    std::set<int> placed;
    if (!layout) {
        ADD_FAILURE() << code << ": " << layout.message();
        return placed;
    }
    for (const auto& p : layout->pages)
        for (const auto& f : p.fields)
            for (int c : {f.cell, f.groszeCell, f.firstCell})
                if (c > 0) placed.insert(c);
    return placed;
}

}  // namespace support
