#include "family/table_sets.h"

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "db/work_areas.h"
#include "family/context.h"
#include "rt/codepage.h"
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

// A key as written, for comparing: capitals, no blanks outside quotes.
std::string keyForm(std::string_view key) {
    std::string out;
    char quote = 0;
    for (char c : key) {
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            out += c;
        } else if (c != ' ' && c != '\t') {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// An order of the definition that its index file cannot give, and why.
struct BadOrder {
    const OrderDef* order;
    std::string why;  // a whole sentence naming the file
};

// Adds the index file of every order of the definition to the table; gives
// the orders whose file is missing, refused or holds another key than the
// definition's.  Why the engine rebuilt an index that did not answer for
// the table's records goes to `rebuilt`.
std::vector<BadOrder> addOrders(const TableDef& def, db::Table& t, std::vector<std::string>& rebuilt) {
    std::vector<BadOrder> bad;
    for (const auto& o : def.orders) {
        const std::string path = indexPath(def, o);
        // The file as the user knows it, and whether it is there: asked
        // only when the file cannot be used as it is.
        auto shownFile = [&path](bool* exists) {
            std::string shown = path;
            try {
                const std::string host = rt::Path::toHost(path);
                shown = rt::Path::toDos(host);
                std::error_code ec;
                if (exists) *exists = fs::exists(host, ec);
            } catch (const rt::Error&) {}
            return shown;
        };
        std::string rebuiltBecause;
        if (rt::Status st = t.addIndex(path, &rebuiltBecause); !st) {
            // A file that is not there is told as missing, whatever else
            // the refusal says.
            bool exists = false;
            const std::string shown = shownFile(&exists);
            bad.push_back({&o, exists ? st.message() : "Brak indeksu " + shown + " bazy " + def.logical});
            continue;
        }
        if (!rebuiltBecause.empty()) rebuilt.push_back(rebuiltBecause);
        // An index file may hold any key: one with another order's key would
        // put the table in the wrong order without a word.
        std::string held = t.orderKey(static_cast<int>(t.orderCount()));
        if (keyForm(held) != keyForm(o.key))
            bad.push_back({&o, "Indeks " + shownFile(nullptr) + " zawiera klucz " + held + " zamiast " + o.key});
    }
    return bad;
}

// While other users have the table open: the index files that are there,
// of the definition's keys, that the engine refused only because the open
// that met them was for reading only (one out of step with the table, one
// a crash left marked) rebuilt where they lie through an open for writing
// that shares the table, as the engine rebuilds them for every writer:
// under the table's append lock and each file's own, the others keeping
// their handles.  A file that is missing, damaged or of another key is not
// made while others may be writing the table through files of their own;
// those stay for a rebuild with the table alone.  Whether every order was
// mended (the caller opens the table again and looks).
bool rebuildInPlace(const TableDef& def, const std::vector<BadOrder>& bad) {
    auto& wa = db::areas();
    if (!wa.use(tablePath(def), "__reindex", db::OpenMode::Shared, -1)) return false;
    const int area = wa.current();
    bool all = true;
    for (const BadOrder& b : bad) {
        std::string rebuilt;
        if (!wa.cur().addIndex(indexPath(def, *b.order), &rebuilt) ||
            keyForm(wa.cur().orderKey(static_cast<int>(wa.cur().orderCount()))) != keyForm(b.order->key))
            all = false;
    }
    wa.close(area);
    return all;
}

// Builds the index files of the orders anew from the definition, holding
// the table exclusively, or while other users have it open where lies an
// index that only needs its tree rebuilt (rebuildInPlace); false with why
// when it cannot be done (another user has the table open, the files
// cannot be written).
bool rebuildOrders(const TableDef& def, const std::vector<BadOrder>& bad, std::string& why) {
    for (const BadOrder& b : bad) {
        // An empty directory where the file belongs holds nothing; one that
        // holds anything is left alone and the rebuild fails on it.
        try {
            std::error_code ec;
            std::string host = rt::Path::toHost(indexPath(def, *b.order));
            if (fs::is_directory(host, ec) && fs::is_empty(host, ec)) fs::remove(host, ec);
        } catch (const rt::Error&) {}
    }
    db::AreaGuard guard;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(tablePath(def), "__reindex", db::OpenMode::Exclusive, -1); !st) {
        why = st.message();
        return rebuildInPlace(def, bad);
    }
    int area = wa.current();
    try {
        for (const BadOrder& b : bad) wa.cur().createIndex(indexPath(def, *b.order), b.order->key);
    } catch (const rt::Error& e) {
        why = e.what();
        wa.close(area);
        return false;
    }
    wa.close(area);
    return true;
}

bool openOne(const TableDef& def, char mode, bool ordersRequired, int& area, std::string& message) {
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
    if (rt::Status st = openFamilyTable(def, m, def.alias, ordersRequired); !st) {
        message = st.message();
        if (message.empty()) message = "Baza " + def.logical + " jest zaje`ta przez innego ux`ytkownika";
        return false;
    }
    area = db::areas().current();
    return true;
}

}  // namespace

