// The PIT-4R runs on the demo data with our algorithm rows: the monthly
// sums of all employees, the electronic declaration, the text print of the
// older editions, the hand entries and the stop questions.
//
// Employees 1 and 2 give, in 2022 (unrounded): taxpayers January 2 and
// December 1; row 1 January 700.00 and December 400.45; zalicz2 February
// 100; zalicz9 March 200; zalicz10 March 50; zalicz4 January 20; zalicz5
// January 10; podat6 April 30 and May 40; nadpl7 February 500.  So the
// advances due are January 690, February -400 (shown 0), March 250, April
// 30, May 40, December 400.45; with the 0.3 per cent remuneration January
// 2, March 1, December 1.

#include "pit4r_fixture.h"

#include <libxml/parser.h>

namespace pit4rtest {
namespace {

// The opening answers: the year 2022 (the full field leaves itself), a
// filing, no dismissed employees; then "N" to the grosze question of
// employee 1 (December 400.45).
const std::string kFiling = "\"2022\" ENTER ENTER \"N\" ";

bool wellFormed(const std::string& doc) {
    xmlDocPtr d = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "pit4r.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (d) xmlFreeDoc(d);
    return d != nullptr;
}

TEST_F(Pit4rTest, Edition11ForAllEmployees) {
    keys(kFiling);
    run(11);
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_EQ(filesBelow("EDEKLAR"), std::vector<std::string>{"2022/KOMPLEKSPIT-4R.xml"});
    std::string doc = readFile(out("EDEKLAR/2022/KOMPLEKSPIT-4R.xml"));
    EXPECT_TRUE(wellFormed(doc));
    EXPECT_EQ(doc, expected("kompleks_11.xml"));
}

}  // namespace
}  // namespace pit4rtest
