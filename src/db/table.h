#pragma once
// One work area's open table: the DBF file and its memo file, the order list
// of up to ten NTX files, the record pointer with its bof/eof/found flags, a
// filter, relations to child areas, locate, and the locks.
//
// Changes go to a record buffer and reach the file when the pointer moves,
// on commit, unlock or close: first the record, then the index entries, then
// the header.  In a table opened shared every change needs the record (or
// the file) locked, as the platform demands.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/dbf_structure.h"
#include "db/file_handle.h"
#include "db/key_codec.h"
#include "db/memo_file.h"
#include "db/ntx_index.h"
#include "db/page_cache.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/money.h"
#include "rt/status.h"
#include "rt/value.h"

namespace db {

class WorkAreas;

enum class OpenMode { Shared, Exclusive, ReadOnly };

// An expression evaluated with the table's area current: a C++ closure or a
// text compiled by the runtime's evaluator.
struct Expression {
    std::function<rt::Value()> fn;
    std::string text;
    // A compiled text, evaluated by eval() straight, not through fn: index
    // keys and filters run it for every record.
    rt::Expr compiled;
    rt::Value eval() const { return compiled.empty() ? fn() : compiled.eval(); }

    Expression() = default;
    Expression(std::function<rt::Value()> f, std::string t = {}) : fn(std::move(f)), text(std::move(t)) {}
    // Compiles the text; rt::Error naming it when it does not compile.
    static Expression compile(std::string_view text);
    // The same for a text read from a file (an index file's key): only
    // fields, operators and pure functions (rt::compileData).
    static Expression compileData(std::string_view text);
    explicit operator bool() const { return static_cast<bool>(fn); }
};

// While one lives, COMMIT writes everything through to the files as always
// but leaves their flush to the disk to the scope's end (or to the table's
// close, whichever comes first).  A run that commits one row per employee
// pays one flush instead of one per row; what a killed process wrote is in
// the files all the same, only a power cut before the end can lose the
// rows of that unfinished run.  Records gathered under kept write batches
// (KeptWriteBatches) are not written by COMMIT then, but when those are
// given back, which the scope's end does first.
class DeferredSync {
public:
    DeferredSync();
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;
};

// While one lives, a table opened shared keeps the lock of its controlling
// order for reading, so that a batch of seeks (the records of one employee,
// or of a few) takes and checks it once instead of once per seek.  The lock
// is taken by the first read inside that needs the order (so a damaged index
// is told there, as that read alone would tell it) and kept to the batch's
// end.  Other users' changes wait meanwhile, so it is given back early:
// - before the program waits on anything outside its own work (a key, a
//   spooler, another thread: rt::beforeWait gives back every batch of the
//   thread), and by giveBack();
// - before a change of the table itself, or of another table of this
//   process over the same index file, which then takes its own locks.
// The next read inside takes it again and checks the index anew.  Nothing
// for a table opened exclusively or without an order.
class Table;

class ReadBatch {
public:
    explicit ReadBatch(Table& t);
    ~ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;
    // Gives the lock back now; the batch goes on, and its next read takes
    // the lock again.
    void giveBack();

private:
    // The table, while its area still holds it open as when the batch began
    // (a batch that outlives a close of its table does nothing more).
    Table* live() const;
    Table* t_;
    WorkAreas* owner_ = nullptr;
    int area_ = 0;
    uint64_t openId_ = 0;
};

// Gives back the lock of every batch of reads the calling thread holds
// (what rt::beforeWait runs); the batches go on as after giveBack().
void giveBackReadBatches();

// While one lives, a writer of a table opened shared holds the table's
// append lock and every open order's lock for writing, so that a seek and
// the append or the replace it leads to are one hold: nobody else adds a
// record or changes a key in between, and the locks are taken and the
// orders' headers checked once instead of once for the seek and again for
// the change.  Other users wait for its end, so keep it to the seek and
// write of one record: no question to the user, no memo, no change of the
// orders.  Nothing for a table opened exclusively or read-only, or inside
// another one.  While a KeptWriteBatches lives, its holds outlive it for
// the next batch of the same table.
class WriteBatch {
public:
    explicit WriteBatch(Table& t);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    Table* t_;
};

// While one lives, a WriteBatch of this thread keeps its holds when it
// ends, and the next WriteBatch of the same table goes on under them: a
// writer of one record after another (a walk writing back a row per
// employee) takes the locks and checks the orders' headers once for
// several.  The orders' changes of the kept batches are one change of each
// index: their pages and header are written once, when the holds are given
// back, and the index is marked as being changed from before the first
// record written under them until then, so a crash anywhere in between
// leaves it marked, and it is rebuilt at the next open.  An index whose
// pages cannot be written then stays marked, and is told of at its next
// use.  The records appended under them are gathered as well: each is
// checked against the orders (in memory, kept up to date) when it is
// appended, so a key it would double is found there as always, but the
// records go into the file together, in one write followed by the count,
// when the holds are given back (or before any other write to the table,
// so the file always holds the changes in the order they were made).  A
// crash before then leaves the gathered records out and the orders marked;
// no half record is ever counted.  Gathered records that cannot be written
// are left out as well (the orders stay marked) and are told then, through
// the areas' warning, naming the table and each record's owner (RowOwner).
// Changes of records already in the file go out at once, as ever.
// Other users wait meanwhile, so the kept holds are given back:
// - before the program waits on anything outside its own work
//   (rt::beforeWait, as the batches of reads; this takes in the wait for a
//   lock another holder keeps, so two such writers never wait on each
//   other); a WriteBatch still going keeps its holds, as it always did;
// - by giveBack() (a walk's, after a few employees or milliseconds) and
//   when the last one of the thread ends;
// - when the table is closed or its orders change.
class KeptWriteBatches {
public:
    KeptWriteBatches();
    ~KeptWriteBatches();
    KeptWriteBatches(const KeptWriteBatches&) = delete;
    KeptWriteBatches& operator=(const KeptWriteBatches&) = delete;
    // Gives back every hold the thread's ended batches keep (also run by
    // rt::beforeWait).
    static void giveBack();
};

// While one lives, the record locks of its table taken through
// lockCurrent() (a walk's employee, locked for the time of his forms) are not
// given back one by one as each one's work ends, but kept, and given back
// together in one unlock of the whole record range:
// - by giveBack() (a walk's, after a few employees or milliseconds) and at
//   its end;
// - before the program waits on anything outside its own work
//   (rt::beforeWait): the record being worked on then stays locked, as it
//   always did, and every other kept one goes, so that nobody waits on a
//   record we are not working on while we wait for the clerk;
// - when the table is closed (with every lock of the table).
// What a peer sees of the record being worked on is what Table::rlock
// gives.  Nothing for a table opened exclusively (over() finds none).
class KeptRecordLocks {
public:
    explicit KeptRecordLocks(Table& t);
    ~KeptRecordLocks();
    KeptRecordLocks(const KeptRecordLocks&) = delete;
    KeptRecordLocks& operator=(const KeptRecordLocks&) = delete;
    // The innermost one of the calling thread over `t`, open as when it
    // began; null when none.
    static KeptRecordLocks* over(const Table& t);
    // Locks the current record for its work, the kept locks still held:
    // one lock, refused while another user holds it, the record read again
    // once locked (Table::lockRecord).  With nothing kept it is Table::rlock.
    bool lockCurrent();
    // The work ended: its change written, and its lock, with every record
    // lock the table then holds, kept to the give-back.  A file lock or an
    // unwritten count is given back at once, as Table::unlock does.
    void endWork();
    void giveBack();
    // Every one of the calling thread (what rt::beforeWait runs).
    static void giveBackAll();

private:
    Table* live() const;
    Table* t_ = nullptr;
    WorkAreas* owner_ = nullptr;
    int area_ = 0;
    uint64_t openId_ = 0;
    KeptRecordLocks* outer_ = nullptr;
    std::vector<uint32_t> kept_;
    int working_ = 0;  // lockCurrent()s not yet ended
    uint32_t workRec_ = 0;
};

// While one lives, the records this thread appends under kept write
// batches belong to `who` (a clerk's words, e.g. "pracownik 12"): the
// message telling that gathered records could not be written names them
// so.  Without one a record is named by its number.
class RowOwner {
public:
    explicit RowOwner(std::string who);
    ~RowOwner();
    RowOwner(const RowOwner&) = delete;
    RowOwner& operator=(const RowOwner&) = delete;

private:
    std::string previous_;
};

// Gathered records that could not be written (and were left out): the
// table, their owners as RowOwner named them (else "rekord <n>") and the
// system's reason, kept on the thread until a caller takes them, so that a
// run can tell whose rows it lost as well as the warning does.
struct UnwrittenRows {
    std::string table;
    std::vector<std::string> owners;
    std::string reason;
};
// Takes (and forgets) the thread's unwritten rows told so far.
std::vector<UnwrittenRows> takeUnwrittenRows();

// A damaged table's error as the user is told it (852): what is wrong, and
// that the table has to be restored from a backup.
std::string withRestoreAdvice(const rt::Error& damage);

class Table {
public:
    Table(WorkAreas* owner, int area);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Creates a table (and its memo file when it has memo fields); an
    // existing file is replaced.  rt::Error on a bad structure or when the
    // file cannot be written.
    static void create(const std::string& path, std::vector<FieldDef> fields);

