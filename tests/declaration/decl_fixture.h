#pragma once
// Set-up shared by the declaration-service tests: a headless screen whose
// keys and answers run out loudly (an unexpected message fails the test,
// naming it), the family's screen and XML functions with ours, drive E:
// mapped to a fresh directory, and a private frame for the run's
// variables.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "db/work_areas.h"
#include "declaration/declaration_tree.h"
#include "declaration/register_declaration.h"
#include "family/screen/family_windows.h"
#include "family/screen/register_family_screen.h"
#include "family/screen/status_line.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "support/answers.h"
#include "support/family_headless.h"
#include "support/files.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

namespace decltest {

namespace fs = std::filesystem;

inline std::string dataDir() { return std::string(TORVELA_SOURCE_DIR) + "/tests/declaration/data/decl"; }

using support::readFile;

class DeclTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_ = &support::startFamilyHeadless();
        headless_->clear();
        family::registerFamilyScreen(rt::functions());
        declaration::registerDeclarationTree(rt::functions());
        declaration::registerDeclarationServices(rt::functions());
        ui::loadPalette("KOLOR0");
        declaration::setXmlTemplateDir(dataDir());

        static int serial = 0;
        root_ = fs::temp_directory_path() / ("decl_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(root_);
        rt::paths().mapDrive('E', root_.string());
        screenFile_ = (root_ / "screen.txt").string();
        headless_->setScreenFile(screenFile_);

        frame_.emplace();
        rt::vars().declarePrivate("pl_edkat", "E:\\EDEKLAR");
        rt::vars().declarePrivate("kavheader", "PIT-11(25) /wer. 1-0E ");
        rt::vars().declarePrivate("same_xml", false);
        rt::vars().declarePrivate("p_graf", false);
        rt::vars().declarePrivate("p_przds", 1);
        rt::vars().declarePrivate("dane", rt::Value::array(130));
    }

    void TearDown() override {
        declaration::releaseDeclarationTree();
        db::areas().closeAll();
        frame_.reset();
        rt::paths().unmapDrive('E');
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Sets cell i (1-based) of `dane`.
    static void cell(size_t i, const std::string& v) { rt::vars().get("dane").asArray()[i - 1] = rt::Value(v); }

    // The keys and answers (support::answer) of what follows: its answers
    // take the place of those given before.
    void keys(const std::string& script) {
        headless_->clearAnswers();
        headless_->feed(script);
    }
    // The answers given that no question asked for.
    std::vector<std::string> notAsked() const { return headless_->answersNotGiven(); }
    static inline const std::vector<std::string> kNone;
    // What SNAP wrote so far (UTF-8).
    std::string snaps() const { return readFile(screenFile_); }

    // The rows of the n-th SNAP (1-based), trailing blanks dropped.
    std::vector<std::string> snapRows(int n) const {
        std::istringstream in(snaps());
        std::vector<std::string> rows;
        std::string line;
        int seen = 0;
        while (std::getline(in, line)) {
            if (line.rfind("=== SNAP ", 0) == 0) {
                if (++seen > n) break;
                continue;
            }
            if (seen == n) {
                while (!line.empty() && line.back() == ' ') line.pop_back();
                rows.push_back(line);
            }
        }
        return rows;
    }

    rt::Value call(const std::string& name, std::initializer_list<rt::Value> args = {}) {
        return rt::functions().call(name, args);
    }
    rt::Value call(const std::string& name, rt::Args& args) { return rt::functions().call(name, args); }

    // Host path below drive E:.
    fs::path host(const std::string& rel) const { return root_ / rel; }

    // Every regular file below drive E: (relative names), the screen file left out.
    std::vector<std::string> filesWritten() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_regular_file() && e.path() != fs::path(screenFile_))
                out.push_back(fs::relative(e.path(), root_).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }

    tui::Headless* headless_ = nullptr;
    fs::path root_;
    std::string screenFile_;
    std::optional<rt::PrivateFrame> frame_;
};

}  // namespace decltest
