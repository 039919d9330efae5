/*
 * Draws the screen's cells through ncurses and turns its input into the platform's key codes. The
 * constructor sets up the locale, the terminal modes, the colours and the extra key table that the
 * other methods rely on. present() compares the screen with a copy of what it last sent and passes
 * on the differences; readKey() calls it again when the window is resized. Both do nothing once
 * shutdown() has cleared the active flag.
 */
#include "tui/terminal.h"

#include <langinfo.h>
#include <unistd.h>
#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>

#include "rt/codepage.h"
#include "rt/error.h"
#include "tui/glyphs.h"
#include "tui/keys.h"
#include "tui/screen.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncursesw/curses.h>

// curses.h defines macros that clash with ordinary names.
#undef timeout
#undef clear
#undef erase
#undef refresh
#undef scroll
#undef box

namespace tui {

struct Terminal::Impl {
    SCREEN* scr = nullptr;
    bool active = false;
    bool colours = false;
    bool sixteen = false;
    std::map<int, short> pairs;  // attribute -> colour pair
    short nextPair = 1;
    // The cells last handed to curses; they count only while shownValid is set, and clearing that
    // flag makes the next present() send every cell.
    std::array<std::array<Cell, kCols>, kRows> shown{};
    bool shownValid = false;
    bool tooSmall = false;
    std::map<int, int> extraKeys;  // ncurses key code -> our code

    // Returns the curses pair for an attribute and puts bold or reverse, which belong to no pair,
    // in `extra`. Foreground 14 on background 1 becomes yellow (3) on blue (4): with sixteen
    // colours the foreground is 11, with eight it stays 3 and bold is added. A bright background
    // is dropped to its plain colour when there are only eight.
    short pairFor(Attr a, attr_t& extra) {
        static const short dos2curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
        extra = 0;
        if (!colours) {
            // Monochrome: a light background reads as reverse video.
            if ((bgOf(a) & 7) != 0) extra |= A_REVERSE;
            if (fgOf(a) & 8) extra |= A_BOLD;
            return 0;
        }
        int fg = fgOf(a), bg = bgOf(a);
        short cf = dos2curses[fg & 7], cb = dos2curses[bg & 7];
        if (sixteen) {
            if (fg & 8) cf += 8;
            if (bg & 8) cb += 8;
        } else if (fg & 8) {
            extra |= A_BOLD;
        }
        // Pair 0 is the terminal's light grey on black; it saves a pair on
        // terminals that have just enough for the 64 combinations of 8 colours.
        if (cf == COLOR_WHITE && cb == COLOR_BLACK) return 0;
        // Keyed by the curses colours, not the attribute, so with eight colours a bright and a
        // plain foreground share one pair.
        int keyAttr = (cf << 8) | cb;
        if (auto it = pairs.find(keyAttr); it != pairs.end()) return it->second;
        // Pair numbers stop at COLOR_PAIRS - 1; with 64 pairs, 1 to 63 cover every eight-colour
        // combination but the one pair 0 serves. Once they run out, further combinations are shown
        // in pair 0.
        if (nextPair >= COLOR_PAIRS) return 0;
        short p = nextPair++;
        init_pair(p, cf, cb);
        pairs[keyAttr] = p;
        return p;
    }

