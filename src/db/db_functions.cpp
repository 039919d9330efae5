/*
 * Gives expressions and scripts the xBase names for work on tables: position, areas, fields,
 * locks, orders, filters and relations. The lambdas hold no table; each looks up what it needs in
 * areas() when it is called, so an earlier SELECT decides which table the next call touches.
 * Arguments pass through small checkers that fill in a default for nil or raise a Polish message,
 * then go on to Table or WorkAreas. Blocks and texts given as conditions or keys become an
 * Expression first. Field numbers and relation numbers count from 1 on the caller's side and from
 * 0 in Table.
 */
#include "db/db_functions.h"

#include "db/db_text.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/settings.h"
#include "rt/std_args.h"

namespace db {

namespace {

using rt::Args;
using rt::Value;

// The index counts from 0 in the code and from 1 in the message, so a[2] is reported as argument
// 3.
[[noreturn]] void bad(size_t i, const char* want, const Value& got) {
    throw rt::Error("argument " + std::to_string(i + 1) + ": oczekiwano: " + rt::stdargs::wanted(want) +
                    ", podano: " + rt::typeName(got.type()));
}
// The result refers into the argument list and must not be kept beyond the call that owns it.
const std::string& text(Args& a, size_t i) {
    if (!a[i].isText()) bad(i, "text", a[i]);
    return a[i].asText();
}
// Only nil gives the default; any other type that is not a number raises the error. Fractions are
// cut towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
long long whole(Args& a, size_t i, long long def) {
    const Value& v = a[i];
    if (v.isNil()) return def;
    if (!v.isNumber()) bad(i, "number", v);
    double d = v.asNum();
    // The test is written as a negated range so that a NaN, for which both comparisons are false,
    // also ends as 0 and does not reach the cast.
    if (!(d > -1e12 && d < 1e12)) return 0;
    return static_cast<long long>(d);
}
bool logical(Args& a, size_t i, bool def) {
    const Value& v = a[i];
    if (v.isNil()) return def;
    if (!v.isLogical()) bad(i, "logical", v);
    return v.asBool();
}

// For calls that need a table to work on. Queries that have a neutral answer without one use
// curOrNull and test it.
Table& cur() { return areas().cur(); }
Table* curOrNull() { return areas().curOrNull(); }

// A block or a text as an expression evaluated in the table's area.
Expression asExpression(Table& t, const Value& v, const Value& textArg) {
    // The text serves two ends: beside a block it only travels along as the expression's wording,
    // and without a block it is what gets compiled.
    std::string txt = textArg.isText() ? textArg.asText() : std::string();
    if (v.isBlock()) {
        // The lambda captures its own reference to the block, so the block lives as long as a
        // filter, relation or index that keeps the expression.
        rt::BlockRef b = v.asBlock();
        return Expression(
            [b]() {
                Args none;
                return b->call(none);
            },
            txt);
    }
    // A text in the block's place is compiled itself, and textArg is then ignored.
    if (v.isText()) return t.compile(v.asText());
    if (!txt.empty()) return t.compile(txt);
    throw rt::Error(pl("oczekiwano bloku kodu albo tekstu wyrax`enia"));
}

// An area named by number or alias; 0 when the alias is unknown.
int areaArg(const Value& v) {
    // The number is taken as it stands, without a check that the area is open; DBSETRELATION makes
    // that check itself.
    if (v.isNumber()) return static_cast<int>(v.asNum());
    if (v.isText()) return areas().areaOf(v.asText());
    // Anything that is neither a number nor a text, nil included, means the current area.
    return areas().current();
}

// The get-and-set block behind FIELDBLOCK and FIELDWBLOCK. It keeps the field's name, not its
// position, and looks it up at each call, so the block still fits when another table with such a
// field is open in the area.
class FieldBlock : public rt::Callable {
public:
    FieldBlock(std::string field, int area) : field_(std::move(field)), area_(area) {}
    Value call(Args& a) override {
        AreaGuard g;
        // Area 0 leaves the selection alone: the block then works on whichever area is current
        // when it is called, not when it was made.
        if (area_ > 0) areas().select(area_);
        Table& t = cur();
        int i = t.fieldIndexOrThrow(field_);
        // Only an argument really passed is written; a call without one just reads.
        if (a.size() > 0 && a.passed(0)) t.put(static_cast<size_t>(i), a[0]);
        // The value is read back from the table after a write, so the caller gets what the field
        // now holds, not what was passed.
        return t.get(static_cast<size_t>(i));
    }

private:
    std::string field_;
    int area_;
};

// One {name, type, width, decimals} row per field, the shape DBCREATE reads, so the result of
// DBSTRUCT can be handed to it to make a table of the same structure.
Value structOf(Table& t) {
    std::vector<Value> rows;
    for (const auto& f : t.fields())
        rows.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)), Value(f.len), Value(f.dec)}));
    return Value::array(std::move(rows));
}

}  // namespace

