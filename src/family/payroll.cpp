#include "family/payroll.h"

#include <algorithm>
#include <optional>

#include "db/field_codec.h"
#include "db/field_positions.h"
#include "db/key_lock.h"
#include "db/work_areas.h"
#include "family/context.h"
#include "family/data_model.h"
#include "family/table_sets.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace family {

namespace {

std::string padRight(std::string_view s, size_t w) {
    std::string r(s.substr(0, w));
    r.resize(w, ' ');
    return r;
}

std::string padLeft(std::string_view s, size_t w) {
    std::string t = rt::trim(s);
    if (t.size() >= w) return t.substr(t.size() - w);
    return std::string(w - t.size(), ' ') + t;
}

int intField(db::Table& t, std::string_view name) {
    rt::Value v = t.get(name);
    return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
}

rt::Money moneyField(db::Table& t, int index) { return t.money(static_cast<size_t>(index)); }

std::string textField(db::Table& t, std::string_view name) {
    rt::Value v = t.get(name);
    return v.isText() ? v.asText() : std::string();
}

// Closes an area this module opened for itself, when the guard goes.
struct TempArea {
    int area = 0;
    ~TempArea() {
        if (area) db::areas().close(area);
    }
};

// A table the services only read, in a new area with its orders: shared,
// or read-only where the files may not be written (a data set on a
// read-only share).
rt::Status openForReading(const TableDef& def) {
    rt::Status st = openFamilyTable(def, db::OpenMode::Shared, def.alias);
    if (!st && openFamilyTable(def, db::OpenMode::ReadOnly, def.alias)) return rt::Status::ok();
    return st;
}

// The table of an alias, opening the family table for the call when no
// area holds it.
db::Table* useTable(const TableDef* def, TempArea& temp) {
    if (!def) return nullptr;
    auto& wa = db::areas();
    if (db::Table* t = wa.find(def->alias)) return t;
    if (locationDir(def->location).empty()) return nullptr;
    db::AreaGuard guard;
    if (rt::Status st = openForReading(*def); !st) {
        reportOpenFailure(def->logical, st.message());
        return nullptr;
    }
    temp.area = wa.current();
    return &wa.cur();
}
db::Table* useTable(const char* logical, TempArea& temp) { return useTable(findTable(logical), temp); }

}  // namespace

namespace {

// ROK, MIES and M01..M24 of ARCHIW, by position once per open of the table:
// the archive vector reads 25 months of every record a run seeks.
constexpr std::array<const char*, 2 + kArchiveMonths> kArchiveFields = {
    "ROK", "MIES", "M01", "M02", "M03", "M04", "M05", "M06", "M07", "M08", "M09", "M10", "M11",
    "M12", "M13",  "M14", "M15", "M16", "M17", "M18", "M19", "M20", "M21", "M22", "M23", "M24"};
db::FieldPositions<kArchiveFields.size()> archiveFields;

// The field at a position found, or by its name (rt::Error when the table
// lacks it, as the name alone would give).
size_t positionOf(db::Table& t, int found, size_t i) {
    return found >= 0 ? static_cast<size_t>(found) : static_cast<size_t>(t.fieldIndexOrThrow(kArchiveFields[i]));
}

int intAt(db::Table& t, const std::array<int, kArchiveFields.size()>& f, size_t i) {
    rt::Value v = t.get(positionOf(t, f[i], i));
    return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
}

// The month the record was last archived into, as a month count.
int anchorOf(db::Table& archiw, const std::array<int, kArchiveFields.size()>& f) {
    return monthIndex(intAt(archiw, f, 0), intAt(archiw, f, 1));
}

// Mk: the value k months (1 .. 24) back from the record's anchor month.
rt::Money monthValue(db::Table& archiw, const std::array<int, kArchiveFields.size()>& f, int k) {
    const size_t i = static_cast<size_t>(k) + 1;
    return moneyField(archiw, static_cast<int>(positionOf(archiw, f[i], i)));
}

}  // namespace

