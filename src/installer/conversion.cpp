// AKTUALIZUJ_BAZY and OPEN_INDEKS: one conversion definition carried out,
// in the target directory or in every enterprise's folder, one conversion
// unit of the installation per folder.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "db/file_handle.h"
#include "db/work_areas.h"
#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/install_run.h"
#include "installer/installer.h"
#include "rt/atomic_file.h"
#include "rt/error.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "script_library/script_library.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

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

const char* const kRunVariables[] = {"u_zm1", "u_zm2", "u_zm3", "u_zm4", "u_zm5", "u_zm6", "u_zm7", "u_zm8",
                                     "u_zm9", "u_zm0", "u_zmA", "u_zmB", "u_zmC", "u_zmD", "u_zmE", "u_zmF"};

void closeAlias(const std::string& alias) {
    if (int area = db::areas().areaOf(alias)) db::areas().close(area);
}

// The memo file of a table on the host, as the table engine names it.
std::string memoOf(const std::string& hostDbf) {
    std::string ext = fs::path(hostDbf).extension().string();
    bool upper = ext.size() > 1 && ext[1] >= 'A' && ext[1] <= 'Z';
    return fs::path(hostDbf).replace_extension(upper ? ".DBT" : ".dbt").string();
}

// A file of the unit beside the one it replaces: "NAME<tag>.EXT".
std::string besideDos(const std::string& dos, const char* tag) {
    return rt::Path::directory(dos) + rt::Path::stem(dos) + tag + rt::Path::extension(dos);
}

// A temporary file the table engine rebuilds a file through: "<file>.tmp<pid>".
const std::string& rebuildTag() {
    static const std::string tag = ".tmp" + std::to_string(::getpid());
    return tag;
}

// The reason of a write the disk refused, as the table engine tells it (no
// room, a quota, a file-size limit); "" for any other error.
std::string diskLimitIn(const std::string& what) {
    for (int err : {ENOSPC, EDQUOT, EFBIG})
        if (std::string why = rt::systemReason(err); what.find(why) != std::string::npos) return why;
    return {};
}

class Run;
// The conversion under way: an error that names one of its tables or
// working copies is looked at by throwIfTableFailure.
Run* g_current = nullptr;

