#include "installer/install_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/installer.h"
#include "installer/refusal.h"
#include "rt/atomic_file.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "script_library/script_library.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

const char* const kJournal = "zelvin.jrn";
const char* const kLock = "zelvin.lck";
const char* const kHeader = "zelvin-journal 2";

InstallRun* g_current = nullptr;

std::string hostOf(const std::string& dos) { return rt::Path::toHost(dos); }

// Journal fields are separated by tabs; a tab, a line end or a backslash
// inside a value is escaped.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string unescaped(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        out.push_back(unescaped(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    return out;
}

void syncFile(const std::string& host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The directory's entries reach the disk: a rename is only durable then.
void syncDirectoryOf(const std::string& host) { syncFile(fs::path(host).parent_path().string()); }

// n bytes of a file from `at`; false when it holds fewer or cannot be read.
bool readExactly(int fd, char* buf, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, buf, n, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buf += got;
        n -= static_cast<size_t>(got);
        at += got;
    }
    return true;
}

// Whether two regular files hold the same bytes; false when either cannot
// be read.
bool sameBytes(const std::string& a, const std::string& b) {
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    if (fa < 0) return false;
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    if (fb < 0) {
        ::close(fa);
        return false;
    }
    struct stat sa {
    }, sb{};
    bool same = ::fstat(fa, &sa) == 0 && ::fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) &&
                sa.st_size == sb.st_size;
    if (same) {
        const size_t block = 1 << 20;
        std::vector<char> x(std::min<size_t>(block, static_cast<size_t>(sa.st_size))), y(x.size());
        for (off_t at = 0; same && at < sa.st_size;) {
            const size_t n = std::min<size_t>(x.size(), static_cast<size_t>(sa.st_size - at));
            same = readExactly(fa, x.data(), n, at) && readExactly(fb, y.data(), n, at) &&
                   std::memcmp(x.data(), y.data(), n) == 0;
            at += static_cast<off_t>(n);
        }
    }
    ::close(fa);
    ::close(fb);
    return same;
}

}  // namespace