rt::Money archiveValue(db::Table& archiw, int year, int month) {
    if (archiw.eof()) return rt::Money();
    const auto& f = archiveFields.find(archiw, kArchiveFields);
    int k = anchorOf(archiw, f) - monthIndex(year, month) + 1;
    if (k < 1 || k > kArchiveMonths) return rt::Money();
    return monthValue(archiw, f, k);
}

void lastArchivedMonth(db::Table& archiw, int& year, int& month) {
    year = intField(archiw, "ROK");
    month = intField(archiw, "MIES");
    db::Table* main = db::areas().find("main");
    if (!main || main->eof()) return;
    std::string nr = textField(archiw, "NR_PRAC");
    if (textField(*main, "NR_PRAC") != nr) return;
    int y = intField(*main, "ROK_ARC"), m = intField(*main, "MIES_ARC");
    if (y > 0 && m >= 1 && m <= 12) year = y, month = m;
}

std::array<rt::Money, 25> archiveVector(db::Table& archiw, int lastYear, int lastMonth, int from, int to) {
    std::array<rt::Money, 25> v{};
    if (archiw.eof()) return v;
    const auto& f = archiveFields.find(archiw, kArchiveFields);
    // The record's anchor once for all 25 months: element i is the month
    // i months before the open one, k months back from the anchor.
    const int anchor = anchorOf(archiw, f);
    const int open = monthIndex(lastYear, lastMonth) + 1;
    for (int i = std::max(from, 0); i <= std::min(to, 24); ++i) {
        const int k = anchor - (open - i) + 1;
        if (k >= 1 && k <= kArchiveMonths) v[static_cast<size_t>(i)] = monthValue(archiw, f, k);
    }
    return v;
}

rt::Money archiveValueBack(db::Table& archiw, rt::Date workDate, int period) {
    if (workDate.empty()) return rt::Money();
    int m = monthIndex(workDate.year(), workDate.month()) - period;
    return archiveValue(archiw, m / 12, m % 12 + 1);
}

int loadPayrollCatalogue(int n) {
    const TableDef* def = findTable("DANEPLAC");
    auto& wa = db::areas();
    db::Table* t = wa.find(def->alias);
    if (!t) {
        if (locationDir(def->location).empty()) return -1;
        db::AreaGuard guard;
        if (rt::Status st = openForReading(*def); !st) {
            reportOpenFailure(def->logical, st.message());
            return -1;
        }
        t = &wa.cur();
    }
    std::vector<PayrollItem> items;
    {
        // Read in record order and put in code order here: the start reads
        // the catalogue, and an index page damaged below its root must not
        // end the program there.  The area is left on "SKROT" for pickers.
        t->setOrder(0);
        for (t->goTop(); !t->eof(); t->skip(1)) {
            PayrollItem it;
            it.kod = textField(*t, "KOD");
            it.skrot = textField(*t, "SKROT");
            it.nazwa = textField(*t, "NAZWA");
            it.rodzaj = intField(*t, "RODZAJ");
            rt::Value w = t->get("WEJSCIE");
            it.wejscie = w.isLogical() && w.asBool();
            if (n == 15 && !it.wejscie) continue;
            items.push_back(std::move(it));
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const PayrollItem& a, const PayrollItem& b) { return a.kod < b.kod; });
        t->setOrder("SKROT");
        t->goTop();
    }
    rt::Array kod, skrot, nazwa;
    for (const auto& it : items) {
        kod.push_back(rt::Value(it.kod));
        skrot.push_back(rt::Value(it.skrot));
        nazwa.push_back(rt::Value(it.nazwa));
    }
    auto& v = rt::vars();
    v.declarePublic("dplac_kod") = rt::Value::array(std::move(kod));
    v.declarePublic("dplac_skrot") = rt::Value::array(std::move(skrot));
    v.declarePublic("dplac_nazwa") = rt::Value::array(std::move(nazwa));
    return static_cast<int>(items.size());
}

