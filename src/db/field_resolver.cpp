// Fields in expressions: `alias->field` and bare field names of the current
// area, for the runtime's evaluator.
#include <memory>
#include <string>

#include "db/db_text.h"
#include "db/work_areas.h"
#include "rt/error.h"
#include "rt/eval.h"

namespace db {

namespace {

// Index keys join fields (nr_prac+kod): a character field's bytes go from
// the record into the key without a Value in between; other types are
// handed back to the evaluator as values.
bool appendField(Table& t, size_t i, std::string& out, rt::Value& other) {
    if (t.fields()[i].type == 'C') {
        out.append(t.fieldText(i));
        return true;
    }
    other = t.get(i);
    if (!other.isText()) return false;
    out.append(other.asText());
    return true;
}

// Looks the field up again only when a table was opened or closed since the
// last evaluation (or when the area in question changed).
class AliasBinding : public rt::FieldBinding {
public:
    AliasBinding(std::string alias, std::string field) : alias_(std::move(alias)), field_(std::move(field)) {}
    rt::Value get() override { return table().get(static_cast<size_t>(idx_)); }
    void put(const rt::Value& v) override { table().put(static_cast<size_t>(idx_), v); }
    bool appendText(std::string& out, rt::Value& other) override {
        Table& t = table();
        return appendField(t, static_cast<size_t>(idx_), out, other);
    }

private:
    Table& table() {
        WorkAreas& w = areas();
        if (gen_ != w.generation() || !t_) {
            t_ = w.find(alias_);
            if (!t_) throw rt::Error(pl("Alias ") + alias_ + pl(" nie istnieje"));
            idx_ = t_->fieldIndexOrThrow(field_);
            gen_ = w.generation();
        }
        return *t_;
    }
    std::string alias_, field_;
    Table* t_ = nullptr;
    int idx_ = -1;
    uint64_t gen_ = 0;
};

class CurrentBinding : public rt::FieldBinding {
public:
    explicit CurrentBinding(std::string field) : field_(std::move(field)) {}
    rt::Value get() override { return table().get(static_cast<size_t>(idx_)); }
    void put(const rt::Value& v) override { table().put(static_cast<size_t>(idx_), v); }
    bool appendText(std::string& out, rt::Value& other) override {
        Table& t = table();
        return appendField(t, static_cast<size_t>(idx_), out, other);
    }

private:
    Table& table() {
        WorkAreas& w = areas();
        Table* t = w.curOrNull();
        if (!t || t != t_ || gen_ != w.generation()) {
            if (!t) throw rt::Error(pl("X`adna baza nie jest otwarta dla pola ") + field_);
            idx_ = t->fieldIndexOrThrow(field_);
            t_ = t;
            gen_ = w.generation();
        }
        return *t_;
    }
    std::string field_;
    Table* t_ = nullptr;
    int idx_ = -1;
    uint64_t gen_ = 0;
};

class Resolver : public rt::FieldResolver {
public:
    std::unique_ptr<rt::FieldBinding> bind(std::string_view alias, std::string_view field) override {
        Table* t = areas().find(alias);
        if (!t || t->fieldIndex(field) < 0) return nullptr;
        return std::make_unique<AliasBinding>(std::string(alias), std::string(field));
    }
    std::unique_ptr<rt::FieldBinding> bindCurrent(std::string_view field) override {
        Table* t = areas().curOrNull();
        if (!t || t->fieldIndex(field) < 0) return nullptr;
        return std::make_unique<CurrentBinding>(std::string(field));
    }
};

}  // namespace

void installFieldResolver() {
    static Resolver resolver;
    rt::setFieldResolver(&resolver);
}

}  // namespace db
