#include "algorithms/table_sources.h"

#include <cmath>

#include "db/field_positions.h"
#include "db/work_areas.h"
#include "family/payroll.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace algorithms {

namespace {

db::Table& openArea(std::string_view alias) {
    db::Table* t = db::areas().find(alias);
    if (!t || !t->isOpen()) throw rt::Error(rt::fromBackquote("nie ma obszaru o aliasie ") + std::string(alias));
    return *t;
}

// The area of an alias asked for every box: looked up by name again only
// when a table was opened or closed since.
class KnownArea {
public:
    explicit KnownArea(const char* alias) : alias_(alias) {}
    db::Table& get() {
        db::WorkAreas& w = db::areas();
        if (!t_ || generation_ != w.generation()) {
            t_ = w.find(alias_);
            generation_ = w.generation();
        }
        if (!t_ || !t_->isOpen()) return openArea(alias_);
        return *t_;
    }

private:
    const char* alias_;
    db::Table* t_ = nullptr;
    uint64_t generation_ = 0;
};

int number(const rt::Value& v) {
    if (!v.isNumber()) return 0;
    double d = v.asNum();
    return std::isfinite(d) ? static_cast<int>(d) : 0;
}

std::string text(const rt::Value& v) { return v.isText() ? v.asText() : std::string(); }

template <size_t N>
using FieldPositions = db::FieldPositions<N>;

std::array<const char*, 8> kRowFields = {"POZYCJA",   "ZNAK",     "KOD",       "S_LUB_L",
                                         "MIES_POCZ", "ROK_POCZ", "MIES_KONC", "ROK_KONC"};

AlgorithmRow readRow(db::Table& t, const std::array<size_t, 8>& f) {
    AlgorithmRow r;
    r.pozycja = text(t.get(f[0]));
    r.znak = text(t.get(f[1]));
    r.kod = text(t.get(f[2]));
    r.sLubL = text(t.get(f[3]));
    r.miesPocz = number(t.get(f[4]));
    r.rokPocz = number(t.get(f[5]));
    r.miesKonc = number(t.get(f[6]));
    r.rokKonc = number(t.get(f[7]));
    return r;
}

FieldPositions<8> rowFields;

}  // namespace

void TableRows::rowsOf(std::string_view key, std::vector<AlgorithmRow>& out) {
    db::Table& t = openArea("algorytm");
    const auto& f = rowFields.of(t, kRowFields);
    // The seek and the rows after it under one hold of the order's lock,
    // not one for every row.
    db::ReadBatch batch(t);
    // A soft seek lands on the first key at or above the requested text; the
    // walk then keeps only keys that begin with it, byte for byte, so the
    // key's trailing blanks select as strictly as its other characters.
    t.seek(rt::Value(std::string(key)), true);
    for (; !t.eof(); t.skip(1)) {
        AlgorithmRow r = readRow(t, f);
        if (!keyMatches(r.pozycja, key)) break;
        out.push_back(std::move(r));
    }
}

AlgorithmRow currentRow() {
    db::Table& t = openArea("algorytm");
    return readRow(t, rowFields.of(t, kRowFields));
}

YearSpan yearsOfAllRows(int workingYear) {
    YearSpan span;
    db::Table* t = db::areas().find("algorytm");
    if (!t || !t->isOpen()) return span;
    const auto& f = rowFields.of(*t, kRowFields);
    // Every row under one hold of the order's lock, not one for every row.
    db::ReadBatch batch(*t);
    for (t->goTop(); !t->eof(); t->skip(1)) span.add(readRow(*t, f), workingYear);
    return span;
}

TableArchive::TableArchive() = default;
TableArchive::~TableArchive() = default;

void TableArchive::beginBatch() {
    db::Table* t = db::areas().find("archiw");
    if (t && t->isOpen()) batch_ = std::make_unique<db::ReadBatch>(*t);
}

void TableArchive::endBatch() { batch_.reset(); }

db::Table* TableArchive::seek(const Employee& e, std::string_view kod) {
    static KnownArea archiw("archiw");
    db::Table& t = archiw.get();
    std::string k = e.nrPrac;
    k.append(kod);
    return t.seek(rt::Value(std::move(k)), false) ? &t : nullptr;
}

