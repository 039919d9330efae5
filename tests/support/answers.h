#pragma once
// The answer lines of a key script (tui/key_script.h) that a test gives
// the program: what it answers to a question by the question's text, so
// that a question or notice added before it shifts nothing.

#include <string>
#include <string_view>

namespace support {

// A text of an answer line, quoted as the key script reads it.
inline std::string quotedForScript(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// `ON "question" => keys`: the keys answer every question whose text
// (tui/question.h) holds `question` (UTF-8), where the script's own keys
// have run out.  `times` > 0: only the first so many times it is asked.
inline std::string answer(std::string_view question, std::string_view keys, int times = 0) {
    std::string line = "\nON " + quotedForScript(question);
    if (times > 0) line += " TIMES " + std::to_string(times);
    return line + " => " + std::string(keys) + "\n";
}

// `ON "question" IF "context" => keys`: the same, only while the screen
// shows `context` too, for a question whose own window does not name it
// (a list under a title of its own), or one asked of several people.
// `times` as above.
inline std::string answerIf(std::string_view question, std::string_view context, std::string_view keys, int times = 0) {
    std::string line = "\nON " + quotedForScript(question);
    if (times > 0) line += " TIMES " + std::to_string(times);
    return line + " IF " + quotedForScript(context) + " => " + std::string(keys) + "\n";
}

// Any notice (a message box that only waits to be closed) answered by
// `keys`, by default closed with Enter.
inline std::string answerNotices(std::string_view keys = "ENTER") {
    return "\nON NOTICE => " + std::string(keys) + "\n";
}

// What a scripted run's screen file (--screen) says of a question it met
// without an answer: its header ("NO ANSWER: " and the question) and the
// screen below it; empty when the run met none.
inline std::string unansweredIn(const std::string& screenFile) {
    const size_t at = screenFile.find("=== NO ANSWER");
    return at == std::string::npos ? std::string() : screenFile.substr(at + 4);
}

}  // namespace support