    // Opens the table; a failure with a message when the file is missing,
    // held exclusively by another user (or, for an exclusive open, open at
    // all), or damaged.
    rt::Status open(const std::string& path, const std::string& alias, OpenMode mode);
    void close();
    bool isOpen() const { return dbf_.isOpen(); }

    const std::string& alias() const { return alias_; }
    const std::string& path() const { return path_; }
    int area() const { return area_; }
    OpenMode mode() const { return mode_; }
    // Tells one open of a table from another: changes at every open, so
    // what was worked out from a table's structure (field positions) can be
    // kept while it stays the same.
    uint64_t openId() const { return openId_; }
    bool shared() const { return mode_ != OpenMode::Exclusive; }

    // ---- structure -------------------------------------------------------
    const std::vector<FieldDef>& fields() const { return hdr_.fields; }
    size_t fieldCount() const { return hdr_.fields.size(); }
    // 0-based position of a field (case-insensitive), -1 when none.
    int fieldIndex(std::string_view name) const;
    int fieldIndexOrThrow(std::string_view name) const;

    // ---- navigation ------------------------------------------------------
    void goTop();
    void goBottom();
    void goTo(uint32_t rec);
    void skip(long n = 1);
    bool bof() const { return settled().bof_; }
    bool eof() const { return settled().eof_; }
    bool found() const { return settled().found_; }
    uint32_t recNo() const { return settled().recno_; }
    uint32_t recCount();

