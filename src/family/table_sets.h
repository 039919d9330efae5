#pragma once
// Table sets: the family's tables opened together by logical name, each in
// a work area of its own under its alias, and closed together by the
// set's first name.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/table.h"
#include "family/data_model.h"
#include "rt/status.h"

namespace family {

// The DOS directory of a table's location in the current working context
// ("" before INI_FIRM).
std::string locationDir(Location loc);
// The DOS path of a table's data file and of one of its index files.
std::string tablePath(const TableDef& def);
std::string indexPath(const TableDef& def, const OrderDef& order);

// The names of a list ("MAIN | SLOWNIK |ZAKLAD "): split at "|", trimmed,
// upper case; empty pieces dropped.
std::vector<std::string> splitTableList(std::string_view list);

// How a set is opened: as the family does (the defaults) or for a form run.
struct SetOpening {
    // An order that cannot be had from its index file nor rebuilt fails the
    // open of its table (why, in lines joined by "\n") in place of the
    // table opened for reading only in record order: what a form run needs,
    // as it would compute from wrong rows otherwise.
    bool ordersRequired = false;
    // Where the lines of a failure go (openFailureLines) in place of the
    // message hook: the caller tells them.
    std::vector<std::string>* failure = nullptr;
};

// _OPEN(list, modes) and _OPEN_SET: opens every table of the list, one
// mode letter each ("S" shared, "E" exclusive; a lower-case letter is the
// same open for reading only; a missing letter opens shared), in a new
// work area under its alias, with its orders (order 1 controlling; see
// openFamilyTable for index files that cannot be used).  A table whose alias is already open
// counts as open and stays out of the set.  Ok when all are open, the
// first table then selected; a failure when any cannot be opened, with
// every table of the set that was opened closed again and the reason
// handed to the message hook (or `how.failure`) and given back.
rt::Status openSet(std::string_view list, std::string_view modes, const SetOpening& how = {});
// Opens one table of the family in a new work area (which becomes current)
// under `alias`, with the index file of every order of its definition,
// order 1 controlling.  Every path to a family table's orders comes here.
// An index file that is missing, damaged, refused or holds another key than
// the definition's is built anew from the definition (holding the table
// exclusively for it), with a message; when that cannot be done the table
// is opened for reading only, in record order, with a message that says
// so (with `ordersRequired` the table is not opened: a failure saying
// why, in lines joined by "\n").  An index that is there and needs only
// its tree rebuilt is rebuilt where it lies even while other users have
// the table open.  Otherwise a failure only when the table itself cannot
// be opened.
rt::Status openFamilyTable(const TableDef& def, db::OpenMode mode, const std::string& alias,
                           bool ordersRequired = false);
// _CLOSE_SET(first name): closes every table of the set opened under that
// first name; with no such set, the table of that alias when open.
void closeSet(std::string_view firstName);
// Every set still open is closed (the program's end).
void closeAllSets();

// RAII: a set opened for a scope (openSet) and closed by its first name
// (closeSet) on every way out of it; nothing is closed when the open
// failed.
class TableSet {
public:
    TableSet(std::string_view list, std::string_view modes, SetOpening how = {});
    ~TableSet() { close(); }
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;

    bool isOpen() const { return open_; }
    // Closes the set before the scope ends.
    void close();

private:
    std::string firstName_;
    bool open_ = false;
};

// _BASE_EXIST(name): whether the data file of the table exists.
bool baseExist(std::string_view logical);
// _APPE_BLAN(): a blank record appended to the current table, locked and
// current; false when it cannot be.
bool appendBlank();
// _REC_LOCK(): locks the current record of the current table.
bool recLock();
// REINDEKS(.., name): rebuilds the index files of a table that is closed
// (opened exclusively for the rebuild); a failure when it cannot be.
rt::Status reindex(std::string_view logical);

// Creates a table of the data set in `dosDir` with its index files (an
// existing table is replaced).  rt::Error when it cannot be written.
void createTable(const TableDef& def, const std::string& dosDir);

// Where the messages of failed opens go (the screen side shows them).
void setMessageHook(std::function<void(const std::vector<std::string>&)> hook);
void reportMessage(const std::vector<std::string>& lines);
// A table (or its index) that could not be opened, reported with the reason.
void reportOpenFailure(const std::string& what, const std::string& why);
// Its lines: "Nie mox`na otworzyc` bazy <what>", then `why` line by line
// (split at "\n").
std::vector<std::string> openFailureLines(const std::string& what, const std::string& why);

}  // namespace family
