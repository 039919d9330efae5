#include "shell/declaration/declaration_writer.h"

#include <filesystem>
#include <string>
#include <system_error>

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

namespace fs = std::filesystem;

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

bool fileExists(const std::string& dosPath) {
    try {
        std::error_code ec;
        return fs::exists(rt::Path::toHost(dosPath), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

bool sameFile(const std::string& a, const std::string& b) {
    try {
        return rt::Path::toHost(a) == rt::Path::toHost(b);
    } catch (const rt::Error&) {
        return false;
    }
}

// Moves the declaration from its short name to its long one in the same
// directory, replacing an earlier declaration of that name in one step.
bool moveToLongName(const std::string& dir, const std::string& from, const std::string& to) {
    try {
        const std::string src = rt::Path::toHost(dir + from), dst = rt::Path::toHost(dir + to);
        std::error_code ec;
        fs::rename(src, dst, ec);
        if (ec) return false;
        rt::noteCreated(dst);
        return true;
    } catch (const rt::Error&) {
        return false;
    }
}

// A short name that no earlier declaration still occupies.  Normally the
// short file is gone as soon as it is moved to its long name; one left
// behind by a failed move holds somebody's only declaration, so the next employee with
// the same first letters writes under a numbered variant (KowJaP~1).
std::string freeShortName(const std::string& dir, const std::string& stem) {
    std::string name = stem + ".xml";
    for (int k = 1; k < 1000 && fileExists(dir + name); ++k) {
        std::string tag = "~" + std::to_string(k);
        size_t keep = stem.size() + tag.size() > 8 ? (8 > tag.size() ? 8 - tag.size() : 0) : stem.size();
        name = family::czyscText(stem.substr(0, std::min(keep, stem.size())) + tag + ".xml");
    }
    return name;
}

}  // namespace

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

    std::string shortStem = rt::fromBackquote(edfname(formType, true, surname, firstName, identifier));
    std::string shortName = family::czyscText(shortStem + ".xml");
    if (fileExists(yearDir + shortName)) shortName = freeShortName(yearDir, family::czyscText(shortStem));

    if (!family::IE_EXPORT("xml\\" + row->templateName + ".txt", yearDir + shortName, versionText())) {
        family::screen::storedMessage("Bl`a`d w utworzonym pliku XML dla wzorca: " + row->templateName, 0, 0);
        return false;
    }

    std::string longName =
        longFileName(formType, surname, firstName, identifier, ".xml");
    if (sameFile(yearDir + shortName, yearDir + longName)) return true;
    bool copied = moveToLongName(yearDir, shortName, longName);
    if (!copied) {
        // The declaration is not lost: say where it stayed.
        family::screen::storedMessage(family::screen::lines({"E-deklaracja: " + type + ", bl`a`d kopiowania do pliku: " + longName,
              "Deklaracja pozostal`a w pliku: " + yearDir + shortName}),
             0, 0);
    }
    return copied;
}

}  // namespace shell::decl
