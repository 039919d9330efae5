#pragma once
// The files a script names, as the check before the first change sees
// them: a source the script reads from the supplement's directory must
// stand there (or be made by a line before it), and a file it writes must
// lie within the directory its section writes to.  A script that fails
// either is refused with the line named before anything is changed, rather
// than stopped half way by the missing file.

#include <string>
#include <vector>

#include "installer/script.h"

namespace installer {

class ScriptFiles {
public:
    // src and dst end in "\"; src is also the current directory, which
    // relative paths are taken from.
    ScriptFiles(std::string src, std::string dst);
    const std::string& supplement() const { return src_; }
    const std::string& system() const { return dst_; }

    // The source at `path` stands, or a line before made it; else an error
    // of the script naming the line and the file.
    void needSource(const ScriptLine& line, const std::string& path) const;
    // `path` lies within `dir`; else an error naming the line and `path`.
    // With `inEnterprises` the file is dir + an enterprise's folder + `path`.
    void needInside(const ScriptLine& line, const std::string& path, const std::string& dir,
                    bool inEnterprises = false) const;
    // Whether a file stands at `path` or a line before made it.
    bool stands(const std::string& path) const;
    // Whether `path` lies in the supplement's directory.
    bool inSupplement(const std::string& path) const;
    // A file a line makes: at `path`, or with `inEnterprises` at
    // dir + every enterprise's folder + `path`.
    void made(const std::string& path, const std::string& dir = {}, bool inEnterprises = false);

private:
    std::string full(const std::string& path) const;
    // The full form of `path`, or with `inEnterprises` of dir + every
    // enterprise's folder + `path`.
    std::string placed(const std::string& path, const std::string& dir, bool inEnterprises) const;
    std::string src_, dst_;
    // What lines made, in full form; a made file of every enterprise holds
    // one '?' where the enterprise's folder stands.
    std::vector<std::string> made_;
};

}  // namespace installer
