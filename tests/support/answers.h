#pragma once
// The answer lines of a key script (tui/key_script.h) that a test gives
// the program: what it answers to a question by the question's text, so
// that a question or notice added before it shifts nothing.

#include <string>
#include <string_view>

namespace support {

// `ON "question" => keys`: the keys answer every question whose text
// (tui/question.h) holds `question` (UTF-8), where the script's own keys
// have run out.  `times` > 0: only the first so many times it is asked.
inline std::string answer(std::string_view question, std::string_view keys, int times = 0) {
    std::string line = "\nON \"";
    for (char c : question) {
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    line += '"';
    if (times > 0) line += " TIMES " + std::to_string(times);
    return line + " => " + std::string(keys) + "\n";
}

// Any notice (a message box that only waits to be closed) closed with Enter.
inline std::string answerNotices() { return "\nON NOTICE => ENTER\n"; }

}  // namespace support
