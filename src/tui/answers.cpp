#include "tui/answers.h"

#include "tui/glyphs.h"

namespace tui {

namespace {

// Blanks run together and trimmed, as a question's text has them.
std::string oneBlank(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

void Answers::add(AnswerRule rule) {
    rule.question = oneBlank(rule.question);
    rule.context = oneBlank(rule.context);
    rules_.push_back(Rule{std::move(rule), 0, {}, 0});
}

Answers::Choice Answers::choose(const Question& question, std::string_view screen, const std::string& cells) {
    for (Rule& r : rules_) {
        const AnswerRule& a = r.rule;
        if (a.times > 0 && r.given >= a.times) continue;
        if (a.notice ? !question.notice : !holds(question.text, a.question)) continue;
        if (!a.context.empty() && !holds(screen, a.context)) continue;
        ++r.given;
        // A walk asks the same question of person after person, often on
        // the same screen: only a run of answers far beyond any test's data
        // set is taken for an answer that does not answer.
        constexpr int kMostInARow = 1000;
        r.sameInARow = cells == r.lastCells ? r.sameInARow + 1 : 0;
        r.lastCells = cells;
        return Choice{&a, r.sameInARow >= kMostInARow};
    }
    return Choice{};
}

std::vector<std::string> Answers::notGiven() const {
    std::vector<std::string> out;
    for (const Rule& r : rules_)
        if (r.missed()) out.push_back("ON \"" + displayUtf8(r.rule.question) + "\"");
    return out;
}

std::vector<int> Answers::linesNotGiven() const {
    std::vector<int> out;
    for (const Rule& r : rules_)
        if (r.missed()) out.push_back(r.rule.line);
    return out;
}

}  // namespace tui
