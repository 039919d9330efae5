#pragma once
// The answer lines of a key script (tui/key_script.h) that a test gives
// the program: what it answers to a question by the question's text, so
// that a question or notice added before it shifts nothing.

#include <string>
#include <string_view>
#include <vector>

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

// The answer lines `answers` (of answer(), answerIf()) marked OPTIONAL:
// answers many runs share, to questions a run may not ask, which are then
// not told among the answers no question asked for.
inline std::string optionalAnswers(std::string_view answers) {
    std::string marked;
    size_t from = 0;
    while (from < answers.size()) {
        size_t end = answers.find('\n', from);
        if (end == std::string_view::npos) end = answers.size();
        std::string line(answers.substr(from, end - from));
        from = end + 1;
        if (line.rfind("ON ", 0) == 0) {
            // The first "=>" outside the quoted texts ends the question.
            bool quoted = false;
            for (size_t i = 3; i + 1 < line.size(); ++i) {
                if (quoted && line[i] == '\\') {
                    ++i;
                } else if (line[i] == '"') {
                    quoted = !quoted;
                } else if (!quoted && line[i] == '=' && line[i + 1] == '>') {
                    const std::string mark = "OPTIONAL ";
                    if (i < mark.size() || line.compare(i - mark.size(), mark.size(), mark) != 0) line.insert(i, mark);
                    break;
                }
            }
        }
        marked += line + (end < answers.size() ? "\n" : "");
    }
    return marked;
}

// What a scripted run's screen file (--screen) says of a question it met
// without an answer: its header ("NO ANSWER: " and the question) and the
// screen below it; empty when the run met none.
inline std::string unansweredIn(const std::string& screenFile) {
    const size_t at = screenFile.find("=== NO ANSWER");
    return at == std::string::npos ? std::string() : screenFile.substr(at + 4);
}

// The lines of the key script whose answers no question of a scripted run
// asked for, as its screen file names them at its end
// ("=== NOT ASKED: lines 3, 9 ==="); none when every answer was given.
inline std::vector<int> notAskedIn(const std::string& screenFile) {
    std::vector<int> lines;
    const std::string header = "=== NOT ASKED: lines ";
    const size_t at = screenFile.rfind(header);
    if (at == std::string::npos) return lines;
    const size_t end = screenFile.find(" ===", at + header.size());
    std::string numbers = screenFile.substr(at + header.size(), end - at - header.size());
    for (size_t from = 0; from < numbers.size();) {
        size_t next = numbers.find(',', from);
        if (next == std::string::npos) next = numbers.size();
        lines.push_back(std::stoi(numbers.substr(from, next - from)));
        from = next + 1;
    }
    return lines;
}

}  // namespace support
