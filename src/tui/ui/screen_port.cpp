/*
 * Forwards the window code's drawing, cursor and key requests to the one shared tui screen and
 * keyboard. Colour strings become attribute bytes here before text or blanks are written, while
 * saved cells and ready attributes pass straight through. The terminal title is the only state
 * held in this layer.
 */
#include "tui/ui/screen_port.h"

#include "tui/open_windows.h"
#include "tui/screen.h"

namespace ui::port {

namespace {

// The fallback is looked up at each call, so a blank colour follows the screen's colour of the
// moment. That is why pairAttr does not keep the result for a blank pair.
tui::Attr attrFor(std::string_view colour) {
    const auto a = colour.empty() ? std::nullopt : tui::firstFieldColour(colour);
    return a ? *a : tui::screen().attrOf(tui::Standard);
}

}  // namespace

unsigned char attrOf(std::string_view colour) { return attrFor(colour); }

bool firstColourGiven(std::string_view colour) { return tui::firstFieldColour(colour).has_value(); }
bool screenColourGiven() { return tui::screen().firstColourGiven(); }

void putAttr(int row, int col, std::string_view text, unsigned char attr) { tui::screen().put(row, col, text, attr); }

// Tied to scope so that each begin gets its end on every way out, such as drawWindow's early
// return after reusing a kept image.
Update::Update() { tui::screen().dispBegin(); }
Update::~Update() { tui::screen().dispEnd(); }

void setColour(const std::string& colour) { tui::screen().useColour(colour); }
const std::string& colour() { return tui::screen().colour(); }

void put(int row, int col, std::string_view text, const std::string& colour) {
    tui::screen().put(row, col, text, attrFor(colour));
}

void putEnhanced(int row, int col, std::string_view text) {
    tui::screen().put(row, col, text, tui::screen().attrOf(tui::Enhanced));
}

void fill(int top, int left, int bottom, int right, const std::string& colour) {
    tui::screen().fill(top, left, bottom, right, ' ', attrFor(colour));
}

std::string save(int top, int left, int bottom, int right) { return tui::screen().save(top, left, bottom, right); }
// Adds after what `out` already holds: drawWindow writes eight coordinate characters first, and
// closeWindow skips those eight before restoring.
void appendSaved(std::string& out, int top, int left, int bottom, int right) {
    tui::screen().appendSaved(out, top, left, bottom, right);
}

void restore(int top, int left, int bottom, int right, std::string_view cells) {
    tui::screen().restore(top, left, bottom, right, cells);
}

void paintAttribute(int top, int left, int bottom, int right, unsigned char attr) {
    tui::screen().paint(top, left, bottom, right, attr);
}

char charAt(int row, int col) { return static_cast<char>(tui::screen().at(row, col).ch); }
unsigned char attrAt(int row, int col) { return tui::screen().at(row, col).attr; }
std::string rowText(int row) { return tui::screen().rowBytes(row); }

int cursorRow() { return tui::screen().row(); }
int cursorCol() { return tui::screen().col(); }
void setCursor(int row, int col) { tui::screen().setCursor(row, col); }
int cursorShape() { return tui::screen().cursorShape(); }
void setCursorShape(int shape) { tui::screen().setCursorShape(shape); }
// The window's own corners and the saved region can differ: a shadowed window at 2,5 to 10,40 has
// the region 2,5 to 11,42. Closing knows only the region, as the handle carries nothing else.
void windowOpened(int top, int left, int bottom, int right, bool notice, int regionTop, int regionLeft,
                  int regionBottom, int regionRight) {
    tui::windowOpened(tui::OpenWindow{top, left, bottom, right, notice}, regionTop, regionLeft, regionBottom,
                      regionRight);
}
void windowClosed(int regionTop, int regionLeft, int regionBottom, int regionRight) {
    tui::windowClosed(regionTop, regionLeft, regionBottom, regionRight);
}

void flush() { tui::screen().refresh(); }

}  // namespace ui::port

#include "tui/keyboard.h"

namespace ui::port {

int waitKey(double seconds) {
    // Shows pending drawing before the wait, so the user sees what is being asked. pendingKey does
    // not do this.
    tui::screen().refresh();
    if (seconds < 0) return tui::waitKey();
    if (seconds == 0) return tui::inkey();
    return tui::inkey(seconds);
}

int pendingKey() { return tui::inkey(); }
int lastKey() { return tui::lastKey(); }
void setLastKey(int key) { tui::setLastKey(key); }
void pushKey(int key) { tui::putKey(key); }
void replaceKeys(int key) { tui::putKey(key, true); }
void clearKeyboard() { tui::drainKeys(); }
bool keysPending() { return tui::keysPending(); }

}  // namespace ui::port

#include <unistd.h>
#include <cstdio>

#include "rt/codepage.h"

namespace ui::port {

namespace {
std::string& titleText() {
    static std::string t;
    return t;
}
}  // namespace

void setTitle(std::string_view title) {
    // Kept before the terminal test, so title() answers with the unconverted text even when output
    // is redirected.
    titleText() = std::string(title);
    if (!isatty(STDOUT_FILENO)) return;
    // The terminal's own title (xterm's sequence; others ignore it).  Control
    // bytes of the title are left out so that it cannot end the sequence.
    std::string utf8;
    // The cast matters where char is signed: UTF-8 bytes from 128 up would be negative and be
    // dropped with the control bytes.
    for (char c : rt::cp852ToUtf8(title))
        if (static_cast<unsigned char>(c) >= 32 && c != 127) utf8 += c;
    std::fputs(("\033]0;" + utf8 + "\007").c_str(), stdout);
    // The sequence has no newline, so a line-buffered stdout could hold it back.
    std::fflush(stdout);
}

const std::string& title() { return titleText(); }

}  // namespace ui::port
