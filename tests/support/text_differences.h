#pragma once
// What a failure says of a document a test reads (an e-declaration, a
// printed page) where it is not what the test expects: the first line
// that differs, expected and got, and, for a piece it lacks or should not
// hold, the lines that hold that piece's elements.  So that a failure of
// a comparison made after a run says what differs, and not only that it
// does, under a trace that names the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace support {

// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

// A line as a message quotes it: its indentation dropped.
inline std::string quotedLine(const std::string& line) {
    const size_t from = line.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : line.substr(from);
}

// The line (from 1) on which `text` holds the byte at `at`.
inline size_t lineAt(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

// What `doc` holds of the elements `piece` names ("<P_7>2</P_7>": P_7;
// a piece from within a tag, "REGON>1</": REGON), in any namespace: the
// lines that open each (the first three), or that there is none; empty
// for a piece that names no element.
inline std::string elementsHeld(const std::string& doc, const std::string& piece) {
    static const std::regex named(R"((?:^|<)(?:[A-Za-z_][\w.-]*:)?([A-Za-z_][\w-]*)[\s>/])");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(piece.begin(), piece.end(), named); it != std::sregex_iterator(); ++it)
        if (std::find(names.begin(), names.end(), (*it)[1].str()) == names.end()) names.push_back((*it)[1].str());
    const std::vector<std::string> lines = linesOf(doc);
    std::string held;
    for (const std::string& name : names) {
        const std::regex opens("<(?:[A-Za-z_][\\w.-]*:)?" + name + "[\\s>/]");
        constexpr size_t kShown = 3;
        size_t found = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (std::regex_search(lines[i], opens) && ++found <= kShown)
                held += "\n  line " + std::to_string(i + 1) + ": " + quotedLine(lines[i]);
        if (found == 0) held += "\n  no <" + name + "> element";
        if (found > kShown) held += "\n  and " + std::to_string(found - kShown) + " more <" + name + ">";
    }
    return held;
}

// Whether `doc` (`what`: "PIT-4R 12's declaration") holds `piece` as
// `present` says; where not, what it holds instead (elementsHeld), or
// the line that holds the piece it should not.
inline ::testing::AssertionResult holdsPiece(const std::string& what, const std::string& doc, const std::string& piece,
                                             bool present = true) {
    const size_t at = doc.find(piece);
    if ((at != std::string::npos) == present) return ::testing::AssertionSuccess();
    if (present) {
        if (doc.empty()) return ::testing::AssertionFailure() << what << " is empty or was not written";
        const std::string held = elementsHeld(doc, piece);
        return ::testing::AssertionFailure()
               << what << " has no " << piece << (held.empty() ? "" : "; it holds:") << held;
    }
    const std::vector<std::string> lines = linesOf(doc);
    const size_t line = lineAt(doc, at);
    return ::testing::AssertionFailure() << what << " holds " << piece << ", which it should not, at line " << line
                                         << ": " << quotedLine(lines[line - 1]);
}

// Whether `got` (`what`) is byte for byte `expected`, the file `file`;
// else the first line that differs, expected and got.
inline ::testing::AssertionResult sameText(const std::string& what, const std::string& got, const std::string& expected,
                                           const std::string& file) {
    if (got == expected) return ::testing::AssertionSuccess();
    if (expected.empty())
        return ::testing::AssertionFailure() << what << " is not " << file << ", which is empty or missing";
    const std::vector<std::string> e = linesOf(expected), g = linesOf(got);
    size_t i = 0;
    while (i < e.size() && i < g.size() && e[i] == g[i]) ++i;
    const auto line = [](const std::vector<std::string>& lines, size_t n) {
        return n < lines.size() ? lines[n] : std::string("(its end)");
    };
    auto failure = ::testing::AssertionFailure()
                   << what << " is not " << file << ": the first line that differs is " << i + 1
                   << "\n  expected: " << line(e, i) << "\n  got:      " << line(g, i) << "\n  (" << e.size()
                   << " lines expected, " << g.size() << " got)";
    // The same lines, and only the line ends or the last one's differ.
    if (i == e.size() && i == g.size()) failure << "; they differ in the line ends";
    return failure;
}

}  // namespace support
