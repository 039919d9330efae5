#pragma once
// What one form run wrote, by kind of file: the official forms and their
// PDF copies, the text prints and the e-declarations, each where the
// output layer put it, and the files it left as they were because the
// clerk chose to keep them.  The run's end tells the clerk from it how
// many of each were written and where.
//
// A run keeps one for its time (the innermost counts); the writers note
// their files in the current one as they write them, on the run's thread.
// Without a run nothing is noted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/place_index.h"

namespace document {

enum class FileKind { OfficialForm, PdfCopy, TextPrint, EDeclaration };
inline constexpr size_t kFileKinds = 4;

class RunFiles {
public:
    RunFiles();
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    static RunFiles* current();

    // A file written (a second write of the same file counts once).
    void written(FileKind kind, std::string_view file);
    // A file noted as written that in the end was not (a form drawn on
    // another core that could not be written, a declaration its writer's
    // thread could not write).
    void notWritten(FileKind kind, std::string_view file);
    // A file already there that the run left as it was, at the clerk's word.
    void kept(FileKind kind, std::string_view file);

    // The files by their names as written (the paths' own text).
    const std::vector<std::string>& files(FileKind kind) const { return written_[index(kind)].names(); }
    const std::vector<std::string>& keptFiles(FileKind kind) const { return kept_[index(kind)].names(); }
    size_t count(FileKind kind) const { return files(kind).size(); }
    // Whether the run wrote this file (of any kind).
    bool wrote(std::string_view file) const;

    // The clerk's answer to replacing text prints already there: asked
    // once a run, before the first such print.
    std::optional<bool> printReplace;

private:
    static size_t index(FileKind kind) { return static_cast<size_t>(kind); }

    // One kind's files in the order they came in, for the run's end, and
    // beside them the places of the names, which answer "already noted?"
    // for a run of tens of thousands of files without walking the list.
    // A file costs the run its name's text and a slot in the index: the
    // run's own thread notes every declaration it hands over.
    class List {
    public:
        bool add(std::string_view name);     // false when noted already
        bool remove(std::string_view name);  // false when not noted
        bool has(std::string_view name) const { return find(name, rt::PlaceIndex::hashOf(name)) != 0; }
        const std::vector<std::string>& names() const { return names_; }

    private:
        // The place of `name` (of that hash) in names_ plus one; 0 when
        // not noted.
        uint32_t find(std::string_view name, uint32_t hash) const;

        std::vector<std::string> names_;
        rt::PlaceIndex index_;
    };
    std::array<List, kFileKinds> written_, kept_;
    RunFiles* outer_;
};

// The same notes for the current run, when there is one.
// A file is named by its path's text as written (`path.native()`).
void noteWritten(FileKind kind, std::string_view file);
void noteNotWritten(FileKind kind, std::string_view file);
void noteKept(FileKind kind, std::string_view file);

}  // namespace document
