#include "family/table_sets.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "db/work_areas.h"
#include "family/context.h"
#include "rt/error.h"
#include "rt/path.h"

namespace fs = std::filesystem;

namespace family {

namespace {

struct OpenSet {
    std::vector<int> areas;  // areas this set opened, in list order
};

std::map<std::string, OpenSet>& sets() {
    static std::map<std::string, OpenSet> s;
    return s;
}

std::function<void(const std::vector<std::string>&)> g_hook;

bool hostExists(const std::string& dos) {
    try {
        std::error_code ec;
        return fs::exists(rt::Path::toHost(dos), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

std::string upperAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Builds the missing index files of a table, holding it exclusively.
bool buildMissingIndexes(const TableDef& def, std::string& message) {
    std::vector<const OrderDef*> missing;
    for (const auto& o : def.orders)
        if (!hostExists(indexPath(def, o))) missing.push_back(&o);
    if (missing.empty()) return true;
    db::AreaGuard guard;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(tablePath(def), "__reindex", db::OpenMode::Exclusive, -1); !st) {
        message = st.message();
        return false;
    }
    int area = wa.current();
    try {
        for (const OrderDef* o : missing) wa.cur().createIndex(indexPath(def, *o), o->key);
    } catch (const rt::Error& e) {
        message = e.what();
        wa.close(area);
        return false;
    }
    wa.close(area);
    return true;
}

bool openOne(const TableDef& def, char mode, int& area, std::string& message, bool rebuildTried = false) {
    db::OpenMode m = db::OpenMode::Shared;
    if (mode == 'E') m = db::OpenMode::Exclusive;
    else if (mode == 'e' || mode == 's') m = db::OpenMode::ReadOnly;
    if (locationDir(def.location).empty()) {
        // Before INI_FIRM there is no data directory to open anything from.
        message = "Nie wczytano konfiguracji firmy (INI_FIRM)";
        return false;
    }
    if (!hostExists(tablePath(def))) {
        message = "Brak bazy " + def.logical + " (" + tablePath(def) + ")";
        return false;
    }
    if (!buildMissingIndexes(def, message)) return false;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(tablePath(def), def.alias, m, -1); !st) {
        message = st.message();
        if (message.empty()) message = "Baza " + def.logical + " jest zaje`ta przez innego ux`ytkownika";
        return false;
    }
    area = wa.current();
    db::Table& t = wa.cur();
    try {
        for (const auto& o : def.orders) {
            std::string msg;
            bool added = false;
            try {
                rt::Status st = t.addIndex(indexPath(def, o));
                added = st.isOk();
                msg = st.message();
            } catch (const rt::Error& e) {
                msg = e.what();
            }
            if (!added) {
                message = msg.empty() ? "Brak indeksu " + o.file + " bazy " + def.logical : msg;
                wa.close(area);
                // An index file that is there but cannot be used (damaged, or
                // a key that is not allowed) is rebuilt from the definition,
                // once, with word to the user.
                if (rebuildTried || !hostExists(indexPath(def, o))) return false;
                reportMessage({"Indeks " + o.file + " bazy " + def.logical + " jest uszkodzony i zostanie odbudowany",
                               message});
                if (rt::Status rebuilt = reindex(def.logical); !rebuilt) {
                    message = rebuilt.message();
                    return false;
                }
                return openOne(def, mode, area, message, true);
            }
        }
        if (t.orderCount() > 0) t.setOrder(1);
        t.goTop();
    } catch (const rt::Error& e) {
        message = e.what();
        wa.close(area);
        return false;
    }
    return true;
}

}  // namespace

std::string locationDir(Location loc) {
    const WorkingContext& c = currentContext();
    switch (loc) {
        case Location::System: return c.systemDir;
        case Location::Enterprise: return c.enterpriseDir;
        case Location::Spec: return c.specDir;
    }
    return "";
}

std::string tablePath(const TableDef& def) { return rt::Path::join(locationDir(def.location), def.file); }

std::string indexPath(const TableDef& def, const OrderDef& order) {
    return rt::Path::join(locationDir(def.location), order.file);
}

std::vector<std::string> splitTableList(std::string_view list) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t bar = list.find('|', pos);
        std::string_view piece = list.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (!piece.empty()) out.push_back(upperAscii(std::string(piece)));
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    return out;
}

rt::Status openSet(std::string_view list, std::string_view modes) {
    std::vector<std::string> names = splitTableList(list);
    if (names.empty()) {
        const std::string why = "Brak nazwy bazy do otwarcia";
        reportMessage({why});
        return rt::Status::fail(why);
    }
    auto& wa = db::areas();
    int before = wa.current();
    OpenSet set;
    int firstArea = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const TableDef* def = findTable(names[i]);
        std::string message;
        if (!def) {
            message = "Nieznana baza " + names[i];
        } else if (int a = wa.areaOf(def->alias); a != 0) {
            if (i == 0) firstArea = a;
            continue;
        } else {
            char mode = i < modes.size() ? modes[i] : 'S';
            int area = 0;
            if (openOne(*def, mode, area, message)) {
                set.areas.push_back(area);
                if (i == 0) firstArea = area;
                continue;
            }
        }
        for (int a : set.areas) wa.close(a);
        wa.select(before);
        reportOpenFailure(names[i], message);
        return rt::Status::fail(message);
    }
    std::string key = names.front();
    auto it = sets().find(key);
    if (it != sets().end()) {
        // The same first name opened again: both lists stay closable.
        it->second.areas.insert(it->second.areas.end(), set.areas.begin(), set.areas.end());
    } else {
        sets()[key] = std::move(set);
    }
    if (firstArea) wa.select(firstArea);
    return {};
}

