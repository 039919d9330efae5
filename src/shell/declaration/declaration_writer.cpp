#include "shell/declaration/declaration_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "family/box_vector.h"
#include "family/screen/family_dialogs.h"
#include "family/text_helpers.h"
#include "family/xml_tree.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/common.h"
#include "shell/declaration/dispatch_table.h"
#include "shell/declaration/file_names.h"

namespace shell::decl {

namespace {

// The tree is released on every way out once it was opened, also when a
// builder throws.
class OpenTree {
public:
    ~OpenTree() {
        if (open_) family::IE_DESTROY();
    }
    bool open() { return open_ = family::IE_INIT(30); }

private:
    bool open_ = false;
};

// The version text for the exporter: what follows "/wer." in the header
// (without it, the header from its fifth character, as the family has
// always cut it).
std::string versionText() {
    std::string header = rt::varText("kavheader");
    size_t at = header.find("/wer.");
    size_t from = at == std::string::npos ? 4 : at + 5;
    return from < header.size() ? rt::trim(header.substr(from)) : std::string();
}

WriterRun* g_writerRun = nullptr;

// The clerk's answer to replacing a declaration already there: asked once
// per run, before the first such file.
bool replaceAllowed(WriterRun& run, const std::string& longName) {
    if (run.replaceAsked) return run.replaceAllowed;
    run.replaceAsked = true;
    run.replaceAllowed = family::screen::decide(
        false, rt::fromBackquote("Czy zasta`pic` istnieja`ce pliki e-deklaracji ?"),
        {rt::fromBackquote("W katalogu e-deklaracji jest jux` plik"), longName.substr(0, 60),
         rt::fromBackquote("zapisany przez inny wzo`r lub wczes`niejsze wykonanie."),
         rt::fromBackquote("Tak: zasta`pi go i kolejne takie pliki w tym wykonaniu;"),
         rt::fromBackquote("Nie: zostawi je, a tych e-deklaracji nie zapisze.")});
    return run.replaceAllowed;
}

// Once per run, before the first file whose namespace is a placeholder.
void tellPlaceholder(WriterRun& run, const std::string& type, double edition) {
    if (run.placeholderTold) return;
    run.placeholderTold = true;
    char number[16];
    std::snprintf(number, sizeof number, "%g", edition);
    family::screen::storedMessage(
        family::screen::lines({"E-deklaracja: " + type + " (" + number + ")",
                               "Tego pliku nie mox`na zl`ox`yc` elektronicznie: oficjalna przestrzen` nazw",
                               "(schemat) tego wzoru nie jest ustalona, plik ma tylko zaste`pcza`",
                               "i urza`d skarbowy go nie przyjmie. Plik zostanie zapisany do wgla`du."}),
        0, 0);
}

}  // namespace

WriterRun::WriterRun() : outer_(g_writerRun) { g_writerRun = this; }
WriterRun::~WriterRun() { g_writerRun = outer_; }
WriterRun* WriterRun::current() { return g_writerRun; }

bool edekl(std::string_view formType, double edition) {
    // A pair without an electronic declaration (or whose builder is not in
    // this program) leaves no trace: no directory is made first.
    std::optional<DeclarationRow> row = findDeclarationRow(formType, edition);
    const rt::Function* builder = row ? rt::functions().find(row->builder) : nullptr;
    if (!builder) return false;

    const std::string type(formType);
    std::string root = rt::varText("pl_edkat");
    if (!family::sprawdzKat(root)) {
        family::screen::storedMessage(family::screen::lines({"E-deklaracja: " + type, "Brak lub bl`a`d tworzenia katalogu docelowego!"}), 0, 0);
        return false;
    }
    OpenTree tree;
    if (!tree.open()) {
        family::screen::storedMessage(family::screen::lines({"Bl`a`d otwarcia bazy tymczasowej dla E-deklaracji: " + type + "!",
              "Biex`a`ca operacja nie jest mox`liwa!"}),
             0, 0);
        return false;
    }

    rt::Args args{rt::Value(type), rt::Value(edition)};
    rt::Value built = (*builder)(args);
    if (!built.isLogical() || !built.asBool()) return false;

    const std::string year = family::cellText(2);
    std::string surname = "Nazwisko", firstName = "Imie", identifier = "PESEL";
    if (row->perEmployee) {
        surname = family::cellText(18);
        firstName = family::cellText(19);
        identifier = family::cellText(21);
        if (row->foreignId && !rt::isBlank(family::cellText(126))) identifier = family::cellText(126);
        if (row->nipCell > 0) identifier = nameIdentifier(identifier, family::cellText(static_cast<size_t>(row->nipCell)));
        if (row->foreignIdLast && rt::isBlank(identifier)) identifier = rt::trim(family::cellText(126));
    }

    std::string yearDir;
    if (!family::sprawdzKat(root) || !katRok(val(year), yearDir)) return false;

    // Written once, under its long name: the temporary file goes into the
    // year's directory and is renamed to that name when it is whole.
    const std::string longName = longFileName(formType, surname, firstName, identifier, ".xml");
    WriterRun* kept = WriterRun::current();
    WriterRun own;  // stands for the run when the caller keeps none
    WriterRun& run = kept ? *kept : own;
    std::error_code ec;
    if (std::filesystem::exists(rt::Path::toHost(yearDir + longName), ec) && !replaceAllowed(run, longName)) return false;
    if (family::templateHasPlaceholderNamespace("xml\\" + row->templateName + ".txt")) tellPlaceholder(run, type, edition);
    bool rendered = false;
    if (rt::Status s = family::IE_EXPORT("xml\\" + row->templateName + ".txt", yearDir + longName, versionText(), &rendered);
        !s) {
        if (rendered)
            family::screen::storedMessage(
                family::screen::lines({"E-deklaracja: " + type + ", bl`a`d zapisu pliku:", longName}), 0, 0);
        else
            family::screen::storedMessage("Bl`a`d w utworzonym pliku XML dla wzorca: " + row->templateName, 0, 0);
        return false;
    }
    return true;
}

}  // namespace shell::decl