    // ---- fields (0-based positions) ---------------------------------------
    rt::Value get(size_t i);
    rt::Value get(std::string_view name) { return get(static_cast<size_t>(fieldIndexOrThrow(name))); }
    // The text of a field; "" when the table has no field of that name or
    // the field holds no text (tables of older structures lack some fields).
    std::string textOr(std::string_view name) {
        int i = fieldIndex(name);
        if (i < 0) return {};
        rt::Value v = get(static_cast<size_t>(i));
        return v.isText() ? v.asText() : std::string();
    }
    void put(size_t i, const rt::Value& v);
    void put(std::string_view name, const rt::Value& v) { put(static_cast<size_t>(fieldIndexOrThrow(name)), v); }
    // The bytes of a field as stored (for N fields the digits, so amounts can
    // be read exactly).
    std::string fieldText(size_t i);
    // The amount a numeric field holds, exactly (blanks are 0).  rt::Error
    // naming the table, record and field when its bytes are not a number,
    // as get() of such a field: a wrong amount must never pass for 0.
    rt::Money money(size_t i);
    rt::Money money(std::string_view name) { return money(static_cast<size_t>(fieldIndexOrThrow(name))); }
    // Stores a numeric field from its decimal text ("-1234.5"), re-aligned to
    // the field's decimals without going through a double.  rt::Error when
    // the text is not a number or does not fit.
    void putNumberText(size_t i, std::string_view text);
    // Stores a text in a character field as put() of the same text does
    // (cut to the field's length or padded with blanks), with no Value made
    // for it; a field of another type is put() the text, with its error.
    void putText(size_t i, std::string_view text);
    // The current record's bytes as stored: the deletion flag, then each
    // field at its offset.  Valid until the record pointer moves or the
    // record changes.
    std::string_view recordBytes() const { return settled().rec_; }
    // Every record's bytes as the file holds them, the first to the last
    // (deleted ones too), each(record number, bytes), read straight from
    // the file in large pieces: the record pointer and buffer stay as they
    // stand, nothing is cached.  For a reader that looks at the bytes of a
    // whole table once (the installer's check of what it will convert).
    void forEachRecord(const std::function<void(uint32_t, std::string_view)>& each) const;
    // The memo file, open while the table is and has memo fields.
    const MemoFile& memoFile() const { return memo_; }
    // Stores a field's bytes as they stand, as a copy from a field of the
    // same type, length and decimals does (nothing to format); bytes of
    // another length, or a memo field, are an rt::Error.  Nothing at end of
    // file, as put().
    void putFieldBytes(size_t i, std::string_view bytes);
    bool deleted() const;

