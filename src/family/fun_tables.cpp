/*
 * Keeps the tax brackets in two places, the records of FUN_TABL and a map in memory under trimmed,
 * upper-case names. A reading builds a new map aside and puts it in place only when it is complete
 * and not empty, so a failed one leaves the earlier tables standing. Saving a table rewrites its
 * records and then refreshes the map if one is loaded. A tax is computed from the map, which is
 * loaded for that one call when nothing was prepared beforehand.
 */
#include "family/fun_tables.h"

#include <map>

#include "db/work_areas.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace family {

namespace {

// preparedTable hands out pointers into this map, so a new preparation or a release ends them.
std::map<std::string, TaxTable> g_tables;
bool g_prepared = false;

// Stored and sought names both pass through here, so " skala " and "SKALA" meet at one entry.
std::string key(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::string k(s);
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

}  // namespace

void appendFunTables(const std::vector<TaxTable>& tables) {
    db::Table& t = db::areas().cur();
    auto putMoney = [&](const char* f, rt::Money m) {
        t.putNumberText(static_cast<size_t>(t.fieldIndexOrThrow(f)), m.toString());
    };
    for (const auto& tab : tables) {
        int lp = 0;
        for (const auto& r : tab.rows) {
            if (!t.appendBlank()) throw rt::Error(rt::fromBackquote("FUN_TABL: brak miejsca na nowy rekord"));
            t.put("NAZWA", rt::Value(tab.name));
            t.put("OPIS", rt::Value(tab.description));
            // LP starts again at 1 for each table; the reader restores the order of the brackets
            // from it.
            t.put("LP", rt::Value(++lp));
            putMoney("OD", r.from);
            // The rate is held in hundredths and borrows the money format: 1200 is stored as
            // 12.00, and the reader gets 1200 back through grosze().
            putMoney("STAWKA", rt::Money::fromGrosze(r.rateBp));
            putMoney("PODATEK", r.taxAtFrom);
            putMoney("ULGA", r.reliefAtFrom);
            putMoney("ULGA_DO", r.reliefAtNext);
        }
    }
    t.commit();
}

bool storeFunTable(const TaxTable& table) {
    std::string name = key(table.name);
    // Checked before anything is opened: the old rows are deleted first, so a table without rows
    // would only erase the stored one.
    if (name.empty() || table.rows.empty()) return false;
    const TableDef* def = findTable("FUN_TABL");
    if (locationDir(def->location).empty()) return false;
    auto& wa = db::areas();
    db::AreaGuard guard;
    // Pack rewrites the whole file, which needs the table held exclusively.
    if (rt::Status st = openFamilyTable(*def, db::OpenMode::Exclusive, "__fun_tabl"); !st) {
        reportOpenFailure(def->logical, st.message());
        return false;
    }
    int area = wa.current();
    bool ok = true;
    try {
        db::Table& t = wa.cur();
        // Names are compared through key(), so rows stored with other letter case or blanks are
        // replaced too.
        for (t.goTop(); !t.eof(); t.skip(1)) {
            rt::Value n = t.get("NAZWA");
            if (n.isText() && key(n.asText()) == name) t.deleteRecord();
        }
        t.pack();
        TaxTable copy = table;
        copy.name = name;
        appendFunTables({copy});
    } catch (const rt::Error&) {
        ok = false;
    }
    wa.close(area);
    // Without a loaded map there is nothing to refresh; the next preparation reads the new rows
    // anyway.
    if (ok && g_prepared) prepareFunctionTables();
    return ok;
}

namespace {

// Reads FUN_TABL into the prepared tables.  false when it cannot be opened
// or read, with the lines that say why in `failure` and whether the file
// is there in `present`.
bool readFunctionTables(std::vector<std::string>& failure, bool& present) {
    const TableDef* def = findTable("FUN_TABL");
    present = false;
    // `failure` stays empty here, so the callers return false without a message.
    if (locationDir(def->location).empty()) return false;
    // Asked before the opening, because the callers treat a missing file and a damaged one
    // differently.
    present = baseExist(def->logical);
    auto& wa = db::areas();
    db::AreaGuard guard;
    if (rt::Status st = wa.use(tablePath(*def), "__fun_tabl", db::OpenMode::ReadOnly, -1); !st) {
        failure = openFailureLines(def->logical, st.message());
        return false;
    }
    int area = wa.current();
    std::map<std::string, TaxTable> tables;
    try {
        db::Table& t = wa.cur();
        // The fields by position, found once for the rows.
        auto field = [&t](const char* name) { return static_cast<size_t>(t.fieldIndexOrThrow(name)); };
        const size_t nazwa = field("NAZWA"), opis = field("OPIS"), od = field("OD"), stawka = field("STAWKA"),
                     podatek = field("PODATEK"), ulga = field("ULGA"), ulgaDo = field("ULGA_DO"), lpField = field("LP");
        // Record order is the order of writing; rows are sorted by LP below.
        std::map<std::string, std::map<int, ScaleRow>> rows;
        for (t.goTop(); !t.eof(); t.skip(1)) {
            rt::Value n = t.get(nazwa);
            std::string name = key(n.isText() ? n.asText() : "");
            if (name.empty()) continue;
            TaxTable& tab = tables[name];
            tab.name = name;
            rt::Value o = t.get(opis);
            // The first description that is not empty serves the whole table.
            if (tab.description.empty() && o.isText()) tab.description = o.asText();
            ScaleRow r;
            r.from = t.money(od);
            r.rateBp = static_cast<int>(t.money(stawka).grosze());
            r.taxAtFrom = t.money(podatek);
            r.reliefAtFrom = t.money(ulga);
            r.reliefAtNext = t.money(ulgaDo);
            rt::Value lp = t.get(lpField);
            // A row whose LP is no number goes under 0; of two rows with the same LP the later
            // record stays.
            rows[name][lp.isNumber() ? static_cast<int>(lp.asNum()) : 0] = r;
        }
        // The inner map runs by rising LP, so records written as 2, 1, 3 come out as brackets 1,
        // 2, 3.
        for (auto& [name, byLp] : rows)
            for (auto& [lp, r] : byLp) tables[name].rows.push_back(r);
    } catch (const rt::Error& e) {
        wa.close(area);
        failure = {"Nie mox`na odczytac` bazy " + def->logical, db::withRestoreAdvice(e)};
        return false;
    }
    wa.close(area);
    // A file without a named row counts as not prepared, again with no lines in `failure`.
    if (tables.empty()) return false;
    g_tables = std::move(tables);
    g_prepared = true;
    return true;
}

}  // namespace

// The run's reading, with the lines it keeps for the run's window told
// through the hook instead (a missing FUN_TABL's it tells itself).
bool prepareFunctionTables() {
    bool prepared = false;
    const std::vector<std::string> damage = prepareFunctionTablesForRun(prepared);
    // Lines come back only for a file that is present; a missing one has been told already, so
    // nothing is said twice.
    if (!damage.empty()) reportMessage(damage);
    return prepared;
}

std::vector<std::string> prepareFunctionTablesForRun(bool& prepared) {
    std::vector<std::string> failure;
    bool present = false;
    prepared = readFunctionTables(failure, present);
    if (prepared || failure.empty()) return {};
    if (present) return failure;
    reportMessage(failure);
    return {};
}

void releaseFunctionTables() {
    g_tables.clear();
    g_prepared = false;
}

const TaxTable* preparedTable(std::string_view name) {
    auto it = g_tables.find(key(name));
    return it == g_tables.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, std::string>> preparedTableNames() {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& [name, t] : g_tables) v.emplace_back(name, t.description);
    return v;
}

std::optional<rt::Money> taxByFunctionTable(std::string_view table, rt::Money amount) {
    bool temporary = false;
    if (!g_prepared) {
        if (!prepareFunctionTables()) return std::nullopt;
        temporary = true;
    }
    std::optional<rt::Money> r;
    // The tax is taken as a value before the release below, since `t` points into the map being
    // cleared.
    if (const TaxTable* t = preparedTable(table)) r = taxOn(*t, amount);
    if (temporary) releaseFunctionTables();
    return r;
}

}  // namespace family