namespace {

// The fields the payroll write reads of MAIN and writes into DANE_WE, by
// position once per open of each table (a run writes one difference per
// employee); a field a table lacks is named by the error where it is used.
enum MainField : size_t { kMainNrPrac, kMainRokArc, kMainMiesArc };
constexpr std::array<const char*, 3> kMainFields = {"NR_PRAC", "ROK_ARC", "MIES_ARC"};
enum InputField : size_t { kNrPrac, kKod, kRok, kMies, kZrodlo, kKwota, kDataWpr };
constexpr std::array<const char*, 7> kInputFields = {"NR_PRAC", "KOD", "ROK", "MIES", "ZRODLO", "KWOTA", "DATA_WPR"};
db::FieldPositions<kMainFields.size()> mainFields;
db::FieldPositions<kInputFields.size()> inputFields;

template <size_t N>
size_t fieldAt(db::Table& t, const std::array<int, N>& found, const std::array<const char*, N>& names, size_t i) {
    return found[i] >= 0 ? static_cast<size_t>(found[i]) : static_cast<size_t>(t.fieldIndexOrThrow(names[i]));
}
size_t inputFieldAt(db::Table& dw, InputField f) {
    return fieldAt(dw, inputFields.find(dw, kInputFields), kInputFields, f);
}

// Whether the amount's text fits a numeric field: its sign, whole złoty,
// and no more decimals than the field has (grosze beyond them must be 0).
bool amountFits(const db::FieldDef& f, std::string_view text) {
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const size_t dec = static_cast<size_t>(std::max(f.dec, 0));
    if (fraction.size() > dec && fraction.find_first_not_of('0', dec) != std::string_view::npos) return false;
    const size_t width = whole.size() + (dec > 0 ? 1 + dec : 0);
    return width <= static_cast<size_t>(f.len);
}

// The bytes put() stores for a value in a field, made again only when the
// value or the field's shape changes: a run writes the same year, month
// and date into the row of every employee.
class FieldBytes {
public:
    std::string_view of(const db::FieldDef& f, const rt::Value& v) {
        if (bytes_.empty() || f.type != type_ || f.len != len_ || f.dec != dec_ || !v.identical(value_)) {
            std::string made(static_cast<size_t>(f.len), ' ');
            db::encodeField(f, v, made.data());  // a value that does not fit throws, as put()
            bytes_ = std::move(made);
            type_ = f.type;
            len_ = f.len;
            dec_ = f.dec;
            value_ = v;
        }
        return bytes_;
    }

private:
    std::string bytes_;
    char type_ = 0;
    int len_ = 0, dec_ = 0;
    rt::Value value_;
};
FieldBytes yearBytes, monthBytes, dateBytes;

// The month a payroll input of employee `nr` (five characters) is for:
// `month`/`year` as given, or for 0, 0 the employee's open month (the month
// after his last archived one, from MAIN; without MAIN the month of the
// working date).  false when it cannot be had, or is no month.
bool inputMonth(const std::string& nr, int& month, int& year) {
    if (month == 0 || year == 0) {
        // The employee's open month.
        TempArea tm;
        static const TableDef* const mainDef = findTable("MAIN");
        db::Table* main = useTable(mainDef, tm);
        int y = 0, m = 0;
        if (main) {
            const auto& f = mainFields.find(*main, kMainFields);
            auto number = [&](MainField i) {
                rt::Value v = main->get(fieldAt(*main, f, kMainFields, i));
                return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
            };
            auto nrHere = [&] {
                rt::Value v = main->get(fieldAt(*main, f, kMainFields, kMainNrPrac));
                return v.isText() ? v.asText() : std::string();
            };
            if (main->eof() || nrHere() != nr) {
                uint32_t keep = main->recNo();
                int ord = main->order();
                main->setOrder(1);
                if (main->seek(rt::Value(nr), false)) y = number(kMainRokArc), m = number(kMainMiesArc);
                main->setOrder(ord);
                if (!tm.area) main->goTo(keep);
            } else {
                y = number(kMainRokArc);
                m = number(kMainMiesArc);
            }
        }
        if (y > 0 && m >= 1 && m <= 12) {
            int open = monthIndex(y, m) + 1;
            year = open / 12;
            month = open % 12 + 1;
        } else {
            rt::Date d = currentContext().workDate;
            if (d.empty()) return false;
            year = d.year();
            month = d.month();
        }
    }
    return month >= 1 && month <= 12 && year >= 1900 && year <= 9999;
}

// The employee `nrPrac` as DANE_WE keys him (five characters, `nr`) and
// the month of his input settled (inputMonth); false when either cannot
// be had.  The caller keeps the work area (db::AreaGuard).
bool employeeAndMonth(std::string_view nrPrac, std::string& nr, int& month, int& year) {
    if (rt::trim(nrPrac).empty()) return false;
    nr = padLeft(nrPrac, 5);
    return inputMonth(nr, month, year);
}

// The DANE_WE key of a row: NR_PRAC, KOD, ROK, MIES as the five characters,
// the item's two, the year's four digits, the month right-aligned in two.
std::string inputKey(const std::string& nr, const std::string& kod, int year, int month) {
    std::string key = nr + padRight(kod, 2) + std::to_string(year);
    if (month < 10) key += ' ';
    return key + std::to_string(month);
}

// The one row of payroll input a write or a removal works on: its item
// and employee checked, its month settled, DANE_WE at hand in an area
// (one of its own when no area holds it, closed with this), and the row's
// key held as every writer holds it, from the seek to the change.  The
// area current before is current again after it.
class InputRow {
public:
    enum class Opened {
        Yes,
        BadArguments,  // no item of one or two characters, no employee, or no month
        NoTable,       // DANE_WE not to be had (its open said why), or without its index
        ReadOnly,      // DANE_WE open only for reading
    };
    InputRow(std::string_view kod, std::string_view nrPrac, int month, int year) : month_(month), year_(year) {
        kod_ = rt::trim(kod);
        if (kod_.empty() || kod_.size() > 2 || !employeeAndMonth(nrPrac, nr_, month_, year_)) {
            opened_ = Opened::BadArguments;
            return;
        }
        static const TableDef* const inputDef = findTable("DANE_WE");
        dw_ = useTable(inputDef, temp_);
        // Without the index there is no key to seek the row by.
        if (!dw_ || dw_->orderCount() == 0) return;
        opened_ = dw_->mode() == db::OpenMode::ReadOnly ? Opened::ReadOnly : Opened::Yes;
        fields_ = &inputFields.find(*dw_, kInputFields);
        key_ = inputKey(nr_, kod_, year_, month_);
    }
    InputRow(const InputRow&) = delete;
    InputRow& operator=(const InputRow&) = delete;

