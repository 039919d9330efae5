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
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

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
    void written(FileKind kind, const std::filesystem::path& file);
    // A file noted as written that in the end was not (a form drawn on
    // another core that could not be written, a declaration its writer's
    // thread could not write).
    void notWritten(FileKind kind, const std::filesystem::path& file);
    // A file already there that the run left as it was, at the clerk's word.
    void kept(FileKind kind, const std::filesystem::path& file);

    const std::vector<std::filesystem::path>& files(FileKind kind) const { return written_[index(kind)]; }
    const std::vector<std::filesystem::path>& keptFiles(FileKind kind) const { return kept_[index(kind)]; }
    size_t count(FileKind kind) const { return files(kind).size(); }
    // Whether the run wrote this file (of any kind).
    bool wrote(const std::filesystem::path& file) const;

    // The clerk's answer to replacing text prints already there: asked
    // once a run, before the first such print.
    std::optional<bool> printReplace;

private:
    static size_t index(FileKind kind) { return static_cast<size_t>(kind); }

    // The lists keep the order the files came in, for the run's end; the
    // sets beside them answer "already noted?" for a run of tens of
    // thousands of files without walking the lists.
    std::array<std::vector<std::filesystem::path>, kFileKinds> written_, kept_;
    std::array<std::unordered_set<std::string>, kFileKinds> writtenSet_, keptSet_;
    RunFiles* outer_;
};

// The same notes for the current run, when there is one.
void noteWritten(FileKind kind, const std::filesystem::path& file);
void noteNotWritten(FileKind kind, const std::filesystem::path& file);
void noteKept(FileKind kind, const std::filesystem::path& file);

}  // namespace document
