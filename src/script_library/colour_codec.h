#pragma once
// The compact byte form of colours: one byte per foreground/background pair,
// foreground in the low four bits and background in the high four, each a
// colour number (N 0, B 1, G 2, BG 3, R 4, RB 5, GR 6, W 7) plus 8 when the
// colour carries a mark ("+" or "*").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace script_library {

// The value of one letter of a colour code at its position in the code
// (K_SPRAWDZ); nullopt for a letter with no value there.
std::optional<int> colourLetterValue(char letter, int position);

// The code of a colour number 0..7 (K_KOL); "" for anything else.
std::string colourCode(double number);

// Encodes a colour string ("W/B,N/W,,,W+/B").  A letter with no value
// counts as 0 (black), so every text gives a defined byte.
std::string encodeColourString(std::string_view text);
// Encodes pairs of colour texts (a colour set: foreground, background, ...).
std::string encodeColourTexts(const std::vector<std::string>& texts);

// {foreground text, background text} of a background and a foreground
// number (K_D_SPRAWDZ).
std::vector<std::string> decodePair(int background, int foreground);
// The colour texts of encoded bytes, two per byte.
std::vector<std::string> decodeColours(std::string_view bytes);
// Element num (1..12) of the set the bytes encode; -1 outside 1..12.
int decodedElement(std::string_view bytes, int num);

}  // namespace script_library
