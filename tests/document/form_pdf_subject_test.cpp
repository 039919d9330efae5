// A form PDF's subject reads back as each of its two writers wrote it: the
// form put together from its blank (always a UTF-16 hex string) and the
// form drawn whole by cairo (a literal string for printable ASCII without a
// parenthesis or backslash, else UTF-16); a form written without one has
// none.

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "document/form_layout.h"
#include "document/form_pdf_subject.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "rt/codepage.h"

namespace {

TEST(FormPdfSubject, ReadsBackWhatEachWriterWrote) {
    const auto layout = document::FormLayout::load(std::filesystem::path(TORVELA_SOURCE_DIR) / "tests" / "document" /
                                                   "data" / "form_test.txt");
    ASSERT_TRUE(layout) << layout.message();
    const auto blank = document::FormTemplate::build(*layout, 0, 0);
    ASSERT_TRUE(blank);
    const rt::Array cells(50);
    for (const char* subject : {"Platnik: NIP 5260250274", "Płatnik: NIP 5260250274, Zakład (Łódź) \\ 2", ""}) {
        SCOPED_TRACE(subject);
        document::FormRenderOptions options;
        options.title = "PIT-11";
        options.subject = rt::utf8ToCp852(subject);
        const auto whole = document::drawFormPdf(*layout, cells, options);
        ASSERT_TRUE(whole) << whole.message();
        const std::optional<std::string> fromBlank = blank->render(cells, options);
        ASSERT_TRUE(fromBlank);
        for (const std::string* pdf : {&*whole, &*fromBlank}) {
            const std::optional<std::string> read = document::readFormPdfSubject(*pdf);
            if (*subject) {
                ASSERT_TRUE(read);
                EXPECT_EQ(*read, subject);
            } else {
                EXPECT_FALSE(read);
            }
        }
    }
}

}  // namespace
