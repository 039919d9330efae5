#pragma once
// One installation into a target directory, made so that it cannot be left
// half done:
//
// - it works alone: the lock file "zelvin.lck" of the target directory is
//   held for the whole run, from before its check, and a second installer
//   is refused at its start;
// - it keeps the journal "zelvin.jrn" in the target directory: the script
//   it runs (by a hash of its lines), the tables it keeps as they stood (the
//   clerk agreed to lose values of some of their fields), the conversion
//   units it has finished, the unit under way with its copies, and at the
//   end the version values and the time stamp it is writing;
// - a killed run is finished by the next run of the same script: a unit's
//   hand-over that was committed is completed, one that was not is undone,
//   finished units are not run again, and an interrupted finish is made
//   again;
// - a run of another script finds the unfinished one: it settles its unit
//   under way and, when the clerk agrees, takes it over (the journal
//   rewritten for it in one step, none of its units done: it converts every
//   table from the structure the table stands in, those the other run
//   converted included), else it is refused and says how to get out;
// - the version values and the time stamp are written only when every
//   working section of the script has succeeded, so that a system is never
//   marked as upgraded before it is.
//
// A conversion unit is one definition of a "[dbase]" section carried out in
// one folder (the target directory, or one enterprise's folder): its tables
// converted in copies and the definition's final copies staged beside their
// targets, all put in place together.

#include <string>
#include <utility>
#include <vector>

#include "db/file_handle.h"
#include "db/table_hold.h"
#include "rt/status.h"

namespace installer {

// A value a version section records: WRITE_MEM(file, variable, value).
struct VersionWrite {
    std::string file, variable, value;  // file: the whole DOS path
};

// A file made by a unit and the file it replaces (host paths).
using FilePair = std::pair<std::string, std::string>;

class InstallRun {
public:
    enum class Start {
        Run,       // a fresh run
        Resume,    // the same script again after a killed run: finished units are passed over
        TakeOver,  // another script's unfinished run taken over, as the clerk agreed: a fresh run
        Finished,  // a killed run of this script was only finishing; it is now done
        Refused,   // another installer holds the target, or another script's unfinished run was not taken over (told)
        Failed,    // what a killed run left could not be settled (told)
    };

    // dst and src end in "\"; `script` is the hash of the script's lines.
    InstallRun(std::string dst, std::string src, std::string script);
    ~InstallRun();
    InstallRun(const InstallRun&) = delete;
    InstallRun& operator=(const InstallRun&) = delete;

    // Takes the lock of the target directory (its file made where it is
    // not there): Run when it is this run's, Refused (told) while another
    // installer holds it, Failed (told: why) when it cannot be taken.  An
    // installation takes it before it checks its script and holds it to
    // its end, the clerk's questions included.
    Start lock();
    // Takes the lock (unless lock() did), settles what a killed run left,
    // and starts the journal.
    Start start();
    // The run under way in this process, nullptr when none.
    static InstallRun* current();
    // The conversion units that a killed run of the script `script` left
    // done in the target directory `dst` (its journal read, nothing
    // taken): the run of the same script passes them over.  None for
    // another script's journal, which a take-over does anew.
    static std::vector<std::string> unitsDoneBy(const std::string& dst, const std::string& script);

    // ---- conversion units -------------------------------------------------
    bool isDone(const std::string& unit) const;
    // The copies of the unit under way, listed before any of them is made:
    // a run killed now leaves them to be removed by the next.
    void openUnit(const std::string& unit, const std::vector<FilePair>& files);
    // More copies of the unit under way (its staged final copies).
    void addToUnit(const std::vector<FilePair>& files);
    // Every copy is complete: flushed, committed in the journal, put in
    // place in list order, and the unit is done when `done`.  A copy that
    // holds the very bytes of the file it would replace (a table the unit
    // only read) is removed first and the file stays as it is.  rt::Error
    // when a copy cannot take its place (the journal keeps it for the next
    // run).
    void commitUnit(bool done);
    // The unit's copies removed (a failure before its hand-over).
    void discardUnit();

