#pragma once
// The headless back end: keys come from a key script (key_script.h), the
// screen is written out as UTF-8 text.  Used by tests in the process and by
// scripted runs of the programs (--keys FILE --screen FILE).
//
// When a wait without a limit finds the script used up, the run cannot go
// on as intended: a scripted run writes the screen and ends with exit status
// kKeysExhaustedStatus; a test in the process gets a KeysExhausted exception
// instead, so no test can hang on a key.

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/backend.h"
#include "tui/key_script.h"

namespace tui {

// A status of its own: neither program ends with it otherwise (zelvin's 3
// is an installation with warnings).
constexpr int kKeysExhaustedStatus = 4;

class KeysExhausted : public std::exception {
public:
    const char* what() const noexcept override { return "the key script has run out"; }
};

class Headless : public Backend {
public:
    enum class OnExhausted { Exit, Throw };

    explicit Headless(OnExhausted policy = OnExhausted::Throw) : policy_(policy) {}

    // Appends keys (a key script; rt::Error naming a bad token).
    void feed(std::string_view script);
    void feedKeys(const std::vector<int>& keys);
    void clear() { items_.clear(); }
    size_t keysLeft() const;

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

    std::deque<ScriptItem> items_;
    OnExhausted policy_;
    std::string screenFile_;
    bool colour_ = true;
    bool exhausted_ = false;
    bool shut_ = false;
    int snaps_ = 0;
};

}  // namespace tui
