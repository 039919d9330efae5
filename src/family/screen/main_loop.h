#pragma once
// The family's main loop: the program's text window (TFONTEKRAN), the
// start screens, the background of the main screen (FORMATKA), the menu
// loop (FEKRAN) and the program end (MFKONIEC).

#include <functional>
#include <string>
#include <string_view>

#include "family/screen/menu_tree.h"
#include "rt/value.h"

namespace family {

// The program's text window.  The terminal window is the program's own, so
// opening it gives it its title.
class TFontEkran {
public:
    // Sets the window's title (a stored text).
    void open(std::string_view title);
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

namespace screen {

// FORMATKA: the background of the main screen.
void drawMainBackground();
// FEKRAN: draws the background (the block, or FORMATKA without one), then
// runs the menu until the user leaves.
void runMainLoop(const std::string& programName, const rt::Value& background);
// Runs one call of the menu (or of the quick entry) as the menu does: the
// entry locks it takes are given back after it, an evaluation error is
// shown, a break is absorbed.  Returns false when an error was shown.
bool runMenuCall(const std::string& name, rt::Args args);
// The quick entry: reads a function name at the bottom of the screen
// (starting with `firstKey` when not 0) and runs it.
void quickEntry(int firstKey);

// MAIN_SCR: the family's start screen; LAD_SCR: the loading window, whose
// handle ZWIN closes.
void mainScreen();
std::string loadingWindow();

// MFKONIEC: closes the working context and ends the program.  The hook
// replaces the end of the process (tests, the program's own clean-up).
void programEnd();
void setProgramEndHook(std::function<void()> hook);

}  // namespace screen
}  // namespace family
