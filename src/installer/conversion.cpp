// AKTUALIZUJ_BAZY and OPEN_INDEKS: one conversion definition carried out,
// in the target directory or in every enterprise's folder.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "db/work_areas.h"
#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/installer.h"
#include "rt/atomic_file.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/vars.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

const char* const kRunVariables[] = {"u_zm1", "u_zm2", "u_zm3", "u_zm4", "u_zm5", "u_zm6", "u_zm7", "u_zm8",
                                     "u_zm9", "u_zm0", "u_zmA", "u_zmB", "u_zmC", "u_zmD", "u_zmE", "u_zmF"};

const char* const kJournal = "zelvin.jrn";

// PRZETWARZAC: every action of the list; the value of the last, true for none.
rt::Value runAll(const std::vector<Action>& list) {
    rt::Value v(true);
    for (const Action& a : list) v = a.call();
    return v;
}

bool testAll(const std::vector<Action>& list) {
    if (list.empty()) return true;
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i].call();
    return list.back().test();
}

std::string hostOf(const std::string& dos) { return rt::Path::toHost(dos); }

void closeAlias(const std::string& alias) {
    if (int area = db::areas().areaOf(alias)) db::areas().close(area);
}

void syncFile(const std::string& host) {
    int fd = ::open(host.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The memo file of a table on the host, as the table engine names it.
std::string memoOf(const std::string& hostDbf) {
    std::string ext = fs::path(hostDbf).extension().string();
    bool upper = ext.size() > 1 && ext[1] >= 'A' && ext[1] <= 'Z';
    return fs::path(hostDbf).replace_extension(upper ? ".DBT" : ".dbt").string();
}

// A destination table converted in a copy: the copy's files and the files
// they replace when the run is over.
struct Shadow {
    std::string dos;                                  // the copy, for the table engine
    std::vector<std::pair<std::string, std::string>> files;  // host: copy -> table
};

// The journal lists the copies of the runs under way ("open") and, once
// they are complete and on disk, the copies to put in place ("commit").
void writeJournal(const std::string& dst, const std::string& state, const std::vector<Shadow>& shadows) {
    std::string text = state + "\n";
    for (const Shadow& s : shadows)
        for (auto& [from, to] : s.files) text += from + "\t" + to + "\n";
    if (rt::Status s = rt::writeFileAtomically(hostOf(dst + kJournal), text); !s)
        throw rt::Error("Nie mozna zapisac pliku " + dst + kJournal + ": " + s.message());
}

void removeJournal(const std::string& dst) {
    std::error_code ec;
    fs::remove(hostOf(dst + kJournal), ec);
}

void discard(const std::vector<Shadow>& shadows) {
    std::error_code ec;
    for (const Shadow& s : shadows)
        for (auto& f : s.files) fs::remove(f.first, ec);
}

// A copy that cannot take its table's place (the folder made read-only, a
// directory in the way) is an error; the journal then stays for the next
// run, which tries again.  A run finishing its own hand-over needs every
// copy: one that is gone (another run took the journal for a killed one and
// removed it) leaves the table unconverted, which must not pass as success.
// Finishing a killed run's hand-over, a copy already renamed is gone.
void putInPlace(const std::vector<Shadow>& shadows, bool ownRun) {
    for (const Shadow& s : shadows)
        for (auto& [from, to] : s.files) {
            std::error_code ec;
            if (!fs::exists(from, ec)) {
                if (ownRun) throw rt::Error("Nie mozna zastapic pliku " + to + " jego przetworzona kopia: kopii juz nie ma");
                continue;
            }
            fs::rename(from, to, ec);
            if (ec) throw rt::Error("Nie mozna zastapic pliku " + to + " jego przetworzona kopia: " + ec.message());
        }
}

class Run {
public:
    Run(const Conversion& c, const std::string& src, const std::string& dst) : c_(c), src_(src), dst_(dst) {}

    bool plain();
    bool perEnterprise();

private:
    bool openTable(const std::string& path, const std::string& alias);
    bool holdTable(const std::string& path);
    bool openDestination(const std::string& path, const std::string& alias);
    void convert(const std::string& folder);
    void closeSet();
    void handOver();
    void discardSet() {
        holders_.clear();
        if (shadows_.empty()) return;
        discard(shadows_);
        shadows_.clear();
        removeJournal(dst_);
    }
    void finalCopies(const std::string& folder);
    void fail(bool missingDestination = false) {
        zwrot_ = false;
        if (c_.perEnterprise) wylot_ = true;
        else if (missingDestination) brakBazy_ = true;
    }

    const Conversion& c_;
    std::string src_, dst_;
    bool zwrot_ = true, pomin_ = false, wylot_ = false, brakBazy_ = false;
    bool opened_ = false;  // every table of the set is open
    std::vector<Shadow> shadows_;
    std::vector<int> holders_;  // the tables themselves, held while their copies are converted
};

bool Run::openTable(const std::string& path, const std::string& alias) {
    if (db::areas().use(path, alias, db::OpenMode::Exclusive, -1)) return true;
    message({"Wystapil problem z otwarciem bazy: " + path}, 37);
    fail();
    return false;
}

bool Run::holdTable(const std::string& path) {
    db::AreaGuard keep;
    if (!db::areas().use(path, "ZLV$" + std::to_string(holders_.size() + 1), db::OpenMode::Exclusive, -1)) {
        message({"Wystapil problem z otwarciem bazy: " + path}, 37);
        fail();
        return false;
    }
    holders_.push_back(db::areas().current());
    return true;
}

// The table is held exclusively, so that nobody else uses it while it is
// converted, and its copy is opened under the script's alias.
bool Run::openDestination(const std::string& path, const std::string& alias) {
    if (!holdTable(path)) return false;
    std::string host = hostOf(path);
    fs::path hp(host);
    Shadow s;
    s.dos = rt::Path::directory(path) + rt::Path::stem(path) + "_zlv" + rt::Path::extension(path);
    std::string shadowHost = (hp.parent_path() / (hp.stem().string() + "_zlv" + hp.extension().string())).string();
    s.files.push_back({shadowHost, host});
    std::error_code ec;
    if (fs::exists(memoOf(host), ec)) s.files.insert(s.files.begin(), {memoOf(shadowHost), memoOf(host)});
    shadows_.push_back(s);
    writeJournal(dst_, "open", shadows_);
    for (auto& [copy, table] : s.files) {
        // A work file: it reaches the disk before the hand-over, not now.
        std::error_code ec;
        if (!fs::copy_file(table, copy, fs::copy_options::overwrite_existing, ec)) {
            message({"Wystapil problem z otwarciem bazy: " + path, ec.message()}, 37);
            fail();
            return false;
        }
    }
    return openTable(s.dos, alias);
}

void Run::convert(const std::string& folder) {
    zwrot_ = true;
    pomin_ = false;
    opened_ = false;
    for (const auto& s : c_.sources) {
        std::string path = src_ + s.file;
        if (!fileExists(path)) return fail();
        if (!openTable(path, s.alias)) return;
    }
    for (const auto& d : c_.destinations) {
        std::string path = dst_ + (c_.perEnterprise && d.perEnterprise ? folder : std::string()) + d.file;
        if (!fileExists(path)) return fail(true);
        if (!openDestination(path, d.alias)) return;
    }
    opened_ = true;
    for (size_t i = 0; i < c_.indexes->size(); ++i) {
        const rt::Array& e = (*c_.indexes)[i].asArray();
        try {
            db::areas().select(e[0].asText());
            db::areas().cur().createIndex(e[1].asText(), e[2].asText());
        } catch (const rt::Error& err) {
            throw scriptError(c_.indexLines[i], err.what());
        }
    }
    openIndexes(rt::Value(c_.indexes));
    if (!c_.entry.test()) {
        pomin_ = true;
        return;
    }
    runAll(c_.prepare);
    if (c_.work.empty()) return;

    // The defaults of the record loop: every record of the current area.
    auto orDefault = [](const std::vector<Action>& list, std::function<rt::Value()> fn) {
        return list.empty() ? std::vector<Action>{Action{std::move(fn), 0}} : list;
    };
    auto start = orDefault(c_.start, [] {
        db::areas().cur().goTop();
        return rt::Value(true);
    });
    auto loop = orDefault(c_.loopCondition, [] { return rt::Value(!db::areas().cur().eof()); });
    auto record = orDefault(c_.recordCondition, [] { return rt::Value(true); });
    auto move = orDefault(c_.move, [] {
        db::areas().cur().skip();
        return rt::Value(true);
    });
    auto end = orDefault(c_.end, [] { return rt::Value(true); });
    zwrot_ = testAll(start);
    if (zwrot_) {
        while (testAll(loop)) {
            if (testAll(record)) runAll(c_.work);
            runAll(move);
        }
    }
    runAll(end);
}

// The copies are complete: each takes its table's place.  The journal says
// so first, so that a run killed among the renames is finished by the next.
void Run::handOver() {
    for (int area : holders_) db::areas().close(area);
    holders_.clear();
    if (shadows_.empty()) return;
    for (const Shadow& s : shadows_)
        for (auto& f : s.files) syncFile(f.first);
    writeJournal(dst_, "commit", shadows_);
    // Committed: from here the copies are never discarded, not even when a
    // rename fails (the next run finishes the hand-over from the journal).
    std::vector<Shadow> committed = std::move(shadows_);
    shadows_.clear();
    putInPlace(committed, true);
    removeJournal(dst_);
}

void Run::finalCopies(const std::string& folder) {
    for (const auto& f : c_.finalCopies) {
        std::string from = src_ + f.source;
        if (!fileExists(from) || !f.condition.test()) continue;
        std::string to = dst_ + folder + f.target;
        if (console::copyFile(from, to, true) != 0) {
            message({"Blad kopiowania pliku:", from, "do:", to}, 37);
            zwrot_ = false;
            wylot_ = c_.perEnterprise;
        }
    }
}

bool Run::plain() {
    try {
        convert("");
    } catch (...) {
        db::areas().closeAll();
        discardSet();
        throw;
    }
    db::areas().closeAll();
    db::areas().select(1);
    if (opened_) handOver();
    else discardSet();
    finalCopies("");
    return brakBazy_ ? true : zwrot_;
}

bool Run::perEnterprise() {
    Enterprises list = Enterprises::open(dst_);
    if (!list.isOpen()) return true;
    try {
        list.forEach([&](const std::string& folder) {
            if (!fileExists(dst_ + folder + "ZAKLAD.DBF")) return true;
            convert(folder);
            if (wylot_) return false;
            for (const auto& s : c_.sources) closeAlias(s.alias);
            for (const auto& d : c_.destinations) closeAlias(d.alias);
            handOver();
            if (!pomin_) finalCopies(folder);
            return zwrot_ && !wylot_;
        });
    } catch (...) {
        db::areas().closeAll();
        discardSet();
        throw;
    }
    db::areas().closeAll();
    db::areas().select(1);
    discardSet();  // a set that failed to open: nothing was converted
    return !wylot_ && zwrot_;
}

}  // namespace

bool runConversion(const Conversion& c, const std::string& src, const std::string& dst) {
    rt::PrivateFrame frame;
    for (const char* n : kRunVariables) rt::vars().declarePrivate(n, rt::Value(""));
    rt::vars().declarePrivate("u_dst_path", rt::Value(dst));
    Run run(c, src, dst);
    return c.perEnterprise ? run.perEnterprise() : run.plain();
}

void recoverConversions(const std::string& dst) {
    std::ifstream in;
    try {
        in.open(hostOf(dst + kJournal));
    } catch (const rt::Error&) {
        return;
    }
    if (!in) return;
    std::string state, line;
    std::getline(in, state);
    std::vector<Shadow> shadows(1);
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) shadows[0].files.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    in.close();
    if (state == "commit") putInPlace(shadows, false);
    else discard(shadows);
    removeJournal(dst);
}

void openIndexes(const rt::Value& entries) {
    if (!entries.isArray()) return;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const rt::Value& e : entries.asArray()) {
        if (!e.isArray() || e.asArray().size() < 2) continue;
        const rt::Array& a = e.asArray();
        std::string alias = a[0].isText() ? a[0].asText() : std::string();
        std::string file = a[1].isText() ? a[1].asText() : std::string();
        auto g = std::find_if(groups.begin(), groups.end(), [&](auto& p) { return p.first == alias; });
        if (g == groups.end()) groups.push_back({alias, {file}});
        else g->second.push_back(file);
    }
    for (auto& [alias, files] : groups) {
        if (files.size() < 2 || files.size() > 10) continue;
        db::areas().select(alias);
        db::Table& t = db::areas().cur();
        t.clearIndexes();
        for (const std::string& f : files) {
            if (rt::Status s = t.addIndex(f); !s) throw rt::Error(s.message());
        }
    }
}

}  // namespace installer
