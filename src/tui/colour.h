#pragma once
// Colour strings: the platform's "W+/B,N/W,,,N/W" texts and the attribute
// bytes they stand for.
//
// An attribute byte holds the foreground in its low four bits and the
// background in its high four; bit 3 of each is the bright variant.  The
// screen always runs with blinking off, so "*" (blink) asks for the bright
// background.  Colour codes: N 0, B 1, G 2, BG 3, R 4, RB 5, GR 6, W 7
// (letters combine, so GB and BG are the same); "+" anywhere in a field
// brightens the foreground, "*" anywhere brightens the background; "I" is
// inverse (N/W), "X" blank (N/N), "U" underline (shown as blue).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tui {

using Attr = uint8_t;

constexpr Attr attr(int fg, int bg) { return static_cast<Attr>((fg & 15) | ((bg & 15) << 4)); }
constexpr int fgOf(Attr a) { return a & 15; }
constexpr int bgOf(Attr a) { return (a >> 4) & 15; }

// The five fields of a colour string, in their order.
enum ColourField { Standard = 0, Enhanced = 1, Border = 2, Background = 3, Unselected = 4 };

// One field ("W+/B", "N/W*", "+W/N", "W"); nullopt for an empty field.
// Characters that are no colour letter or mark are ignored.
std::optional<Attr> parseColourPair(std::string_view field);

// parseColourPair of a colour string's first field, read once per string:
// windows and dialogs write with a handful of strings over and over.
std::optional<Attr> firstFieldColour(std::string_view text);

// The text of an attribute in the platform's form: code, "+" for a bright
// foreground, "/", code, "*" for a bright background ("W+/B", "N/W*").
std::string colourPairText(Attr a);

// A parsed colour string.  Fields left empty keep what `base` has.
struct ColourAttrs {
    std::array<Attr, 5> attrs{attr(7, 0), attr(0, 7), attr(0, 0), attr(0, 0), attr(0, 7)};
    Attr operator[](ColourField f) const { return attrs[f]; }

    static ColourAttrs parse(std::string_view text, const ColourAttrs& base);
    // All five fields written out.
    std::string text() const;
};

// The n-th comma-separated field of a colour string (0-based); empty when
// there is no such field.
std::string_view colourField(std::string_view text, int n);

}  // namespace tui