    // Maps a key by its terminfo capability name. tigetstr answers null or -1 when there is no
    // such string, and only a positive key_defined is a key code; in either other case the key is
    // left unmapped.
    void learnKey(const char* capName, int ourCode) {
        const char* s = tigetstr(const_cast<char*>(capName));
        if (!s || s == reinterpret_cast<const char*>(-1)) return;
        int code = key_defined(s);
        if (code > 0) extraKeys[code] = ourCode;
    }
};

namespace {

// Debian's C.UTF-8 is always there; without a UTF-8 locale ncursesw cannot
// show the box drawing and the Polish letters.
void ensureUtf8Locale() {
    std::setlocale(LC_ALL, "");
    const char* cs = nl_langinfo(CODESET);
    if (cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0)) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

}  // namespace

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw rt::Error(
            rt::fromBackquote("Brak terminala: uruchom program w oknie terminala albo podaj --keys i --screen"));
    // Must precede newterm, since ncurses goes by the locale the program has already set when it
    // handles wide characters.
    ensureUtf8Locale();
    // Milliseconds ncurses waits after an Esc byte for the rest of a key sequence; a long wait
    // would make the Esc key itself sluggish.
    set_escdelay(25);
    // Unlike initscr, newterm returns null on failure, so the error can be thrown rather than the
    // process ended.
    impl_->scr = newterm(nullptr, stdout, stdin);
    if (!impl_->scr) throw rt::Error(rt::fromBackquote("Nieznany typ terminala (sprawdz` zmienna` TERM)"));
    set_term(impl_->scr);
    impl_->active = true;
    // Raw mode delivers Ctrl-C and the like as characters instead of signals, so readKey() can
    // return them as keys.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        impl_->colours = true;
        impl_->sixteen = COLORS >= 16;
    }
    impl_->learnKey("kLFT5", key::CtrlLeft);
    impl_->learnKey("kRIT5", key::CtrlRight);
    impl_->learnKey("kHOM5", key::CtrlHome);
    impl_->learnKey("kEND5", key::CtrlEnd);
    impl_->learnKey("kPRV5", key::CtrlPgUp);
    impl_->learnKey("kNXT5", key::CtrlPgDn);
    impl_->learnKey("kDC5", key::Del);
    // Terminals whose description lacks the modified keys (TERM=screen)
    // still send the xterm sequences for them.
    const std::pair<const char*, int> xtermKeys[] = {
        {"\033[1;5D", key::CtrlLeft}, {"\033[1;5C", key::CtrlRight}, {"\033[1;5H", key::CtrlHome},
        {"\033[1;5F", key::CtrlEnd},  {"\033[5;5~", key::CtrlPgUp},  {"\033[6;5~", key::CtrlPgDn},
        {"\033[Z", key::ShiftTab},
    };
    int spare = KEY_MAX + 1;
    for (auto& [seq, code] : xtermKeys) {
        // A sequence that is already bound, or that begins a longer bound one (-1), keeps its
        // meaning; an ordinary Shift-Tab then arrives as KEY_BTAB.
        if (key_defined(seq) != 0) continue;
        if (define_key(seq, spare) == OK) impl_->extraKeys[spare] = code;
        ++spare;
    }
}

Terminal::~Terminal() { shutdown(); }

void Terminal::shutdown() {
    if (!impl_ || !impl_->active) return;
    // Cleared first, so a second call, the destructor's included, returns at once and the SCREEN
    // is freed only once.
    impl_->active = false;
    curs_set(1);
    endwin();
    delscreen(impl_->scr);
    impl_->scr = nullptr;
}

bool Terminal::colourDisplay() const { return impl_->colours; }

void Terminal::present(const Screen& s) {
    Impl& m = *impl_;
    if (!m.active) return;
    // The copy is marked invalid here because the message overwrites the cells; the first call
    // after the window has grown sends them all again.
    if (LINES < kRows || COLS < kCols) {
        m.tooSmall = true;
        m.shownValid = false;
        ::erase();
        char msg[160];
        // The literal is split after \x82 because the following "e" is a hex digit and would be
        // read as part of the escape.
        std::snprintf(msg, sizeof msg,
                      "Okno terminala jest za ma\xC5\x82"
                      "e: potrzeba 80x25, jest %dx%d.",
                      COLS, LINES);
        char msg2[] = "Powi\xC4\x99ksz okno.";
        mvaddnstr(0, 0, msg, COLS);
        mvaddnstr(1, 0, msg2, COLS);
        curs_set(0);
        ::refresh();
        return;
    }
    if (m.tooSmall) {
        m.tooSmall = false;
        ::erase();
        clearok(stdscr, TRUE);
    }
    // Only the rows written since the last time can differ from what is
    // shown (all of them when the display was cleared).
    const uint32_t rows = s.takeChangedRows();
    for (int y = 0; y < kRows; ++y) {
        // Bit y stands for row y, so the 25 rows fit in 32 bits. The mask is ignored while the
        // copy is invalid.
        if (m.shownValid && !(rows & (1u << y))) continue;
        for (int x = 0; x < kCols; ++x) {
            Cell c = s.at(y, x);
            if (m.shownValid && m.shown[y][x] == c) continue;
            m.shown[y][x] = c;
            wchar_t wc[2] = {static_cast<wchar_t>(displayGlyph(c.ch)), 0};
            attr_t extra = 0;
            short pair = m.pairFor(c.attr, extra);
            cchar_t cc;
            setcchar(&cc, wc, extra, pair, nullptr);
            mvadd_wch(y, x, &cc);
        }
    }
    m.shownValid = true;
    // The cursor position may lie outside the screen; the cursor is then hidden rather than moved
    // there.
    bool visible = s.cursorShape() != CursorNone && Screen::inside(s.row(), s.col());
    if (visible) {
        curs_set(s.cursorShape() == CursorInsert || s.cursorShape() == CursorSpecial1 ? 2 : 1);
        move(s.row(), s.col());
    } else {
        curs_set(0);
        move(kRows - 1, kCols - 1);
    }
    ::refresh();
}