    Opened opened() const { return opened_; }
    // The key held, the table open for writing: false when its file cannot
    // be opened for writing.
    bool holdKey() { return held_.acquire(*dw_, key_); }

    db::Table& table() { return *dw_; }
    size_t at(InputField f) { return fieldAt(*dw_, *fields_, kInputFields, f); }
    const std::string& kod() const { return kod_; }
    const std::string& nr() const { return nr_; }
    int month() const { return month_; }
    int year() const { return year_; }

    // The table stands on the row's key (the first of its rows), the order
    // as it was; false when it holds none.
    bool seekKey() {
        const int ord = dw_->order();
        dw_->setOrder(1);
        const bool found = dw_->seek(rt::Value(key_), false);
        dw_->setOrder(ord);
        return found;
    }
    // The records of the row's key (one, unless another program added a
    // second) that `source` wrote, in the index's order.
    std::vector<uint32_t> rowsOf(const std::string& source) {
        std::vector<uint32_t> rows;
        const int ord = dw_->order();
        dw_->setOrder(1);
        if (dw_->seek(rt::Value(key_), false))
            for (; !dw_->eof() && hasKey(); dw_->skip(1))
                if (wroteIt(source)) rows.push_back(dw_->recNo());
        dw_->setOrder(ord);
        return rows;
    }
    // Whether the record the table stands on is of the row's key.
    bool hasKey() {
        const rt::Value n = dw_->get(at(kNrPrac)), c = dw_->get(at(kKod));
        return n.isText() && n.asText() == nr_ && c.isText() && rt::trim(c.asText()) == kod_ && number(kRok) == year_ &&
               number(kMies) == month_;
    }
    // Whether `source` wrote the record the table stands on (its ZRODLO).
    bool wroteIt(const std::string& source) {
        const rt::Value z = dw_->get(at(kZrodlo));
        return z.isText() && rt::trim(z.asText()) == source;
    }

private:
    int number(InputField f) {
        const rt::Value v = dw_->get(at(f));
        return v.isNumber() ? static_cast<int>(v.asNum()) : 0;
    }

