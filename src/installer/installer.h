#pragma once
// The supplement installer ZELVIN: the start, the section interpreter of an
// install script and its sections (version, copy, table conversion, closing
// section), the time stamp and the reopening of working indexes.
//
// Directories are DOS paths ("C:\SYS\"), mapped to the host by rt::Path.
// Functions reached by name keep their system names in registerInstaller.

#include <cstdio>
#include <string>
#include <vector>

#include "installer/script.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/value.h"
#include "tui/ui/box_text.h"

namespace installer {

// The two builds of the program: the supplement reads the scrambled
// "update.dat" and installs into a chosen system directory; the patch reads
// the plain "update.ini" and installs in place.
enum class Variant { Supplement = 1, Patch = 2 };

// The build constant: "Poprawka" makes the patch build, anything else the
// supplement build.
Variant variantOf(const std::string& buildName);
const char* scriptFileName(Variant v);

// How an installation ended.
enum class Outcome {
    Installed,  // every section succeeded; version values and time stamp written
    Warnings,   // the same, but a conversion could not carry some values, or
                // the script's closing section failed after the finish (told)
    Failed,     // a section failed, or the run was refused (told)
};

// The exit status of the program: 0 installed (or the code a script set
// with ERRORLEVEL), 1 failed or refused (an encoding that failed too),
// 3 installed with warnings.  The command line's own errors end with 2.
constexpr int kExitFailed = 1;
constexpr int kExitWarnings = 3;

// MAIN: one run of the program with its three command-line values; the
// exit status.
int runInstaller(Variant v, const std::vector<std::string>& args);
// The variant of the last runInstaller (MAIN called by name runs it again).
Variant buildVariant();

// USTAL_SRC: the current drive, ":\" and the current directory.
std::string sourceDirectory();
// USTAL_DST: the target-directory dialog; "" when left with Esc.
std::string askTargetDirectory();

// UAKTUALNIENIE over an open script file.  A script that is empty, holds
// no section header, or a line feed or carriage return outside a CR LF
// pair is refused before anything is done.
Outcome runScript(std::FILE* script, std::string src, std::string dst, Variant v);
// One whole installation over lines already read: alone in the target
// directory, every section read and compiled and every file it names
// looked at first (install_check.h: a script that cannot run is refused,
// nothing changed), then journaled, finished (version values, time stamp)
// only when every working section succeeded (see install_run.h).  A
// closing section that fails after the finish ends it with warnings.
Outcome runInstallation(const ScriptLines& lines, std::string src, std::string dst);
// The same; true unless it failed.
bool runLines(const ScriptLines& lines, std::string src, std::string dst);
// The check before any change alone, as runInstallation makes it (every
// section read, the files it names and the tables it converts read whole):
// true when the script would run, else false after the message.  For the
// benchmark, which times it beside the installation.
bool checkLines(const ScriptLines& lines, std::string src, std::string dst);

// The handlers of the sections.  Directories end in "\".  A script
// expression that does not compile, or a closure that fails, is an rt::Error
// naming the line; the interpreter shows it and counts the section failed.
bool versionSection(const ScriptLines& lines, const std::string& dst);                        // [wer]
bool copySection(const ScriptLines& lines, const std::string& from, const std::string& to);   // [copy...]
bool tableSection(const ScriptLines& lines, const std::string& src, const std::string& dst);  // [dbase]
void closingSection(const ScriptLines& lines, bool flag);                                     // [koniec]
// Their checks before any change, with nothing run: install_check.h.

// The attribute field of a copy line: -999 leaves the attributes alone,
// else the sum of R 1, H 2, S 4 and A 32 ("NIL" -999 and "BRAK" 0, any case).
int attributeValue(const std::string& field);

// DOPUBLICA: puts a value into the version slot of that name (any case).
bool putSlot(const std::string& name, const rt::Value& value);

// ZNACZ_CZAS: "exe\z_n_a_c_z.nik" below the directory, with the time now.
// An installation writes it only at its finish, after every section.
bool writeTimeStamp(const std::string& dir);
// The two lines of the stamp for a moment (tests pin the clock this way).
std::string timeStampText(int y, int mo, int d, int h, int mi, int s);
// "..." and the last 47 characters of a path longer than 50.
std::string displayName(const std::string& path);

// The folder of an enterprise below the target directory, "PRZEDS\CODE\",
// the blanks of the stored code turned into "_"; "" for an empty code or a
// code that would leave the PRZEDS folder or name no plain folder.
std::string enterpriseFolder(const std::string& storedCode);

// OPEN_INDEKS: reopens together the working indexes of each alias that has
// two to ten of them.  Entries are {alias, index file, key}.
void openIndexes(const rt::Value& entries);

// The exit code a script set with ERRORLEVEL (0 when none).
int exitCode();
// Why ERRORLEVEL refuses `code` (in the notation): the system returns a
// whole number from 0 to 255 only, and would end with 44 for 300, 255 for
// -1.  "" for a code it takes.  A code written as a number in the script is
// refused when the script is read, a computed one when it is set.
std::string exitCodeFault(double code);

// The error block a script set with ERRORBLOCK (nil: none).  A closure of
// the script that fails calls it with the error's description; its value
// then stands for the failed closure's, and the section goes on.
rt::Value errorBlock();
// Sets it (an installation starts without one).
void setErrorBlock(rt::Value block);

// Registers the installer's functions and the platform operations that
// scripts reach by name and the runtime does not offer yet.
void registerInstaller(rt::Functions& f);

// An error of the script: the message names the line.
class ScriptError : public rt::Error {
public:
    ScriptError(int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};
ScriptError scriptError(int line, const std::string& what);

// Where a message's table stands in the script: "<subject>, linia 12
// skryptu (<text>)." ("Linia 12 skryptu (<text>)." without a subject).
std::string placeInScript(const std::string& subject, int line, const std::string& text);

// The slots a version section left empty because a version file it names
// was not there: the failure of a closure of the script that reads one of
// them is likely that file's, not the closure's.  versionSection notes
// them; a new installation and a new version section start with none.
struct EmptySlots {
    std::string file;  // as the version line names it, with the directory
    int line = 0;      // the version line
    std::string text;  // the line as written
    std::vector<std::string> slots;
};
void noteEmptySlots(EmptySlots slots);
void forgetEmptySlots();
// The lines that name the missing version file as the likely cause of a
// script error at the line `line`, written `text`: when the text reads a
// slot that file left empty and the slot is still the empty text; none
// otherwise.
std::vector<std::string> likelyCauseOf(int line, const std::string& text);

// A script expression's value, compiled and evaluated at once; an error
// (a fault of syntax, a function no operation answers to) names the line.
// While a CompileOnly scope lasts it is compiled only, and a closure that
// does nothing stands for its value.
rt::Value scriptValue(const ScriptLine& line, const std::string& expr);
class CompileOnly {
public:
    CompileOnly();
    ~CompileOnly();
    CompileOnly(const CompileOnly&) = delete;
    CompileOnly& operator=(const CompileOnly&) = delete;
};
// The same for an expression that must give a closure.
rt::Value scriptClosure(const ScriptLine& line, const std::string& expr);
// What a failed closure of the script gives: the error block's value, or
// (without one) an error naming the line.
rt::Value errorHandled(const rt::Error& e, int line);
// Calls a closure; a failure names the line it came from.
rt::Value callClosure(const rt::Value& block, int line);
bool callCondition(const rt::Value& block, int line);

// COPYFILE with its progress window.  A copy that fails is shown, with
// the system's reason ("brak miejsca na dysku"), naming the source and
// `shownTarget` (the file the copy is for), and gives false.
bool copyOrTell(const std::string& from, const std::string& to, const std::string& shownTarget);

// KOM: a message box in colour set `set` (0: the information set 38).  The
// lines are program texts in the backquote notation; a line too long for
// the box is wrapped, never cut, so a reason is always shown whole, and
// more lines than the screen holds come page by page ("(strona 1 z 2,
// dalej: Enter)"; Esc closes the message).
void message(const std::vector<std::string>& lines, int set = 0);
// The lines as the box shows them: converted and wrapped at `width`.
std::vector<std::string> messageLines(const std::vector<std::string>& lines, size_t width = ui::kBoxWidth);

}  // namespace installer
