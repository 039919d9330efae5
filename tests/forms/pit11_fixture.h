#pragma once
// The PIT-11 tests' set-up: the demo data set in a fresh directory, whose
// algorithm table is replaced by a few rows over payroll items of our own
// for employee 1 (Kowalski), so that his boxes have amounts we can work
// out by hand; a headless screen whose key script running out fails the
// test; and the family's, the shell's and our functions by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "family/table_sets.h"
#include "family/xml_tree.h"
#include "forms/pit11/edition_table.h"
#include "forms/pit11/employee_routine.h"
#include "forms/pit11/pit11_run.h"
#include "forms/register_vevevez.h"
#include "forms/common/form_output.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "shell/declaration/register.h"
#include "shell/startup/register.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

namespace pit11test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One payroll item of the fixture: its code, the algorithm key it feeds and
// its December 2022 amount for employee 1.
struct FixtureItem {
    const char* kod;
    const char* name;
    const char* key;
    const char* amount;
};

// The algorithm rows of the fixture (signs "+", period December 2022).
inline const std::vector<FixtureItem>& fixtureItems() {
    static const std::vector<FixtureItem> items = {
        {"Q1", "Pensja testowa", "50511  ", "5000.55"},   // E1.1 income
        {"Q2", "Koszty testowe", "50512  ", "250.00"},    // E1.1 costs
        {"Q3", "Zaliczka testowa", "50514  ", "400.40"},  // E1.1 advance, grosze
        {"Q4", "Zaliczka inna", "50614  ", "120.00"},     // E8 advance
        {"Q5", "Zlecenie", "50571  ", "700.30"},          // E5 income
        {"Q6", "Koszty zlecenia", "50572  ", "900.00"},   // E5 costs above income
        {"Q7", "Nagroda rzeczowa", "50621  ", "10.00"},   // row F
        {"Q8", "Bon towarowy", "50621  ", "20.00"},       // row F
        {"Q9", "Skladka spoleczna", "50516  ", "686.05"}, // social contributions
        {"QA", "Skladka zdrowotna", "50519  ", "450.04"}, // health contributions
        {"QB", "Stypendium", "50631  ", "300.00"},        // box 83
        {"QC", "Umowa o dzielo", "5056671", "100.00"},    // E4, sub-position 67
    };
    return items;
}

class Pit11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int serial = 0;
        root_ = fs::temp_directory_path() / ("pit11_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(root_);
        family::DemoOptions o;
        o.months = 12;
        std::string err = family::makeDemo(root_.string(), o);
        ASSERT_EQ(err, "");
        installFixture();
    }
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
        forms::registerVevevez(rt::functions());
        ui::loadPalette("KOLOR0");
        family::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
        family::screen::setFormLayoutDir(std::string(TORVELA_SOURCE_DIR) + "/data/forms");
        family::setFamilyRoot(root_.string());
        ASSERT_EQ(family::iniFirm(), "");

        out_ = root_ / ("out" + std::to_string(++outSerial_));
        fs::create_directories(out_);
        rt::paths().mapDrive('E', out_.string());
        frame_.emplace();
        auto& v = rt::vars();
        v.declarePrivate("pl_edkat", "E:\\EDEKLAR");
        v.declarePrivate("kav_wydruki", "E:\\WYDRUKI");
        v.declarePrivate("pl_edekl", 1);
        v.declarePrivate("pl_sposob", 1);
        v.declarePrivate("pl_org_pdf", false);
        v.declarePrivate("pl_wyd_org", false);
        v.declarePrivate("pl_strony", 1);
        v.declarePrivate("pl_imie", "Anna");
        v.declarePrivate("pl_nazwisko", "Kadrowa");
        v.declarePrivate("pl_stanowisko", "Gl`o`wna ksie`gowa");
        v.declarePrivate("pl_up_imie", "Jan");
        v.declarePrivate("pl_up_nazwisko", "Upowax`niony");
        v.declarePrivate("pl_up_stanowisko", "Kadrowy");
        v.declarePrivate("pl_d_i", rt::Date::fromYmd(2023, 1, 20));
        v.declarePrivate("ky_zakres", 3);
        v.declarePrivate("ky_tab", "    1");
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

    // The run's opening answers: the income year (the full field leaves
    // itself; 2022 is one that edition 27 serves, 2020 one of editions 25
    // and 26), information number 1, dismissed employees `dismissed`, no
    // zero forms, a filing.
    static std::string opening(bool dismissed = false, const std::string& year = "2022") {
        return "\"" + year + "\" ENTER " + (dismissed ? "\"T\" " : "ENTER ") + "ENTER ENTER ";
    }
    void keys(const std::string& script) { headless_->feed(script); }
    size_t keysLeft() const { return headless_->keysLeft(); }

    // Runs the edition with a routine that records each employee and keeps
    // a copy of `dane` after the edition's own routine (when `real`).
    struct Seen {
        std::vector<std::string> employees;
        std::vector<rt::Array> dane;
        std::vector<double> komunikat;
    };
    Seen run(int edition, bool oryginal, bool real) {
        Seen seen;
        const auto* ed = forms::pit11::findEdition(edition);
        forms::pit11::runPit11(*ed, rt::Value(oryginal), [&](bool korekta) {
            seen.employees.push_back(currentNr());
            if (real) forms::pit11::employeeInformation(*ed, korekta);
            seen.dane.push_back(rt::vars().get("dane").asArray());
            seen.komunikat.push_back(rt::vars().get("komunikat").asNum());
            return true;
        });
        return seen;
    }
    static std::string currentNr() {
        db::Table* t = db::areas().find("main");
        int i = t->fieldIndex("nr_prac");
        return t->get(static_cast<size_t>(i)).asText();
    }
    fs::path out(const std::string& rel) const { return out_ / rel; }
    std::vector<std::string> filesBelow(const std::string& rel) const {
        std::vector<std::string> r;
        if (!fs::exists(out_ / rel)) return r;
        for (auto& e : fs::recursive_directory_iterator(out_ / rel))
            if (e.is_regular_file()) r.push_back(fs::relative(e.path(), out_ / rel).generic_string());
        std::sort(r.begin(), r.end());
        return r;
    }

    static void installFixture();

    static inline fs::path root_;
    static inline int outSerial_ = 0;
    fs::path out_;
    tui::Headless* headless_ = nullptr;
    std::optional<rt::PrivateFrame> frame_;
};

}  // namespace pit11test
