#pragma once
// DOS paths at the edge of the host file system.
//
// The system and the family speak DOS paths: drive letters, backslashes,
// any case ("C:\SYS_TOR\VOVOR.INI", "..\x.mem", "vevevez.plt").  The host
// sees them through toHost: a drive letter is replaced by the directory the
// configuration maps it to, backslashes become slashes, and every component
// that exists on disk is matched case-insensitively against what is there
// (the family's files are named in any case); the tail that does not exist
// yet is kept as written, so a file about to be created gets the name the
// program gave it.  A path on a mapped drive never leaves that drive's root
// through "..": the root is the boundary.
//
// Texts are code-page-852 bytes; host names are UTF-8.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The drive configuration of the process.
class Paths {
public:
    // Maps a drive letter (any case) to a host directory.
    void mapDrive(char letter, std::string hostRoot);
    void unmapDrive(char letter);
    void clear();
    // The host directory of a drive; nullopt when it is not mapped.
    std::optional<std::string> driveRoot(char letter) const;
    // The drive that a path beginning with "\" (no letter) is on.  Without
    // one such a path is taken from the host root.
    void setCurrentDrive(char letter);
    std::optional<char> currentDrive() const;
    // Every mapping, drive letter to host root.
    const std::map<char, std::string>& drives() const { return drives_; }

private:
    std::map<char, std::string> drives_;
    std::optional<char> current_;
};

Paths& paths();

// A long walk that writes many files into one directory would read that
// directory's whole listing for every new name (a name not on disk in the
// case given is looked for in every other case).  While a CachedListings
// is alive, each directory is listed once: the listing is kept and
// searched by key, an entry it names in another case is confirmed on disk
// before it is used (so removals are seen), files this process creates are
// added through noteCreated, and a directory once matched is taken as
// standing (the next file of a directory on a drive has only its name
// matched: the way to the directory is kept by its DOS text and the
// drive's root).  What another program creates in such a directory
// meanwhile under a different case is not seen until the last
// CachedListings ends; the name is then taken as written.  Scopes nest.
// The data files a run reads (its templates) are likewise looked at once
// while the outermost scope lives (cachedListingsRun); a changed one is
// read again by the next run.
class CachedListings {
public:
    CachedListings();
    ~CachedListings();
    CachedListings(const CachedListings&) = delete;
    CachedListings& operator=(const CachedListings&) = delete;
};

// A number for the outermost CachedListings alive, new for each one; 0
// when none is.
unsigned long cachedListingsRun();

// Whether the host path is a directory.  While listings are cached, a
// directory once seen is taken as standing, as their directories are: a
// walk that checks its output directory for every file looks once.
bool directoryExists(const std::string& hostPath);

// Whether something stands at the host path (as toHost returned it).  While
// its directory's listing is cached, a name the listing does not hold is
// taken as absent with no look at the disk (what another program makes
// meanwhile is not seen, as above) and one it holds is confirmed on disk;
// otherwise the disk is asked.
bool pathStands(const std::string& hostPath);

// Tells the cached listings that a file or directory now exists at this
// host path (as toHost returned it).  Nothing when no listing is cached.
void noteCreated(std::string_view hostPath);

// Whether a character may name a drive: a letter of the alphabet, in
// either case.
inline bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Path {
    // The host path of a DOS path (see the file comment).  Relative paths
    // are taken against the current directory and returned relative, as
    // given.  rt::Error for an unmapped drive letter, a path that leaves a
    // mapped drive's root, an empty path or one holding a NUL byte.
    static std::string toHost(std::string_view dosPath);
    // toHost(dosDir + name) for a name in a directory that stands, whose
    // host path (as toHost gave it) is known: only the name is converted
    // and matched.  A name that is not one plain component (a separator,
    // ".", "..", empty) is taken through toHost whole.
    static std::string toHostIn(std::string_view dosDir, const std::string& hostDir, std::string_view name);
    // The DOS name of a host path, as the user knows the file (messages
    // never show the host's directories): the drive whose root holds it
    // (the deepest root when several do), then the rest with backslashes,
    // in code page 852.  A relative path is taken against the current
    // directory; a path on no mapped drive keeps its host form.
    static std::string toDos(std::string_view hostPath);

    // Joins a directory and a name with one backslash between them ("" and
    // a directory ending in "\" or "/" or ":" take none).
    static std::string join(std::string_view dir, std::string_view name);
    // The extension of the last component with its dot (".DBF"); "" when
    // it has none.  A leading dot alone (".mem") is the whole name, not an
    // extension.
    static std::string extension(std::string_view path);
    // The last component (after the last "\", "/" or drive ":").
    static std::string baseName(std::string_view path);
    // The last component without its extension.
    static std::string stem(std::string_view path);
    // Everything before the last component, separator included ("C:\X\").
    static std::string directory(std::string_view path);
    // The path with `ext` (".xpf") added when its last component has no
    // extension; unchanged otherwise.
    static std::string withDefaultExtension(std::string_view path, std::string_view ext);
    // The path with its extension replaced (or added).
    static std::string withExtension(std::string_view path, std::string_view ext);
};

}  // namespace rt