void registerDb(rt::Functions& f) {
    areas();  // installs the field resolver

    // ---- position and state of the current area
    f.add("EOF", [](Args&) -> Value {
        // With no table open the answer is false, the same as in the middle of a table; USED tells
        // the two apart.
        Table* t = curOrNull();
        return Value(t ? t->eof() : false);
    });
    f.add("BOF", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->bof() : false);
    });
    f.add("FOUND", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->found() : false);
    });
    f.add("DELETED", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->deleted() : false);
    });
    f.add("RECNO", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->recNo() : 0u);
    });
    auto reccount = [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->recCount() : 0u);
    };
    f.add("RECCOUNT", reccount);
    f.add("LASTREC", reccount);
    f.add("FCOUNT", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->fieldCount() : 0ul);
    });
    f.add("USED", [](Args&) -> Value { return Value(curOrNull() != nullptr); });
    f.add("NETERR", [](Args& a) -> Value {
        // The state is read before it is set, so the call that changes it still returns the former
        // value.
        bool was = areas().netErr();
        if (a[0].isLogical()) areas().setNetErr(a[0].asBool());
        return Value(was);
    });

    // ---- areas
    f.add("SELECT", [](Args& a) -> Value {
        // Nothing is selected here: the call only turns its argument into an area number. Nil
        // gives the current one, a number comes back cut to a whole, an alias is looked up.
        // DBSELECTAREA is the call that switches.
        if (a[0].isNil()) return Value(areas().current());
        if (a[0].isNumber()) return Value(static_cast<int>(a[0].asNum()));
        return Value(areas().areaOf(text(a, 0)));
    });
    auto selectArea = [](Args& a) -> Value {
        if (a[0].isText()) areas().select(std::string_view(a[0].asText()));
        else areas().select(static_cast<int>(whole(a, 0, 0)));
        return Value();
    };
    f.add("DBSELECTAREA", selectArea);
    // The same function under its name cut to ten characters, the length at which Clipper tells
    // symbols apart.
    f.add("DBSELECTAR", selectArea);
    f.add("ALIAS", [](Args& a) -> Value {
        Table* t = areas().at(static_cast<int>(whole(a, 0, areas().current())));
        return Value(t ? t->alias() : std::string());
    });
    f.add("DBUSEAREA", [](Args& a) -> Value {
        bool newArea = logical(a, 0, false);
        // The arguments follow the platform's order, in which a[1] is the driver name; it is not
        // read.
        const std::string& file = text(a, 2);
        std::string alias = a[3].isText() ? a[3].asText() : std::string();
        // Without an argument the session's setting decides: exclusive off means shared.
        bool shared = logical(a, 4, !rt::settings().exclusive);
        bool readOnly = logical(a, 5, false);
        // Read-only outranks the shared flag: with both given the table is opened ReadOnly.
        OpenMode mode = readOnly ? OpenMode::ReadOnly : shared ? OpenMode::Shared : OpenMode::Exclusive;
        areas().use(file, alias, mode, newArea ? -1 : 0);
        return Value();
    });
    f.add("DBCLOSEAREA", [](Args&) -> Value {
        areas().close(areas().current());
        return Value();
    });
    f.add("DBCLOSEALL", [](Args&) -> Value {
        areas().closeAll();
        // Area 1 is made current afterwards, so what a script opens next does not depend on where
        // it stood before.
        areas().select(1);
        return Value();
    });
    f.add("DBCREATE", [](Args& a) -> Value {
        const std::string& file = text(a, 0);
        if (!a[1].isArray()) bad(1, "array", a[1]);
        std::vector<FieldDef> fields;
        for (const Value& row : a[1].asArray()) {
            // Decimals may be left out: a row of three elements gets 0.
            if (!row.isArray() || row.asArray().size() < 3)
                throw rt::Error(pl("DBCREATE: pole wymaga nazwy, typu i dl`ugos`ci"));
            const auto& r = row.asArray();
            FieldDef d;
            d.name = r[0].asText();
            // Only the first letter of the type counts and an empty type means C, so a row
            // {"KWOTA", "Numeric", 10, 2} gives an N field of width 10 with 2 decimals.
            d.type = r[1].asText().empty() ? 'C' : r[1].asText()[0];
            d.len = static_cast<int>(r[2].asNum());
            d.dec = r.size() > 3 && r[3].isNumber() ? static_cast<int>(r[3].asNum()) : 0;
            fields.push_back(d);
        }
        Table::create(file, fields);
        return Value();
    });
    f.add("DBSTRUCT", [](Args&) -> Value { return structOf(cur()); });

    // ---- movement
    f.add("DBGOTOP", [](Args&) -> Value {
        cur().goTop();
        return Value();
    });
    f.add("DBGOBOTTOM", [](Args&) -> Value {
        cur().goBottom();
        return Value();
    });
    f.add("DBGOTO", [](Args& a) -> Value {
        long long r = whole(a, 0, 0);
        // Zero, a negative number or one too large for a 32-bit record number all become record 0,
        // so -5 cannot wrap round to a high record.
        cur().goTo(r > 0 && r < 4294967295LL ? static_cast<uint32_t>(r) : 0);
        return Value();
    });
    f.add("DBSKIP", [](Args& a) -> Value {
        cur().skip(static_cast<long>(whole(a, 0, 1)));
        return Value();
    });
    // The key goes to the table with its own type; when the second argument is nil the SOFTSEEK
    // setting decides.
    f.add("DBSEEK", [](Args& a) -> Value { return Value(cur().seek(a[0], logical(a, 1, rt::settings().softseek))); });

    // ---- fields
    f.add("FIELDPOS", [](Args& a) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->fieldIndex(text(a, 0)) + 1 : 0);
    });
    auto fieldName = [](Args& a) -> Value {
        Table* t = curOrNull();
        long long i = whole(a, 0, 0);
        // A number outside 1 to the field count, or no open table, gives an empty name and no
        // error, so a caller can walk the fields until the name is empty.
        if (!t || i < 1 || i > static_cast<long long>(t->fieldCount())) return Value(std::string());
        return Value(t->fields()[static_cast<size_t>(i - 1)].name);
    };
    f.add("FIELDNAME", fieldName);
    f.add("FIELD", fieldName);
    f.add("FIELDGET", [](Args& a) -> Value {
        long long i = whole(a, 0, 0);
        Table& t = cur();
        if (i < 1 || i > static_cast<long long>(t.fieldCount())) return Value();
        return t.get(static_cast<size_t>(i - 1));
    });
    f.add("FIELDPUT", [](Args& a) -> Value {
        long long i = whole(a, 0, 0);
        Table& t = cur();
        if (i < 1 || i > static_cast<long long>(t.fieldCount())) return Value();
        t.put(static_cast<size_t>(i - 1), a[1]);
        // Returns the value that was passed, without reading the field again; a FIELDBLOCK block
        // returns the stored one.
        return a[1];
    });
    f.add("FIELDBLOCK",
          [](Args& a) -> Value { return Value(rt::BlockRef(std::make_shared<FieldBlock>(text(a, 0), 0))); });
    f.add("FIELDWBLOCK", [](Args& a) -> Value {
        return Value(rt::BlockRef(std::make_shared<FieldBlock>(text(a, 0), areaArg(a[1]))));
    });

    // ---- records and locks
    f.add("DBAPPEND", [](Args&) -> Value {
        bool ok = cur().appendBlank();
        // A failed append is not raised: NETERR is the only sign of it, and a successful one
        // resets that flag. The caller has to ask before it writes to the new record.
        areas().setNetErr(!ok);
        return Value();
    });
    f.add("DBDELETE", [](Args&) -> Value {
        cur().deleteRecord();
        return Value();
    });
    f.add("DBRECALL", [](Args&) -> Value {
        cur().recall();
        return Value();
    });
    f.add("DBCOMMIT", [](Args&) -> Value {
        cur().commit();
        return Value();
    });
    f.add("DBCOMMITALL", [](Args&) -> Value {
        // Goes through the areas by number without selecting them, so the current area stays as it
        // was; areas with no table are passed over.
        for (int i = 1; i <= WorkAreas::kMaxAreas; ++i)
            if (Table* t = areas().at(i)) t->commit();
        return Value();
    });
    f.add("RLOCK", [](Args&) -> Value { return Value(cur().rlock()); });
    f.add("DBRLOCK", [](Args& a) -> Value {
        Table& t = cur();
        if (a[0].isNil()) return Value(t.rlock());
        long long r = whole(a, 0, 0);
        // A record number out of range answers false without reaching the table; the range is
        // tested before the cast to 32 bits.
        return Value(r > 0 && r < 4294967295LL && t.lockRecord(static_cast<uint32_t>(r)));
    });
    f.add("FLOCK", [](Args&) -> Value { return Value(cur().flock()); });
    f.add("DBUNLOCK", [](Args&) -> Value {
        if (Table* t = curOrNull()) t->unlock();
        return Value();
    });
    f.add("DBUNLOCKALL", [](Args&) -> Value {
        for (int i = 1; i <= WorkAreas::kMaxAreas; ++i)
            if (Table* t = areas().at(i)) t->unlock();
        return Value();
    });

    // ---- orders
    f.add("INDEXORD", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->order() : 0);
    });
    f.add("INDEXKEY", [](Args& a) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->orderKey(static_cast<int>(whole(a, 0, 0))) : std::string());
    });
    f.add("INDEXEXT", [](Args&) -> Value { return Value(".NTX"); });
    f.add("DBSETORDER", [](Args& a) -> Value {
        cur().setOrder(static_cast<int>(whole(a, 0, 0)));
        return Value();
    });
    f.add("ORDSETFOCUS", [](Args& a) -> Value {
        Table& t = cur();
        // The name must be taken before the order changes, since the call returns the order that
        // was in force.
        std::string before = t.orderName(t.order());
        if (a[0].isNumber()) t.setOrder(static_cast<int>(a[0].asNum()));
        else if (a[0].isText() && !t.setOrder(std::string_view(a[0].asText()))) t.setOrder(0);
        return Value(before);
    });
    f.add("DBSETINDEX", [](Args& a) -> Value {
        // addIndex reports failure as a status, which would be lost here; it is turned into an
        // error so that the script stops.
        if (rt::Status st = cur().addIndex(text(a, 0)); !st) throw rt::Error(st.message());
        return Value();
    });
    auto clearIndex = [](Args&) -> Value {
        cur().clearIndexes();
        return Value();
    };
    f.add("DBCLEARINDEX", clearIndex);
    f.add("DBCLEARIND", clearIndex);
    f.add("DBREINDEX", [](Args&) -> Value {
        cur().reindex();
        return Value();
    });
    f.add("DBCREATEINDEX", [](Args& a) -> Value {
        Table& t = cur();
        // The block is the third argument and the key's text the second, hence a[2] before a[1].
        t.createIndex(text(a, 0), asExpression(t, a[2], a[1]));
        return Value();
    });
    f.add("DBCREATEIND", [](Args& a) -> Value {
        Table& t = cur();
        t.createIndex(text(a, 0), asExpression(t, a[2], a[1]));
        return Value();
    });

    // ---- filters, relations, evaluation over records
    auto setFilter = [](Args& a) -> Value {
        Table& t = cur();
        t.setFilter(asExpression(t, a[0], a[1]));
        return Value();
    };
    f.add("DBSETFILTER", setFilter);
    f.add("DBSETFILTE", setFilter);
    auto clearFilter = [](Args&) -> Value {
        cur().clearFilter();
        return Value();
    };
    f.add("DBCLEARFILTER", clearFilter);
    f.add("DBCLEARFIL", clearFilter);
    f.add("DBFILTER", [](Args&) -> Value {
        Table* t = curOrNull();
        return Value(t ? t->filterText() : "");
    });
    auto setRelation = [](Args& a) -> Value {
        Table& t = cur();
        int child = areaArg(a[0]);
        // The child area must hold an open table already, and this is checked before the
        // expression is compiled.
        if (child == 0 || !areas().at(child)) throw rt::Error(pl("DBSETRELATION: nie ma takiego obszaru roboczego"));
        t.setRelation(child, asExpression(t, a[1], a[2]));
        return Value();
    };
    f.add("DBSETRELATION", setRelation);
    f.add("DBSETRELAT", setRelation);
    auto clearRel = [](Args&) -> Value {
        cur().clearRelations();
        return Value();
    };
    f.add("DBCLEARRELATION", clearRel);
    f.add("DBCLEARREL", clearRel);
    f.add("DBRELATION", [](Args& a) -> Value {
        Table* t = curOrNull();
        long long n = whole(a, 0, 1);
        // Relations count from 1 here, with the first as the default; a number below 1 is answered
        // with an empty text before the subtraction could wrap.
        return Value(t && n >= 1 ? t->relationText(static_cast<size_t>(n - 1)) : std::string());
    });
    f.add("DBRSELECT", [](Args& a) -> Value {
        Table* t = curOrNull();
        long long n = whole(a, 0, 1);
        return Value(t && n >= 1 ? t->relationArea(static_cast<size_t>(n - 1)) : 0);
    });
    // DBEVAL(block, for, while, next, record, rest)
    f.add("DBEVAL", [](Args& a) -> Value {
        Table& t = cur();
        Expression body = asExpression(t, a[0], Value());
        // An empty Expression stands for no condition and tests as false in the loop below.
        Expression cond = a[1].isNil() ? Expression() : asExpression(t, a[1], Value());
        Expression wh = a[2].isNil() ? Expression() : asExpression(t, a[2], Value());
        long long next = whole(a, 3, -1);
        if (!a[4].isNil()) {
            t.goTo(static_cast<uint32_t>(whole(a, 4, 0)));
            // A given record number limits the run to that one record and overrides the count in
            // a[3].
            next = 1;
        } else if (!logical(a, 5, false) && wh.fn == nullptr && next < 0) {
            // Only a call without record, rest, while and count starts at the top; each of the
            // others works on from the current record.
            t.goTop();
        }
        // The count takes in records visited, not records matched: with next 3 from record 5 and a
        // condition true only for 6, the loop visits 5, 6 and 7 and runs the body once.
        for (long long done = 0; !t.eof() && (next < 0 || done < next); ++done) {
            // The while condition comes first and ends the loop before the skip, so the record
            // that failed it stays current.
            if (wh && !wh.fn().asBool()) break;
            if (!cond || cond.fn().asBool()) body.fn();
            t.skip();
        }
        return Value();
    });
}

}  // namespace db
