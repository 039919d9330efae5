#pragma once
// A headless screen and keyboard for each test.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "rt/codepage.h"
#include "rt/settings.h"
#include "tui/backend.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"

namespace tuitest {

class Headless : public ::testing::Test {
protected:
    void SetUp() override { h = &tui::useHeadless(); }
    void TearDown() override { tui::shutdown(); }

    // Row r of the screen as UTF-8, trailing blanks dropped.
    static std::string row(int r) {
        std::string s = tui::screen().rowUtf8(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Columns [c, c + n) of row r as UTF-8.
    static std::string cells(int r, int c, int n) {
        return rt::cp852ToUtf8(tui::screen().rowBytes(r).substr(static_cast<size_t>(c), static_cast<size_t>(n)));
    }

    tui::Headless* h = nullptr;
    rt::SettingsGuard settings;
};

// A keyboard that waits as a terminal does (every read but a look waits
// for a person) and whose reads run a test's check first: a look finds
// no key, a wait finds 'x'.
class CheckingKeys : public tui::Backend {
public:
    std::function<void(int timeoutMs)> onRead = [](int) {};
    void present(const tui::Screen&) override {}
    std::optional<int> readKey(int timeoutMs) override {
        onRead(timeoutMs);
        return timeoutMs == 0 ? std::nullopt : std::optional<int>('x');
    }
};

}  // namespace tuitest
