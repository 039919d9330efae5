// The family's messages and questions, by name: KOM3, DECYZJA, DECYZJA_1,
// _ALERT, _ALERT_1, the keyboard helpers and the stop check.

#include "family/screen/family_dialogs.h"

#include <memory>

#include "db/work_areas.h"
#include "family/screen/args.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "tui/keys.h"
#include "tui/read.h"
#include "tui/ui/box_text.h"
#include "tui/ui/dialogs.h"
#include "tui/ui/screen_port.h"

namespace family::screen {

namespace key = tui::key;

namespace {

// One box of a message, a page of it when the screen cannot hold it all
// ("strona 1 z 2" and the keys on its last row); false when Esc closed it.
bool messagePage(ui::MessageSpec& m, size_t page, size_t pages) {
    const bool last = page == pages;
    if (pages > 1) m.lines.push_back(ui::pageLine(page, pages));
    // The box waits for a key: its own, not those of the screen under it.
    StatusOverlay keys(disp(last ? "Enter-Zamknij" : "Enter-Dalej  Esc-Zamknij"));
    ui::messageBox(m);
    return last || ui::port::lastKey() != key::Esc;
}

}  // namespace

void message(const std::vector<std::string>& lines, bool list, int row, int col, int set) {
    // Every line is shown whole: one wider than the box is wrapped (at
    // blanks, hard within a longer word) and the box grows to hold it;
    // what the screen cannot hold comes page by page, a key for each (Esc
    // closes the message at once).
    std::vector<ui::BoxLine> shown;
    for (const std::string& l : lines) {
        bool first = true;
        for (std::string& piece : ui::wrapText(l)) {
            shown.emplace_back(std::move(piece), !first);
            first = false;
        }
    }
    if (shown.empty() && !list) shown.emplace_back(std::string());
    ui::MessageSpec m;
    m.list = list;
    m.set = set;
    if (row > 0) m.row = row;
    if (col > 0) m.col = col;
    const size_t rows = list ? ui::kListRows : ui::kTextRows;
    if (shown.size() <= rows) {
        m.lines = std::move(shown);
        messagePage(m, 1, 1);
        return;
    }
    // A page keeps its last row for what page it is.
    const size_t perPage = rows - 1, pages = (shown.size() + perPage - 1) / perPage;
    for (size_t page = 1; page <= pages; ++page) {
        const size_t from = (page - 1) * perPage, to = std::min(shown.size(), from + perPage);
        m.lines.assign(shown.begin() + static_cast<long>(from), shown.begin() + static_cast<long>(to));
        // The page's first row stands as a line of its own.
        m.lines.front().follows = false;
        if (!messagePage(m, page, pages)) return;
    }
}

void message(const std::string& displayText, int set) { message({displayText}, false, 0, 0, set); }

namespace {

void wrapInto(std::vector<std::string>& out, std::string_view line) {
    for (auto& l : ui::wrapText(line)) out.push_back(std::move(l));
}

}  // namespace

void installMessageHooks() {
    family::setMessageHook([](const std::vector<std::string>& lines) {
        std::vector<std::string> shown;
        for (const auto& l : lines) wrapInto(shown, rt::fromBackquote(l));
        message(shown, true, 0, 0);
    });
    tui::setRefusalNotice([](const std::string& why) { message({why}, false, 0, 0, 37); });
    db::areas().setWarningHook([](const std::string& warning) {
        std::vector<std::string> shown;
        wrapInto(shown, warning);
        message(shown, true, 0, 0);
    });
}

void storedMessage(const rt::Value& stored, int row, int col) {
    bool list = false;
    std::vector<std::string> shown;
    if (stored.isText() || stored.isArray()) shown = displayLines(stored, list);
    else shown = {disp("Chwilowo nie okres`lone.")};
    message(shown, list, row, col, 38);
}

rt::Value lines(std::initializer_list<std::string> storedLines) {
    std::vector<rt::Value> items;
    for (const auto& l : storedLines) items.emplace_back(l);
    return rt::Value::array(std::move(items));
}

bool decide(bool yes, const std::string& question, const std::vector<std::string>& comment, bool commentIsList) {
    // A walk asks its yes-or-no question of person after person: the box's
    // description is kept and refilled (one per question open at once).
    thread_local std::vector<std::unique_ptr<ui::ChoiceSpec>> kept;
    thread_local size_t open = 0;
    if (open == kept.size()) {
        kept.push_back(std::make_unique<ui::ChoiceSpec>());
        kept.back()->buttons = {"Tak", "Nie"};
        kept.back()->title = "Pytanie";
    }
    struct Open {
        size_t& n;
        ~Open() { --n; }
    } asked{++open};
    ui::ChoiceSpec& c = *kept[open - 1];
    c.question = question;
    c.start = yes ? 1 : 2;
    c.hasComment = !comment.empty();
    c.commentIsList = commentIsList;
    c.comment.clear();
    for (const auto& l : comment) c.comment.push_back(ui::cut74(l));
    if (c.comment.size() > ui::kCommentRows) c.comment.resize(ui::kCommentRows);
    // The box's keys, not those of the screen under it.
    StatusOverlay keys(disp("T-Tak  N-Nie  \x1B\x1A\x18\x19 PgUp PgDn Home End-Wybo`r  Enter-Zatwierdz`  Esc-Nie"));
    return ui::choiceBox(c) == 1;
}

int choose(const std::string& question, const std::vector<std::string>& options, int start, bool escGivesFirst,
           const std::vector<std::string>& comment, bool commentIsList) {
    ui::ChoiceSpec c;
    c.question = question;
    for (const auto& o : options) c.buttons.push_back(rt::trim(o));
    c.start = start;
    c.escGivesFirst = escGivesFirst;
    c.hasComment = !comment.empty();
    c.commentIsList = commentIsList;
    for (const auto& l : comment) c.comment.push_back(ui::cut74(l));
    if (c.comment.size() > ui::kCommentRows) c.comment.resize(ui::kCommentRows);
    StatusOverlay keys(disp("\x1B\x1A\x18\x19 PgUp PgDn Home End-Wybo`r  Enter-Zatwierdz`  Esc-") +
                       (escGivesFirst && !c.buttons.empty() ? c.buttons.front() : disp("Rezygnacja")));
    int r = ui::choiceBox(c);
    if (r < 0) {
        message(disp("Bl`a`d przekazania parametru \"OPTIONS\" !"), 37);
        return 0;
    }
    return r;
}

int takeWaitingKey() {
    int k = ui::port::pendingKey();
    if (k == 0) ui::port::setLastKey(0);
    return k;
}

bool stopRequested(const std::string& storedQuestion) {
    int k = ui::port::pendingKey();
    if (k == 0) ui::port::setLastKey(0);
    if (k != key::Esc) return false;
    std::string q = storedQuestion.empty() ? std::string("Czy przerwac` wykonywanie ?") : storedQuestion;
    return decide(false, disp(q), {}, false);
}

namespace {

std::vector<std::string> commentOf(const rt::Args& a, size_t i, bool& list) {
    list = false;
    if (!a.passed(i)) return {};
    return displayLines(a[i], list);
}

std::vector<std::string> optionTexts(const rt::Value& v) {
    std::vector<std::string> out;
    if (!v.isArray()) return out;
    for (const auto& e : v.asArray()) out.push_back(e.isText() ? disp(rt::trim(e.asText())) : std::string("???"));
    return out;
}

rt::Value alert(rt::Args& a, bool escGivesFirst) {
    if (!a.passed(1) || !a[1].isArray()) {
        message(disp("Bl`a`d przekazania parametru \"_OPTIONS\" !"), 37);
        return rt::Value(0);
    }
    bool list = false;
    std::vector<std::string> comment = commentOf(a, 4, list);
    std::string q = isText(a, 0) ? disp(rt::trim(a[0].asText())) : std::string();
    return rt::Value(choose(q, optionTexts(a[1]), inum(a, 2, 1), escGivesFirst, comment, list));
}

}  // namespace

void registerDialogs(rt::Functions& f) {
    // KOM3(message[, row, column[, n]]): waits for a key; the key that closed
    // the box is the last key.
    f.add("KOM3", [](rt::Args& a) -> rt::Value {
        storedMessage(a.passed(0) ? a[0] : rt::Value(), inum(a, 1), inum(a, 2));
        return rt::Value();
    });
    // DECYZJA / DECYZJA_1(default, question[, row, column[, comment]]): true
    // for "Tak"; Esc answers no and leaves 27 as the last key.
    auto decyzja = [](rt::Args& a) -> rt::Value {
        bool list = false;
        std::vector<std::string> comment = commentOf(a, 4, list);
        return rt::Value(
            decide(truth(a, 0), isText(a, 1) ? disp(rt::trim(a[1].asText())) : std::string(), comment, list));
    };
    f.add("DECYZJA", decyzja);
    f.add("DECYZJA_1", decyzja);
    // _ALERT(question, options, start[, czy_esc[, comment]]): 0 on Esc, or 1
    // when a fourth argument is given; _ALERT_1 is the same call made with
    // the fourth argument always present.
    f.add("_ALERT", [](rt::Args& a) { return alert(a, a.passed(3)); });
    f.add("_ALERT_1", [](rt::Args& a) { return alert(a, true); });

    f.add("CLEAR_KEYBOARD", [](rt::Args&) -> rt::Value {
        ui::port::clearKeyboard();
        return rt::Value();
    });
    // E_INKEY().
    f.add("E_INKEY", [](rt::Args&) -> rt::Value { return rt::Value(takeWaitingKey()); });
    // PRZERWANIE(question): true when the user pressed Esc and confirms the
    // stop.
    f.add("PRZERWANIE", [](rt::Args& a) -> rt::Value { return rt::Value(stopRequested(text(a, 0))); });
}

}  // namespace family::screen
