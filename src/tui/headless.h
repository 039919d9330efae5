#pragma once
// The headless back end: keys come from a key script (key_script.h), the
// screen is written out as UTF-8 text.  Used by tests in the process and by
// scripted runs of the programs (--keys FILE --screen FILE).
//
// When a wait without a limit finds the script's keys used up, the script's
// answers (its ON lines) answer by what the program asks (tui/question.h).
// When none fits, or the script has none, the run cannot go on as
// intended: a scripted run writes the screen, with a header that names
// what was asked, and ends with exit status kKeysExhaustedStatus; a test
// in the process gets a KeysExhausted exception (NoAnswer where answers
// were given) naming it and carrying the screen, so no test can hang on a
// key.  The screen file ends with the lines of the answers no question
// asked for ("=== NOT ASKED: lines 3, 9 ==="), where there are any.

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/answers.h"
#include "tui/backend.h"
#include "tui/key_script.h"
#include "tui/question.h"

namespace tui {

// A status of its own: neither program ends with it otherwise (zelvin's 3
// is an installation with warnings).
constexpr int kKeysExhaustedStatus = 4;

class KeysExhausted : public std::exception {
public:
    // `question` and `screen` as UTF-8; `told` what stopped the run.
    KeysExhausted(std::string question, std::string screen, std::string told = "the key script has run out");
    const char* what() const noexcept override { return what_.c_str(); }
    // The text of what the program asked (tui/question.h).
    const std::string& question() const { return question_; }
    // The screen's 25 rows.
    const std::string& screen() const { return screen_; }

private:
    std::string question_, screen_, what_;
};

// No answer of the script fits what the program asks, or one goes round.
class NoAnswer : public KeysExhausted {
public:
    using KeysExhausted::KeysExhausted;
};

class Headless : public Backend {
public:
    enum class OnExhausted { Exit, Throw };

    explicit Headless(OnExhausted policy = OnExhausted::Throw) : policy_(policy) {}

    // Appends keys and answers (a key script; rt::Error naming a bad token).
    void feed(std::string_view script);
    void feedKeys(const std::vector<int>& keys);
    void clear() {
        items_.clear();
        answers_.clear();
    }
    void clearAnswers() { answers_.clear(); }
    size_t keysLeft() const;
    // The answers to questions that were not asked (Answers::notGiven).
    std::vector<std::string> answersNotGiven() const { return answers_.notGiven(); }

    // The file that SNAP and the end of the run write the screen to; made
    // empty now (rt::Error when it cannot be made).  Empty: none.
    void setScreenFile(std::string path);
    void setColourDisplay(bool on) { colour_ = on; }

    void present(const Screen&) override {}
    std::optional<int> readKey(int timeoutMs) override;
    bool readsWait() const override { return false; }
    bool colourDisplay() const override { return colour_; }
    void shutdown() override;

    // How many screens SNAP has written.
    int snaps() const { return snaps_; }

private:
    void appendScreen(const std::string& header);
    enum class Stop { RanOut, NoAnswer, GoesRound };
    [[noreturn]] void stop(Stop why, const Question& question, int line);

    std::deque<ScriptItem> items_;
    Answers answers_;
    OnExhausted policy_;
    std::string screenFile_;
    bool colour_ = true;
    std::string endHeader_;  // the screen file's last header; empty: "EXIT"
    bool shut_ = false;
    int snaps_ = 0;
};

}  // namespace tui
