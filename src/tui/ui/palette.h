#pragma once
// Colour palettes and colour sets: the one model under both the payroll
// family's window calls and the installer's console library.
//
// A palette carries eight colour sets numbered 32 to 39; a set is twelve
// colour texts read as six foreground/background pairs with fixed roles
// (1 normal, 2 selected, 3 unselected, 4 bold, 5 frames, 6 title lines).
// The current palette and the current set are process-wide state, as the
// screen itself is.  Nothing here names the family: this core is meant to sit
// with the screen code so that both fronts can reach it.

#include <array>
#include <string>
#include <string_view>

namespace ui {

using ColourSet = std::array<std::string, 12>;

struct Palette {
    std::string name;
    std::array<ColourSet, 8> sets;  // sets 32..39
    int shadow = 1;                 // 1: windows cast a shadow by default
    int frameStyle = 0;             // 0 new-style frame characters asked, 1 standard

    const ColourSet& set(int n) const;
};

// The four colour palettes and the two monochrome ones, built fresh.
Palette colourPalette(std::string_view suffix, int shadow, int frameStyle);
Palette monoPalette(std::string_view suffix, int shadow, int frameStyle);

// The palette in force; at start the monochrome "BIALOCZARNA1" with shadow 1
// and frame style 0.
Palette& currentPalette();
int currentSet();

// Loads a palette by name (trimmed; exact match of the six built-in names,
// anything else "KOLOR0"; without a colour display only the two monochrome
// ones).  Makes set 32 current and its normal string the screen colour.
// Returns the name actually loaded.
std::string loadPalette(std::string_view name, bool colourDisplay = true);

// Colour strings of set n (0 or out of range: the current set).
std::string normalString(int set = 0);         // S1/S2,S3/S4,,,S5/S6
std::string normalStdString(int set = 0);      // S1/S2,S3/S4,,,S1/S2
std::string specialMenuString(int set = 0);    // S1/S2,S3/S4,,,S7/S8
std::string boldString(int set = 0);           // S7/S8
std::string pairString(int set, int element);  // S[p]/S[p+1], p = 1,3,..,11
std::string singleColour(int set, int element);
// The same by reference (valid until the palette changes).
const std::string& colourElement(int set, int element);
std::string inverseString(int set, int element);
// The attribute byte of pairString(set, element), or of inverseString with
// `inverse`, as a window draws with it.
unsigned char pairAttr(int set, int element, bool inverse = false);

// The screen's current colour string (the platform's SETCOLOR), kept here so
// that both fronts agree on it; setScreenColour hands it to the screen.
const std::string& screenColour();
// Returns the previous colour string.
std::string setScreenColour(const std::string& colour);

// What K_SET_ZESTAW hands back: the previous set number and colour string.
struct ColourState {
    int set = 32;
    std::string colour;
};
// Makes set n current (0 changes nothing) and switches to its normal string,
// or to `colour` when one is given.  Returns the state before.
ColourState selectSet(int n, const std::string* colour = nullptr);
// Puts a state back exactly.
void restoreColourState(const ColourState& s);

// RAII: a colour set for the life of a dialog.
class SetGuard {
public:
    explicit SetGuard(int n) : saved_(selectSet(n)) {}
    ~SetGuard() { restoreColourState(saved_); }
    SetGuard(const SetGuard&) = delete;
    SetGuard& operator=(const SetGuard&) = delete;

private:
    ColourState saved_;
};

// Resets palette, set and screen colour to the start state (tests).
void resetPaletteState();

}  // namespace ui
