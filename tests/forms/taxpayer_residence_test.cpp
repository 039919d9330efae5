// The run's country dictionary of the annual forms with a residence part.

#include <gtest/gtest.h>

#include "db/work_areas.h"
#include "forms/common/taxpayer_residence.h"
#include "form_fixture.h"

namespace {

class CountryDictionary : public formtest::FormRunTest {
protected:
    static void SetUpTestSuite() { makeDataSet("countries"); }
    static void TearDownTestSuite() { removeDataSet(); }
};

// The dictionary the run's tables lack is opened for the run and closed
// with it; a code names its country once found, and a code the dictionary
// does not carry as given (unknown, or with blanks around it, as a
// register field padded to its width) names none, however often asked.
TEST_F(CountryDictionary, NamesTheCodesItCarriesAndClosesWhatItOpened) {
    ASSERT_EQ(db::areas().find("sl_kraj"), nullptr);
    {
        forms::annual::Countries countries("s");
        ASSERT_TRUE(countries.open());
        ASSERT_NE(db::areas().find("sl_kraj"), nullptr);
        struct Case {
            const char* code;
            const char* name;  // nullptr: none
        };
        const Case cases[] = {{"DE", "Niemcy"}, {"CZ", "Czechy"}, {"XX", nullptr},
                              {"DE ", nullptr}, {" CZ", nullptr}, {"", nullptr}, {"DE", "Niemcy"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("code \"") + c.code + "\"");
            const std::optional<std::string>& name = countries.name(c.code);
            if (c.name) {
                ASSERT_TRUE(name.has_value());
                EXPECT_EQ(*name, c.name);
            } else {
                EXPECT_FALSE(name.has_value());
            }
        }
    }
    EXPECT_EQ(db::areas().find("sl_kraj"), nullptr);
}

}  // namespace
