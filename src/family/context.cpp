/*
 * Reads the configuration, checks it against the disk and the shared tables, and publishes it as
 * variables. iniFirm runs loadContext and, only if that succeeds, applyContext. The checks go from
 * single values to directories to table records, and the first problem ends them with its message.
 * applyContext also changes state shared by the whole process: the deleted setting, the current
 * directory and g_context. setFamilyRoot has to come first, since the configuration path lies on
 * drive C:.
 */
#include "family/context.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/settings.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace fs = std::filesystem;

namespace family {

namespace {

// A value of the configuration: blanks, tabs and a CR off both ends.
std::string lineTrim(std::string_view s) { return std::string(rt::trimLineView(s)); }

WorkingContext g_context;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '\\') d.push_back('\\');
    return d;
}

// The result tells whether the text was understood; the value itself goes to `out`. An empty text
// counts as false, so an empty P_GRAF turns the setting off, while a missing key keeps its default
// of true.
bool parseBool(const std::string& v, bool& out) {
    std::string u = upper(v);
    if (u == "T" || u == "TAK" || u == "1" || u == "Y" || u == ".T.") return out = true, true;
    // The comma expression stores false in `out` and still returns true, meaning the text was
    // valid.
    if (u == "N" || u == "NIE" || u == "0" || u == "F" || u == ".F." || u.empty()) return out = false, true;
    return false;
}