bool TableArchive::vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out) {
    return vectorOf(e, kod, out, 0, kArchiveMonths - 1);
}

bool TableArchive::vectorOf(const Employee& e, std::string_view kod, ArchiveVector& out, int from, int to) {
    db::Table* t = seek(e, kod);
    if (!t) return false;
    out = family::archiveVector(*t, e.rokArc, e.miesArc, from, to);
    return true;
}

std::optional<rt::Money> TableArchive::periodOf(const Employee& e, std::string_view kod, const CallContext& ctx) {
    db::Table* t = seek(e, kod);
    if (!t) return std::nullopt;
    // A period beyond any archive (a damaged `_mies`) holds no value.
    if (!(ctx.mies > -1e6 && ctx.mies < 1e6)) return rt::Money();
    return family::archiveValueBack(*t, ctx.kavData, static_cast<int>(ctx.mies));
}

std::string CatalogueNames::nameOf(std::string_view kod) {
    // The catalogue's arrays by their symbols, not looked up by name.
    static rt::Variables::Symbol* const kodySymbol = rt::vars().symbol("dplac_kod");
    static rt::Variables::Symbol* const nazwySymbol = rt::vars().symbol("dplac_nazwa");
    rt::Value* kody = rt::vars().find(kodySymbol);
    rt::Value* nazwy = rt::vars().find(nazwySymbol);
    if (!kody || !kody->isArray() || !nazwy || !nazwy->isArray()) return {};
    const rt::Array& k = kody->asArray();
    const rt::Array& n = nazwy->asArray();
    // Asked for every row of a breakdown, for every employee: the codes are
    // a few characters, told apart by length and first byte before a call
    // compares them whole.
    for (size_t i = 0; i < k.size(); ++i) {
        if (!k[i].isText()) continue;
        const std::string& code = k[i].asText();
        if (code.size() != kod.size() || (!kod.empty() && code[0] != kod[0]) || code != kod) continue;
        if (i >= n.size() || !n[i].isText()) return {};
        return rt::trim(n[i].asText());
    }
    return {};
}

const Employee& currentEmployee() {
    static KnownArea main("main");
    db::Table& t = main.get();
    // A run asks every box of an employee in turn: the fields are decoded
    // again only when their bytes (or the table, or the end of file) differ
    // from the last time.  The fields are a few bytes each, compared here
    // byte by byte rather than by a call for each; where they lie in the
    // record is worked out once for each open of the table.
    thread_local struct {
        const db::Table* table = nullptr;
        uint64_t openId = 0;
        std::array<size_t, 3> f{};
        std::array<std::pair<size_t, size_t>, 3> at{};  // offset and length of each field
        bool eof = false;
        std::string bytes;
        Employee e;
    } last;
    if (last.table != &t || last.openId != t.openId()) {
        static FieldPositions<3> fields;
        last.f = fields.of(t, {"NR_PRAC", "MIES_ARC", "ROK_ARC"});
        const auto& defs = t.fields();
        for (size_t i = 0; i < 3; ++i)
            last.at[i] = {static_cast<size_t>(defs[last.f[i]].offset), static_cast<size_t>(defs[last.f[i]].len)};
        last.table = &t;
        last.openId = t.openId();
        last.bytes.clear();
        last.eof = !t.eof();  // nothing kept yet
    }
    const std::string_view rec = t.recordBytes();
    auto same = [&] {
        if (last.eof != t.eof()) return false;
        const char* kept = last.bytes.data();
        const char* const keptEnd = kept + last.bytes.size();
        for (const auto& [at, len] : last.at) {
            if (at > rec.size() || len > rec.size() - at || len > static_cast<size_t>(keptEnd - kept)) return false;
            const char* now = rec.data() + at;
            for (size_t k = 0; k < len; ++k)
                if (kept[k] != now[k]) return false;
            kept += len;
        }
        return kept == keptEnd;
    };
    if (!same()) {
        Employee e{text(t.get(last.f[0])), number(t.get(last.f[1])), number(t.get(last.f[2]))};
        last.bytes.clear();
        for (const auto& [at, len] : last.at) last.bytes.append(rec.substr(at, len));
        last.eof = t.eof();
        last.e = std::move(e);
    }
    return last.e;
}

}  // namespace algorithms
