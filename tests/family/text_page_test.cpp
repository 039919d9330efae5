// STR_DEKL: a page of a text print from the templates of the installation,
// filled from the run's `dane` by name.

#include <gtest/gtest.h>

#include "family/screen/register.h"
#include "family/screen/text_page_front.h"
#include "rt/functions.h"
#include "rt/vars.h"

namespace {

TEST(TextPage, StrDeklFillsAPageOfTheInstalledTemplate) {
    family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
    auto& f = rt::functions();
    family::screen::registerTextPage(f);
    rt::PrivateFrame frame;
    rt::Array cells(182, rt::Value(std::string()));
    cells[0] = rt::Value(std::string("526-000-12-46"));
    cells[1] = rt::Value(std::string("2022"));
    cells[3] = rt::Value(std::string("@1"));
    cells[16] = rt::Value(3.0);
    cells[22] = rt::Value(1234567.0);
    rt::vars().declarePrivate("dane", rt::Value::array(cells));

    rt::Value page = f.call("STR_DEKL", {"R5", 1, "999 999 999 999", true, 1});
    ASSERT_TRUE(page.isText());
    const std::string& t = page.asText();
    EXPECT_NE(t.find(" 1. NIP p"), std::string::npos);
    EXPECT_NE(t.find("526-000-12-46"), std::string::npos);
    EXPECT_NE(t.find("[X] z"), std::string::npos);
    // January: three taxpayers, the amount grouped by the picture.
    EXPECT_NE(t.find(" I                      3       1 234 567"), std::string::npos) << t;

    // No fifth page: true; no template, or a code that would leave the
    // templates' folder: false.
    EXPECT_TRUE(f.call("STR_DEKL", {"R5", 5, "999 999 999 999", true, 1}).identical(rt::Value(true)));
    EXPECT_TRUE(f.call("STR_DEKL", {"R99", 1, "999", true, 1}).identical(rt::Value(false)));
    EXPECT_TRUE(f.call("STR_DEKL", {"../text/R5", 1, "999", true, 1}).identical(rt::Value(false)));
    for (int p = 1; p <= 4; ++p) EXPECT_TRUE(f.call("STR_DEKL", {"R6", p, "999 999 999 999", true, 0}).isText());
}

}  // namespace
