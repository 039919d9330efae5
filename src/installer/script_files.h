#pragma once
// The files a script names, as the check before the first change sees
// them: every file a line reads or writes must lie within the directory its
// section may use (the supplement's directory for what it reads from the
// supplement, the installed system for what it reads there or changes), and
// a source the script reads from the supplement's directory must stand
// there (or be made by a line before it); and no copy may replace a file
// that another line of the script works on (a version file, a table, memo
// or index a conversion opens, a final copy's source).  A script that fails
// any of it is refused with the line named before anything is changed,
// rather than stopped half way, let write outside the system, or let
// destroy what it converts.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/script.h"
#include "rt/status.h"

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
    void needWithin(const ScriptLine& line, const std::string& what, const std::string& shown, const std::string& place,
                    const std::string& dir, const std::string& other = {}) const;
    // `name`, as the line writes it, is a name a file can have
    // (file_names.h): in a directory, or (`ownPath`) a path of its own;
    // else an error of the script naming the line, `what` and why.  None of
    // `paths`, the DOS paths it stands for (one in every enterprise's folder
    // for a name in each), is longer than the host takes.
    void needName(const ScriptLine& line, const std::string& what, const std::string& name, bool ownPath,
                  const std::vector<std::string>& paths) const;
    // A file the line makes at each of `paths`: its folder is there (the
    // installation makes none) and no folder stands in its place; else an
    // error of the script naming the line, `what`, `name` and the folder.
    void needFolder(const ScriptLine& line, const std::string& what, const std::string& name,
                    const std::vector<std::string>& paths) const;
    // The source at `path` stands, or a line before made it; else an error
    // of the script naming the line and the file (a directory in its place
    // told as such).
    void needSource(const ScriptLine& line, const std::string& path) const;
    // The DOS paths a name of a line stands for: `name` joined to `dir`,
    // or (`inEnterprises`) to the folder of every enterprise below `dir`
    // that the section walks (read once from its PRZEDS.DBF): every one
    // whose folder is there (a copy), or (`withPlant`) that holds its
    // ZAKLAD.DBF (a conversion).
    std::vector<std::string> pathsOf(const std::string& dir, const std::string& name, bool inEnterprises,
                                     bool withPlant = false);
    // The enterprises of PRZEDS.DBF below `dir` as the sections walk them:
    // the folder (relative to `dir`) and the code as the clerk knows it of
    // each; none when the table is not there or does not open.
    struct Enterprise {
        std::string folder, code;
    };
    const std::vector<Enterprise>& enterprisesOf(const std::string& dir);
    // A PRZEDS.DBF below `dir` that stands but does not open (another user
    // has it, it is damaged) refuses the script (TableFailure, naming the
    // line of the walk and why): the walk would find no enterprise, and its
    // copies or conversions would be passed over as if there were none.
    // With `mustStand` (a conversion of every enterprise) so does one that
    // is not there, nor made by a line before: nothing would be converted,
    // and the system, recorded as upgraded, would not start.
    void needEnterprises(const ScriptLine& line, const std::string& dir, bool mustStand = false);
    // The code of the enterprise whose folder below `dir` holds `path`;
    // "" for a path in no enterprise's folder.
    std::string enterpriseOf(const std::string& dir, const std::string& path);

    // The installation the check is made for takes each table it will open
    // exclusively (one a conversion converts, the enterprises' table a walk
    // opens) for itself before the check first reads it, and holds it to its
    // end (InstallRun::hold): what the check read, and the clerk was asked
    // about, is what the conversion finds.  Without a holder (the check
    // alone) nothing is held.
    using Holder = std::function<rt::Status(const std::string& dos)>;
    void setHolder(Holder holder) { holder_ = std::move(holder); }
    // Holds the table at `path` (DOS), opened by `line`; one that cannot be
    // held refuses the script (TableFailure: why, with what the clerk can do
    // about it, `enterprise` and the line).
    void hold(const std::string& path, const ScriptLine& line, const std::string& enterprise = {});
    // A table a conversion replaces by one that lacks fields holding values
    // in it (the enterprise's own fields, which no supplement knows of), or
    // has them in a shape that would not take their values whole: the
    // installation tells the clerk before any change and, when he agrees,
    // keeps the table whole, with its memo, under a name of its own in its
    // folder before its first change.
    struct LostField {
        std::string name;
        long records = 0;  // the records in which it holds a value the new table would not take whole
        std::string into;  // the shape of its field in the new table ("C(40)"), "" where that lacks it
    };
    struct TableToKeep {
        std::string path;        // DOS path of the table
        std::string kept;        // ... of its copy, the memo's beside it (memoFileOf)
        std::string enterprise;  // its enterprise's code, "" outside the enterprises' folders
        int line = 0;            // the line that opens it
        std::vector<LostField> fields;
        bool agreed = false;  // a killed run of the script keeps it (the clerk agreed then)
    };
    // Notes a table to keep: the first note of a table names its copy (the
    // name a killed run of the script gave it, else `<name>_OLD` and the
    // table's extension, `<name>_OLD2` ... where a file stands or a line
    // makes one, for the table or its memo); a later note adds its fields.
    // A name the host does not take is an error of the script naming the line.
    void keep(TableToKeep table);
    const std::vector<TableToKeep>& tablesToKeep() const { return keeps_; }
    // The tables a killed run of the script keeps, {table, copy} (DOS paths,
    // InstallRun::keptBy): the clerk is not asked about them again, and their
    // copies keep their names.
    void setKeptBefore(std::vector<std::pair<std::string, std::string>> kept) { keptBefore_ = std::move(kept); }
    // Whether a file stands at `path` or a line before made it.
    bool stands(const std::string& path) const;
    // Whether `path` lies in the supplement's directory.
    bool inSupplement(const std::string& path) const;
    // A file a line makes, at `place` (from in or own).
    void made(const std::string& place);
    // The conversion units a killed run of the script has done
    // (InstallRun::unitsDoneBy): their tables are not held against their
    // definitions, as the run passes them over.
    void setUnitsDone(std::vector<std::string> units) { unitsDone_ = std::move(units); }
    bool unitDone(const std::string& unit) const;
    // The number of the next "[dbase]" section checked, from 1, as the run
    // numbers its units.
    int nextTableSection() { return ++tableSections_; }
    // How a file another line works on is kept from the copies.
    enum class Guard {
        Always,     // a version file: no copy may write it
        Standing,   // a table, its memo, an index: none may replace it where it stands
        Converted,  // a table a conversion converts (or its memo): the same, but
                    // for a final copy, the replacement the conversion is for
    };
    // The file at `place` (from in or own; "?" for every enterprise) is
    // worked on by the line `line`, as `what` says of the file and the line
    // ("baza, kto`ra` otwiera linia 12 (dst_base=...): kopia by ja`
    // zniszczyl`a").
    void guard(const std::string& place, int line, const std::string& what, Guard how);
    // A copy of `line` writes the file at `place` (from in or own), which
    // stands for `paths` (the DOS paths it writes; `final`: a conversion's
    // final copy): it replaces no guarded file, else an error of the
    // script naming both lines.
    void needUnguarded(const ScriptLine& line, const std::string& what, const std::string& shown,
                       const std::string& place, const std::vector<std::string>& paths, bool final = false) const;
    // The files the run makes from the file of a line (DOS paths: a working
    // copy, a rebuild's temporary file ...) have names the host takes, as
    // needName holds the name itself; else an error of the script naming
    // the line, `what`, `name` and the file made.
    void needRoomFor(const ScriptLine& line, const std::string& what, const std::string& name,
                     const std::vector<std::string>& made) const;

private:
    std::string full(const std::string& path) const;
    std::string src_, dst_;
    // What lines made, in full form; a made file of every enterprise holds
    // one '?' where the enterprise's folder stands.
    std::vector<std::string> made_;
    struct Guarded {
        std::string place;  // full form, "?" for every enterprise
        int line;
        std::string what;
        Guard how;
    };
    std::vector<Guarded> guarded_;
    std::vector<std::string> unitsDone_;
    int tableSections_ = 0;
    struct EnterpriseList {
        std::vector<Enterprise> list;
        // Why PRZEDS.DBF did not open, "" when it did or is not there, and
        // what the clerk can do about it when the hold refused it.
        std::vector<std::string> fault;
    };
    EnterpriseList& walk(const std::string& dir);
    std::map<std::string, EnterpriseList> enterprises_;  // by directory
    Holder holder_;
    std::vector<TableToKeep> keeps_;
    std::vector<std::pair<std::string, std::string>> keptBefore_;
};

}  // namespace installer
