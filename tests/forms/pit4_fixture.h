#pragma once
// The PIT-4, PIT-4 DW and PIT-2 tests' set-up: the demo data set whose
// algorithm table holds only the monthly declaration's rows over payroll
// items of our own, with December 2022 amounts for employees 1 (Kowalski)
// and 2 (Nowak), so that every box can be worked out by hand; the runs'
// parameters.

#include "form_fixture.h"
#include "forms/kit/editions.h"
#include "forms/pit2/pit2_run.h"
#include "forms/pit4/monthly_run.h"

namespace pit4test {

namespace fs = std::filesystem;
using formtest::readFile;

class Pit4Test : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        formtest::declareEmployerRunParameters();
        auto& v = rt::vars();
        v.declarePrivate("pl_pit4", true);
        v.declarePrivate("pl_czy_alg", false);
        v.declarePrivate("pl_przelp4", 0);
        v.declarePrivate("pl_przelkw", 1);
        v.declarePrivate("p_10_cali", false);
    }
    void TearDown() override {
        removeMarker();
        FormRunTest::TearDown();
    }

    // The monthly runs by their menu names.
    void run(const char* name, bool oryginal = false) {
        answered([&] {
            forms::pit4::runMonthly(
                *forms::findEditionBy(forms::pit4::kMonthlyEditions, name, &forms::pit4::MonthlyEdition::runName),
                rt::Value(oryginal));
        });
    }
    void runPit2(bool oryginal = false) { forms::pit2::runPit2(forms::pit2::pit2Edition(), rt::Value(oryginal)); }

    // The marker file of the client zone in the working directory.
    static fs::path markerPath() { return fs::path(rt::Path::toHost("KLEPOT")); }
    static void putMarker() { std::ofstream(markerPath()) << ""; }
    static void removeMarker() {
        std::error_code ec;
        fs::remove(markerPath(), ec);
    }
    // The export folder of December 2022 of the first enterprise (host).
    static fs::path exportFolder() { return fs::path(rt::Path::toHost("C:\\VOVOR\\PRZEDS\\0001\\EKSPORT\\2022\\12")); }
};

}  // namespace pit4test
