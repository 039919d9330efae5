#pragma once
// The files a script names, as the check before the first change sees
// them: every file a line reads or writes must lie within the directory its
// section may use (the supplement's directory for what it reads from the
// supplement, the installed system for what it reads there or changes), and
// a source the script reads from the supplement's directory must stand
// there (or be made by a line before it).  A script that fails either is
// refused with the line named before anything is changed, rather than
// stopped half way, or let write outside the system.

#include <string>
#include <vector>

#include "installer/script.h"

namespace installer {

class ScriptFiles {
public:
    // src and dst end in "\"; src is also the current directory, which
    // paths of their own are taken from.
    ScriptFiles(std::string src, std::string dst);
    const std::string& supplement() const { return src_; }
    const std::string& system() const { return dst_; }

    // Where a file a line names lies, in full form: "" where no file of
    // the section can lie (a drive named anywhere but at the start of a
    // path, ".." above a drive's root).
    //
    // `name` taken relative to `dir`, as the sections take their file
    // names; with `inEnterprises` relative to every enterprise's folder
    // below `dir`.  A drive in such a name ("C:\OUT.EXE", also behind a
    // "*" that the per-enterprise copy keeps in the name) is not taken as a
    // folder of the system: no file of it is meant there.
    std::string in(const std::string& dir, const std::string& name, bool inEnterprises = false) const;
    // A path of its own (behind a copy line's "*", an index file's),
    // taken from the current directory.
    std::string own(const std::string& path) const;

    // The file at `place` (from in or own) lies within `dir`, or within
    // `other` when one is given; else an error of the script naming the
    // line, `what` ("plik docelowy") with the file as the line names it
    // (`shown`), and the directory.
    void needWithin(const ScriptLine& line, const std::string& what, const std::string& shown,
                    const std::string& place, const std::string& dir, const std::string& other = {}) const;
    // The source at `path` stands, or a line before made it; else an error
    // of the script naming the line and the file.
    void needSource(const ScriptLine& line, const std::string& path) const;
    // Whether a file stands at `path` or a line before made it.
    bool stands(const std::string& path) const;
    // Whether `path` lies in the supplement's directory.
    bool inSupplement(const std::string& path) const;
    // A file a line makes, at `place` (from in or own).
    void made(const std::string& place);

private:
    std::string full(const std::string& path) const;
    std::string src_, dst_;
    // What lines made, in full form; a made file of every enterprise holds
    // one '?' where the enterprise's folder stands.
    std::vector<std::string> made_;
};

}  // namespace installer
