#pragma once
// A started tax program in the process: the demo data set in a temporary
// root, the headless screen with a key script, and MAIN's scope with
// TOTAL_POD run in it, as the program has them when the menu takes over.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "db/work_areas.h"
#include "demo_data/demo_data.h"
#include "family/context.h"
#include "family/screen/family_windows.h"
#include "family/screen/main_loop.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "forms/register_vevevez.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/params/parameter_file.h"
#include "shell/startup/register_shell.h"
#include "shell/startup/startup.h"
#include "shell/system_today.h"
#include "support/family_headless.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The family works in the enterprise's directory; a test before
        // this one may have left it there and deleted it.
        std::error_code ec;
        cwd_ = std::filesystem::current_path(ec);
        if (ec) cwd_ = std::filesystem::temp_directory_path();
        root_ =
            std::filesystem::temp_directory_path() / ("vevevez_startup_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        ASSERT_EQ(family::makeDemo(root_.string()), "");
        headless_ = &support::startFamilyHeadless();
        forms::registerVevevez(rt::functions());
        family::screen::setProgramEndHook([] {});
        // Started on 5 January 2021: the default period is the year 2020.
        shell::setSystemTodayForTests(rt::Date::fromYmd(2021, 1, 5));
    }

    void TearDown() override {
        main_.reset();
        // Every table and public of this start goes with it, as when the
        // program ends: the next test starts a program of its own.
        db::areas().closeAll();
        rt::vars().releaseMatching("*", true, true);
        shell::setSystemTodayForTests(std::nullopt);
        std::filesystem::current_path(cwd_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A fresh start: the publics of an earlier start go, then MAIN's
    // variables and TOTAL_POD as the program runs them.
    void start() {
        main_.reset();
        rt::vars().releaseMatching("pl_*", true, true);
        main_.emplace();
        ASSERT_TRUE(shell::setUpProgram());
    }

    // The keys and answers (support::answer) of the next call: its answers
    // take the place of those an earlier call was given.
    void keys(const std::string& script) {
        headless_->clearAnswers();
        headless_->feed(script);
    }
    // The answers given that no question asked for (Headless::answersNotGiven).
    std::vector<std::string> notAsked() const { return headless_->answersNotGiven(); }
    void call(const std::string& name, std::initializer_list<rt::Value> args = {}) {
        rt::functions().call(name, args);
        EXPECT_EQ(headless_->keysLeft(), 0u) << name << " left keys unread";
    }

    static rt::Value var(const char* name) {
        rt::Value* v = rt::vars().find(name);
        return v ? *v : rt::Value();
    }
    static std::string text(const char* name) {
        rt::Value v = var(name);
        return v.isText() ? v.asText() : "<not text>";
    }
    static double number(const char* name) {
        rt::Value v = var(name);
        return v.isNumber() ? v.asNum() : -999;
    }

    std::string paramHostPath() const { return rt::Path::toHost(shell::parameterFilePath()); }
    bool paramFileExists() const { return std::filesystem::exists(paramHostPath()); }
    // The stored value of one variable of "vevevez.plt" (nil when absent).
    rt::Value stored(const std::string& name) const {
        for (const auto& sv : rt::readSavedVariablesFile(paramHostPath()))
            if (rt::upper852(sv.name) == rt::upper852(name)) return sv.value;
        return rt::Value();
    }

    // The screens SNAP wrote, as UTF-8.
    std::string snapFile() const { return (root_ / "snaps.txt").string(); }
    std::string snaps() const {
        std::ifstream in(snapFile());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root_, cwd_;
    tui::Headless* headless_ = nullptr;
    std::optional<shell::MainScope> main_;
};