    // ---- records -----------------------------------------------------------
    // Appends a blank record and makes it current; in a shared table it is
    // locked (other record locks are released).  false when the append lock
    // cannot be had.
    bool appendBlank();
    // Appends a record with the fields `fill` sets on it (put and
    // putNumberText; a memo field is refused) and makes it current, locked
    // as by appendBlank.  In a shared table the record is written and
    // indexed with its values in one change: nobody sees it blank, and it
    // costs one write of the record and its keys instead of two.  When
    // `fill` throws, nothing is written and the table is at end of file.
    // `keepLocked` false: a writer that changes nothing more in the record
    // (it commits and unlocks at once) is spared locking it; in a shared
    // table the record is then not locked, and a change of it needs a lock.
    bool appendRecord(const std::function<void()>& fill, bool keepLocked = true);
    void deleteRecord();
    void recall();
    // Both need the table opened exclusively; they rebuild the file through a
    // temporary file and a rename, then rebuild every open index.
    void pack();
    void zap();
    // Writes the pending change and flushes the indexes and the header.
    void commit();

    // ---- locks -------------------------------------------------------------
    // RLOCK: releases this area's other record locks, locks the current one.
    bool rlock();
    // Adds the lock of one record to those held.
    bool lockRecord(uint32_t rec);
    bool flock();
    void unlock();
    void unlockRecord(uint32_t rec);
    bool isLocked(uint32_t rec) const;
    std::vector<uint32_t> lockedRecords() const;

    // ---- orders -------------------------------------------------------------
    // Builds an index file from the key and makes it the only open order.
    void createIndex(const std::string& path, const Expression& key);
    void createIndex(const std::string& path, std::string_view keyText) { createIndex(path, compile(keyText)); }
    // Compiles a text with this table's area selected, so that its bare
    // field names bind to this table's fields.  fromFile: the text was read
    // from a file and may only compute (Expression::compileData).
    Expression compile(std::string_view text, bool fromFile = false);
    // Adds an index file to the order list (at most ten); the first one added
    // becomes the controlling order.  A failure with a message when it cannot
    // be opened or its key is not allowed (an index file's key may only
    // compute); rt::Error when it is damaged.  An index left marked by a
    // write cut short is rebuilt first, with a warning (a failure for a
    // table open read-only).  So is an index that does not answer for the
    // table's records (one entry for each record, with the key the record
    // gives, in order): a table restored, copied or changed by another tool
    // beside it; why it was rebuilt goes to `rebuiltBecause` when given (""
    // when it was not), else to the warning.
    rt::Status addIndex(const std::string& path, std::string* rebuiltBecause = nullptr);
    void clearIndexes();
    size_t orderCount() const { return orders_.size(); }
    // 0 is record order.  By name: the file's base name, any case.
    void setOrder(int n);
    bool setOrder(std::string_view name);
    int order() const { return order_; }
    std::string orderKey(int n) const;   // "" when none
    std::string orderName(int n) const;  // "" when none
    void reindex();

