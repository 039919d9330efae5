#pragma once
// Choosing the screen's back end at program start, and giving the terminal
// back at the end.
//
//   int main(int argc, char** argv) {
//       auto ui = tui::start(argc, argv);   // terminal, or headless with
//       ...                                 //   --keys FILE / --screen FILE
//   }                                       // terminal restored here
//
// start() takes out of argv the options it understands:
//   --keys FILE     the key script (key_script.h); runs headless
//   --screen FILE   the screen as UTF-8 text: each SNAP of the script and
//                   the screen at the end of the run; runs headless
// Without them the program runs on the terminal.  The terminal is also
// restored when the program ends through exit(), a fatal signal or an
// uncaught exception.

#include "tui/headless.h"

namespace tui {

class Session {
public:
    Session() = default;
    Session(Session&& o) noexcept : owner_(o.owner_) { o.owner_ = false; }
    Session& operator=(Session&&) = delete;
    ~Session();

private:
    friend Session start(int& argc, char** argv);
    bool owner_ = false;
};

// rt::Error for an unreadable key file, a bad key script, or no terminal.
[[nodiscard]] Session start(int& argc, char** argv);

// Gives the display back (idempotent); the back end is gone afterwards.
void shutdown();

// The headless back end in use; nullptr on the terminal.
Headless* headless();

// For tests in the process: a fresh headless back end that throws
// KeysExhausted when its keys run out, a blank screen in the default
// colours, an empty keyboard buffer and no key handlers left over.
Headless& useHeadless();

}  // namespace tui
