// The demo's model algorithm set against the editor's catalogues and its
// table in docs/DATA.md: a key no catalogue offers (a box code or column
// kind mistyped) would feed a box no clerk can see, and a table that no
// longer says what the set reads would mislead whoever checks the set
// against the form.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "algorithms/editor/catalogue.h"
#include "demo_data/demo_data.h"

namespace {

using Items = std::map<std::string, std::string>;  // box key -> items, blank-separated

Items modelSet() {
    Items keys;
    for (const family::DemoAlgorithmRow& r : family::demoAlgorithmRows(family::DemoAlgorithms::Model)) {
        std::string& items = keys[r.key];
        items += (items.empty() ? "" : " ") + r.kod;
    }
    return keys;
}

TEST(DemoModelSet, EveryKeyIsABoxAndKindAnEditorCatalogueOffers) {
    std::set<std::string> offered;
    for (const algorithms::editor::Catalogue* c : algorithms::editor::catalogues())
        for (const algorithms::editor::BoxKey& k : algorithms::editor::boxKeys(*c)) offered.insert(k.key);
    std::set<std::string> items;
    for (const auto& [kod, name] : family::demoPayrollItems()) items.insert(kod);
    for (const auto& [key, kods] : modelSet()) {
        EXPECT_TRUE(offered.count(key)) << "\"" << key << "\"";
        for (size_t at = 0; at < kods.size(); at += 3)
            EXPECT_TRUE(items.count(kods.substr(at, 2))) << key << ": " << kods;
    }
}

// Each row of the table: | `"KEY"` | box | kind | ABBREV (NN), ... |
TEST(DemoModelSet, DataMdHoldsItsTable) {
    std::ifstream in(std::string(TORVELA_SOURCE_DIR) + "/docs/DATA.md");
    ASSERT_TRUE(in);
    const std::regex row(R"re(^\| `"([^"]+)"` \|.*\| ([^|]+) \|$)re");
    const std::regex item(R"re(\((\d\d)\))re");
    Items documented;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        std::string key = m[1].str();
        key.resize(7, ' ');
        const std::string cell = m[2].str();
        std::string& kods = documented[key];
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), item); it != std::sregex_iterator(); ++it)
            kods += (kods.empty() ? "" : " ") + (*it)[1].str();
    }
    EXPECT_EQ(documented, modelSet());
}

}  // namespace
