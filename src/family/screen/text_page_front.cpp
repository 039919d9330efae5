#include "family/screen/text_page_front.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "document/data_file.h"
#include "document/text_template.h"
#include "family/amounts.h"
#include "family/layout_names.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/print_front.h"
#include "rt/codepage.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace family::screen {
namespace {

std::string& dirRef() {
    static std::string dir = [] {
        if (const char* src = std::getenv("TORVELA_SOURCE_DIR")) return std::string(src) + "/data/text";
        return std::string("data/text");
    }();
    return dir;
}

// A code names a file of the templates' folder and nothing outside it.
bool plainCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    for (unsigned char c : code)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// The texts of amounts under one picture: a print shows the same amounts
// (most of all zeros) again and again, so the text of a value once made
// is kept by its bits in a small table and given again; the trimmed ones
// are in the formatter's table of kept texts, found without a call.
class NumberTexts final : public document::NumberFormatter {
public:
    explicit NumberTexts(std::string_view picture) : pictureText_(picture), picture_(picture) {
        kept_ = keptTexts_.data();
    }
    std::string_view text(double n) override { return entry(n).text; }
    std::unique_ptr<document::NumberFormatter> clone() const override {
        return std::make_unique<NumberTexts>(pictureText_);
    }
    std::string_view trimmedText(double n) override {
        const Entry& e = entry(n);
        return std::string_view(e.text).substr(e.from, e.length);
    }

private:
    struct Entry {
        uint64_t bits = 0;
        bool used = false;
        std::string text;
        size_t from = 0, length = 0;  // the text without its end blanks
    };
    // A page asks for the same few numbers again and again: the text kept
    // is found without a call, and only a number not kept is formatted.
    Entry& entry(double n) {
        uint64_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        Entry& e = entries_[keptSlot(bits)];
        if (e.used && e.bits == bits) [[likely]]
            return e;
        return fill(e, n, bits);
    }
    [[gnu::noinline]] Entry& fill(Entry& e, double n, uint64_t bits) {
        const size_t slot = static_cast<size_t>(&e - entries_.data());
        keptTexts_[slot] = KeptText{};  // the text it points into changes
        picture_.formatInto(n, e.text);
        const std::string_view t = rt::trimView(e.text);
        e.from = t.empty() ? 0 : static_cast<size_t>(t.data() - e.text.data());
        e.length = t.size();
        e.bits = bits;
        e.used = true;
        keptTexts_[slot] = KeptText{bits, e.text.data() + e.from, e.length};
        return e;
    }
    std::string pictureText_;
    NumberPicture picture_;
    std::array<Entry, kKeptTexts> entries_;
    std::array<KeptText, kKeptTexts> keptTexts_;
};

}  // namespace

void setTextTemplateDir(std::string hostDir) { dirRef() = std::move(hostDir); }
const std::string& textTemplateDir() { return dirRef(); }

namespace {

// The template of `code` and how its cells are written; nullptr after
// telling why when there is no such template or it is malformed (`missing`
// set when there is none).
const std::shared_ptr<const document::TextTemplate>& preparedTemplate(const std::string& code,
                                                                      const std::string& picture, bool displayTexts,
                                                                      int margin, document::TextFillOptions& o,
                                                                      bool& missing) {
    static const std::shared_ptr<const document::TextTemplate> none;
    missing = false;
    // A run prints the same pages for every employee: the template is
    // parsed once, and again only when its file changes; its path and the
    // number picture are made again only when they change.
    // Within a run (its cached listings) the template once had is used
    // again without asking the cache. The code as given is kept beside
    // its name: the same code is neither trimmed nor checked again.
    static thread_local std::string lastCode, lastDir, lastName;
    static thread_local std::filesystem::path file;
    static thread_local std::shared_ptr<const document::TextTemplate> held;
    static thread_local unsigned long heldRun = 0;
    if (lastName.empty() || code != lastCode || textTemplateDir() != lastDir) {
        std::string name = rt::trim(code);
        if (!plainCode(name)) {
            missing = true;
            return none;
        }
        if (name != lastName || textTemplateDir() != lastDir) {
            lastDir = textTemplateDir();
            lastName = name;
            file = std::filesystem::path(lastDir) / (name + ".txt");
            held.reset();
        }
        lastCode = code;
    }
    const std::string& name = lastName;
    const unsigned long run = rt::cachedListingsRun();
    if (!held || run == 0 || run != heldRun) {
        held.reset();
        auto tpl = document::loadDataFileCached<document::TextTemplate>(file, "text template", &missing);
        if (missing) return none;
        if (!tpl) {
            // The form as the clerk knows it, and the file to mend.
            message({rt::fromBackquote("Bl`e`dny wzorzec wydruku " + layoutName(name) + " (plik " + name + ".txt):"),
                     tpl.message()},
                    true, 0, 0);
            return none;
        }
        held = std::move(*tpl);
        heldRun = run;
    }
    o.displayTexts = displayTexts;
    o.margin = margin;
    static thread_local std::string lastPicture;
    static thread_local std::optional<NumberTexts> numbers;
    if (!numbers || picture != lastPicture) {
        lastPicture = picture;
        numbers.emplace(picture);
    }
    if (!picture.empty()) o.numberFormatter = &*numbers;
    return held;
}

}  // namespace

bool textTemplateReady(const std::string& code) {
    const std::string name = rt::trim(code);
    if (!plainCode(name)) return false;
    return static_cast<bool>(document::loadDataFileCached<document::TextTemplate>(
        std::filesystem::path(textTemplateDir()) / (name + ".txt"), "text template"));
}

rt::Value declarationPage(const std::string& code, int page, const rt::Array& cells, const std::string& picture,
                          bool displayTexts, int margin) {
    document::TextFillOptions o;
    bool missing = false;
    const auto& tpl = preparedTemplate(code, picture, displayTexts, margin, o, missing);
    if (!tpl) return rt::Value(false);
    auto text = document::fillTextPage(*tpl, page, cells, o);
    if (!text) return rt::Value(true);
    return rt::Value(*text);
}

void printDeclarationPage(const std::string& code, int page, const rt::Array& cells, const std::string& picture,
                          bool displayTexts, int margin) {
    document::TextFillOptions o;
    bool missing = false;
    const auto& tpl = preparedTemplate(code, picture, displayTexts, margin, o, missing);
    if (!tpl) {
        deviceLine("brak pliku wzorcowego dla wydruku komputerowego");
        return;
    }
    const document::TextTemplate::Page* p = tpl->page(page);
    if (!p) {
        deviceLine(std::string());
        return;
    }
    devicePage(tpl, *p, cells, o);
}

void registerTextPage(rt::Functions& f) {
    f.add("STR_DEKL", [](rt::Args& a) -> rt::Value {
        std::string code = text(a, 0);
        int page = inum(a, 1, 1);
        std::string picture = text(a, 2);
        bool shown = truth(a, 3, true);
        int margin = inum(a, 4, 0);
        rt::Value* dane = rt::vars().find("dane");
        rt::Array cells = dane && dane->isArray() ? dane->asArray() : rt::Array();
        return declarationPage(code, page, cells, picture, shown, margin);
    });
}

}  // namespace family::screen
