/*
 * Prepares and clears the process-wide state that script functions work on, and gives tests short
 * helpers to call them by name, feed keys, read the screen and reach files. GoogleTest runs SetUp
 * before each test and TearDown after it, so a test starts with no variables and no open work
 * areas. The file helpers go to the real directory while the functions see the same one as C:, so
 * each side can check the other. Keys have to be fed before the call that waits for them.
 */
#pragma once
// The console library's tests: a headless screen with a key script, the
// library registered, the colour palette loaded, and a fresh directory
// mapped as drive C: and made current.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/work_areas.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/memfile.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/vars.h"
#include "script_library/script_library.h"
#include "support/headless.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = &support::startHeadless();
        script_library::registerScriptLibrary(rt::functions());
        char tmpl[] = "/tmp/consoleXXXXXX";
        // mkdtemp writes the final name over the X's, so it needs the writable array above and not
        // a string literal.
        dir_ = mkdtemp(tmpl);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        rt::paths().clear();
        rt::paths().mapDrive('C', dir_);
        rt::paths().setCurrentDrive('C');
        db::areas().closeAll();
        db::areas().select(1);
        rt::releaseAllVariables(rt::vars());
    }
    void TearDown() override {
        rt::releaseAllVariables(rt::vars());
        db::areas().closeAll();
        db::areas().select(1);
        rt::paths().clear();
        // Leaves the directory before it is deleted; otherwise the process would stand in a
        // directory that is gone, and the next SetUp could not read its current path.
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(dir_);
        tui::shutdown();
    }

    void keys(const std::string& script) { headless_->feed(script); }
    size_t keysLeft() const { return headless_->keysLeft(); }

    // For functions that write to their arguments: a variable added with pushRef holds the result
    // after the call. The overload below takes plain values.
    static rt::Value call(const std::string& name, rt::Args& args) { return rt::functions().call(name, args); }
    static rt::Value call(const std::string& name, std::initializer_list<rt::Value> args = {}) {
        return rt::functions().call(name, args);
    }
    static rt::Value texts(std::initializer_list<const char*> items) {
        rt::Value a = rt::Value::array();
        for (const char* s : items) a.asArray().push_back(rt::Value(s));
        return a;
    }

    // Row r of the screen as 852 bytes, and a part of it.
    static std::string row(int r) { return tui::screen().rowBytes(r); }
    // Columns count from 0, one byte for each cell.
    static std::string cells(int r, int c, int n) {
        return row(r).substr(static_cast<size_t>(c), static_cast<size_t>(n));
    }
    static std::string screenBytes() {
        std::string all;
        for (int r = 0; r < 25; ++r) all += row(r);
        return all;
    }
    static int attr(int r, int c) { return tui::screen().at(r, c).attr; }

    std::string host(const std::string& name) const { return dir_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the next call reads it.
        std::ofstream(host(name), std::ios::binary) << bytes;
    }
    // A missing file reads as empty text, so use exists() to tell the two apart.
    std::string readFile(const std::string& name) const {
        std::ifstream in(host(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }

    // Set from a reference in SetUp and not owned here.
    tui::Headless* headless_ = nullptr;
    std::string dir_;
    std::filesystem::path oldCwd_;
    rt::SettingsGuard settings_;
};
