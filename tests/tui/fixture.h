#pragma once
// A headless screen and keyboard for each test.

#include <gtest/gtest.h>

#include <string>

#include "rt/codepage.h"
#include "rt/settings.h"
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

}  // namespace tuitest
