#pragma once
// The install script: its lines and sections, the scrambled form of
// "update.dat" and the reader that hands the interpreter one significant
// line at a time.
//
// A script is text in lines ended by CR LF (a lone CR or LF is an ordinary
// character); ";" starts a comment to the end of the line; blank lines and
// blanks around a line do not count.  The scrambled form has every byte b
// replaced by 255 - b.

#include <cstdio>
#include <string>
#include <vector>

namespace installer {

// A significant line and the number of the file line it stands on (1-based),
// so that a message about a damaged script can name it.
struct ScriptLine {
    std::string text;
    int line = 0;
};
using ScriptLines = std::vector<ScriptLine>;

// READLN over an open script.  Reads in chunks of 4,096 bytes and keeps the
// unread rest; descrambles unless the script is plain.  The reader does not
// own the file.
class ScriptReader {
public:
    static constexpr size_t kChunk = 4096;
    ScriptReader(std::FILE* file, bool plain) : file_(file), plain_(plain) {}

    // The next significant line; false when the script has ended.  Only the
    // true end of the file ends the script: a long run of blank text does not.
    bool next(ScriptLine& out);
    // The first file line (1-based) read so far that holds a line feed
    // without a carriage return before it; 0 when none.
    int loneLineFeed() const { return loneLf_; }
    // The same for a carriage return without a line feed after it.
    int loneCarriageReturn() const { return loneCr_; }

private:
    size_t fill();
    std::FILE* file_;
    bool plain_;
    bool exhausted_ = false;
    std::string buffer_;
    size_t pos_ = 0;  // start of the unread rest of buffer_
    int lineNo_ = 0;  // file lines taken so far
    int loneLf_ = 0;
    int loneCr_ = 0;
};

// A section of the script: what its header line names, and the lines below
// it up to the next header.  The lines before the first header stand in a
// section of kind None, which nothing reads.
enum class SectionKind { None, Version, Copy, Tables, Closing, CopyInSrc, CopyInDst };
struct Section {
    SectionKind kind = SectionKind::None;
    ScriptLines lines;
};
// The kind of section a header line starts ("[wer]", "[copy]", "[dbase]",
// "[koniec]", "[copy_in_src]", "[copy_in_dst]"); None for any other line.
SectionKind headerKind(const std::string& line);
// The sections in the order they stand, the headerless one first.
std::vector<Section> sectionsOf(const ScriptLines& lines);
// Whether a section of the kind changes the system (every kind but the
// closing section and None): one runs only while those before it succeeded.
bool isWorking(SectionKind k);

// The text of the line that stands on file line `line`, for a message
// that names it; "" when none does.
std::string lineText(const ScriptLines& lines, int line);

// The whole of a plain or scrambled script text, read line by line (tests
// and the fuzz target: the same reader over a memory file).
ScriptLines readAllLines(const std::string& bytes, bool plain);

// KOD_DEKOD: writes the scrambled copy of `from` to `to`.  A missing or
// unreadable input, an output that cannot be created, or an output that is
// the input file itself does nothing; a write that falls short prints
// "Brak miejsca na dysku" on standard output.  Returns whether the whole
// copy was written; when it was not, `why` (when given) gets which file
// failed and why, converted from the notation.
bool scrambleFile(const std::string& from, const std::string& to, std::string* why = nullptr);

}  // namespace installer
