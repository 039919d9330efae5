#include "tui/question.h"

#include <algorithm>

#include "tui/open_windows.h"
#include "tui/screen.h"

namespace tui {

namespace {

// The bytes that draw rather than write: the line frames and blocks of code
// page 852 (its letters in the same range, Ż and ż among them, stay) and the
// triangles of the chosen button.
bool drawsOnly(uint8_t b) {
    if (b == 0x10 || b == 0x11) return true;
    if (b < 0xB0 || b > 0xDF) return false;
    switch (b) {
        case 0xB5:
        case 0xB6:
        case 0xB7:
        case 0xB8:
        case 0xBD:
        case 0xBE:
        case 0xC6:
        case 0xC7:
        case 0xCF:
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
        case 0xD8:
        case 0xDD:
        case 0xDE: return false;
        default: return true;
    }
}

// Rows top..bottom, columns left..right of the screen (cut to it), read as
// Question::text says.
std::string textOf(int top, int left, int bottom, int right) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, kRows - 1);
    right = std::min(right, kCols - 1);
    std::string out;
    bool blank = true;  // no blank at the start, one between words
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            const uint8_t b = screen().at(r, c).ch;
            if (b == ' ' || b == 0 || drawsOnly(b)) {
                if (!blank) out += ' ';
                blank = true;
            } else {
                out += static_cast<char>(b);
                blank = false;
            }
        }
        if (!blank) out += ' ';
        blank = true;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

Question askedQuestion() {
    const auto w = innermostWindow();
    if (!w) return Question{screenText(), false, false};
    return Question{textOf(w->top, w->left + 1, w->bottom, w->right - 1), w->notice, true};
}

std::string screenText() { return textOf(0, 0, kRows - 1, kCols - 1); }

}  // namespace tui
