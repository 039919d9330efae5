#include "tui/headless.h"

#include <fstream>

#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/program_end.h"
#include "tui/glyphs.h"
#include "tui/screen.h"

namespace tui {

KeysExhausted::KeysExhausted(std::string question, std::string screen, std::string told)
    : question_(std::move(question)), screen_(std::move(screen)), what_(told + ": \"" + question_ + "\"\n" + screen_) {}

void Headless::feed(std::string_view script) {
    KeyScript parsed = parseKeyScript(script);
    for (auto& item : parsed.items) items_.push_back(item);
    for (auto& rule : parsed.answers) answers_.add(std::move(rule));
}

void Headless::feedKeys(const std::vector<int>& keys) {
    for (int k : keys) items_.push_back(ScriptItem{ScriptItem::Key, k, false});
}

size_t Headless::keysLeft() const {
    size_t n = 0;
    for (auto& i : items_) n += i.kind == ScriptItem::Key;
    return n;
}

void Headless::setScreenFile(std::string path) {
    // A screen that cannot be written would leave a run with nothing to
    // show for itself: refused before the run starts.
    if (!path.empty() && !std::ofstream(path, std::ios::trunc | std::ios::binary))
        throw rt::Error(rt::fromBackquote("nie mox`na zapisac` pliku ekranu \"") + path + "\"");
    screenFile_ = std::move(path);
}

namespace {

// The screen's rows as UTF-8, each without its trailing blanks.
std::string shownRows() {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        std::string line = screen().rowUtf8(r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + '\n';
    }
    return out;
}

}  // namespace

void Headless::appendScreen(const std::string& header) {
    if (screenFile_.empty()) return;
    std::ofstream out(screenFile_, std::ios::app | std::ios::binary);
    out << "=== " << header << " ===\n" << shownRows();
}

std::optional<int> Headless::readKey(int timeoutMs) {
    if (timeoutMs >= 0) {
        // A timed wait or a look takes only a key marked POLL; the snapshots
        // before it wait for the wait that takes the next key, so they show
        // the screen the user is asked on, not one half drawn.
        auto it = items_.begin();
        while (it != items_.end() && it->kind == ScriptItem::Snap) ++it;
        if (it == items_.end() || !it->poll) return std::nullopt;
    }
    for (;;) {
        while (!items_.empty() && items_.front().kind == ScriptItem::Snap) {
            items_.pop_front();
            appendScreen("SNAP " + std::to_string(++snaps_));
        }
        if (!items_.empty()) {
            int k = items_.front().key;
            items_.pop_front();
            return k;
        }
        const Question question = askedQuestion();
        if (answers_.empty()) stop(Stop::RanOut, question, 0);
        std::string cells = screen().save(0, 0, kRows - 1, kCols - 1);
        cells += static_cast<char>(screen().row());
        cells += static_cast<char>(screen().col());
        const Answers::Choice choice = answers_.choose(question, screenText(), cells);
        if (!choice.rule) stop(Stop::NoAnswer, question, 0);
        if (choice.goesRound) stop(Stop::GoesRound, question, choice.rule->line);
        // The answer's keys are taken as the script's own, from this wait on.
        items_.insert(items_.begin(), choice.rule->answer.begin(), choice.rule->answer.end());
    }
}

void Headless::stop(Stop why, const Question& question, int line) {
    const std::string asked = displayUtf8(question.text);
    if (policy_ == OnExhausted::Throw) {
        std::string shown = shownRows();
        if (why == Stop::RanOut) throw KeysExhausted(asked, std::move(shown));
        throw NoAnswer(asked, std::move(shown),
                       why == Stop::NoAnswer ? "no answer to what the program asks"
                                             : "the answer of line " + std::to_string(line) +
                                                   " is given again and again to the same screen");
    }
    switch (why) {
        case Stop::RanOut: endHeader_ = "KEYS RAN OUT"; break;
        case Stop::NoAnswer: endHeader_ = "NO ANSWER: " + asked; break;
        case Stop::GoesRound:
            endHeader_ = "NO ANSWER (line " + std::to_string(line) + " answers it again and again): " + asked;
            break;
    }
    // From deep inside whatever waited: the work other threads were given
    // is finished first (rt/program_end.h); the screen goes to its file on
    // the way out (tui::start's exit hook).
    rt::endProgram(kKeysExhaustedStatus);
}

void Headless::shutdown() {
    if (shut_) return;
    shut_ = true;
    appendScreen(endHeader_.empty() ? "EXIT" : endHeader_);
    // The answers no question asked for, by their lines (the question's
    // text could be taken for what the screen showed): what a reworded
    // question leaves behind, for whoever checks the run.
    const std::vector<int> lines = answers_.linesNotGiven();
    if (lines.empty() || screenFile_.empty()) return;
    std::string header = "=== NOT ASKED: lines";
    for (size_t i = 0; i < lines.size(); ++i) header += (i ? ", " : " ") + std::to_string(lines[i]);
    std::ofstream(screenFile_, std::ios::app | std::ios::binary) << header << " ===\n";
}

}  // namespace tui