    // The run failed: its journal goes unless something of it must be
    // finished by the next run (a unit done or under way), and with it the
    // copies of the tables it kept, which stand as their tables do.
    void abandon();
    // The number of the next "[dbase]" section of the run, from 1: a unit's
    // name begins with it, the same in every run of the script.
    int nextTableSection() { return ++tableSections_; }
    // A staged copy that could not be made leaves the unit.
    void removeFromUnit(const FilePair& file);

    // ---- tables held ------------------------------------------------------
    // Holds the table at `path` (DOS) for this run, to its end, so that no
    // other user opens it (db::TableHold): the run's own opens of it pass.
    // A copy of the run put in its place is held in turn.  A failure says
    // why (another user has it open).
    rt::Status hold(const std::string& path);

    // ---- tables kept as they stood ------------------------------------------
    // A table whose values of some fields a conversion drops, kept whole
    // (with its memo, memoFileOf beside the copy) before the first change,
    // as the clerk agreed.  DOS paths; `enterprise` "" outside the
    // enterprises' folders.
    struct KeptTable {
        std::string table, kept, enterprise;
    };
    // The tables to keep, given before start(): its first write of the
    // journal records them with the run, so that a rerun after a kill asks
    // nothing again and keeps the copies it finds as they stand.
    void toKeep(std::vector<KeptTable> tables) { toKeep_ = std::move(tables); }
    // The kept tables a killed run of the script `script` recorded in the
    // target directory `dst` (its journal read, nothing taken).
    static std::vector<KeptTable> keptBy(const std::string& dst, const std::string& script);
    // Makes the copies of the kept tables that are not there yet, each
    // through a temporary file that takes its name once whole and flushed
    // (the memo's first, the table's last: a copy of the table that stands is
    // whole, and a killed run's stay as they stood).  false after a message
    // naming the table and why.
    bool keepTables();
    // Every table kept by the installation (by a killed run it finishes too).
    const std::vector<KeptTable>& keptTables() const { return kept_; }

    // ---- the finish -------------------------------------------------------
    void addVersionWrite(VersionWrite w);
    // Writes the version values and the time stamp, recorded first in the
    // journal, then removes the journal.  false (after a message) when a
    // write fails; the journal then stays and the next run writes them.
    bool finish();

private:
    // Asks the clerk whether this run takes over another script's
    // unfinished one (the decision box; a scripted run answers from its keys).
    bool clerkLetsTakeOver();
    void save();
    bool load();
    void putInPlace(bool ownRun);
    bool writeVersionValues();
    // The finish recorded in the journal carried out: version values, time
    // stamp, the journal removed.
    bool completeFinish();

    std::string dst_, src_, script_;
    db::FileHandle lock_;
    bool locked_ = false;
    bool started_ = false;
    // The journal's content: the run it belongs to (a killed run's until
    // this one takes it over), the units it finished, the unit under way,
    // the finish.
    std::string journalScript_, journalSource_;
    std::vector<std::string> done_;
    std::string unit_;             // the unit under way, "" when none
    bool committed_ = false;       // its hand-over is committed
    bool unitDone_ = false;        // ... and the unit counts as done once it is in place
    std::vector<FilePair> files_;  // its copies, in the order they go in place
    bool finishing_ = false;
    bool tookOver_ = false;  // this run took another's over: the journal stays until the finish
    std::vector<VersionWrite> writes_;
    InstallRun* outer_ = nullptr;
    int tableSections_ = 0;
    std::vector<std::pair<std::string, db::TableHold>> holds_;  // by host path
    std::vector<KeptTable> kept_, toKeep_;
};

// The hash of a script's significant lines that the journal names it by.
std::string scriptHash(const std::vector<std::string>& lines);

}  // namespace installer