    db::AreaGuard guard_;  // first: given back last, after the area of its own is closed
    TempArea temp_;
    db::Table* dw_ = nullptr;
    const std::array<int, kInputFields.size()>* fields_ = nullptr;
    Opened opened_ = Opened::NoTable;
    std::string kod_, nr_, key_;
    int month_, year_;
    db::KeyLock held_;
};

// A removal that DANE_WE cannot take (it cannot be opened for writing):
// what the source's rows of the key that stand there hold, so that the
// caller can tell the difference that stays; no row when none stands.
RemovedInput notWritable(InputRow& row, const std::string& source) {
    RemovedInput standing{RemovedInput::Outcome::NoRow, {}};
    for (const uint32_t rec : row.rowsOf(source)) {
        row.table().goTo(rec);
        if (row.table().deleted()) continue;
        standing.outcome = RemovedInput::Outcome::NotWritable;
        standing.amount += row.table().money(row.at(kKwota));
    }
    return standing;
}

}  // namespace

int writePayrollInput(std::string_view kod, std::string_view nrPrac, rt::Money amount, int month, int year) {
    InputRow row(kod, nrPrac, month, year);
    switch (row.opened()) {
        case InputRow::Opened::Yes: break;
        case InputRow::Opened::BadArguments: return 1;
        case InputRow::Opened::NoTable:
        case InputRow::Opened::ReadOnly: return 2;
    }
    db::Table& dw = row.table();
    // An amount wider than the field (KWOTA N(12,2): up to 999 999 999,99)
    // is refused before the row is sought or locked, and nothing is written.
    const std::string amountText = amount.toString();
    if (!amountFits(dw.fields()[row.at(kKwota)], amountText)) return 4;
    // The key is held from the seek to the append: two clerks writing the
    // same difference at once must leave one row, not two for the payroll
    // to pay.
    if (!row.holdKey()) return 3;
    // The seek and the append or replace it decides on under one hold of
    // the table's locks.
    db::WriteBatch batch(dw);
    const bool found = row.seekKey();
    const auto bytesOf = [&](FieldBytes& kept, InputField f, const rt::Value& v) {
        return kept.of(dw.fields()[row.at(f)], v);
    };
    auto setAmount = [&] {
        dw.putNumberText(row.at(kKwota), amountText);
        if (const rt::Date& date = currentContext().workDate; !date.empty())
            dw.putFieldBytes(row.at(kDataWpr), bytesOf(dateBytes, kDataWpr, rt::Value(date)));
    };
    if (found) {
        if (dw.shared() && !dw.rlock()) return 3;
        setAmount();
    } else {
        // A new item is written whole in one change: nobody sees it blank,
        // and nothing is changed in it afterwards, so it is not locked.
        if (!dw.appendRecord(
                [&] {
                    // The texts in place, as put() of their values writes them.
                    dw.putText(row.at(kNrPrac), row.nr());
                    dw.putText(row.at(kKod), padRight(row.kod(), 2));
                    dw.putFieldBytes(row.at(kRok), bytesOf(yearBytes, kRok, rt::Value(row.year())));
                    dw.putFieldBytes(row.at(kMies), bytesOf(monthBytes, kMies, rt::Value(row.month())));
                    dw.putText(row.at(kZrodlo), kOwnInputSource);
                    setAmount();
                },
                false))
            return 3;
    }
    dw.commit();
    dw.unlock();
    return 0;
}

