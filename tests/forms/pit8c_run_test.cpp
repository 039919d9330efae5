// The PIT-8C information end to end on the demo data set with algorithm
// rows of its own: the electronic declaration of one person, compared
// whole with the document expected, and DANE_WE left untouched.

#include "form_fixture.h"
#include "forms/pit40/pit40_run.h"
#include "rt/text.h"

namespace {

using formtest::FixtureTable;

struct Item {
    const char* kod;
    const char* name;
};
// Three components of position " 91  "; the second is 0 in the archive
// and is passed over.
const Item kItems[] = {{"K1", "Prawa autorskie"}, {"K2", "Pusty"}, {"K3", "Najem & dzierzawa"}};

class Pit8cRun : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() {
        makeDataSet("pit8c");
        {
            FixtureTable alg("ALGORYTM", true);
            for (const auto& it : kItems) {
                alg->appendBlank();
                alg->put("POZYCJA", " 91    ");
                alg->put("ZNAK", "+");
                alg->put("KOD", it.kod);
                alg->put("S_LUB_L", it.kod);
                alg->put("MIES_POCZ", 1);
                alg->put("ROK_POCZ", 0);
                alg->put("MIES_KONC", 12);
                alg->put("ROK_KONC", 0);
            }
        }
        {
            FixtureTable items("DANEPLAC", false);
            for (const auto& it : kItems) {
                items->appendBlank();
                items->put("KOD", it.kod);
                items->put("SKROT", it.kod);
                items->put("NAZWA", it.name);
            }
        }
        {
            FixtureTable arch("ARCHIW", false);
            const std::pair<const char*, const char*> amounts[] = {{"K1", "1200.05"}, {"K3", "800.50"}};
            for (const auto& [kod, amount] : amounts) {
                arch->appendBlank();
                arch->put("NR_PRAC", "    1");
                arch->put("KOD", kod);
                arch->put("ROK", 2022);
                arch->put("MIES", 12);
                arch.money("M01", amount);
            }
        }
    }
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("pl_edekl", 3);
        v.declarePrivate("pl_wyd_org", false);
        v.declarePrivate("pl_imie", "Anna");
        v.declarePrivate("pl_nazwisko", "Kadrowa");
        v.declarePrivate("pl_tabela", "SKALA2022");
        v.declarePrivate("pl_roznica", "R9");
        v.declarePrivate("ky_zakres", 3);
        v.declarePrivate("ky_tab", "    1");
        v.declarePrivate("ky_index", "");
        v.declarePrivate("p_lpt", 10);
    }

    static size_t rowsOfItem(const std::string& item) {
        EXPECT_TRUE(family::openSet("DANE_WE", "S"));
        db::Table* dw = db::areas().find("dane_we");
        size_t n = 0;
        for (dw->goTop(); !dw->eof(); dw->skip(1))
            if (dw->get("KOD").asText() == item) ++n;
        family::closeSet("DANE_WE");
        return n;
    }
};

TEST_F(Pit8cRun, OnePersonGetsTheDeclarationAndNoDifference) {
    // The year (four digits end the field), dismissed employees no, filing.
    keys("\"2022\" ENTER ENTER ");
    rt::functions().call("PIT8C_07", {rt::Value(false)});
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/Kowalski_Jan_75031401078_PIT-8C.xml"});
    std::string xml = formtest::readFile(out("EDEKLAR/2022/Kowalski_Jan_75031401078_PIT-8C.xml"));
    EXPECT_TRUE(formtest::wellFormed(xml));
    EXPECT_EQ(xml, formtest::readFile(std::string(TORVELA_SOURCE_DIR) + "/tests/forms/data/pit8c/Kowalski_PIT-8C.xml"));
    // The chain on no income is no annual difference: DANE_WE stays as it was.
    EXPECT_EQ(rowsOfItem("R9"), 0u);
}

}  // namespace
