// Tables held by this process: one handle per file holds its open lock for
// writing, kept while any hold of the file lasts, so that this process's
// own opens of it pass.

#include "db/table_hold.h"

#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

#include "db/db_text.h"
#include "db/table_internal.h"
#include "rt/error.h"

namespace db {

namespace {

struct HeldFile {
    FileHandle::Id id;
    std::unique_ptr<FileHandle> file;  // holds the lock
    int holds = 0;
    // The process that holds it: a child forked from it is another user,
    // and its opens meet the hold as everybody else's do.
    pid_t holder = ::getpid();
};

struct HeldFiles {
    std::mutex lock;
    std::vector<HeldFile> files;
    HeldFile* find(const FileHandle::Id& id) {
        const pid_t self = ::getpid();
        for (HeldFile& f : files)
            if (f.id == id && f.holder == self) return &f;
        return nullptr;
    }
};

HeldFiles& held() {
    static HeldFiles* files = new HeldFiles;  // never destroyed: opens may run at the program's end
    return *files;
}

}  // namespace

TableHold::TableHold(TableHold&& o) noexcept : id_(o.id_) { o.id_ = {}; }

TableHold& TableHold::operator=(TableHold&& o) noexcept {
    if (this != &o) {
        release();
        id_ = o.id_;
        o.id_ = {};
    }
    return *this;
}

rt::Status TableHold::take(const std::string& path) {
    release();
    std::string host;
    try {
        host = hostPath(path, ".dbf");
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
    auto file = std::make_unique<FileHandle>();
    if (!file->open(host, FileHandle::Mode::ReadWrite))
        return rt::Status::fail(
            pl("Nie mox`na otworzyc` bazy ") + dosName(host) + ": " + rt::systemReason(file->error()), file->error());
    const FileHandle::Id id = file->id();
    std::lock_guard<std::mutex> g(held().lock);
    if (HeldFile* f = held().find(id)) {
        ++f->holds;  // held already: this handle goes, the lock stays with the first
    } else {
        if (!file->tryLock(lockbase::kOpenMode, 1, true))
            return rt::Status::fail(pl("Baza ") + dosName(host) + pl(" jest ux`ywana przez innego ux`ytkownika"));
        held().files.push_back({id, std::move(file), 1});
    }
    id_ = id;
    return rt::Status::ok();
}

void TableHold::release() {
    if (!isHeld()) return;
    std::lock_guard<std::mutex> g(held().lock);
    auto& files = held().files;
    for (auto at = files.begin(); at != files.end(); ++at)
        if (at->id == id_ && at->holder == ::getpid()) {
            if (--at->holds == 0) files.erase(at);
            break;
        }
    id_ = {};
}

bool TableHold::holds(const FileHandle& f) {
    const FileHandle::Id id = f.id();
    if (id == FileHandle::Id{}) return false;
    std::lock_guard<std::mutex> g(held().lock);
    return held().find(id) != nullptr;
}

}  // namespace db
