/*
 * Moves algorithm sets between the algorithm table and set files, and gives old sets new box keys.
 * On a read, a checked name becomes a path, the file is read whole into rows, the rows may be
 * converted, and only then is the table emptied and filled. The rows and the `pit` vector run in
 * parallel by index: the conversion fills `pit`, and both the table writer and the closing message
 * read it. Failures in files come back as a message in stored notation, except when filling the
 * table, which throws.
 */
#include "algorithms/sets/algorithm_sets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "algorithms/editor/catalogue.h"
#include "db/work_areas.h"
#include "document/atomic_writes.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace algorithms::sets {

namespace {

// The record count the file's header promises: a set file cut short holds
// fewer, and reading what is left would replace the whole algorithm table
// with a part of the set.  -1 when the header cannot be read.
long headerRecordCount(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    unsigned char b[8] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return -1;
    // Bytes 4 to 7 hold the count with the low byte first: 2C 01 00 00 gives 0x012C, 300 records.
    // The top byte is widened to unsigned before the shift, as a set high bit would overflow an
    // int.
    return static_cast<long>(b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<unsigned long>(b[7]) << 24));
}

int number(db::Table& t, const char* field) {
    rt::Value v = t.get(field);
    // A value that is not a number counts as 0, and a fraction is cut off.
    return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
}

// A table opened by file name in a work area of its own, closed on every
// way out; the area current before is current again afterwards.
class SideTable {
public:
    SideTable(const std::string& dosPath, const char* alias, db::OpenMode mode) {
        std::string msg;
        try {
            // A failed open can come as a status or as an exception; both end as `ok_` false with
            // the text in `message_`, so callers test only `ok()`.
            rt::Status st = db::areas().use(dosPath, alias, mode, -1);
            ok_ = st.isOk();
            msg = st.message();
        } catch (const rt::Error& e) {
            msg = e.what();
            ok_ = false;
        }
        if (ok_) area_ = db::areas().current();
        message_ = msg;
    }
    ~SideTable() {
        // `area_` stays 0 when the open failed, so nothing is closed then. This body runs before
        // `keep_` is destroyed, so the file is closed first and the caller's area selected after.
        if (area_) db::areas().close(area_);
    }
    SideTable(const SideTable&) = delete;
    SideTable& operator=(const SideTable&) = delete;
    bool ok() const { return ok_; }
    const std::string& message() const { return message_; }
    // Gives the area current at the moment of the call, so take the reference before selecting
    // another area.
    db::Table& table() { return db::areas().cur(); }

private:
    // Declared first so that it notes the caller's area before the constructor opens the file, and
    // gives it back last.
    db::AreaGuard keep_;
    bool ok_ = false;
    int area_ = 0;
    std::string message_;
};

bool hasFields(db::Table& t, std::initializer_list<const char*> names) {
    return std::all_of(names.begin(), names.end(), [&](const char* n) { return t.fieldIndex(n) >= 0; });
}

// ---- deriving the conversion table from the catalogues ---------------------------

using editor::BoxKey;
using editor::Catalogue;

std::string joinedLines(const Catalogue& c, const std::vector<int>& lines) {
    std::string s;
    for (int n : lines) s += c.line(n) + " ";
    return s;
}

// The words that describe a box, whatever menu row they stand in.
std::string description(const Catalogue& c, const BoxKey& k) {
    // Goes from the narrowest description to the widest: the sub-position, then the box in its
    // form's menu, then the form's own entry. A code that is not found falls through to the next
    // step, and a key found nowhere gives an empty text.
    if (k.subCode)
        for (const auto& s : editor::e4SubPositions())
            if (s.code == *k.subCode) return joinedLines(c, s.lines);
    if (k.boxCode)
        if (const editor::BoxMenuDef* m = c.boxMenuOf(k.formCode))
            for (const auto& b : m->boxes)
                if (b.code == *k.boxCode) return joinedLines(c, b.lines);
    for (const auto& e : c.entries)
        if (e.formCode == k.formCode) return joinedLines(c, e.lines);
    return std::string();
}

