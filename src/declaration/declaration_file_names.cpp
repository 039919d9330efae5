/*
 * Makes the names under which declarations are filed and the year directories that hold them. The
 * form decides whether a name is built from the enterprise or from the person, and its short or
 * long shape is chosen by the caller. Names are composed in the stored backquote notation; only
 * longFileName converts and cleans them for use on disk. The directory helpers turn path errors
 * into false, which makeYearDirectory reports in one message.
 */
#include "declaration/declaration_file_names.h"

#include <filesystem>
#include <system_error>

#include "db/table.h"
#include "db/work_areas.h"
#include "declaration/service_helpers.h"
#include "family/identifiers.h"
#include "family/screen/family_dialogs.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace fs = std::filesystem;

namespace declaration {

namespace {

// The enterprise code as the employer's short names carry it: the number
// right-aligned in four places, blanks written as "_" (enterprise 1 gives
// "___1").
std::string companyPart() {
    // A variable that is missing or of another type leaves the code at 0, which comes out as
    // "___0".
    rt::Value* p = rt::vars().find("p_przds");
    double code = 0;
    if (p && p->isNumber()) code = p->asNum();
    else if (p && p->isText()) code = val(p->asText());
    std::string s = strN(code, 4);
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

std::string companyShortName() {
    // Reads the record the table stands on and does not search for one. With no table open, no
    // record or no such field the result is empty, and the enterprise's long name is then the form
    // type alone.
    db::Table* t = db::areas().find("przeds");
    if (!t || t->eof() || t->fieldIndex("skrot") < 0) return {};
    rt::Value v = t->get("skrot");
    return v.isText() ? rt::trim(v.asText()) : std::string();
}

std::string left(std::string_view s, size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }

}  // namespace

std::string fileName(const DeclarationForm& form, bool shortName, std::string_view surname, std::string_view firstName,
                     std::string_view identifier) {
    if (form.namedAfter == NamedAfter::Enterprise) {
        // The company part lives only during the call, as a private that
        // the name routines of the family may read.
        rt::PrivateFrame frame;
        // The reference is good only while `frame` lives; the returned text is built from it
        // before the frame is left.
        rt::Value& ident = rt::vars().declarePrivate("IdentPrzed", companyPart());
        if (shortName) return ident.asText() + form.shortSuffix;
        return companyShortName() + form.type;
    }
    // "Kowalski" and "Jan" give "KowJa" and the form's suffix; a shorter name is taken whole,
    // without padding.
    if (shortName) return left(rt::trim(surname), 3) + left(rt::trim(firstName), 2) + form.shortSuffix;
    const std::string_view s = rt::trimView(surname), f = rt::trimView(firstName), type = form.type;
    std::string name;
    // The 3 is for the underscores of surname_firstname_identifier_type.
    name.reserve(s.size() + f.size() + identifier.size() + type.size() + 3);
    name.append(s).append(1, '_').append(f).append(1, '_').append(identifier).append(1, '_').append(type);
    return name;
}

std::string fileNameOfType(std::string_view formType, bool shortName, std::string_view surname,
                           std::string_view firstName, std::string_view identifier) {
    const DeclarationForm* form = registeredForm(formType);
    return form ? fileName(*form, shortName, surname, firstName, identifier) : std::string("????");
}

std::string nameIdentifier(std::string_view id, std::string_view nip) {
    // A filled id wins and is returned untrimmed. Otherwise the digits of the nip serve, and when
    // it has none the blank id comes back as it was.
    if (!rt::isBlank(id)) return std::string(id);
    std::string digits = family::digitsOf(nip);
    return digits.empty() ? std::string(id) : digits;
}

std::string longFileName(const DeclarationForm& form, std::string_view surname, std::string_view firstName,
                         std::string_view identifier, std::string_view extension) {
    std::string name = fileName(form, false, surname, firstName, identifier);
    std::string shown;
    shown.reserve(name.size() + extension.size());
    // The extension is added after the conversion, so it is taken literally, but the cleaning
    // covers it as well.
    rt::appendFromBackquote(shown, name);
    shown.append(extension);
    return family::cleanFileName(shown);
}

bool isDir(std::string_view dosPath) {
    try {
        return rt::directoryExists(rt::Path::toHost(dosPath));
    } catch (const rt::Error&) {
        return false;
    }
}

bool makeDir(std::string_view dosPath) {
    try {
        std::error_code ec;
        const std::string host = rt::Path::toHost(dosPath);
        // Makes only the last level, so the parent must exist. The result is also false when the
        // directory was there before, so only directories made by this call are noted.
        bool made = fs::create_directory(host, ec);
        if (made) rt::noteCreated(host);
        return made;
    } catch (const rt::Error&) {
        return false;
    }
}

namespace {

// The result of makeDir is ignored and the directory looked for again, so one that something else
// made in the meantime counts as success.
bool ensureDir(const std::string& dir) { return isDir(dir) || (makeDir(dir), isDir(dir)); }

void addSlash(std::string& dir) {
    if (dir.empty() || dir.back() != '\\') dir += '\\';
}

}  // namespace

bool makeYearDirectory(double year, std::string& dir, std::string_view subdir) {
    std::string root = rt::trim(rt::varText("pl_edkat"));
    std::string yearText = strN(year, 4);
    dir = root;
    addSlash(dir);
    dir += yearText;
    // ensureDir stands last, so nothing is created on disk for an empty root, a negative year or
    // one whose text holds '*', the mark of a number too wide for four places.
    bool ok = !root.empty() && year >= 0 && yearText.find('*') == std::string::npos && ensureDir(dir);
    if (!rt::trim(subdir).empty()) {
        addSlash(dir);
        dir += std::string(subdir);
        // The subdirectory is not tried once the year directory has failed, yet `dir` is completed
        // either way, so the message and the caller get the full path.
        ok = ok && ensureDir(dir);
    }
    addSlash(dir);
    if (!ok) {
        std::string shown = rt::trim(dir);
        // A path of 60 characters is shown as "..." and its last 42, which makes 45.
        if (dir.size() > 45) shown = "..." + shown.substr(shown.size() > 42 ? shown.size() - 42 : 0);
        family::screen::storedMessage("Bl`a`d tworzenia katalogu: " + shown, 0, 0);
    }
    return ok;
}

}  // namespace declaration