    // Seeks on the controlling order; without one, rt::Error.  A text shorter
    // than the key finds the first key that begins with it.  Not found: the
    // record pointer goes to end of file, or with `soft` to the next greater
    // key.
    bool seek(const rt::Value& key, bool soft);
    bool seek(const rt::Value& key);  // soft from the settings

    // ---- filter, relations, locate -----------------------------------------
    void setFilter(const Expression& cond);
    void clearFilter();
    const std::string& filterText() const { return filter_.text; }
    void setRelation(int childArea, const Expression& key);
    void clearRelations();
    // Drops the relations into an area that is being closed.
    void dropRelationsTo(int childArea);
    size_t relationCount() const { return relations_.size(); }
    std::string relationText(size_t i) const;
    int relationArea(size_t i) const;
    // Searches from the first record (or from the current one with `rest`)
    // for the first visible record where cond is true; eof when none.
    bool locate(const Expression& cond, bool rest = false);
    // Goes on from the record after the current one with the last condition.
    bool continueLocate();

    // Moves the children of this area's relations to match the current record.
    void syncRelations();
    // Writes a pending change of the record buffer.
    void flush();

private:
    friend class DeferredSync;
    friend class ReadBatch;
    friend class WriteBatch;
    friend class KeyLock;
    struct Order;
    class SharedChange;
    struct Relation {
        int child;
        Expression key;
        bool byField;  // the key is one of this table's fields
    };
    // A move along a relation from a parent area, made when this table is
    // next used (any read of its position, fields or orders, any move or
    // change): the key the parent gave when it moved, how to use it, and
    // the deleted-records setting then in force.
    struct PendingMove {
        rt::Value key;
        bool bySeek;
        bool hideDeleted;
    };
    // Makes a pending move of this table, and first those of the tables it
    // is related from (through others), so that it stands where it would
    // have stood had every move been made at once.
    void settle() {
        if (pendingMove_ || upstreamPending_) settlePending();
    }
    const Table& settled() const {
        const_cast<Table*>(this)->settle();
        return *this;
    }
    void settlePending();
    void moveAlongRelation(const rt::Value& key, bool bySeek);
    // Whether a parent's move can wait for this table's next use: nothing
    // held in its buffer, no filter, and every relation below it
    // keyed by a field and free of cycles back to `parentArea`.
    bool canWaitForUse(int parentArea, int depth = 0) const;
    void markUpstreamPending(int depth = 0);
    bool reaches(int area, int depth = 0) const;

