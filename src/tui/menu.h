#pragma once
// The lightbar menu (@ ... PROMPT and MENU TO): prompts placed anywhere on
// the screen, the current one in the enhanced colour.  Up and Left go to the
// previous prompt, Down and Right to the next (around the ends with wrap),
// Home and End to the first and last, Enter, PgUp and PgDn take the current
// one, a letter takes the first prompt that begins with it, Esc gives 0.

#include <string>
#include <vector>

namespace tui {

class Menu {
public:
    // @ row, col PROMPT text MESSAGE message (code-page-852 texts).
    void prompt(int row, int col, std::string text, std::string message = {});
    // MENU TO: the chosen prompt (1-based) or 0.  Keys bound with SET KEY
    // run their handler and the menu goes on.
    int run(int start = 1);

    // SET MESSAGE TO row [CENTER]; -1 shows no messages.
    int messageRow = -1;
    bool messageCentre = false;
    // SET WRAP.
    bool wrap = false;

    size_t size() const { return prompts_.size(); }

private:
    struct Prompt {
        int row, col;
        std::string text, message;
    };
    void draw(int i, bool current);
    std::vector<Prompt> prompts_;
};

}  // namespace tui
