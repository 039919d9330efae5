#pragma once
// The message box's measures and the one rule that fits a text to them:
// how wide a line of a message or choice box is (and of a window of lines
// the box's width), how many rows of lines a box holds on the screen and
// how many comment lines a choice box shows; and the wrapping both
// programs use for what they show there (a message's lines, a path in a
// run's window, the installer's reasons), its options saying where a line
// may break, so that no line is cut by the box that shows it.  What must
// stay one line is cut here too: a question (cut74), a failure's path from
// its start, its file's name kept (failureLines).
//
// Texts are code page 852 (display form): a byte a column.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// The columns of text in a message or choice box.
inline constexpr size_t kBoxWidth = 74;
// The most rows of lines a box holds on the screen: a list's window from
// row 0 to row 23, one text's from row 0 to row 22 with its shadow under
// it (the status line under either names the box's keys).  A message
// longer than that comes page by page.
inline constexpr size_t kListRows = 21;
inline constexpr size_t kTextRows = 20;
// The most comment lines a choice box shows (its window then from row 1
// to row 22).
inline constexpr size_t kCommentRows = 14;

// A line of a box (display form); `follows` marks it as the rest of the
// line above, wrapped: in a list it stands at that line's column, the
// pieces of one line centred together.
struct BoxLine {
    BoxLine(std::string text, bool follows = false) : text(std::move(text)), follows(follows) {}
    std::string text;
    bool follows = false;
};

// Where a line may break, and how its pieces stand.
struct WrapRule {
    size_t width = kBoxWidth;  // of every piece, its indent included
    // At the last blank that fits (one at `width` ends a piece that fills
    // the line); the blanks a break falls on are dropped.  Blanks leading
    // the line are its layout, no place to break.
    bool atBlanks = true;
    // After the last of these characters that fits, where no blank serves;
    // it stays at the piece's end and nothing is dropped (a path's
    // separators: blanks belong to its names).
    std::string_view after = {};
    // A break leaves at least this many characters before it (its column):
    // a line may be kept from breaking early, so that what follows goes
    // on whole on the next line.
    size_t shortest = 0;
    // Blanks before every piece but the first, so that the rest of a line
    // stands under its text (and is told from the next line).
    size_t indent = 0;
};
// A path: broken after a separator, every character kept.
inline constexpr WrapRule kPathRule{.atBlanks = false, .after = "\\/"};

// The line as pieces of at most the rule's width; where no break the rule
// allows fits, hard at the width.  An empty line gives one empty piece.
// With the default rule, where words stand one blank apart, the pieces
// joined by one blank give the line back (a word broken hard joins with
// none); with kPathRule the pieces joined give it back.
std::vector<std::string> wrapText(std::string_view line, const WrapRule& rule = {});

// A text cut to the box's width as message and choice boxes show a line
// they take whole: longer ones become their first 70 characters and " ...".
std::string cut74(std::string_view text);

// A file's path cut from its start to at most `width` characters ("..."
// and its end), so that the file's name stays.
std::string pathTail(std::string_view path, size_t width = kBoxWidth);
// A failure told with a file's path in it ("what C:\DIR\name: why", or a
// host path from "/") as lines of a box: the path cut from its start
// (pathTail) and the reason after it on a line of its own, so that the
// file's name and the reason both show.  A text that fits a line, or
// names no path, stays one line.
std::vector<std::string> failureLines(std::string_view text);

}  // namespace ui