class Run {
public:
    Run(const Conversion& c, const std::string& src, const std::string& dst, const std::string& unitPrefix)
        : c_(c), src_(src), dst_(dst), prefix_(unitPrefix), journal_(*InstallRun::current()), outer_(g_current) {
        g_current = this;
    }
    ~Run() { g_current = outer_; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool plain();
    bool perEnterprise();
    // The TableFailure `e` tells of, if any.
    std::optional<TableFailure> failureOf(const rt::Error& e) const;
    // A table a record of the conversion came from, as the clerk knows it
    // (a working copy by its table, with the enterprise), for the warnings
    // of values not carried (script_library::setLossTableNamer).
    std::string tableNamed(const std::string& host) const {
        for (const auto& [copy, table] : copies_)
            if (copy == host)
                return (enterprise_.empty() ? "Baza " : "Przedsie`biorstwo " + enterprise_ + ", baza ") +
                       rt::Path::toDos(table);
        return "Baza " + rt::Path::toDos(host);
    }

private:
    // `shown`: the table as the clerk knows it, when `path` is its copy.
    bool openTable(const std::string& path, const std::string& alias, const std::string& shown = {});
    bool holdTable(const std::string& path);
    bool openDestination(const std::string& path, const std::string& alias);
    void convert(const std::string& folder);
    void stageFinalCopies(const std::string& folder);
    // The unit's copies put in place; it counts as done when it succeeded.
    void handOver(bool done) {
        releaseHolders();
        ensureUnit();
        journal_.commitUnit(done);
        unitOpen_ = false;
    }
    // A damaged table, or a write the disk refused, stops the run: the
    // folder's copies are dropped (its final copies not made) and the clerk
    // is told which table and why.
    bool stop(const TableFailure& d) {
        try {
            db::areas().closeAll();
        } catch (const rt::Error&) {
            // What the disk refused before refuses again as the tables
            // close; they are closed all the same, and their copies go.
        }
        db::areas().select(1);
        discardSet();
        message(d.lines(), 37);
        return false;
    }
    // Runs `body`, a folder's work: false when a TableFailure stopped it
    // (told); after any other error the folder's copies are dropped, and the
    // error goes on to the interpreter.
    bool carriedOut(const std::function<void()>& body) {
        try {
            body();
            return true;
        } catch (const TableFailure& d) {
            return stop(d);
        } catch (const rt::Error& e) {
            if (auto failure = failureOf(e)) return stop(*failure);
            dropAfter();
            throw;
        } catch (...) {
            dropAfter();
            throw;
        }
    }
    void dropAfter() {
        try {
            db::areas().closeAll();
        } catch (const rt::Error&) {
            // The error at hand is the one to tell.
        }
        discardSet();
    }
    void discardSet() {
        releaseHolders();
        if (unitOpen_) journal_.discardUnit();
        unitOpen_ = false;
    }
    void releaseHolders() {
        for (int area : holders_) db::areas().close(area);
        holders_.clear();
    }
    void ensureUnit() {
        if (!unitOpen_) journal_.openUnit(unit_, {});
        unitOpen_ = true;
    }
    // A table that cannot be opened fails the run, told with why.
    void cannotOpen(const std::string& path, const std::string& why) {
        message({"Wysta`pil` problem z otwarciem bazy: " + path, why}, 37);
        fail();
    }
    // So does one that is not there (the check before the first change
    // finds a source missing already; this is what changed since, or an
    // enterprise's folder without its table).
    void missing(const std::string& path) { cannotOpen(path, rt::systemReason(ENOENT)); }
    void fail(bool missingDestination = false) {
        zwrot_ = false;
        if (c_.perEnterprise) wylot_ = true;
        else if (missingDestination) brakBazy_ = true;
    }

    const Conversion& c_;
    std::string src_, dst_, prefix_;
    InstallRun& journal_;
    std::string unit_;
    bool unitOpen_ = false;
    bool zwrot_ = true, pomin_ = false, wylot_ = false, brakBazy_ = false;
    bool opened_ = false;           // every table of the set is open
    std::vector<int> holders_;      // the tables themselves, held while their copies are converted
    std::vector<FilePair> copies_;  // the folder's working copies and their tables (host paths)
    std::string enterprise_;        // the code of the enterprise whose folder is converted
    Run* outer_;
};

std::optional<TableFailure> Run::failureOf(const rt::Error& e) const {
    const std::string what = e.what();
    for (const auto& [copy, table] : copies_)
        for (const char* kind : {"Table", "Memo file", "File"}) {
            if (what.find(rt::damaged(kind, copy).what()) == std::string::npos) continue;
            const std::string name = rt::Path::stem(rt::Path::toDos(table));
            return TableFailure({std::string(rt::damaged(kind, table).what()) + ".",
                                 "Tabele` " + name + (enterprise_.empty() ? "" : " przedsie`biorstwa " + enterprise_) +
                                     " nalex`y odtworzyc` z kopii zapasowej",
                                 "i uruchomic` instalacje` ponownie. Instalacja zostanie przerwana."});
        }
    const std::string reason = diskLimitIn(what);
    if (reason.empty()) return std::nullopt;
    // The file the engine names is a working copy, a temporary file of a
    // rebuild, or a memo: the clerk is told of the table they stand for.
    std::vector<std::pair<std::string, std::string>> files;  // as the engine names them, as the clerk knows them
    for (const auto& [copy, table] : copies_)
        files.push_back({rt::Path::toDos(copy), "bazy: " + rt::Path::toDos(table)});
    auto add = [&files](const std::string& dos, const std::string& shown) {
        try {
            files.push_back({rt::Path::toDos(hostOf(dos)), shown});
        } catch (const rt::Error&) {
            // A name the host cannot take names no file the engine wrote.
        }
    };
    for (const auto& s : c_.sources) {
        add(src_ + s.file, "bazy: " + src_ + s.file);
        add(memoFileOf(src_ + s.file), "bazy: " + src_ + s.file);
    }
    for (const rt::Value& i : *c_.indexes) add(i.asArray()[1].asText(), "indeksu: " + i.asArray()[1].asText());
    for (const auto& [named, shown] : files)
        for (const std::string& form : {named + ":", named + rebuildTag() + ":"}) {
            if (what.find(form) == std::string::npos) continue;
            return TableFailure({"Wysta`pil` problem z zapisem " + shown +
                                     (enterprise_.empty() ? "" : " (przedsie`biorstwo " + enterprise_ + ")"),
                                 reason});
        }
    return std::nullopt;
}

bool Run::openTable(const std::string& path, const std::string& alias, const std::string& shown) {
    rt::Status st = db::areas().use(path, alias, db::OpenMode::Exclusive, -1);
    if (st) return true;
    cannotOpen(shown.empty() ? path : shown, st.message());
    return false;
}

bool Run::holdTable(const std::string& path) {
    db::AreaGuard keep;
    rt::Status st = db::areas().use(path, "ZLV$" + std::to_string(holders_.size() + 1), db::OpenMode::Exclusive, -1);
    if (!st) {
        cannotOpen(path, st.message());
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
    std::string shadowDos = workingCopyOf(path);
    std::string shadowHost =
        (fs::path(host).parent_path() / (fs::path(host).stem().string() + "_zlv" + fs::path(host).extension().string()))
            .string();
    std::vector<FilePair> files{{shadowHost, host}};
    std::error_code ec;
    if (fs::exists(memoOf(host), ec)) files.insert(files.begin(), {memoOf(shadowHost), memoOf(host)});
    // Listed before they are made: a run killed from here leaves them to be
    // removed by the next.
    if (unitOpen_) journal_.addToUnit(files);
    else journal_.openUnit(unit_, files);
    unitOpen_ = true;
    copies_.insert(copies_.end(), files.begin(), files.end());
    for (auto& [copy, table] : files) {
        // A work file: it reaches the disk before the hand-over, not now.
        // Copied as the system's own files are, so that a copy that fails
        // is told by its cause (the library's copy tells a write that a
        // file-size limit cut short as a disk error).
        db::crashpoint::reach();
        if (rt::Status copied = rt::copyWorkFile(table, copy); !copied) {
            // Nothing of the table itself was opened or written: what failed
            // is the copy the conversion works in.
            message({"Wysta`pil` problem z utworzeniem kopii roboczej bazy:",
                     path + (enterprise_.empty() ? "" : " (przedsie`biorstwo " + enterprise_ + ")"),
                     rt::failureReason(copied), "Baza pozostal`a bez zmian."},
                    37);
            fail();
            return false;
        }
    }
    return openTable(shadowDos, alias, path);
}

void Run::convert(const std::string& folder) {
    zwrot_ = true;
    pomin_ = false;
    opened_ = false;
    unit_ = prefix_ + folder;
    copies_.clear();
    for (const auto& s : c_.sources) {
        std::string path = src_ + s.file;
        if (!fileExists(path)) return missing(path);
        if (!openTable(path, s.alias)) return;
    }
    for (const auto& d : c_.destinations) {
        std::string path = dst_ + (c_.perEnterprise && d.perEnterprise ? folder : std::string()) + d.file;
        if (!fileExists(path)) {
            // Not there in the target directory: nothing to convert.  Not
            // there in one enterprise's folder: a failure, and it says so.
            if (c_.perEnterprise) return missing(path);
            return fail(true);
        }
        if (!openDestination(path, d.alias)) return;
    }
    opened_ = true;
    for (size_t i = 0; i < c_.indexes->size(); ++i) {
        const rt::Array& e = (*c_.indexes)[i].asArray();
        try {
            db::areas().select(e[0].asText());
            db::areas().cur().createIndex(e[1].asText(), e[2].asText());
        } catch (const rt::Error& err) {
            if (auto failure = failureOf(err)) throw *failure;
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
        return list.empty() ? std::vector<Action>{Action{std::move(fn), 0, {}}} : list;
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

// The final copies of a folder, made beside their targets and put in place
// with the unit's tables.
void Run::stageFinalCopies(const std::string& folder) {
    for (const auto& f : c_.finalCopies) {
        std::string from = src_ + f.source;
        if (!fileExists(from) || !f.condition.test()) continue;
        std::string to = dst_ + folder + f.target;
        std::string staged = stagedCopyOf(to);
        FilePair pair{hostOf(staged), hostOf(to)};
        ensureUnit();
        journal_.addToUnit({pair});
        db::crashpoint::reach();
        if (!copyOrTell(from, staged, to)) {
            journal_.removeFromUnit(pair);
            zwrot_ = false;
            wylot_ = c_.perEnterprise;
        }
    }
}

bool Run::plain() {
    if (journal_.isDone(prefix_)) return true;  // finished by a run that was killed after it
    const bool ranThrough = carriedOut([&] {
        convert("");
        db::areas().closeAll();
        db::areas().select(1);
        if (!opened_) discardSet();  // nothing was converted
        stageFinalCopies("");
    });
    if (!ranThrough) return false;
    bool result = brakBazy_ ? true : zwrot_;
    handOver(result);
    return result;
}

bool Run::perEnterprise() {
    Enterprises list = Enterprises::open(dst_);
    if (!list.isOpen()) return true;
    const bool ranThrough = carriedOut([&] {
        list.forEach([&](const std::string& folder) {
            if (!fileExists(dst_ + folder + "ZAKLAD.DBF")) return true;
            if (journal_.isDone(prefix_ + folder)) return true;
            enterprise_ = list.code();
            convert(folder);
            if (wylot_) return false;
            for (const auto& s : c_.sources) closeAlias(s.alias);
            for (const auto& d : c_.destinations) closeAlias(d.alias);
            releaseHolders();
            if (!pomin_) stageFinalCopies(folder);
            handOver(zwrot_ && !wylot_);
            return zwrot_ && !wylot_;
        });
    });
    if (!ranThrough) return false;
    db::areas().closeAll();
    db::areas().select(1);
    discardSet();  // a set that failed to open: nothing was converted
    return !wylot_ && zwrot_;
}

}  // namespace

TableFailure::TableFailure(std::vector<std::string> lines)
    : rt::Error(lines.empty() ? std::string() : lines.front()), lines_(std::move(lines)) {}

void throwIfTableFailure(const rt::Error& e) {
    if (!g_current) return;
    if (auto failure = g_current->failureOf(e)) throw *failure;
}

std::string workingCopyOf(const std::string& table) { return besideDos(table, "_zlv"); }
std::string stagedCopyOf(const std::string& target) { return besideDos(target, "_zlk"); }
std::string memoFileOf(const std::string& table) {
    return rt::Path::withExtension(rt::Path::withDefaultExtension(table, ".dbf"), ".DBT");
}
std::string rebuildFileOf(const std::string& file) { return file + rebuildTag(); }

std::string keptCopyOf(const std::string& table, const std::function<bool(const std::string& file)>& taken) {
    const std::string dir = rt::Path::directory(table), stem = rt::Path::stem(table);
    const std::string ext = rt::Path::extension(rt::Path::withDefaultExtension(table, ".DBF"));
    for (int n = 1;; ++n) {
        const std::string name = dir + stem + "_OLD" + (n > 1 ? std::to_string(n) : std::string()) + ext;
        if (!taken(name) && !taken(memoFileOf(name))) return name;
    }
}

std::string unitName(int section, size_t definition, const std::string& folder) {
    return std::to_string(section) + "/" + std::to_string(definition) + "/" + folder;
}

void declareRunVariables(const std::string& dst) {
    for (const char* n : kRunVariables) rt::vars().declarePrivate(n, rt::Value(""));
    rt::vars().declarePrivate("u_dst_path", rt::Value(dst));
}

bool runConversion(const Conversion& c, const std::string& src, const std::string& dst, const std::string& unitPrefix) {
    if (!InstallRun::current()) throw rt::Error("Przetwarzanie baz poza instalacja`");
    rt::PrivateFrame frame;
    declareRunVariables(dst);
    Run run(c, src, dst, unitPrefix);
    struct Namer {
        explicit Namer(const Run& run) {
            script_library::setLossTableNamer([&run](const std::string& host) { return run.tableNamed(host); });
        }
        ~Namer() { script_library::setLossTableNamer({}); }
        Namer(const Namer&) = delete;
        Namer& operator=(const Namer&) = delete;
    } namer(run);
    return c.perEnterprise ? run.perEnterprise() : run.plain();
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
