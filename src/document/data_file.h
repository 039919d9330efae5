#pragma once
// Reading the line-based data files of the outputs (form layouts, XML
// templates, text templates): the whole file at once (rt::trimLineView
// trims its lines), or once for as long as the file stays the same.

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "rt/codepage.h"
#include "rt/path.h"
#include "rt/status.h"

namespace document {

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> readDataFile(const std::filesystem::path& file);

// The kind of data file as a message names it ("layout" is the form's
// layout, "template" the e-declaration's, "text template" the text print's).
inline std::string dataFileKind(const char* what) {
    const std::string w = what;
    if (w == "layout") return rt::fromBackquote("ukl`adu formularza");
    if (w == "template") return rt::fromBackquote("wzorca e-deklaracji");
    if (w == "text template") return rt::fromBackquote("wzorca wydruku");
    return w;
}

// Reads a data file and parses it with T::parse(text); a failure names the
// file and why (`what` names the kind: "layout").
template <class T>
rt::Result<T> loadDataFile(const std::filesystem::path& file, const char* what) {
    auto text = readDataFile(file);
    if (!text)
        return rt::Status::fail(rt::fromBackquote("Nie mox`na odczytac` ") + dataFileKind(what) + " " + file.string());
    auto parsed = T::parse(*text);
    if (!parsed) return rt::Status::fail(file.string() + ": " + parsed.message());
    return parsed;
}

// What tells one content of a file from another without reading it: the
// file's device, inode, size and modification time.  A file edited in
// place changes its size or time; one saved by replacing it, its inode.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    std::time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// nullopt when the file is not there.
std::optional<FileStamp> fileStamp(const std::filesystem::path& file);

// loadDataFile, read once: the parsed file is kept and given again while
// the file keeps its stamp, so a run that prints or exports with the same
// template for every employee parses it once, and a template changed on
// disk is read again at its next use.  While a run's rt::CachedListings
// lives, a file once read is not even looked at again until the run ends.
// `missing`, when given, tells a file that is not there from one that
// cannot be read or parsed.  `run` is the run the file is read for
// (rt::cachedListingsRun() of the run's thread): another thread reading
// ahead for a run is given it.
template <class T>
struct DataFileCache {
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const T> parsed;
        unsigned long run = 0;  // the run that last looked at the file
    };
    std::mutex guard;
    std::map<std::string, Entry> cache;
};
// The files of a kind kept; made at its first use (a thread that reads
// ahead makes it first, so that it outlives the thread at the program's end).
template <class T>
DataFileCache<T>& dataFileCache() {
    static DataFileCache<T> c;
    return c;
}

template <class T>
rt::Result<std::shared_ptr<const T>> loadDataFileCached(const std::filesystem::path& file, const char* what,
                                                        bool* missing, unsigned long run) {
    auto& [guard, cache] = dataFileCache<T>();
    std::lock_guard<std::mutex> lock(guard);
    const std::string key = file.string();
    auto at = cache.find(key);
    if (missing) *missing = false;
    if (run != 0 && at != cache.end() && at->second.run == run) return at->second.parsed;
    // The stamp is taken before the read: a change while reading is seen
    // as a change next time.
    const std::optional<FileStamp> stamp = fileStamp(file);
    if (!stamp) {
        if (missing) *missing = true;
        if (at != cache.end()) cache.erase(at);
        return rt::Status::fail(rt::fromBackquote("Nie mox`na odczytac` ") + dataFileKind(what) + " " + key);
    }
    if (at != cache.end() && at->second.stamp == *stamp) {
        at->second.run = run;
        return at->second.parsed;
    }
    auto loaded = loadDataFile<T>(file, what);
    if (!loaded) {
        if (at != cache.end()) cache.erase(at);
        return loaded.status();
    }
    auto parsed = std::make_shared<const T>(std::move(*loaded));
    cache.insert_or_assign(key, typename DataFileCache<T>::Entry{*stamp, parsed, run});
    return parsed;
}

template <class T>
rt::Result<std::shared_ptr<const T>> loadDataFileCached(const std::filesystem::path& file, const char* what,
                                                        bool* missing = nullptr) {
    return loadDataFileCached<T>(file, what, missing, rt::cachedListingsRun());
}

}  // namespace document