std::string scriptHash(const std::vector<std::string>& lines) {
    uint64_t h = 1469598103934665603ULL;
    for (const std::string& l : lines) {
        for (unsigned char c : l) h = (h ^ c) * 1099511628211ULL;
        h = (h ^ '\n') * 1099511628211ULL;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

InstallRun::InstallRun(std::string dst, std::string src, std::string script)
    : dst_(std::move(dst)), src_(std::move(src)), script_(std::move(script)) {}

InstallRun::~InstallRun() {
    if (started_) g_current = outer_;
    lock_.close();
}

InstallRun* InstallRun::current() { return g_current; }

std::vector<std::string> InstallRun::unitsDoneBy(const std::string& dst, const std::string& script) {
    InstallRun journal(dst, {}, script);
    try {
        if (!journal.load() || journal.journalScript_ != script) return {};
    } catch (const rt::Error&) {
        return {};  // what start() tells
    }
    // A hand-over committed as done is finished by start() before the run.
    if (!journal.unit_.empty() && journal.committed_ && journal.unitDone_) journal.done_.push_back(journal.unit_);
    return journal.done_;
}

std::vector<InstallRun::KeptTable> InstallRun::keptBy(const std::string& dst, const std::string& script) {
    InstallRun journal(dst, {}, script);
    try {
        if (!journal.load() || journal.journalScript_ != script) return {};
    } catch (const rt::Error&) {
        return {};  // what start() tells
    }
    return journal.kept_;
}

InstallRun::Start InstallRun::lock() {
    if (locked_) return Start::Run;
    auto cannot = [&](const std::string& why) {
        tell({{"Nie mox`na zablokowac` katalogu systemu " + dst_ + " dla instalacji:", why}, Closing::NothingChanged});
        return Start::Failed;
    };
    std::string lockHost;
    try {
        lockHost = hostOf(dst_ + kLock);
    } catch (const rt::Error& e) {
        return cannot(e.what());
    }
    if (!lock_.open(lockHost, db::FileHandle::Mode::ReadWrite) && !lock_.open(lockHost, db::FileHandle::Mode::Create))
        return cannot("plik blokady " + dst_ + kLock + ": " + rt::systemReason(lock_.error()));
    if (!lock_.tryLock(0, 1, true)) {
        message({"W katalogu " + dst_ + " trwa jux` inna instalacja uzupel`nienia.",
                 "Dwie instalacje nie moga` is`c` jednoczes`nie: ta zostanie przerwana."},
                37);
        lock_.close();
        return Start::Refused;
    }
    locked_ = true;
    return Start::Run;
}

InstallRun::Start InstallRun::start() {
    if (const Start locked = lock(); locked != Start::Run) return locked;
    Start how = Start::Run;
    try {
        if (load()) {
            if (!unit_.empty()) {
                if (committed_) {
                    putInPlace(false);
                    if (unitDone_) done_.push_back(unit_);
                } else {
                    std::error_code ec;
                    for (const FilePair& f : files_) fs::remove(f.first, ec);
                }
                unit_.clear();
                files_.clear();
                committed_ = false;
                save();
            }
            if (finishing_) {
                if (!completeFinish()) return Start::Failed;
                if (script_ == journalScript_) {
                    message({"Przerwana instalacja tego uzupel`nienia zostal`a dokon`czona."});
                    return Start::Finished;
                }
                done_.clear();
            } else if (journalScript_ != script_) {
                if (!clerkLetsTakeOver()) {
                    message({"W katalogu " + dst_ + " nie zakon`czono instalacji innego uzupel`nienia",
                             "(z katalogu " + journalSource_ + ").",
                             "Mox`na ja` dokon`czyc`, uruchamiaja`c tamto uzupel`nienie ponownie,",
                             "albo pozwolic` temu uzupel`nieniu ja` przeja`c`: uruchomic` je ponownie",
                             "i na pytanie o przeje`cie odpowiedziec` Tak.", "Ta instalacja zostanie przerwana."},
                            37);
                    return Start::Refused;
                }
                // The tables the other run converted stand in the structure
                // it gave them, and this script converts them from there:
                // none of its units is done yet.
                done_.clear();
                tookOver_ = true;
                how = Start::TakeOver;
            } else {
                how = Start::Resume;
            }
        }
        // The tables the clerk agreed to keep are recorded with the run's
        // first write: a rerun after a kill asks nothing again.  Those a
        // killed run kept (this script's, or another's it takes over) stay
        // named, to be told at the end.
        //
        // A copy is the run's own only where no file stood when the journal
        // first named it: the run removes only what its journal names, so a
        // file that took the name since the check (another program's) is
        // left as it is, and the copy takes the next name.
        auto named = [&](const std::string& file) {
            return std::any_of(kept_.begin(), kept_.end(), [&](const KeptTable& o) {
                return rt::upper852(o.kept) == rt::upper852(file) ||
                       rt::upper852(memoFileOf(o.kept)) == rt::upper852(file);
            });
        };
        auto taken = [&](const std::string& file) { return fileExists(file) || dirExists(file) || named(file); };
        for (KeptTable& k : toKeep_) {
            if (std::any_of(kept_.begin(), kept_.end(),
                            [&](const KeptTable& o) { return rt::upper852(o.kept) == rt::upper852(k.kept); }))
                continue;
            if (taken(k.kept) || taken(memoFileOf(k.kept))) k.kept = keptCopyOf(k.table, taken);
            kept_.push_back(std::move(k));
        }
        toKeep_.clear();
        // From here the journal is this run's: rewritten in one step, so a
        // run killed during a take-over leaves either the other run's
        // journal or this one's.
        journalScript_ = script_;
        journalSource_ = src_;
        save();
    } catch (const rt::Error& e) {
        tell({{e.what()}, Closing::Stopped});
        return Start::Failed;
    }
    started_ = true;
    outer_ = g_current;
    g_current = this;
    return how;
}

bool InstallRun::clerkLetsTakeOver() {
    const std::vector<std::string> why{
        "W katalogu " + dst_ + " nie zakon`czono instalacji innego uzupel`nienia",
        "(z katalogu " + journalSource_ + ").",
        "Cze`s`c` baz mogl`a jux` zostac` przez nie przetworzona.",
        "",
        "To uzupel`nienie mox`e ja` przeja`c`: przetworzy swoim skryptem bazy",
        "wszystkich przedsie`biorstw, kax`da` od struktury, w jakiej ja` zastanie",
        "(takx`e te jux` przetworzone); tamtej instalacji nie da sie` jux` dokon`czyc`.",
    };
    auto comment = std::make_shared<rt::Array>();
    for (const std::string& l : messageLines(why)) comment->push_back(rt::Value(l));
    const std::string question = rt::fromBackquote("Czy to uzupel`nienie ma przeja`c` niedokon`czona` instalacje` ?");
    // Nie is offered first: taking over is the clerk's decision, not a key
    // pressed by habit.
    rt::Value yes = rt::functions().call(
        "DECYZJA", {rt::Value(false), rt::Value(question), rt::Value(0.0), rt::Value(0.0), rt::Value(comment)});
    return yes.isLogical() && yes.asBool();
}

bool InstallRun::load() {
    std::ifstream in(hostOf(dst_ + kJournal), std::ios::binary);
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    if (line != kHeader) throw rt::Error("Plik " + dst_ + kJournal + " nie jest dziennikiem instalacji tego programu.");
    done_.clear();
    files_.clear();
    writes_.clear();
    kept_.clear();
    unit_.clear();
    committed_ = finishing_ = tookOver_ = false;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fields(line);
        const std::string& kind = f[0];
        if (kind == "script" && f.size() > 1) journalScript_ = f[1];
        else if (kind == "source" && f.size() > 1) journalSource_ = f[1];
        else if (kind == "done" && f.size() > 1) done_.push_back(f[1]);
        else if (kind == "takeover") tookOver_ = true;
        else if (kind == "unit" && f.size() > 3) unit_ = f[2], committed_ = f[1] == "commit", unitDone_ = f[3] == "1";
        else if (kind == "file" && f.size() > 2) files_.push_back({f[1], f[2]});
        else if (kind == "keep" && f.size() > 3) kept_.push_back({f[1], f[2], f[3]});
        else if (kind == "finish") finishing_ = true;
        else if (kind == "write" && f.size() > 3) writes_.push_back({f[1], f[2], f[3]});
    }
    return true;
}

void InstallRun::save() {
    std::ostringstream j;
    j << kHeader << "\n";
    j << "script\t" << escaped(journalScript_) << "\n";
    j << "source\t" << escaped(journalSource_) << "\n";
    if (tookOver_) j << "takeover\n";
    for (const std::string& d : done_) j << "done\t" << escaped(d) << "\n";
    for (const KeptTable& k : kept_)
        j << "keep\t" << escaped(k.table) << "\t" << escaped(k.kept) << "\t" << escaped(k.enterprise) << "\n";
    if (!unit_.empty()) {
        j << "unit\t" << (committed_ ? "commit" : "open") << "\t" << escaped(unit_) << "\t" << (unitDone_ ? "1" : "0")
          << "\n";
        for (const FilePair& f : files_) j << "file\t" << escaped(f.first) << "\t" << escaped(f.second) << "\n";
    }
    if (finishing_) {
        j << "finish\n";
        for (const VersionWrite& w : writes_)
            j << "write\t" << escaped(w.file) << "\t" << escaped(w.variable) << "\t" << escaped(w.value) << "\n";
    }
    db::crashpoint::reach();
    if (rt::Status s = rt::writeFileAtomically(hostOf(dst_ + kJournal), j.str()); !s)
        throw rt::Error("Nie mox`na zapisac` pliku " + dst_ + kJournal + ": " + s.message());
}

bool InstallRun::isDone(const std::string& unit) const {
    for (const std::string& d : done_)
        if (d == unit) return true;
    return false;
}

void InstallRun::openUnit(const std::string& unit, const std::vector<FilePair>& files) {
    unit_ = unit;
    committed_ = false;
    unitDone_ = false;
    files_ = files;
    save();
}

void InstallRun::addToUnit(const std::vector<FilePair>& files) {
    files_.insert(files_.end(), files.begin(), files.end());
    save();
}

void InstallRun::commitUnit(bool done) {
    if (unit_.empty()) return;
    // A copy with the bytes of its file changes nothing: it goes, and is
    // neither flushed nor put in place.  Until the commit below the journal
    // lists it as open, so a run killed meanwhile has the next remove what
    // is left and do the unit again.
    std::erase_if(files_, [](const FilePair& f) {
        if (!sameBytes(f.first, f.second)) return false;
        db::crashpoint::reach();
        std::error_code ec;
        return fs::remove(f.first, ec) && !ec;
    });
    for (const FilePair& f : files_) syncFile(f.first);
    committed_ = true;
    unitDone_ = done;
    save();
    // Committed: from here the copies are never discarded, not even when a
    // rename fails (the next run finishes the hand-over from the journal).
    putInPlace(true);
    if (done) done_.push_back(unit_);
    unit_.clear();
    files_.clear();
    committed_ = false;
    save();
}

void InstallRun::discardUnit() {
    if (unit_.empty()) return;
    std::error_code ec;
    for (const FilePair& f : files_) fs::remove(f.first, ec);
    unit_.clear();
    files_.clear();
    save();
}

// A copy that cannot take its file's place (the folder made read-only, a
// directory in the way) is an error; the journal then stays for the next
// run, which tries again.  The run's own hand-over needs every copy; one
// finished for a killed run finds those already renamed gone.
void InstallRun::putInPlace(bool ownRun) {
    for (const FilePair& f : files_) {
        std::error_code ec;
        if (!fs::exists(f.first, ec)) {
            if (ownRun)
                throw rt::Error("Nie mox`na zasta`pic` pliku " + rt::Path::toDos(f.second) +
                                " jego przetworzona` kopia`: kopii jux` nie ma");
            continue;
        }
        db::crashpoint::reach();
        if (::rename(f.first.c_str(), f.second.c_str()) != 0)
            throw rt::Error("Nie mox`na zasta`pic` pliku " + rt::Path::toDos(f.second) +
                            " jego przetworzona` kopia`: " + rt::systemReason(errno));
        // The hold went with the file replaced: the new one is held in its
        // turn (a user who opened it in the moment between has the table
        // converted already).
        for (auto& [host, held] : holds_)
            if (host == f.second) {
                db::TableHold renewed;
                if (renewed.take(rt::Path::toDos(host))) held = std::move(renewed);
            }
        syncDirectoryOf(f.second);
    }
}

rt::Status InstallRun::hold(const std::string& path) {
    std::string host;
    try {
        host = hostOf(path);
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
    for (const auto& [held, _] : holds_)
        if (held == host) return rt::Status::ok();
    db::TableHold h;
    if (rt::Status st = h.take(path); !st) return st;
    holds_.emplace_back(host, std::move(h));
    return rt::Status::ok();
}

void InstallRun::removeFromUnit(const FilePair& file) {
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (*it == file) {
            files_.erase(it);
            save();
            return;
        }
}

void InstallRun::abandon() {
    // A run that took another over keeps the journal whatever it did: the
    // tables that run converted must not meet it again unannounced.
    if (!started_ || !done_.empty() || !unit_.empty() || finishing_ || tookOver_) return;
    std::error_code ec;
    // Nothing was converted: each kept table stands as its copy holds it.
    // The table's copy goes first, so that one left by a kill is made again.
    for (const KeptTable& k : kept_)
        for (const std::string& copy : {k.kept, memoFileOf(k.kept)}) {
            try {
                db::crashpoint::reach();
                fs::remove(hostOf(copy), ec);
            } catch (const rt::Error&) {
                // A name the host does not take names no copy made.
            }
        }
    fs::remove(hostOf(dst_ + kJournal), ec);
}

bool InstallRun::keepTables() {
    for (const KeptTable& k : kept_) {
        rt::Status made;
        try {
            // Made by a killed run of this journal, as the table then stood:
            // no file had the name when the journal named it (start).
            if (fileExists(k.kept)) continue;
            if (const std::string memo = memoFileOf(k.table); fileExists(memo)) {
                db::crashpoint::reach();
                made = rt::copyFileAtomically(hostOf(memo), hostOf(memoFileOf(k.kept)));
            }
            if (made) {
                db::crashpoint::reach();
                made = rt::copyFileAtomically(hostOf(k.table), hostOf(k.kept));
            }
            if (made) syncDirectoryOf(hostOf(k.kept));
        } catch (const rt::Error& e) {
            made = rt::Status::fail(e.what());
        }
        if (made) continue;
        std::vector<std::string> told{"Nie mox`na zachowac` kopii bazy " + k.table +
                                          (k.enterprise.empty() ? "" : " (przedsie`biorstwo " + k.enterprise + ")") +
                                          " jako " + k.kept + ":",
                                      rt::failureReason(made)};
        tell({told, done_.empty() && !tookOver_ ? Closing::NothingChanged : Closing::Stopped});
        return false;
    }
    return true;
}

void InstallRun::addVersionWrite(VersionWrite w) { writes_.push_back(std::move(w)); }

bool InstallRun::writeVersionValues() {
    for (const VersionWrite& w : writes_) {
        if (!fileExists(w.file)) {
            message({"Nie mox`na zapisac` wersji w pliku " + w.file + ": plik nie istnieje.",
                     "Instalacja nie zostal`a zakon`czona."},
                    37);
            return false;
        }
        db::crashpoint::reach();
        // A file that cannot be read whole (damaged since the check, or
        // replaced by a closure) is not written: the version would not be
        // recorded while the installation looked done.
        std::string why;
        try {
            why = script_library::writeSavedVariable(w.file, w.variable, rt::Value(w.value));
        } catch (const rt::Error& e) {
            why = e.what();
        }
        if (!why.empty()) {
            message({"Nie mox`na zapisac` wersji w pliku " + w.file + ":", why, "Instalacja nie zostal`a zakon`czona."},
                    37);
            return false;
        }
    }
    return true;
}

bool InstallRun::finish() {
    try {
        finishing_ = true;
        save();
    } catch (const rt::Error& e) {
        message({e.what(), "Instalacja nie zostal`a zakon`czona."}, 37);
        return false;
    }
    return completeFinish();
}

bool InstallRun::completeFinish() {
    if (!writeVersionValues()) return false;
    // The stamp only records when a supplement came in; nothing reads it,
    // so a stamp that cannot be written is told but fails nothing.
    db::crashpoint::reach();
    writeTimeStamp(dst_);
    std::error_code ec;
    db::crashpoint::reach();
    fs::remove(hostOf(dst_ + kJournal), ec);
    finishing_ = false;
    tookOver_ = false;
    writes_.clear();
    done_.clear();
    return true;
}

}  // namespace installer
