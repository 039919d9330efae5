#pragma once
// The terminal back end on ncursesw: code page 852 shown as Unicode, the
// sixteen colours with bright backgrounds in place of blinking, only the
// cells that changed sent, keys turned into the platform's codes.  A
// terminal smaller than 80x25 shows a message instead of the screen until
// it is made large enough.

#include <memory>

#include "tui/backend.h"

namespace tui {

class Terminal : public Backend {
public:
    // rt::Error when there is no terminal to run on.
    Terminal();
    ~Terminal() override;

    void present(const Screen& screen) override;
    std::optional<int> readKey(int timeoutMs) override;
    bool colourDisplay() const override;
    void shutdown() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tui
