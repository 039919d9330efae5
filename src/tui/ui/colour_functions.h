#pragma once
// The colour-set calls by name (K_ZMIEN_PALETE, K_SET_ZESTAW, K_SET_KOLOR,
// K_NORM, K_BOLD, ...): one set of fronts over the palette core, registered
// by the family's screen layer for the tax program and by the console
// library for the installer.

#include <functional>
#include <string>

#include "rt/functions.h"
#include "tui/ui/palette.h"

namespace ui {

struct ColourFrontOptions {
    // The palette that K_ZMIEN_PALETE loads when given no name; empty (or
    // no function) means "KOLOR0".
    std::function<std::string()> defaultPalette;
};

void registerColourFunctions(rt::Functions& f, ColourFrontOptions options = {});

// The palette as an array, as KOLOR() and BIALOCZARNA() return it: name,
// sets 32 to 39 (twelve colour texts each), shadow flag, frame-style flag.
rt::Value paletteValue(const Palette& p);

}  // namespace ui
