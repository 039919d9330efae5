/*
 * Walks a form layout page by page and field by field, taking up to three cell numbers from each
 * field; zero or less means the field has no such cell. One function gathers the numbers, the
 * other fills a box vector through a callback.
 */
#include "support/layout_cells.h"

#include <gtest/gtest.h>

#include <algorithm>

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

rt::Array layoutCells(const document::FormLayout& layout, const CellValue& valueOf) {
    int last = 0;
    for (const auto& p : layout.pages)
        for (const auto& f : p.fields) last = std::max({last, f.cell, f.groszeCell, f.firstCell});
    // Cells count from 1, the array from 0: a last cell of 12 makes 12 boxes, the twelfth at index
    // 11.
    rt::Array cells(static_cast<size_t>(last));
    // Where two fields share a cell, the later value given replaces the earlier.
    for (const auto& p : layout.pages)
        for (const auto& f : p.fields)
            for (int c : {f.cell, f.groszeCell, f.firstCell})
                if (c > 0)
                    if (std::optional<rt::Value> v = valueOf(f, c)) cells[static_cast<size_t>(c) - 1] = std::move(*v);
    return cells;
}

}  // namespace support