rt::Status openFamilyTable(const TableDef& def, db::OpenMode mode, const std::string& alias, bool ordersRequired) {
    // The table and its index files lie in one directory: it is listed once
    // (names matched, temporary files of dead writers looked for), not once
    // per file.
    rt::CachedListings listings;
    auto& wa = db::areas();
    if (rt::Status st = wa.use(tablePath(def), alias, mode, -1); !st) return st;
    const int area = wa.current();
    // An index out of step with the table is rebuilt where it lies by the
    // engine (other users may keep the table open meanwhile), and told as a
    // damaged one is.
    std::vector<std::string> rebuiltInPlace;
    std::vector<BadOrder> bad = addOrders(def, wa.cur(), rebuiltInPlace);
    if (bad.empty() && !rebuiltInPlace.empty()) {
        rebuiltInPlace.push_back("Indeks odbudowano z definicji bazy " + def.logical + ".");
        reportMessage(rebuiltInPlace);
    } else if (!bad.empty()) {
        wa.close(area);
        std::vector<std::string> lines = rebuiltInPlace;
        for (const BadOrder& b : bad) lines.push_back(b.why);
        std::string why;
        bool rebuilt = rebuildOrders(def, bad, why);
        db::OpenMode again = rebuilt ? mode : db::OpenMode::ReadOnly;
        if (rt::Status st = wa.use(tablePath(def), alias, again, area); !st) return st;
        if (rebuilt) {
            std::vector<BadOrder> still = addOrders(def, wa.cur(), lines);
            if (!still.empty()) {
                rebuilt = false;
                why = still.front().why;
                wa.close(area);
                if (rt::Status st = wa.use(tablePath(def), alias, db::OpenMode::ReadOnly, area); !st) return st;
            }
        }
        if (rebuilt) {
            lines.push_back("Indeks odbudowano z definicji bazy " + def.logical + ".");
        } else if (ordersRequired) {
            // Read in record order the table would give wrong results
            // (a relation to the wrong rows, a seek refused midway).
            wa.close(area);
            lines.push_back("Nie mox`na odbudowac` indeksu: " + why);
            lines.push_back("Bez indeksu nie mox`na liczyc` z bazy " + def.logical +
                            ". Wykonaj to ponownie, gdy nikt inny nie ux`ywa bazy, z prawem zapisu do danych: "
                            "indeks zostanie wtedy odbudowany.");
            std::string message;
            for (const std::string& l : lines) message += (message.empty() ? "" : "\n") + l;
            return rt::Status::fail(message);
        } else {
            // Without its orders the table is only read: a write would leave
            // the index files it cannot update behind the data.
            lines.push_back("Nie mox`na odbudowac` indeksu: " + why);
            lines.push_back("Baza " + def.logical + " be`dzie ux`ywana tylko do odczytu, w kolejnos`ci rekordo`w.");
        }
        reportMessage(lines);
    }
    db::Table& t = wa.cur();
    if (t.orderCount() > 0) t.setOrder(1);
    t.goTop();
    return rt::Status::ok();
}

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

rt::Status openSet(std::string_view list, std::string_view modes, const SetOpening& how) {
    std::vector<std::string> names = splitTableList(list);
    if (names.empty()) {
        const std::string why = "Brak nazwy bazy do otwarcia";
        if (how.failure) *how.failure = {why};
        else reportMessage({why});
        return rt::Status::fail(why);
    }
    auto& wa = db::areas();
    int before = wa.current();
    // The tables of a set share a few directories: each is listed once
    // while they are opened.
    std::optional<rt::CachedListings> listings(std::in_place);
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
            if (openOne(*def, mode, how.ordersRequired, area, message)) {
                set.areas.push_back(area);
                if (i == 0) firstArea = area;
                continue;
            }
        }
        for (int a : set.areas) wa.close(a);
        wa.select(before);
        listings.reset();
        if (how.failure) *how.failure = openFailureLines(names[i], message);
        else reportOpenFailure(names[i], message);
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

TableSet::TableSet(std::string_view list, std::string_view modes, SetOpening how) {
    std::vector<std::string> names = splitTableList(list);
    if (!names.empty()) firstName_ = names.front();
    open_ = openSet(list, modes, how).isOk();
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
        throw rt::Error(rt::fromBackquote("Nie mox`na otworzyc` nowej bazy ") + path + ": " + st.message());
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

std::vector<std::string> openFailureLines(const std::string& what, const std::string& why) {
    std::vector<std::string> lines{"Nie mox`na otworzyc` bazy " + what};
    size_t from = 0;
    for (size_t nl; (nl = why.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(why.substr(from, nl - from));
    lines.push_back(why.substr(from));
    return lines;
}

void reportOpenFailure(const std::string& what, const std::string& why) { reportMessage(openFailureLines(what, why)); }

}  // namespace family
