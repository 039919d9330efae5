#pragma once
// Shared set-up of the screen tests: a headless screen with a key script, a
// registry holding the family's screen functions, and the colour palette.

#include <gtest/gtest.h>

#include <string>

#include "family/screen/family_windows.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "support/family_headless.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = &support::startFamilyHeadless();
        family::registerFamilyScreen(rt::functions());
        ui::loadPalette("KOLOR0");
    }

    void keys(const std::string& script) { headless_->feed(script); }
    size_t keysLeft() const { return headless_->keysLeft(); }

    rt::Value call(const std::string& name, rt::Args args) { return rt::functions().call(name, args); }
    rt::Value call(const std::string& name, std::initializer_list<rt::Value> args = {}) {
        return rt::functions().call(name, args);
    }

    // A screen row as UTF-8, trailing blanks dropped.
    static std::string row(int r) {
        std::string s = tui::screen().rowUtf8(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::string screenText() { return tui::screen().textUtf8(); }
    static bool screenHas(const std::string& utf8) { return screenText().find(utf8) != std::string::npos; }

    tui::Headless* headless_ = nullptr;
};
