#pragma once
// What the PIT-8C tests share: the run's parameters (e-declarations
// always, one person, the Windows printer), the newest edition and the
// rows of a payroll item in DANE_WE.

#include <string>

#include "form_fixture.h"
#include "forms/kit/editions.h"
#include "forms/pit8c/pit8c_edition_table.h"

namespace formtest {

class Pit8cTest : public FormRunTest {
protected:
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

    // The newest edition, the one a clerk files on now: the tests of what
    // is not an older edition's own run it.
    static const forms::pit8c::Pit8cEdition& newest() { return support::newestEdition(forms::pit8c::kEditions); }
    static const forms::pit8c::Pit8cEdition& editionRow(int number) {
        return *forms::findEdition(forms::pit8c::kEditions, number);
    }

    // The run's opening questions answered: the year (typed in full, the
    // field leaves by itself), dismissed persons no, a filing.
    static std::string opening() {
        return support::answer("Rok uzyskania dochodów", "\"2022\"") +
               support::answer("Czy uwzględniać pracowników zwolnionych", "\"N\"") +
               support::answer("Cel złożenia formularza", "ENTER");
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

}  // namespace formtest
