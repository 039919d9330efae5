#pragma once
// The key-script language of headless runs (--keys FILE):
//
//   "text"      types the text (UTF-8, turned into code page 852); inside
//               it a backslash before a quote or a backslash escapes it
//   ENTER ESC   key names, case-insensitive: ENTER ESC TAB SHIFT-TAB BS
//               (BACKSPACE) INS DEL HOME END PGUP PGDN CTRL-PGUP CTRL-PGDN
//               UP DOWN LEFT RIGHT CTRL-LEFT CTRL-RIGHT CTRL-HOME CTRL-END
//               SPACE F1..F12 SHIFT-F1..F10 CTRL-F1..F10 ALT-F1..F10
//               CTRL-A..CTRL-Z ALT-A..ALT-Z ALT-0..ALT-9
//   13  -1      a bare number is a key code
//   DOWN*3      a key (or a quoted text) repeated
//   POLL ESC    the next key may also be taken by a timed wait or a look
//               without waiting (INKEY(0.1), INKEY()); other script keys
//               wait for a wait without a limit
//   SNAP        appends the screen, as it is when the next key is asked
//               for, to the screen file
//   # ...       a comment to the end of the line
//
// Answers, each on a line of its own: the program is answered by what it
// asks (tui/question.h), where the script's own keys have run out.
//
//   ON "Czy zastąpić" => "T"        the keys to the line's end answer each
//                                   question whose text holds "Czy zastąpić"
//   ON NOTICE => ENTER              any notice (a message box that only
//                                   waits to be closed)
//   ON "..." TIMES 1 => "N"         answers once (n times), then leaves the
//                                   question to the answers after it
//   ON "..." IF "Kowalski" => ...   only while the screen also shows the text
//   ON "..." OPTIONAL => ...        for a question the run may not ask (an
//                                   answer many runs share): never told
//                                   among the answers not given
//
// The first answer that fits (in the script's order) gives its keys, which
// are then taken as the script's own; an answer gives at least one key.
// An unknown word is an error that names it.

#include <string>
#include <string_view>
#include <vector>

namespace tui {

struct ScriptItem {
    enum Kind { Key, Snap } kind = Key;
    int key = 0;
    bool poll = false;
};

struct AnswerRule {
    std::string question;   // code page 852; found in the question's text (blanks run together)
    bool notice = false;    // answers any notice instead
    std::string context;    // code page 852; empty, or found on the screen too
    int times = 0;          // answers at most so many times; 0: every time
    bool optional = false;  // may go unasked (OPTIONAL)
    std::vector<ScriptItem> answer;
    int line = 0;  // the script's line it was written on
};

struct KeyScript {
    std::vector<ScriptItem> items;
    std::vector<AnswerRule> answers;
};

// rt::Error naming the token (and its line) on a fault.
KeyScript parseKeyScript(std::string_view text);

// The code of a key name ("ENTER", "ctrl-w", "F2"); false when unknown.
bool keyByName(std::string_view name, int& code);

}  // namespace tui
