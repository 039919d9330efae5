#pragma once
// What the screen needs of a place to show itself and to read keys from:
// the terminal (ncursesw) or the headless back end of tests and scripted runs.

#include <optional>

namespace tui {

class Screen;

class Backend {
public:
    virtual ~Backend() = default;
    // Brings the display up to the screen buffer (a back end sends only the
    // cells that changed since the last call).
    virtual void present(const Screen& screen) = 0;
    // The next key.  timeoutMs < 0 waits without a limit, 0 only looks,
    // otherwise waits at most that long; nullopt when no key came.
    virtual std::optional<int> readKey(int timeoutMs) = 0;
    // Whether a read may wait for a person (the terminal).  The headless
    // back end's keys are its script's, at hand at once: it never waits.
    virtual bool readsWait() const { return true; }
    // Whether the display shows colour.
    virtual bool colourDisplay() const { return true; }
    // Gives the display back (the terminal to the shell); called once at exit.
    virtual void shutdown() {}
};

}  // namespace tui