// Accepts digits only, with no sign or blanks, and leaves `out` alone on failure.
bool parseInt(const std::string& v, int lo, int hi, int& out) {
    // Six digits at most keep n at or below 999999, so the sum below cannot overflow an int.
    if (v.empty() || v.size() > 6) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

bool parseDate(const std::string& v, rt::Date& out) {
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    std::istringstream in(v);
    // The length and the place of the first separator choose the order: "-" at index 4 means year
    // first, "." at index 2 means day first.
    if (v.size() == 10 && v[4] == '-') {
        in >> y >> s1 >> m >> s2 >> d;
    } else if (v.size() == 10 && v[2] == '.') {
        in >> d >> s1 >> m >> s2 >> y;
    } else {
        return false;
    }
    if (!rt::Date::valid(y, m, d)) return false;
    out = rt::Date::fromYmd(y, m, d);
    return true;
}

// "27, 69" gives two bytes with the values 27 and 69; the trim allows the blank after the comma.
// An empty item between commas is refused by parseInt. On failure `out` may already hold the
// earlier bytes, so the caller must drop it.
bool parseBytes(const std::string& v, std::string& out) {
    out.clear();
    if (v.empty()) return true;
    std::string item;
    std::istringstream in(v);
    while (std::getline(in, item, ',')) {
        int n = 0;
        if (!parseInt(lineTrim(item), 0, 255, n)) return false;
        out.push_back(static_cast<char>(n));
    }
    return true;
}

bool hostDirExists(const std::string& dos) {
    try {
        // The error code keeps is_directory from throwing on a file system error; the answer is
        // then false, as for a path that toHost refuses.
        std::error_code ec;
        return fs::is_directory(rt::Path::toHost(dos), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

bool hostFileExists(const std::string& dos) {
    try {
        std::error_code ec;
        return fs::is_regular_file(rt::Path::toHost(dos), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

// Whether a table holds a record with these field values (blanks on the
// right ignored); read without its indexes, the tables are small.  A table
// that cannot be opened or read is not one without the record: `failure`
// then says why, and what to do when it is damaged.
bool recordExists(const std::string& dosPath, const char* f1, const std::string& v1, const char* f2,
                  const std::string& v2, std::string& failure) {
    auto& wa = db::areas();
    db::AreaGuard guard;
    if (rt::Status st = wa.use(dosPath, "__ini_firm", db::OpenMode::ReadOnly, -1); !st) {
        failure = st.message();
        return false;
    }
    // The area number is kept so that the close at the end names this table's area.
    int area = wa.current();
    bool found = false;
    try {
        db::Table& t = wa.cur();
        for (t.goTop(); !t.eof() && !found; t.skip(1)) {
            rt::Value a = t.get(f1);
            // The continue still runs the loop's skip, so a record that does not match simply
            // leads to the next one.
            if (!a.isText() || lineTrim(a.asText()) != lineTrim(v1)) continue;
            // An empty second field name means the first field alone decides, as in the search for
            // the enterprise.
            if (*f2) {
                rt::Value b = t.get(f2);
                if (!b.isText() || lineTrim(b.asText()) != lineTrim(v2)) continue;
            }
            // A deleted match does not end the search, as a live record with the same codes may
            // follow. The flag is tested here because iniFirm makes this check before applyContext
            // sets the deleted setting.
            found = !t.deleted();
        }
    } catch (const rt::Error& e) {
        // The error is kept as text rather than passed on, so the area is still closed below.
        found = false;
        failure = db::withRestoreAdvice(e);
    }
    wa.close(area);
    return found;
}

rt::Date todayDate() {
    std::time_t t = std::time(nullptr);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections in the return.
    std::tm tm{};
    localtime_r(&t, &tm);
    return rt::Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Both contextProblem and applyContext go through this list, so a key added here is read from the
// configuration and published under its lower-case name.
const char* const kDevKeys[] = {"DEV_B_ON", "DEV_B_OFF", "DEV_U_ON", "DEV_U_OFF", "DEV_S_ON", "DEV_S_OFF"};

}  // namespace

void setFamilyRoot(const std::string& hostRoot) {
    rt::paths().mapDrive('C', hostRoot);
    rt::paths().setCurrentDrive('C');
}

namespace {

// What keeps the configuration from being used ("" when nothing does).
std::string contextProblem(WorkingContext& ctx, rt::Date today) {
    std::string host;
    try {
        host = rt::Path::toHost(kIniFile);
    } catch (const rt::Error&) {
        return std::string("Brak doste`pu do katalogu konfiguracji ") + kIniDir;
    }
    // Binary mode hands the bytes to parseIni as they are in the file.
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::string("Brak pliku konfiguracji systemu: ") + kIniFile;
    std::stringstream ss;
    ss << in.rdbuf();
    IniData ini;
    int bad = 0;
    if (!parseIni(ss.str(), ini, bad))
        return std::string("Uszkodzony plik konfiguracji ") + kIniFile + ", wiersz " + std::to_string(bad);

    // Gives nullptr for a missing section or key, which lets callers tell a missing key from an
    // empty one. The pointer leads into `ini` and is good only while that lives.
    auto get = [&](const char* sec, const char* key) -> const std::string* {
        auto s = ini.find(sec);
        if (s == ini.end()) return nullptr;
        auto k = s->second.find(key);
        return k == s->second.end() ? nullptr : &k->second;
    };
    auto badValue = [&](const char* key) {
        return std::string("Bl`e`dna wartos`c` ") + key + " w pliku konfiguracji " + kIniFile;
    };

    // All values gather in this local context, so any early return below leaves the caller's `ctx`
    // untouched.
    WorkingContext c;
    const std::string* sys = get("DEFAULT", "SYSTEM");
    if (!sys || sys->empty()) return badValue("SYSTEM");
    c.systemDir = withSlash(*sys);
    const std::string* prz = get("TORVELA", "PRZEDS");
    const std::string* zak = get("TORVELA", "ZAKLAD");
    if (!prz || prz->empty() || prz->size() > 4) return badValue("PRZEDS");
    if (!zak || zak->empty() || zak->size() > 4) return badValue("ZAKLAD");
    c.przeds = *prz;
    c.zaklad = *zak;
    // The enterprise's folder: its code with every blank as "_".
    std::string folder = c.przeds;
    // Only the folder name is changed: the code "A B" leads to PRZEDS\A_B\, while c.przeds keeps
    // its blank for the table searches and messages.
    for (char& ch : folder)
        if (ch == ' ') ch = '_';
    c.enterpriseDir = c.systemDir + "PRZEDS\\" + folder + "\\";
    c.specDir = c.enterpriseDir + "SPEC\\";

    // Today is the starting value; a missing or empty DATA leaves it, and a filled one must parse.
    c.workDate = today;
    if (const std::string* v = get("TORVELA", "DATA"); v && !v->empty())
        if (!parseDate(*v, c.workDate)) return badValue("DATA");
    // Optional settings follow one pattern from here: a missing key keeps the default from
    // WorkingContext, and a present but invalid one refuses the whole configuration.
    if (const std::string* v = get("TORVELA", "KAV_ALFA"))
        if (!parseBool(*v, c.alfa)) return badValue("KAV_ALFA");
    if (const std::string* v = get("TORVELA", "ZAGLARCH"))
        if (!parseInt(*v, 1, 24, c.zaglarch)) return badValue("ZAGLARCH");
    if (const std::string* v = get("TORVELA", "MAIN_CONST"))
        if (!parseInt(*v, 1, 128, c.mainConst)) return badValue("MAIN_CONST");
    if (const std::string* v = get("TORVELA", "KAVHEADER")) c.kavheader = *v;
    if (const std::string* v = get("TORVELA", "P_LPT"))
        if (!parseInt(*v, 0, 99, c.lpt)) return badValue("P_LPT");
    if (const std::string* v = get("TORVELA", "P_GRAF"))
        if (!parseBool(*v, c.graf)) return badValue("P_GRAF");
    if (const std::string* v = get("TORVELA", "P_10_CALI"))
        if (!parseBool(*v, c.cali10)) return badValue("P_10_CALI");
    for (const char* k : kDevKeys) {
        std::string bytes;
        if (const std::string* v = get("TORVELA", k))
            if (!parseBytes(*v, bytes)) return badValue(k);
        // A missing key is stored too, as an empty sequence, so after a successful load `dev` has
        // an entry for each name in kDevKeys.
        c.dev[k] = bytes;
    }

    // Directories are tested from the outermost inwards, so the message names the first level that
    // is missing.
    if (!hostDirExists(c.systemDir)) return "Brak katalogu systemu: " + c.systemDir;
    if (!hostDirExists(c.enterpriseDir))
        return "Brak katalogu danych przedsie`biorstwa " + c.przeds + ": " + c.enterpriseDir;
    if (!hostDirExists(c.specDir)) return "Brak katalogu danych: " + c.specDir;
    std::string failure;
    if (!recordExists(c.systemDir + "PRZEDS.DBF", "PRZEDS", c.przeds, "", "", failure))
        return failure.empty() ? "Brak przedsie`biorstwa " + c.przeds + " w bazie PRZEDS" : failure;
    // Each enterprise keeps its own plants in its folder, where the
    // installer looks for them (data_model.h).  A data set that keeps them
    // in the system directory, as older ones did, is told what to copy
    // where, rather than refused as one without plants.
    const std::string plants = c.enterpriseDir + "ZAKLAD.DBF";
    if (!hostFileExists(plants) && hostFileExists(c.systemDir + "ZAKLAD.DBF"))
        return "Tabela zakl`ado`w ZAKLAD.DBF jest w katalogu systemu " + c.systemDir +
               ", a musi byc` w katalogu przedsie`biorstwa " + c.enterpriseDir +
               ": nalex`y skopiowac` zakl`ady przedsie`biorstwa " + c.przeds + " do " + plants;
    if (!recordExists(plants, "PRZEDS", c.przeds, "ZAKLAD", c.zaklad, failure))
        return failure.empty() ? "Brak zakl`adu " + c.zaklad + " przedsie`biorstwa " + c.przeds + " w bazie ZAKLAD"
                               : failure;
    ctx = std::move(c);
    return "";
}

}  // namespace

rt::Status loadContext(WorkingContext& ctx, rt::Date today) {
    // An empty text stands for success here, so each problem must return a message that is not
    // empty.
    std::string why = contextProblem(ctx, today);
    return why.empty() ? rt::Status() : rt::Status::fail(why);
}

// Does no checking of its own and expects a context that loadContext has accepted.
void applyContext(const WorkingContext& ctx) {
    auto& v = rt::vars();
    auto set = [&](const char* name, rt::Value val) { v.declarePublic(name) = std::move(val); };
    set("kav_data", ctx.workDate);
    set("p_przds", ctx.przeds);
    set("p_zkld", ctx.zaklad);
    set("_path_spec", ctx.specDir);
    set("_path_vovor", ctx.enterpriseDir);
    set("_path_sys", ctx.systemDir);
    set("kav_alfa", ctx.alfa);
    set("zaglarch", ctx.zaglarch);
    set("main_const", ctx.mainConst);
    set("kavheader", ctx.kavheader);
    set("p_lpt", ctx.lpt);
    set("p_graf", ctx.graf);
    set("p_10_cali", ctx.cali10);
    for (const char* k : kDevKeys) {
        std::string name = k;
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // A context that did not come from loadContext may lack the entry; the variable is then
        // set to an empty text, so it exists either way.
        auto it = ctx.dev.find(k);
        set(name.c_str(), it == ctx.dev.end() ? std::string() : it->second);
    }
    // Key codes the family's handlers compare with the last key; an
    // existing variable (the screen layer may have set them) is kept.
    const std::pair<const char*, int> keys[] = {{"esc", 27},  {"enter", 13},  {"ins", 22},  {"del", 7},
                                                {"edit", -1}, {"ctrl_w", 23}, {"left", 19}, {"right", 4}};
    for (const auto& [name, code] : keys)
        if (!v.exists(name)) v.declarePublic(name, code);
    // These are created only when missing, so running iniFirm again does not wipe a list or text
    // already in use.
    if (!v.exists("getList")) v.declarePublic("getList", rt::Value::array());
    if (!v.exists("wyr_on")) v.declarePublic("wyr_on", std::string());
    if (!v.exists("wyr_off")) v.declarePublic("wyr_off", std::string());
    // The family works with deleted records hidden: a row deleted from
    // ALGORYTM, MAIN or ARCHIW must not take part in any run.
    rt::settings().deleted = true;
    // A path that cannot be converted or entered is passed over in silence: the variables are set
    // by now, and the current directory stays as it was.
    try {
        std::error_code ec;
        fs::current_path(rt::Path::toHost(ctx.enterpriseDir), ec);
    } catch (const rt::Error&) {}
    // Stored last, so currentContext shows the new context only after its variables are in place.
    g_context = ctx;
}

rt::Status iniFirm() {
    // Loading into a local keeps g_context and the variables unchanged when the configuration is
    // refused.
    WorkingContext c;
    rt::Status loaded = loadContext(c, todayDate());
    if (loaded) applyContext(c);
    return loaded;
}

// Returns a reference to the shared context, so a caller that holds it sees the values change
// after the next applyContext.
const WorkingContext& currentContext() { return g_context; }

bool onNetworkDrive() { return false; }

}  // namespace family
