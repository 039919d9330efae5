#pragma once
// The few screen and keyboard operations that the window, dialog and menu
// code needs, in one narrow place over the platform's screen layer, so that
// the window core does not care how the screen is driven (a terminal or the
// headless back end of the tests).

#include <string>
#include <string_view>

namespace ui::port {

constexpr int kRows = 25;
constexpr int kCols = 80;

// The screen's colour string (five fields); later writes without a colour
// of their own use its first field, inputs its second and fifth.
void setColour(const std::string& colour);
const std::string& colour();

// Writes code-page-852 text at (row, col), cut at the screen's edge; an
// empty colour means the current standard colour.
void put(int row, int col, std::string_view text, const std::string& colour = {});
// The same in an attribute byte.
void putAttr(int row, int col, std::string_view text, unsigned char attr);
// The attribute byte put() writes for a colour string: its first field, or
// the current standard colour when that is empty.  A string is read once;
// later calls with the same text look it up.
unsigned char attrOf(std::string_view colour);
// Whether a colour string's first field names a colour (not empty or blank).
bool firstColourGiven(std::string_view colour);
// firstColourGiven(colour()), read once per colour string made current.
bool screenColourGiven();
// The same in the enhanced (second) field of the current colour string.
void putEnhanced(int row, int col, std::string_view text);
// Fills a rectangle with blanks in the colour (the current standard colour
// when empty).
void fill(int top, int left, int bottom, int right, const std::string& colour = {});

// A rectangle's cells as bytes (character, attribute, row by row), clipped
// to the screen; restore writes them back over the same rectangle.
std::string save(int top, int left, int bottom, int right);
void appendSaved(std::string& out, int top, int left, int bottom, int right);
void restore(int top, int left, int bottom, int right, std::string_view cells);
// Sets the attribute of every cell of a rectangle, keeping the characters.
void paintAttribute(int top, int left, int bottom, int right, unsigned char attr);

// The character (852) at a cell; blank outside the screen.
char charAt(int row, int col);
// The attribute at a cell.
unsigned char attrAt(int row, int col);
// The text of one row, for tests and status lines.
std::string rowText(int row);

int cursorRow();
int cursorCol();
void setCursor(int row, int col);
// The cursor shape: 0 hidden, other values shown.
int cursorShape();
void setCursorShape(int shape);

// The windows open on the screen, for what a headless run is asked
// (tui/open_windows.h): a window drawn with its own corners and the region
// its handle saves; the region of a handle closed.
void windowOpened(int top, int left, int bottom, int right, bool notice, int regionTop, int regionLeft,
                  int regionBottom, int regionRight);
void windowClosed(int regionTop, int regionLeft, int regionBottom, int regionRight);

// Brings the terminal up to date (no-op headless).
void flush();

// Changes made while an Update lives reach the display in one go when the
// last one ends (a window drawn row by row is shown once, not per row).
class Update {
public:
    Update();
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;
};

// Keyboard.  waitKey waits without a limit (seconds < 0), returns 0 when
// nothing came within the limit; the key read becomes the last key.
int waitKey(double seconds = -1);
// Takes a pending key without waiting; 0 when none.
int pendingKey();
int lastKey();
void setLastKey(int key);
void pushKey(int key);      // after what is in the buffer
void replaceKeys(int key);  // the buffer becomes this one key
void clearKeyboard();       // reads every pending key; the last key stays the last read
bool keysPending();

// The title of the terminal window.
void setTitle(std::string_view title);
const std::string& title();

}  // namespace ui::port