RemovedInput removePayrollInput(std::string_view kod, std::string_view nrPrac, std::string_view source, int month,
                                int year) {
    using Outcome = RemovedInput::Outcome;
    const std::string from = rt::trim(source);
    if (from.empty()) return {Outcome::BadArguments, {}};
    InputRow row(kod, nrPrac, month, year);
    switch (row.opened()) {
        case InputRow::Opened::Yes: break;
        case InputRow::Opened::BadArguments: return {Outcome::BadArguments, {}};
        case InputRow::Opened::NoTable: return {Outcome::NoTable, {}};
        case InputRow::Opened::ReadOnly: return notWritable(row, from);
    }
    // The key held as a writer holds it: a write of the same row by another
    // run goes before or after, never between the seek and the deletion.
    if (!row.holdKey()) return notWritable(row, from);
    db::Table& dw = row.table();
    db::WriteBatch batch(dw);
    // Every row of the key: those of the source go, the others stay.
    RemovedInput removed{Outcome::NoRow, {}};
    for (const uint32_t rec : row.rowsOf(from)) {
        dw.goTo(rec);
        // Another user works on the row: it stays, with what it holds.
        if (dw.shared() && !dw.rlock()) return {Outcome::Locked, dw.money(row.at(kKwota))};
        // Read again under the lock: the row as it stands now is what goes.
        if (!dw.deleted() && row.hasKey() && row.wroteIt(from)) {
            removed.outcome = Outcome::Removed;
            removed.amount += dw.money(row.at(kKwota));
            dw.deleteRecord();
            dw.commit();
        }
        dw.unlock();
    }
    return removed;
}

bool openInputMonth(std::string_view nrPrac, int& month, int& year) {
    month = year = 0;
    db::AreaGuard guard;
    std::string nr;
    return employeeAndMonth(nrPrac, nr, month, year);
}

std::vector<PayrollInputRow> payrollInputsBesides(std::string_view kod, std::string_view source,
                                                  std::string_view nrPrac) {
    std::vector<PayrollInputRow> out;
    const std::string k = rt::trim(kod), from = rt::trim(source);
    static const TableDef* const inputDef = findTable("DANE_WE");
    db::Table* dw = inputDef ? db::areas().find(inputDef->alias) : nullptr;
    if (!dw || from.empty()) return out;
    // The fields of a record's bytes (the deletion flag first: the offsets
    // count it).
    const auto bytes = [&](std::string_view rec, InputField f) {
        const db::FieldDef& d = dw->fields()[inputFieldAt(*dw, f)];
        return d.offset + static_cast<size_t>(d.len) <= rec.size() ? rec.substr(d.offset, static_cast<size_t>(d.len))
                                                                   : std::string_view();
    };
    const auto number = [](std::string_view text) {
        const std::optional<rt::Money> m = rt::Money::tryParse(text);
        return m ? static_cast<int>(m->zloty()) : 0;
    };
    const auto take = [&](std::string_view rec) {
        if (rec.empty() || rec[0] == '*' || rt::trim(bytes(rec, kZrodlo)) != from) return;
        const std::string item = rt::trim(bytes(rec, kKod));
        if (item.empty() || item == k) return;
        const std::optional<rt::Money> amount = rt::Money::tryParse(bytes(rec, kKwota));
        if (!amount) return;
        out.push_back(
            {std::string(bytes(rec, kNrPrac)), item, number(bytes(rec, kRok)), number(bytes(rec, kMies)), *amount});
    };
    if (rt::trim(nrPrac).empty()) {
        dw->recCount();  // the rows other users appended since, too
        dw->forEachRecord([&](uint32_t, std::string_view rec) { take(rec); });
        return out;
    }
    // One employee's rows: his key's first part on the index.
    if (dw->orderCount() == 0) return out;
    const std::string nr = padLeft(nrPrac, 5);
    const uint32_t keep = dw->recNo();
    const int ord = dw->order();
    dw->setOrder(1);
    if (dw->seek(rt::Value(nr), false))
        for (; !dw->eof(); dw->skip(1)) {
            const std::string_view rec = dw->recordBytes();
            if (bytes(rec, kNrPrac) != nr) break;
            take(rec);
        }
    dw->setOrder(ord);
    dw->goTo(keep);
    return out;
}

