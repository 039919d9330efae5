#pragma once
// The installer's console library: palettes and colour sets, framed windows,
// message, choice and progress boxes, saved-variables access, file copy, the
// script codec, and the table, file, directory, line-file, INI and
// conversion helpers that the installer's scripts reach by name.
//
// Every function is registered by its system name; the C++ entry points of
// the parts the installer calls directly are in the headers beside this one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/functions.h"

namespace script_library {

// Registers every function of the library (the colour-set calls of the
// screen core included).  `_P` becomes the identity: the installer shows
// stored texts as they are.  Several names (`_P`, `STOD`, `ZWIN`, `DECYZJA`,
// `ISDIR`, ...) are also the family's or the runtime's: the console's
// replace them in `f`, so only the installer's registry takes these.
void registerScriptLibrary(rt::Functions& f);

// FMEMORXPF: a name ending in ".mem" (at its first dot, any case) with
// ".xpf" in its place; any other name as it is.
std::string memFileName(std::string_view name);

// Why the saved-variables file `file` (as the script names it) cannot be
// read whole: not there, unreadable, damaged; "" when it can.
std::string savedVariablesFault(const std::string& file);
// WRITE_MEM in C++: the variable `name` of `file` set to the text `value`
// converted to its stored type, and the file written back (only the
// variables matching `pattern`, when that is a text not blank).  Why the
// file was left as it is ("" when written): not there, unreadable,
// damaged, which WRITE_MEM by name passes over without a word; a write
// that fails is an rt::Error.
std::string writeSavedVariable(const std::string& file, const std::string& name, const rt::Value& value,
                               const rt::Value& pattern = rt::Value());

// COPYFILE: 0 when the whole source was copied, 2 when it does not exist,
// 255 when the disk took less than it was given, 256 (after a message) for
// a blank name, else the system's error number.  A failed copy leaves no
// target behind (an existing one stays as it was).
int copyFile(const std::string& from, const std::string& to, bool progress);
// The same, with the system's error number behind a failure in
// `errorNumber` (ENOSPC for a full disk, ENOENT for a missing source; 0
// after a complete copy), for a message that says why.
int copyFile(const std::string& from, const std::string& to, bool progress, int& errorNumber);

// Values WRITE_REKORD could not carry into a field of its table (a type it
// cannot convert, a number too wide) or had to cut (a text too long, a
// number rounded to fewer decimals), counted per field and the table the
// record came from: the one READ_REKORD read the image from, named by the
// namer below (by its DOS name without one), or the table written when the
// image was made otherwise.  The first few values are kept with the number
// of their record (0 where the image was not read from one).
struct ConversionLoss {
    struct Value {
        uint32_t record = 0;
        std::string text;  // the value as it shows, cut short when long
        bool cut = false;  // cut, else not carried
    };
    static constexpr size_t kValuesKept = 3;
    std::string table, field;
    long notCarried = 0, cut = 0;
    std::vector<Value> values;  // the first kValuesKept
};
// The losses counted since the last call, in the order they were first met.
std::vector<ConversionLoss> takeConversionLosses();
// How the losses name the table a record came from, given its host path:
// the installer names a working copy by the table it stands for, with its
// enterprise.  An empty function: by the DOS name.
void setLossTableNamer(std::function<std::string(const std::string& hostPath)> namer);

// KOM(text, 37): the library's refusal of an argument (COPYFILE's, the
// choice box's), one text in the box with its shadow, shown and waited for.
void showError(const std::string& text);
// KOM(lines, 37): a failure told in lines (the line files'), a list box,
// shown and waited for.
void showErrorLines(const std::vector<std::string>& lines);

}  // namespace script_library