std::optional<int> Terminal::readKey(int timeoutMs) {
    Impl& m = *impl_;
    if (!m.active) return std::nullopt;
    using clock = std::chrono::steady_clock;
    // A negative timeout waits without limit, zero only polls. Otherwise the deadline is fixed
    // once and the remainder worked out on each pass, so a resize 400 ms into a 1000 ms wait
    // leaves about 600.
    auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            wait = left < 0 ? 0 : static_cast<int>(left);
        }
        wtimeout(stdscr, wait);
        wint_t ch = 0;
        int r = wget_wch(stdscr, &ch);
        if (r == ERR) return std::nullopt;
        std::optional<int> k;
        if (r == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                // The window's new size may have disturbed anything on the display, so both our
                // copy and the one curses keeps are given up before redrawing.
                m.shownValid = false;
                clearok(stdscr, TRUE);
                present(screen());
                continue;
            }
            if (auto it = m.extraKeys.find(static_cast<int>(ch)); it != m.extraKeys.end()) {
                k = it->second;
            } else {
                switch (ch) {
                    case KEY_UP: k = key::Up; break;
                    case KEY_DOWN: k = key::Down; break;
                    case KEY_LEFT: k = key::Left; break;
                    case KEY_RIGHT: k = key::Right; break;
                    case KEY_HOME: k = key::Home; break;
                    case KEY_END: k = key::End; break;
                    case KEY_PPAGE: k = key::PgUp; break;
                    case KEY_NPAGE: k = key::PgDn; break;
                    case KEY_IC: k = key::Ins; break;
                    case KEY_DC: k = key::Del; break;
                    case KEY_BACKSPACE: k = key::Backspace; break;
                    case KEY_ENTER: k = key::Enter; break;
                    case KEY_BTAB: k = key::ShiftTab; break;
                    case KEY_A1: k = key::Home; break;
                    case KEY_C1: k = key::End; break;
                    case KEY_A3: k = key::PgUp; break;
                    case KEY_C3: k = key::PgDn; break;
                    default:
                        // Function keys with a modifier come as higher numbers, in blocks of
                        // twelve: KEY_F(15) is Shift-F3, KEY_F(27) Ctrl-F3 and KEY_F(51) Alt-F3.
                        // Numbers between the ranges give no key and the wait goes on.
                        if (ch >= KEY_F(1) && ch <= KEY_F(12)) {
                            k = key::f(static_cast<int>(ch - KEY_F(0)));
                        } else if (ch >= KEY_F(13) && ch <= KEY_F(22)) {
                            k = key::shiftF(static_cast<int>(ch - KEY_F(12)));
                        } else if (ch >= KEY_F(25) && ch <= KEY_F(34)) {
                            k = key::ctrlF(static_cast<int>(ch - KEY_F(24)));
                        } else if (ch >= KEY_F(49) && ch <= KEY_F(58)) {
                            k = key::altF(static_cast<int>(ch - KEY_F(48)));
                        }
                        break;
                }
            }
        } else {
            if (ch == 27) {
                // Esc followed at once by a character is the Alt chord.
                wtimeout(stdscr, 0);
                // The zero timeout takes only input that is already there; the top of the loop
                // sets the proper wait again.
                wint_t next = 0;
                int r2 = wget_wch(stdscr, &next);
                if (r2 == OK && next < 128 && std::isalnum(static_cast<int>(next))) {
                    k = std::isdigit(static_cast<int>(next)) ? key::altDigit(static_cast<char>(next))
                                                             : key::altLetter(static_cast<char>(next));
                } else {
                    if (r2 != ERR) unget_wch(next);
                    k = key::Esc;
                }
            } else if (ch == '\r' || ch == '\n') {
                k = key::Enter;
            } else if (ch == 127 || ch == 8) {
                k = key::Backspace;
            } else if (ch < 32) {
                // Control characters keep their own codes, Ctrl-W being 23. Ctrl-H, Ctrl-J and
                // Ctrl-M never get here: the branches above take them as Backspace and Enter.
                k = static_cast<int>(ch);
            } else if (ch < 128) {
                k = static_cast<int>(ch);
            } else {
                // A character that code page 852 lacks gives a negative result, leaves `k` empty
                // and is passed over.
                int b = rt::unicodeToCp852(static_cast<char32_t>(ch));
                if (b >= 0) k = b;
            }
        }
        if (m.tooSmall) continue;  // keys typed blind would act on an unseen screen
        if (k) return k;
    }
}

}  // namespace tui