bool enterpriseIsCompany(std::string_view przeds, int year) {
    db::AreaGuard guard;
    TempArea tw;
    db::Table* w = useTable("WLASNOSC", tw);
    if (!w) return true;
    std::string code = padRight(rt::trim(przeds), 4);
    uint32_t keep = w->recNo();
    int ord = w->order();
    w->setOrder(1);
    bool natural = false;
    std::string owner;
    if (w->seek(rt::Value(code), false)) {
        for (; !w->eof() && textField(*w, "PRZEDS") == code; w->skip(1)) {
            int from = intField(*w, "ROK_OD"), to = intField(*w, "ROK_DO");
            if (from <= year && (to == 0 || year <= to)) {
                rt::Value f = w->get("FIZYCZNA");
                natural = f.isLogical() && f.asBool();
                owner = textField(*w, "NR_PODAT");
                break;
            }
        }
    }
    w->setOrder(ord);
    if (!tw.area) w->goTo(keep);
    if (!natural) return true;
    if (db::Table* p = db::areas().find("podatnik")) {
        int pord = p->order();
        p->setOrder(1);
        p->seek(rt::Value(owner), false);
        p->setOrder(pord);
    }
    return false;
}

std::string employmentStatusText(int status) {
    if (db::Table* t = db::areas().find("status")) {
        uint32_t keep = t->recNo();
        char key[8];
        std::snprintf(key, sizeof key, "%2d", status);
        std::string r;
        if (t->orderCount() && t->seek(rt::Value(std::string(key)), false)) r = rt::trim(textField(*t, "NAZWA"));
        t->goTo(keep);
        if (!r.empty()) return r;
    }
    switch (status) {
        case 0: return "zwolniony";
        case 1: return "zatrudniony";
        case 2: return "urlop wychowawczy";
        case 3: return "urlop bezpl`atny";
        default: return "status " + std::to_string(status);
    }
}

bool findDictionaryEntry(std::string_view dictionary, std::string_view code, std::string_view table) {
    (void)dictionary;
    std::string c = rt::trim(code);
    if (c.empty()) return false;
    const TableDef* def = findTable(table);
    db::Table* t = def ? db::areas().find(def->alias) : db::areas().find(rt::trim(table));
    if (!t || !t->orderCount()) return false;
    int ord = t->order();
    t->setOrder(1);
    // The key field's width: the first field of the first order's key.
    std::string keyField = def ? def->orders.front().key : "SKROT";
    int fi = t->fieldIndex(keyField);
    size_t width = fi >= 0 ? static_cast<size_t>(t->fields()[static_cast<size_t>(fi)].len) : c.size();
    bool found = c.size() <= width && t->seek(rt::Value(padRight(c, width)), false);
    t->setOrder(ord);
    return found;
}

bool preparePayrollAccess(bool local) {
    auto& v = rt::vars();
    v.declarePublic("kav_siec") = rt::Value(!local);
    for (const char* n : {"dplac_kod", "dplac_skrot", "dplac_nazwa"})
        if (!v.exists(n)) v.declarePublic(n, rt::Value::array());
    return true;
}

}  // namespace family
