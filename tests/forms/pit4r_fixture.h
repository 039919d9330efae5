#pragma once
// The PIT-4R tests' set-up: the demo data set in a fresh directory whose
// algorithm table holds only PIT-4R rows over payroll items of our own, for
// employees 1 (Kowalski) and 2 (Nowak), so that every monthly figure can be
// worked out by hand; a headless screen; the functions by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "algorithms/algorithms.h"
#include "db/work_areas.h"
#include "family/context.h"
#include "family/data_model.h"
#include "family/demo_data.h"
#include "family/register_data.h"
#include "family/screen/family_windows.h"
#include "family/screen/official_form_front.h"
#include "family/screen/register.h"
#include "family/screen/status_line.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "family/xml_tree.h"
#include "forms/pit4r/pit4r_run.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/declaration/register.h"
#include "shell/startup/register.h"
#include "tui/headless.h"
#include "tui/start.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace pit4rtest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One archive amount of the fixture: employee, item, month of 2022, amount.
struct FixtureAmount {
    const char* nr;
    const char* kod;
    int month;
    const char* amount;
};

class Pit4rTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() {
        db::areas().closeAll();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void SetUp() override {
        headless_ = &tui::useHeadless();
        headless_->clear();
        ui::resetPaletteState();
        family::screen::resetFamilyWindows();
        family::screen::resetStatus();
        auto& f = rt::functions();
        family::registerFamilyData(f);
        family::registerFamilyScreen(f);
        family::registerXmlTree(f);
        shell::registerDeclarationServices(f);
        shell::registerShell(f);
        algorithms::registerAlgorithms(f);
        forms::pit4r::registerPit4r(f);
        ui::loadPalette("KOLOR0");
        family::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
        family::screen::setFormLayoutDir(std::string(TORVELA_SOURCE_DIR) + "/data/forms");
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
        family::setFamilyRoot(root_.string());
        ASSERT_EQ(family::iniFirm(), "");

        out_ = root_ / ("out" + std::to_string(++outSerial_));
        fs::create_directories(out_);
        rt::paths().mapDrive('E', out_.string());
        frame_.emplace();
        auto& v = rt::vars();
        v.declarePrivate("pl_edkat", "E:\\EDEKLAR");
        v.declarePrivate("kav_wydruki", "E:\\WYDRUKI");
        v.declarePrivate("pl_edekl", 3);
        v.declarePrivate("pl_sposob", 1);
        v.declarePrivate("pl_pit4", true);
        v.declarePrivate("pl_pytaj_nr", false);
        v.declarePrivate("pl_wyd_org", false);
        v.declarePrivate("pl_imie", "Anna");
        v.declarePrivate("pl_nazwisko", "Kadrowa");
        v.declarePrivate("pl_stanowisko", "Gl`o`wna ksie`gowa");
        for (const char* m : {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"})
            v.declarePrivate(m, 2);
        v.declarePrivate("ky_zakres", 1);
        v.declarePrivate("ky_tab", "");
        v.declarePrivate("ky_index", "");
        v.declarePrivate("p_lpt", 10);
    }

    void TearDown() override {
        family::IE_DESTROY();
        family::closeAllSets();
        db::areas().closeAll();
        frame_.reset();
        rt::paths().unmapDrive('E');
    }

    void keys(const std::string& script) { headless_->feed(script); }
    size_t keysLeft() const { return headless_->keysLeft(); }
    void run(int edition, bool oryginal = false) {
        forms::pit4r::runPit4r(*forms::pit4r::findEdition(edition), rt::Value(oryginal));
    }
    fs::path out(const std::string& rel) const { return out_ / rel; }
    // The declaration of the demo's first enterprise for 2022.
    std::string declaration() const { return readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml")); }
    std::vector<std::string> filesBelow(const std::string& rel) const {
        std::vector<std::string> r;
        if (!fs::exists(out_ / rel)) return r;
        for (auto& e : fs::recursive_directory_iterator(out_ / rel))
            if (e.is_regular_file()) r.push_back(fs::relative(e.path(), out_ / rel).generic_string());
        std::sort(r.begin(), r.end());
        return r;
    }
    static std::string expected(const std::string& name) {
        return readFile(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit4r/" + name);
    }

    static inline fs::path root_;
    static inline int outSerial_ = 0;
    fs::path out_;
    tui::Headless* headless_ = nullptr;
    std::optional<rt::PrivateFrame> frame_;
};

}  // namespace pit4rtest
