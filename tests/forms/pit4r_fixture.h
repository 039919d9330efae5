#pragma once
// The PIT-4R tests' set-up: the demo data set whose algorithm table holds
// only PIT-4R rows over payroll items of our own, for employees 1
// (Kowalski) and 2 (Nowak), so that every monthly figure can be worked out
// by hand; the run's parameters.

#include "form_fixture.h"
#include "forms/kit/editions.h"
#include "forms/pit4r/pit4r_run.h"
#include "support/editions.h"

namespace pit4rtest {

namespace fs = std::filesystem;
using formtest::readFile;

// One archive amount of the fixture: employee, item, month of 2022, amount.
struct FixtureAmount {
    const char* nr;
    const char* kod;
    int month;
    const char* amount;
};

class Pit4rTest : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() { removeDataSet(); }

    void SetUp() override {
        FormRunTest::SetUp();
        followNewest("PIT-4R", newest().number);
        formtest::declareEmployerRunParameters();
        rt::vars().declarePrivate("pl_pit4", true);
    }

    // The newest edition, the one a clerk files the demo's year on: the
    // tests of what is not an older edition's own run it.
    static const forms::pit4r::Pit4rEdition& newest() { return support::newestEdition(forms::pit4r::kEditions); }
    static const forms::pit4r::Pit4rEdition& editionRow(int number) {
        return *forms::findEdition(forms::pit4r::kEditions, number);
    }
    // The year a test runs edition `number` on: the demo's (2022) where the
    // edition is filed for it (the payroll moved to any other).
    static int yearOf(int number) { return support::yearServed(editionRow(number).years); }

    void run(const forms::pit4r::Pit4rEdition& e, bool oryginal = false) {
        ran_ = named(forms::pit4r::kForm, e);
        answered([&] { forms::pit4r::runPit4r(e, rt::Value(oryginal)); });
    }
    void run(int number, bool oryginal = false) { run(editionRow(number), oryginal); }
    // The declaration of the demo's first enterprise for 2022.
    std::string declaration() const { return readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml")); }
    // Whether `got`, the last run's `what`, is the expected file `name`
    // (FormRunTest::asExpected).
    ::testing::AssertionResult asExpected(const std::string& what, const std::string& got, const std::string& name,
                                          bool madeWhenMissing = false) const {
        return FormRunTest::asExpected(what, got, "pit4r", name, madeWhenMissing);
    }
};

}  // namespace pit4rtest