void closeSet(std::string_view firstName) {
    std::vector<std::string> names = splitTableList(firstName);
    if (names.empty()) return;
    auto& wa = db::areas();
    auto it = sets().find(names.front());
    if (it != sets().end()) {
        for (int a : it->second.areas) wa.close(a);
        sets().erase(it);
        return;
    }
    if (const TableDef* def = findTable(names.front()))
        if (int a = wa.areaOf(def->alias)) wa.close(a);
}

TableSet::TableSet(std::string_view list, std::string_view modes) {
    std::vector<std::string> names = splitTableList(list);
    if (!names.empty()) firstName_ = names.front();
    open_ = openSet(list, modes).isOk();
}

void TableSet::close() {
    if (open_) closeSet(firstName_);
    open_ = false;
}

void closeAllSets() {
    auto& wa = db::areas();
    for (auto& [name, set] : sets())
        for (int a : set.areas) wa.close(a);
    sets().clear();
}

bool baseExist(std::string_view logical) {
    const TableDef* def = findTable(logical);
    return def && !locationDir(def->location).empty() && hostExists(tablePath(*def));
}

bool appendBlank() {
    db::Table* t = db::areas().curOrNull();
    return t && t->appendBlank();
}

bool recLock() {
    db::Table* t = db::areas().curOrNull();
    return t && !t->eof() && t->rlock();
}

rt::Status reindex(std::string_view logical) {
    const TableDef* def = findTable(logical);
    if (!def || db::areas().areaOf(def->alias) != 0 || locationDir(def->location).empty())
        return rt::Status::fail("Nie mox`na odbudowac` indekso`w bazy " + std::string(logical));
    db::AreaGuard guard;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(tablePath(*def), def->alias, db::OpenMode::Exclusive, -1); !st) return st;
    int area = wa.current();
    rt::Status status;
    try {
        for (const auto& o : def->orders) wa.cur().createIndex(indexPath(*def, o), o.key);
    } catch (const rt::Error& e) {
        status = rt::Status::fail(e.what());
    }
    wa.close(area);
    return status;
}

void createTable(const TableDef& def, const std::string& dosDir) {
    std::string path = rt::Path::join(dosDir, def.file);
    db::Table::create(path, def.fields);
    db::AreaGuard guard;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(path, "__create", db::OpenMode::Exclusive, -1); !st)
        throw rt::Error("cannot open the new table " + path + ": " + st.message());
    int area = wa.current();
    try {
        for (const auto& o : def.orders) wa.cur().createIndex(rt::Path::join(dosDir, o.file), o.key);
    } catch (...) {
        wa.close(area);
        throw;
    }
    wa.close(area);
}

void setMessageHook(std::function<void(const std::vector<std::string>&)> hook) { g_hook = std::move(hook); }

void reportMessage(const std::vector<std::string>& lines) {
    if (g_hook) g_hook(lines);
}

void reportOpenFailure(const std::string& what, const std::string& why) {
    reportMessage({"Nie mox`na otworzyc` bazy " + what, why});
}

}  // namespace family
