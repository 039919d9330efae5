#pragma once
// Key codes as the keyboard layer hands them out: the codes the system's
// programs compare LASTKEY() and INKEY() with.  Plain characters are their
// code-page-852 byte (32..255); function keys are negative.

namespace tui::key {

constexpr int None = 0;
constexpr int CtrlRight = 2;
constexpr int Home = 1;
constexpr int PgDn = 3;
constexpr int Right = 4;
constexpr int Up = 5;
constexpr int End = 6;
constexpr int Del = 7;
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int CtrlEnter = 10;
constexpr int Enter = 13;
constexpr int CtrlT = 20;
constexpr int CtrlU = 21;
constexpr int Ins = 22;
constexpr int CtrlW = 23;
constexpr int CtrlEnd = 23;
constexpr int Down = 24;
constexpr int CtrlY = 25;
constexpr int CtrlLeft = 26;
constexpr int Esc = 27;
constexpr int F1 = 28;
constexpr int CtrlHome = 29;
constexpr int CtrlPgDn = 30;
constexpr int CtrlPgUp = 31;
constexpr int Space = 32;
constexpr int CtrlBackspace = 127;
constexpr int Left = 19;
constexpr int PgUp = 18;
constexpr int ShiftTab = 271;

// F1 is 28; F2..F10 are -1..-9; F11 and F12 are -40 and -41.
constexpr int F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5, F7 = -6, F8 = -7, F9 = -8, F10 = -9;
constexpr int F11 = -40, F12 = -41;
// Shift-F1..F10: -10..-19; Ctrl-F1..F10: -20..-29; Alt-F1..F10: -30..-39.
constexpr int shiftF(int n) { return -9 - n; }
constexpr int ctrlF(int n) { return -19 - n; }
constexpr int altF(int n) { return -29 - n; }
constexpr int f(int n) { return n == 1 ? F1 : n <= 10 ? -(n - 1) : n == 11 ? F11 : F12; }

// Ctrl-A..Ctrl-Z are 1..26 (so Ctrl-W is 23, Ctrl-S is 19 like Left).
constexpr int ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }

// Alt-letter codes: 256 plus the letter key's scan code.
constexpr int altLetter(char letter) {
    constexpr int codes[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                               305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};
    int i = (letter | 0x20) - 'a';
    return i >= 0 && i < 26 ? codes[i] : 0;
}
// Alt-1..Alt-9 are 376..384, Alt-0 is 385.
constexpr int altDigit(char d) { return d == '0' ? 385 : 375 + (d - '0'); }

}  // namespace tui::key