    // `ahead`: the read of a step forward or of a seek moving this table
    // along a relation, which under a batch's hold may take the next few
    // records with it when the moves go from one record to the next.
    // `along`: the order the record was found by, whose next entries name
    // the records a walk or the next seeks will want: under a batch's hold
    // those lying near it in the file come in the same read.
    void readRecord(uint32_t rec, bool ahead = false, NtxIndex* along = nullptr);
    bool movingAlong_ = false;  // a seek of moveAlongRelation is going on
    // The bytes of a numeric field, checked to hold a number.
    std::string_view numberBytes(const FieldDef& f) const;
    void loadPhantom();
    void fillAppended(const std::function<void()>& fill);
    bool visible();
    bool stepForward();
    bool stepBackward();
    void settle(bool forward);
    void positionCursor(Order& o);
    std::string keyOf(Order& o);
    // Appends the key of the record whose bytes begin at `rec` when the
    // order's key is read straight from the bytes (character fields, DTOS,
    // STR, one numeric field); false, appending nothing, when it goes
    // through the evaluator.
    bool appendKeyFromBytes(const Order& o, const char* rec, std::string& out) const;
    void beginChange();
    void requireWritable();
    void refreshCount();
    void writeHeaderCount();
    uint64_t recOffset(uint32_t rec) const { return hdr_.headerLen + static_cast<uint64_t>(rec - 1) * hdr_.recordLen; }
    void openOrder(std::unique_ptr<Order> o);
    void buildOrder(Order& o, const std::string& hostPath);
    // The key of every record, 1 to the count, laid end to end (the record
    // buffer and pointer are left anywhere: the caller puts them back).
    void collectKeys(Order& o, std::string& keys);
    // The same for a large table whose keys are read straight from the
    // records' bytes, in stretches on a few threads; false (nothing done)
    // when it is not such a table.
    bool collectKeysInStretches(const Order& o, std::string& keys) const;
    // Calls each(record, its bytes) for records first to last, read in
    // large pieces straight from the file.
    template <class Each>
    void forEachRecordBytes(uint32_t first, uint32_t last, Each&& each) const;
    // "" when the order answers for the table's records: one entry for each
    // record, with the key the record gives, in key and record order; else
    // a sentence naming the index and the table that says why not.
    std::string outOfStep(Order& o);
    rt::Value evalHere(const Expression& e);
    void rebuildFile(bool keepRecords);
    std::string resolveIndexPath(const std::string& path, bool mustExist) const;
    void invalidateCache() { cache_.clear(); }
    // Writes through the page cache.
    void writeData(uint64_t off, const char* data, size_t n);
    // Writes the appended records still held back (exclusive tables only).
    void flushPending();
    // Exclusive tables: sets every open order's change marker before the
    // first write to the table since the orders last matched it.
    void markIndexes();
    // Writes what is held back (records, index pages, the count) and clears
    // the markers.
    void settleIndexes();
    // Rebuilds an order whose file was left marked, with a warning; false
    // with a message when the table is open read-only.
    rt::Status rebuildStale(Order& o);

