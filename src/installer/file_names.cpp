// What a script may name a file by.

#include "installer/file_names.h"

#include <cerrno>

#include "installer/installer.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace installer {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The family's DOS and Windows clients, which reach the system through its
// drive, open the device of such a name (with any extension, in any letter
// case, with blanks before its dot) instead of a file.
bool isDeviceName(std::string_view part) {
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string up;
    for (char c : base) up += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL" || up == "CLOCK$") return true;
    return up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0) && up[3] >= '1' &&
           up[3] <= '9';
}

}  // namespace

const char* const kNoName = "nie ma nazwy";
const char* const kSourceFile = "plik z`ro`dl`owy";
const char* const kTargetFile = "plik docelowy";
const char* const kIndexFile = "plik indeksu";
const char* const kVersionFile = "plik wersji";

std::string namePartFault(std::string_view part) {
    if (part.empty()) return kNoName;
    for (unsigned char c : part) {
        if (c < 32) return "zawiera znak steruja`cy (o kodzie " + std::to_string(c) + ")";
        if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("zawiera znak \"") + static_cast<char>(c) + "\", kto`rego nie mox`e miec` nazwa pliku";
    }
    // Dots and blanks alone are no name on the family's disks, which drop
    // the dots and blanks that end a name ("..." and ".. " are "." there);
    // the host would take them for folders that are not there.
    if (part.find_first_not_of(". ") == std::string_view::npos)
        return "cze`s`c` \"" + std::string(part) + "\" to same kropki i spacje";
    if (isDeviceName(part))
        return "cze`s`c` \"" + std::string(part) +
               "\" to nazwa urza`dzenia DOS (klienci DOS i Windows otworzyliby urza`dzenie zamiast pliku)";
    // Those clients drop a dot or a blank that ends a name: they would
    // reach another file than the one installed.
    if (part.back() == '.' || part.back() == ' ')
        return "cze`s`c` \"" + std::string(part) + "\" kon`czy sie` " + (part.back() == '.' ? "kropka`" : "spacja`") +
               " (klienci DOS i Windows pomijaja` ja` w nazwie)";
    if (rt::cp852ToUtf8(part).size() > kLongestNamePart)
        return rt::systemReason(ENAMETOOLONG) + " (cze`s`c` nazwy ma ponad " + std::to_string(kLongestNamePart) +
               " bajto`w)";
    return {};
}

rt::Error unnamedFile(int line, const std::string& what) { return scriptError(line, what + " " + kNoName); }

std::string nameFault(std::string_view name, bool ownPath) {
    std::string_view rest = name;
    if (ownPath && rest.size() >= 2 && rest[1] == ':' && rt::isDriveLetter(rest[0])) rest.remove_prefix(2);
    // The one "\" a name may begin with; a path of its own begins with the
    // root so, written either way.
    if (!rest.empty() && (rest[0] == '\\' || (ownPath && rest[0] == '/'))) rest.remove_prefix(1);
    if (rest.empty()) return kNoName;
    if (!ownPath && isSeparator(rest[0])) return "nazwa pliku w katalogu nie mox`e zaczynac` sie` od \\\\ ani od /";
    for (size_t at = 0;;) {
        size_t end = at;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(at, end - at);
        if (part.empty()) return "ma pusta` cze`s`c` (dwa znaki \\ lub / obok siebie albo jeden na kon`cu)";
        if (part != "." && part != "..")
            if (std::string why = namePartFault(part); !why.empty()) return why;
        if (end == rest.size()) return {};
        at = end + 1;
    }
}

}  // namespace installer