// Compared by letters and digits only, in one case: the sets' wording
// differs in spacing and punctuation where the box is the same.
std::string comparable(const std::string& text) {
    std::string out;
    // Bytes from 128 up are kept because the national letters of code page 852 lie there. "Poz.
    // 12" and "poz 12" both become "poz12".
    for (unsigned char ch : rt::lower852(text))
        if (std::isalnum(ch) || ch >= 128) out += static_cast<char>(ch);
    return out;
}

const char* formSymbol(int formCode) {
    switch (formCode) {
        case 40: return "PIT4R";
        case 50: return "PIT11";
        case 60: return "PIT8AR";
        // Forms without a symbol have no place in the conversion table; deriveConversionRows
        // passes over their boxes.
        default: return nullptr;
    }
}

}  // namespace

std::string normalisedName(std::string_view name) {
    std::string n = rt::lower852(rt::trim(name));
    // Pads only: "abc" gets five blanks, while a name longer than the width is left uncut.
    if (n.size() < kNameWidth) n.resize(kNameWidth, ' ');
    return n;
}

rt::Result<std::string> setFileName(std::string_view nazwa) {
    std::string n = rt::lower852(rt::trim(nazwa));
    // Tested after lowering, so capitals are accepted: "Set_1" gives "set_1.alg", while "a.b" and
    // "a b" are refused.
    bool plain = !n.empty() && std::all_of(n.begin(), n.end(), [](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) return rt::Result<std::string>::fail("Niedozwolona nazwa zbioru: \"" + n + "\" !");
    return n + ".alg";
}

std::string specPath(std::string_view fileName) {
    rt::Value* spec = rt::vars().find("_path_spec");
    if (!spec || !spec->isText() || spec->asText().empty()) return std::string();
    // The two parts are joined with nothing between them, so the variable's value has to end with
    // its own separator.
    return spec->asText() + std::string(fileName);
}

rt::Status copyTableToSet(const std::string& setFile) {
    const family::TableDef* def = family::findTable("ALGORYTM");
    std::string from = def ? family::tablePath(*def) : std::string();
    std::string to = specPath(setFile);
    if (from.empty() || to.empty()) return rt::Status::fail("Nieznany katalog danych firmy.");
    std::string error;
    try {
        // Converting either path may throw while the copy itself reports by status; both texts are
        // gathered in `error` so that the user gets one form of message.
        rt::Status copied = document::copyFileAtomically(rt::Path::toHost(from), rt::Path::toHost(to));
        if (copied) return copied;
        error = copied.message();
    } catch (const rt::Error& e) {
        error = e.what();
    }
    return rt::Status::fail("Nie mox`na zapisac` zbioru " + setFile + ": " + error);
}

rt::Result<std::vector<SetRow>> readSetFile(const std::string& dosPath) {
    using R = rt::Result<std::vector<SetRow>>;
    std::string shown = rt::Path::baseName(dosPath);
    std::error_code ec;
    std::string host;
    try {
        // A path that cannot be converted leaves `host` empty and is then reported as a missing
        // file.
        host = rt::Path::toHost(dosPath);
    } catch (const rt::Error&) {}
    if (host.empty() || !std::filesystem::is_regular_file(host, ec))
        return R::fail("Brak pliku " + shown + " w katalogu danych !");
    SideTable f(dosPath, "odcz_alg", db::OpenMode::ReadOnly);
    if (!f.ok()) return R::fail("Plik " + shown + " jest uszkodzony lub niedoste`pny.");
    std::vector<SetRow> rows;
    try {
        db::Table& t = f.table();
        if (!hasFields(t, {"POZYCJA", "ZNAK", "KOD", "S_LUB_L", "MIES_POCZ", "ROK_POCZ", "MIES_KONC", "ROK_KONC"}))
            return R::fail("Plik " + shown + " nie jest zbiorem algorytmo`w.");
        // A header that promises 300 records over a table that holds 280 means the file was cut
        // short, and it is refused before any row is taken.
        if (headerRecordCount(host) > static_cast<long>(t.recCount()))
            return R::fail("Plik " + shown + " jest uszkodzony.");
        for (t.goTop(); !t.eof(); t.skip(1)) {
            if (t.deleted()) continue;
            rows.push_back({t.textOr("POZYCJA"), t.textOr("ZNAK"), t.textOr("KOD"), t.textOr("S_LUB_L"),
                            number(t, "MIES_POCZ"), number(t, "ROK_POCZ"), number(t, "MIES_KONC"),
                            number(t, "ROK_KONC")});
        }
    } catch (const rt::Error&) {
        // An error halfway drops the rows gathered so far, so the caller gets the whole set or
        // none of it.
        return R::fail("Plik " + shown + " jest uszkodzony.");
    }
    return rows;
}

void fillAlgorithmTable(db::Table& t, const std::vector<SetRow>& rows, const std::vector<std::string>& pit) {
    // The old rows go here, before the first new one is written, so `rows` must be complete before
    // the call.
    t.zap();
    for (size_t i = 0; i < rows.size(); ++i) {
        const SetRow& r = rows[i];
        if (!t.appendBlank()) throw rt::Error("ALGORYTM: a row cannot be appended");
        t.put("POZYCJA", rt::Value(r.pozycja));
        t.put("ZNAK", rt::Value(r.znak));
        t.put("KOD", rt::Value(r.kod));
        t.put("S_LUB_L", rt::Value(r.sLubL));
        t.put("MIES_POCZ", rt::Value(r.miesPocz));
        t.put("ROK_POCZ", rt::Value(r.rokPocz));
        t.put("MIES_KONC", rt::Value(r.miesKonc));
        t.put("ROK_KONC", rt::Value(r.rokKonc));
        // `pit` may be shorter than `rows`, or empty as by default; the rows beyond its end get an
        // empty text.
        t.put("PIT", rt::Value(i < pit.size() ? pit[i] : std::string()));
    }
    t.commit();
}

std::vector<ConversionRow> deriveConversionRows() {
    std::vector<ConversionRow> out;
    // Pairs of form symbol and trimmed old key already given a row. The loops run from the
    // preferred sets to the others, so the first insertion wins and later matches are dropped.
    std::set<std::pair<std::string, std::string>> taken;
    for (const char* oldSet : {"AKT_ALG_19", "POP_ALG_18"}) {
        const Catalogue* o = editor::findCatalogue(oldSet);
        if (!o) continue;
        for (const char* newSet : {"AKT_ALG_20", "AKT_ALG_21"}) {
            const Catalogue* n = editor::findCatalogue(newSet);
            if (!n) continue;
            std::vector<BoxKey> newKeys = editor::boxKeys(*n);
            // Parallel to `newKeys`, and worked out once here rather than for each old box.
            std::vector<std::string> newWords;
            for (const BoxKey& k : newKeys) newWords.push_back(comparable(description(*n, k)));
            for (const BoxKey& k : editor::boxKeys(*o)) {
                std::string words = comparable(description(*o, k));
                // Without this, a box with no description would match any new box that has none
                // either.
                if (words.empty()) continue;
                for (size_t i = 0; i < newKeys.size(); ++i) {
                    const BoxKey& nk = newKeys[i];
                    const char* symbol = formSymbol(nk.formCode);
                    if (!symbol || nk.kind != k.kind || newWords[i] != words) continue;
                    if (taken.insert({symbol, rt::trim(k.key)}).second) out.push_back({symbol, k.key, nk.key});
                    // Stops at the first new box with the same words and kind, even if its pair
                    // was already taken, so an old box gives at most one row for each pair of
                    // catalogues.
                    break;
                }
            }
        }
    }
    return out;
}

rt::Result<std::vector<ConversionRow>> readConversionTable(const std::string& dosPath) {
    using R = rt::Result<std::vector<ConversionRow>>;
    SideTable f(dosPath, "alg_konw", db::OpenMode::ReadOnly);
    if (!f.ok()) return R::fail("Plik alg_konw.dbf jest uszkodzony lub niedoste`pny.");
    std::vector<ConversionRow> rows;
    try {
        db::Table& t = f.table();
        if (!hasFields(t, {"PIT", "POZ_OLD", "POZYCJA"})) return R::fail("Plik alg_konw.dbf ma inna` budowe`.");
        for (t.goTop(); !t.eof(); t.skip(1)) {
            if (t.deleted()) continue;
            rows.push_back({t.textOr("PIT"), t.textOr("POZ_OLD"), t.textOr("POZYCJA")});
        }
    } catch (const rt::Error&) {
        return R::fail("Plik alg_konw.dbf jest uszkodzony.");
    }
    return rows;
}

size_t convertRows(std::vector<SetRow>& rows, std::vector<std::string>& pit, const std::vector<ConversionRow>& table,
                   std::string_view symbol) {
    // Whatever `pit` held is discarded, so that it has exactly one entry for each row, empty until
    // that row is converted.
    pit.assign(rows.size(), std::string());
    const std::string sym = rt::trim(symbol);
    size_t converted = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string old = rt::trim(rows[i].pozycja);
        for (const ConversionRow& c : table) {
            // Both sides are trimmed because text from table fields may carry padding, which would
            // make equal keys differ.
            if (rt::trim(c.pozOld) != old || rt::trim(c.pit) != sym) continue;
            rows[i].pozycja = c.pozycja;
            pit[i] = sym;
            ++converted;
            // The first matching row decides, so a key listed twice for one symbol is still
            // counted once.
            break;
        }
    }
    return converted;
}