    WorkAreas* owner_;
    int area_;
    std::string path_;
    std::string alias_;
    OpenMode mode_ = OpenMode::Shared;
    FileHandle dbf_;
    MemoFile memo_;
    DbfHeader hdr_;
    std::unordered_map<std::string, int> fieldMap_;
    uint32_t count_ = 0;
    uint32_t recno_ = 1;
    bool bof_ = true, eof_ = true, found_ = false;
    std::string rec_;
    bool dirty_ = false;
    bool syncPending_ = false;    // COMMIT's flush to the disk left to a DeferredSync
    bool appended_ = false;       // the buffer is a new record not yet indexed
    bool appendWritten_ = false;  // ... and already in the file
    bool filling_ = false;        // appendRecord's fill is running
    bool headerDirty_ = false;
    std::vector<std::string> oldKeys_;
    std::vector<std::unique_ptr<Order>> orders_;
    int order_ = 0;
    Expression filter_;
    std::vector<Relation> relations_;
    Expression locate_;
    std::vector<uint32_t> locks_;
    bool fileLocked_ = false;
    // Pages of the table file, used while the table is open exclusively.
    PageCache cache_;
    // Records appended to an exclusive table go out in large writes.
    std::string pend_;
    uint64_t pendOff_ = 0;
    bool inRelation_ = false;
    std::optional<PendingMove> pendingMove_;
    bool upstreamPending_ = false;  // a table related to this one through others has a move pending
    bool marked_ = false;           // the orders' markers are set (exclusive tables)
    uint64_t openId_ = 0;
    // The hold of the order a ReadBatch reads, and how many batches are open.
    std::optional<NtxIndex::ReadHold> batchHold_;
    int batchDepth_ = 0;
    // The record count was read under the batch's hold: an appender takes
    // the lock of every open order before it adds a record, so the count
    // stands until the batch ends and is not read again.
    bool countHeld_ = false;
    // Copies of the last few records read under the batch's hold, kept while
    // the hold lasts: another user writes a record only holding every open
    // order's lock, and a change of this process gives the hold back first,
    // so the file still holds those bytes and they are not read again (the
    // tax office a relation leads to, shared by many employees; the record
    // a record lock is taken on, just stepped to).  Forgotten with the hold.
    struct HeldCopy {
        uint32_t rec = 0;
        std::string bytes;
    };
    static constexpr size_t kHeldCopies = 32;
    std::array<HeldCopy, kHeldCopies> heldCopies_;
    size_t heldCopyCount_ = 0;   // copies in use, from the first
    size_t heldCopyNext_ = 0;    // the slot the next copy takes
    uint32_t lastHeldRead_ = 0;  // the record last read under the hold
    std::string aheadBuffer_;
    // Reads record `rec` into the buffer under the batch's hold; after a
    // read of the record before it, `ahead` reads the records after it too
    // (up to the count the hold stands on), in one read; else the records
    // the order `along` names next that lie within a short stretch of the
    // file around it.
    void readHeldRecord(uint32_t rec, bool ahead, NtxIndex* along);
    // The handle a KeyLock locks its key through, kept while the table is
    // open shared (nobody can rebuild the file under a shared open), so
    // that a writer of one key after another opens the file once.
    struct KeyLockFile {
        FileHandle file;
        bool inUse = false;  // a second KeyLock at the same time opens its own
        // The process that opened it: a child made by fork shares the open
        // file's locks with its parent, so it never takes this handle.
        long owner = 0;
        // While the table's write batches keep their holds, a key released
        // through this handle stays locked to the holds' end and goes with
        // them (all such keys in one unlock): nobody could write the table
        // before then anyway.
        bool writesKept = false;
        bool keysKept = false;  // keys released meanwhile still hold their bytes
        // ... and every key's slot is locked, in one lock for the rest of
        // the holds, so that the next keys are had without asking.
        bool allKeysKept = false;
        uint64_t slotInUse = 0;  // the slot of the KeyLock using the handle now
    };
    std::shared_ptr<KeyLockFile> keyLockFile_;
    // Ends every batch of the table (before the orders go).
    void releaseReadBatch();
    // The batch's hold: taken by the first read inside that uses the
    // controlling order, given back before a wait or a change.
    void holdForBatch() {
        if (batchDepth_ > 0 && !batchHold_) takeBatchHold();
    }
    void takeBatchHold();
    void giveBatchHoldBack();
    friend void giveBackReadBatches();
    friend void giveBackReadHoldsOver(const Table& writer);
    // A WriteBatch's holds: every open order's, and the append lock.
    std::vector<std::unique_ptr<NtxIndex::WriteHold>> writeHolds_;
    bool appendHeld_ = false;
    bool inWriteBatch_ = false;    // the holds are taken (by a batch going on, or kept)
    bool writeBatchOpen_ = false;  // a WriteBatch is going on under them
    // The orders' change the kept batches share (KeptWriteBatches), ended
    // with their holds.
    std::vector<NtxIndex*> changesKept_;
    // Records appended under the kept batches, not yet in the file: their
    // bytes end to end from record gatheredFirst_, and whose each one is.
    std::string gathered_;
    uint32_t gatheredFirst_ = 0;
    std::vector<std::string> gatheredOwners_;
    // Why gathered records were lost, told when the holds are given back.
    std::string gatherFailure_;
    // Writes the gathered records (and the end-of-file byte) in one write.
    // On a failure the file is cut back to where they began, the count
    // goes back, the kept changes of the orders are abandoned (their
    // markers stay: the orders are rebuilt at their next use) and the
    // failure is kept for the give-back; the error is thrown on.
    void writeGathered();
    void releaseWriteBatch();
    friend class KeptWriteBatches;
    friend class KeptRecordLocks;
};

}  // namespace db
