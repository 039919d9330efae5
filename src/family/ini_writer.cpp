/*
 * Gathers the keys of one INI file in memory and writes them out together on request. An image is
 * started with createIniFile, filled by writeIni, saved by updateIniFile and dropped by
 * destroyIniFile, all on the one image behind current(). Starting another replaces the held one
 * unsaved, while saving keeps it, so further keys can be added and saved again.
 */
#include "family/ini_writer.h"

#include <optional>

#include "document/text_template.h"
#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/error.h"
#include "rt/ini.h"
#include "rt/numfmt.h"
#include "rt/path.h"
#include "rt/text.h"

namespace family {
namespace {

struct Image {
    std::string dosPath;
    rt::IniImage ini;
};

// Empty while no file is being made: writeIni then does nothing and updateIniFile returns a
// failure.
std::optional<Image>& current() {
    static std::optional<Image> image;
    return image;
}

std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }

}  // namespace

void createIniFile(std::string_view dosPath) { current() = Image{std::string(dosPath), {}}; }

std::string iniValueText(const rt::Value& v) {
    // The file is read by another program: a control byte of a table's
    // text would act on it (or end a key's line), so it is written as a
    // blank, by the rule of the text prints.
    if (v.isText()) return rt::cp852ToUtf8(document::printableText(rt::fromBackquote(v.asText())));
    if (v.isNumber()) return rt::trim(rt::strNumber(v.asNum()));
    if (v.isLogical()) return v.asBool() ? "T" : "F";
    // Year, month, day without separators: 5 March 2024 is written as 20240305.
    if (v.isDate()) return rt::dtos(v.asDate());
    // Any other kind of value gives an empty text, and writeIni still sets the key with it.
    return {};
}

void writeIni(std::string_view section, std::string_view key, const rt::Value& value) {
    if (current()) current()->ini.set(section, key, iniValueText(value));
}

rt::Status updateIniFile() {
    if (!current()) return rt::Status::fail("brak pliku INI do zapisania");
    std::string host;
    try {
        // A path that cannot be converted throws; the caller gets a failed status naming the DOS
        // path instead.
        host = rt::Path::toHost(current()->dosPath);
    } catch (const rt::Error& e) {
        return rt::Status::fail(current()->dosPath + ": " + e.what());
    }
    rt::Status st = rt::writeFileAtomically(host, current()->ini.text());
    // Noted only after a successful write.
    if (st) rt::noteCreated(host);
    return st;
}

void destroyIniFile() { current().reset(); }

void registerIniWriter(rt::Functions& f) {
    f.add("CREATEINIFILE", [](rt::Args& a) -> rt::Value {
        createIniFile(text(a[0]));
        return rt::Value(true);
    });
    f.add("WRITEINI", [](rt::Args& a) -> rt::Value {
        writeIni(text(a[0]), text(a[1]), a[2]);
        return rt::Value(true);
    });
    f.add("UPDATEINIFILE", [](rt::Args&) -> rt::Value { return rt::Value(static_cast<bool>(updateIniFile())); });
    f.add("DESTROYINIFILE", [](rt::Args&) -> rt::Value {
        destroyIniFile();
        return rt::Value(true);
    });
}

}  // namespace family