// The header's `extern` declaration gives this constant external linkage; without it, a const
// would be visible in this source alone.
const char* const kConversionOldSetsLine = "Odczytane algorytmy dotycza` deklaracji sprzed stycznia 2020 ";

std::vector<std::string> conversionMessage(const std::vector<SetRow>& rows, const std::vector<std::string>& pit,
                                           size_t converted, std::string_view formShown) {
    // `converted` must be the count convertRows returned for these same rows and `pit`. At zero
    // the message says why: no form was chosen, or the table lacks the keys for it.
    if (converted == 0) {
        const std::string why = formShown.empty()
                                    ? "nie wybrano formularza"
                                    : "tabela alg_konw.dbf nie ma ich kluczy dla " + std::string(formShown);
        return {"Konwersja przerwana !", "X`aden wiersz nie zostal` przekonwertowany (" + why + ").",
                kConversionOldSetsLine};
    }
    std::vector<std::string> out{
        "Konwersja skon`czona (" + std::string(formShown.empty() ? "bez formularza" : formShown) +
        "): nowe klucze ma wierszy: " + std::to_string(converted) + " z " + std::to_string(rows.size()) + "."};
    // With 7 of 10 rows converted, the first line says 7 z 10 and the three rows left are listed
    // here; with all converted the list is left out.
    if (converted < rows.size()) {
        out.push_back("Stary klucz, kto`ry nie zasila x`adnej rubryki nowych formularzy, maja`:");
        for (size_t i = 0; i < rows.size(); ++i) {
            // A row beyond the end of `pit` counts as not converted and is listed.
            if (i < pit.size() && !rt::trim(pit[i]).empty()) continue;
            const SetRow& r = rows[i];
            std::string line = "  klucz " + rt::trim(r.pozycja) + ": " + rt::trim(r.znak) + " " + rt::trim(r.sLubL);
            // An empty last field would leave a blank at the end of the line.
            out.push_back(rt::trimRight(line));
        }
        out.push_back("Popraw je albo usun` przed zapisem.");
    }
    out.push_back("Sprawdz` i dostosuj algorytmy do aktualnego formularza,");
    out.push_back("a naste`pnie zapisz plik pod nowa` nazwa`.");
    return out;
}

}  // namespace algorithms::sets
