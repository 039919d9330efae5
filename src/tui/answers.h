#pragma once
// The answers of a headless run (the ON lines of key_script.h): which one
// answers what the program asks, how often each has answered, and an
// answer that goes round (given again and again to a screen it leaves as
// it was, as a refused entry is typed anew) told instead of repeated for
// ever.

#include <string>
#include <string_view>
#include <vector>

#include "tui/key_script.h"
#include "tui/question.h"

namespace tui {

class Answers {
public:
    void add(AnswerRule rule);
    bool empty() const { return rules_.empty(); }
    void clear() { rules_.clear(); }

    struct Choice {
        const AnswerRule* rule = nullptr;  // nullptr: no answer fits
        bool goesRound = false;            // the same answer to the same screen too often in a row
    };
    // The first answer that fits the question (`screen`: the screen's text,
    // for the answers' context; `cells`: the screen's cells and cursor, to
    // see an answer go round), counted as given.
    Choice choose(const Question& question, std::string_view screen, const std::string& cells);

    // The answers to questions that were not asked (as often as they say):
    // "ON "<question>"" as UTF-8, in the script's order.  Answers to any
    // notice are left out: they are there for notices that may come; so
    // are those marked OPTIONAL, for questions that may come.
    std::vector<std::string> notGiven() const;
    // The same answers by the script's lines they stand on.
    std::vector<int> linesNotGiven() const;

private:
    struct Rule {
        AnswerRule rule;
        int given = 0;
        std::string lastCells;  // the screen it last answered
        int sameInARow = 0;
        // Asked for and not given as often as it says.
        bool missed() const { return !rule.notice && !rule.optional && given < (rule.times > 0 ? rule.times : 1); }
    };
    std::vector<Rule> rules_;
};

}  // namespace tui
