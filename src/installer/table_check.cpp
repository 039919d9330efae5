// The check before any change of a "[dbase]" section: every file its
// definitions name, and the tables each definition's run will open, read
// as they stand in every folder it runs in (install_check.h).

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "db/dbf_structure.h"
#include "db/field_codec.h"
#include "db/key_codec.h"
#include "db/table.h"
#include "installer/conversion.h"
#include "installer/enterprises.h"
#include "installer/file_names.h"
#include "installer/install_check.h"
#include "installer/installer.h"
#include "installer/script_files.h"
#include "installer/table_contents.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "script_library/records.h"

namespace installer {

namespace {

// The fields of the table at `dos` as an open of it for reading finds
// them (nothing written, the table closed again), or why it does not
// open: it is not there, a directory stands in its place, it is damaged,
// another user has it alone.
rt::Result<std::vector<db::FieldDef>> fieldsOf(const std::string& dos) {
    if (dirExists(dos)) return rt::Status::fail("Nie mox`na otworzyc` bazy " + dos + ": " + rt::systemReason(EISDIR));
    if (!fileExists(dos)) return rt::Status::fail("Nie ma bazy " + dos + ": " + rt::systemReason(ENOENT));
    db::Table t(nullptr, 0);
    if (rt::Status opened = t.open(dos, kCheckAlias, db::OpenMode::ReadOnly); !opened) return opened;
    std::vector<db::FieldDef> fields = t.fields();
    t.close();
    return fields;
}

// A table of a definition's run as the check sees it.
struct Structure {
    std::string path;
    std::vector<db::FieldDef> fields;
    int line = 0;            // the line that opens it
    std::string enterprise;  // whose table it is, "" for the system's or the supplement's
    int find(std::string_view field) const {
        db::DbfHeader h;
        h.fields = fields;
        return h.find(field);
    }
};
// The tables one folder's run opens, by alias as the table engine takes
// it (upper case, no blanks at its end).
using TableSet = std::map<std::string, Structure>;

std::string aliasOf(const std::string& written) { return rt::trimRight(db::upperName(written)); }

// Every record of the check's tables blank: field names resolve to the
// fields of a set's tables as the table engine resolves them, each with the
// value a field has on a blank record.  Reading one changes nothing; a
// write goes nowhere.
class BlankRecords : public rt::FieldResolver {
public:
    BlankRecords(const TableSet& set, const std::string& current)
        : set_(set), current_(current), outer_(rt::fieldResolver()) {
        rt::setFieldResolver(this);
    }
    ~BlankRecords() override { rt::setFieldResolver(outer_); }
    BlankRecords(const BlankRecords&) = delete;
    BlankRecords& operator=(const BlankRecords&) = delete;

    std::unique_ptr<rt::FieldBinding> bind(std::string_view alias, std::string_view field) override {
        return fieldIn(aliasOf(std::string(alias)), field);
    }
    std::unique_ptr<rt::FieldBinding> bindCurrent(std::string_view field) override { return fieldIn(current_, field); }

private:
    class Blank : public rt::FieldBinding {
    public:
        explicit Blank(const db::FieldDef& f) : f_(f) {}
        rt::Value get() override { return db::blankValue(f_); }
        void put(const rt::Value&) override {}

    private:
        db::FieldDef f_;
    };
    std::unique_ptr<rt::FieldBinding> fieldIn(const std::string& alias, std::string_view field) const {
        auto t = set_.find(alias);
        if (t == set_.end()) return nullptr;
        const int at = t->second.find(field);
        return at < 0 ? nullptr : std::make_unique<Blank>(t->second.fields[static_cast<size_t>(at)]);
    }
    const TableSet& set_;
    std::string current_;
    rt::FieldResolver* outer_;
};

// A table of the installed system that a definition's run could not open
// or convert, told before anything is changed: why, and which enterprise
// and line of the script it is.
TableFailure tableRefused(const ScriptLines& lines, int line, const std::string& enterprise, const std::string& why,
                          const std::vector<std::string>& more = {}) {
    std::vector<std::string> told{why + "."};
    told.insert(told.end(), more.begin(), more.end());
    told.push_back(placeInScript(enterprise.empty() ? std::string() : "Przedsie`biorstwo " + enterprise, line,
                                 lineText(lines, line)));
    return TableFailure(told);
}

// The supplement's table opened as its run opens it: exclusively and for
// writing (the run empties it and puts the new records into it).  One on a
// medium that is not written to, or that the file's attributes keep from
// being written, or that another program has open, would be found only
// when the run came to it, after the sections before it had changed the
// system.
void needOpenForWriting(const std::string& path, int line, const ScriptLines& lines) {
    db::Table t(nullptr, 0);
    const rt::Status opened = t.open(path, "ZLV$ZAP", db::OpenMode::Exclusive);
    if (!opened)
        throw tableRefused(lines, line, {}, opened.message(),
                           {"Przetwarzanie otwiera te` baze` uzupel`nienia na wyl`a`cznos`c` i zapisuje w niej."});
    t.close();
}

// An enterprise of PRZEDS.DBF whose folder stands without its plants'
// ZAKLAD.DBF while the system directory holds one is laid out the old way,
// which the tax program refuses until the plants are copied: a definition
// of every enterprise would pass it over, its tables left unconverted,
// while the supplement is recorded as installed.  Told in the tax
// program's words, every such enterprise with the copy to make.  A folder
// without plants on a system that keeps none in its directory holds no
// enterprise yet, and is passed over.
void needPlantsInFolders(const Conversion& c, const ScriptLines& lines, ScriptFiles& files) {
    const std::string& dst = files.system();
    if (!fileExists(dst + "ZAKLAD.DBF")) return;
    std::vector<ScriptFiles::Enterprise> oldLayout;
    for (const ScriptFiles::Enterprise& e : files.enterprisesOf(dst))
        if (dirExists(dst + e.folder) && !fileExists(dst + e.folder + "ZAKLAD.DBF")) oldLayout.push_back(e);
    if (oldLayout.empty()) return;
    std::string told = "Tabela zakl`ado`w ZAKLAD.DBF jest w katalogu systemu " + dst + ", a musi byc` w katalogu ";
    std::string codes;
    if (oldLayout.size() == 1) {
        const ScriptFiles::Enterprise& e = oldLayout.front();
        told += "przedsie`biorstwa " + dst + e.folder + ": nalex`y skopiowac` zakl`ady przedsie`biorstwa " + e.code +
                " do " + dst + e.folder + "ZAKLAD.DBF.";
        codes = "przedsie`biorstwo " + e.code + ", a jego";
    } else {
        told += "kax`dego przedsie`biorstwa: nalex`y skopiowac` zakl`ady";
        for (size_t i = 0; i < oldLayout.size(); ++i) {
            const ScriptFiles::Enterprise& e = oldLayout[i];
            told += std::string(i ? "," : "") + " przedsie`biorstwa " + e.code + " do " + dst + e.folder + "ZAKLAD.DBF";
            codes += (i ? ", " : "") + e.code;
        }
        told += ".";
        codes = "przedsie`biorstwa " + codes + ", a ich";
    }
    throw TableFailure({told, "Bez tego instalacja pomine`l`aby " + codes + " bazy pozostal`yby nieprzetworzone.",
                        placeInScript({}, c.perEnterpriseLine, lineText(lines, c.perEnterpriseLine))});
}

// The table sets a definition's run will open, read as they stand: one for
// the target directory, or one for each enterprise's folder it walks (that
// enterprise's tables, PRZEDS open beside them).  Every table of a set that
// stands is opened for reading; every destination, and PRZEDS.DBF, held for
// the run first (ScriptFiles::hold).  Refused, each where it is found:
// - a walk without PRZEDS.DBF;
// - a walk that would pass over an enterprise laid out the old way;
// - a walk that finds no enterprise's folder while PRZEDS.DBF lists some;
// - a table missing in an enterprise's folder, or one that does not open;
// - a supplement's table its run could not open as the run does.
std::vector<TableSet> tableSetsOf(const Conversion& c, const std::string& unit, const ScriptLines& lines,
                                  ScriptFiles& files) {
    const std::string &src = files.supplement(), &dst = files.system();
    std::vector<std::string> folders{dst};
    if (c.perEnterprise) {
        files.needEnterprises({lineText(lines, c.perEnterpriseLine), c.perEnterpriseLine}, dst, true);
        needPlantsInFolders(c, lines, files);
        folders = files.pathsOf(dst, "", true, true);
        // Nothing would be converted, and the supplement recorded as
        // installed.
        if (const auto& listed = files.enterprisesOf(dst); folders.empty() && !listed.empty()) {
            std::string codes;
            for (size_t i = 0; i < listed.size() && i < 5; ++i) codes += (i ? ", " : "") + listed[i].code;
            if (listed.size() > 5) codes += ", ...";
            throw tableRefused(lines, c.perEnterpriseLine, {},
                               "X`adne przedsie`biorstwo tabeli " + dst + "PRZEDS.DBF (" + codes +
                                   ") nie ma w swoim folderze pliku ZAKLAD.DBF, wie`c definicja nie przetworzyl`aby "
                                   "x`adnej bazy");
        }
    }
    std::vector<TableSet> sets;
    bool sourcesOpened = false;
    for (const std::string& folder : folders) {
        // A unit (`unit` and the folder) a killed run of the script has
        // done is passed over by the run: its tables stand in the new
        // structure.
        if (files.unitDone(unit + folder.substr(dst.size()))) continue;
        const std::string enterprise = c.perEnterprise ? files.enterpriseOf(dst, folder) : std::string();
        TableSet set;
        // `of`: the enterprise whose table it is, "" for the system's or the
        // supplement's.
        auto add = [&](const std::string& alias, const std::string& path, int line, const std::string& of,
                       bool required, bool held) {
            // Not there, a destination in the target directory is passed
            // over, as the run passes the definition over; a table a line
            // before makes is not read.  Missing anywhere else, the run
            // would stop at it, the enterprises before it converted.  A
            // directory in its place does not open.
            if (!fileExists(path) && !dirExists(path) && (!required || files.stands(path))) return;
            // Held before it is read: no other program changes it between
            // the check and its conversion.
            if (held && fileExists(path)) files.hold(path, {lineText(lines, line), line}, of);
            rt::Result<std::vector<db::FieldDef>> fields = fieldsOf(path);
            if (!fields) throw tableRefused(lines, line, of, fields.message());
            set[aliasOf(alias)] = Structure{path, *fields, line, of};
        };
        if (c.perEnterprise) add("PRZEDS", dst + "PRZEDS.DBF", c.perEnterpriseLine, {}, true, true);
        for (const auto& s : c.sources) add(s.alias, src + s.file, s.line, {}, true, false);
        if (!sourcesOpened)
            for (const auto& s : c.sources)
                if (fileExists(src + s.file)) needOpenForWriting(src + s.file, s.line, lines);
        sourcesOpened = true;
        for (const auto& d : c.destinations) {
            const bool inFolder = c.perEnterprise && d.perEnterprise;
            add(d.alias, (inFolder ? folder : dst) + d.file, d.line, inFolder ? enterprise : std::string(),
                c.perEnterprise, true);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// A field's type and size as a script's author writes them: "C(40)",
// "N(8,2)", "D".
std::string shapeOf(const db::FieldDef& f) {
    if (f.type != 'C' && f.type != 'N') return std::string(1, f.type);
    return std::string(1, f.type) + "(" + std::to_string(f.len) + (f.dec ? "," + std::to_string(f.dec) : "") + ")";
}

// The tables each set's run converts, read whole as the run will read them
// (readTableContents), in one walk:
// - damage in a record or a memo block refuses the script, as it would
//   stop the run half way;
// - a table a final copy of the definition replaces is held against the
//   table that copy puts in its place (its structure read from the
//   supplement's file), and noted to be kept (ScriptFiles::keep) for the
//   clerk to be asked before any change when a field of it holds, in some
//   record, a value the new table would not take whole: it lacks the field,
//   or WRITE_REKORD would not carry the value whole into its field of that
//   name (another type, a text too long, a number too wide);
// - a field of `closureNames` (a name a closure of the definition reads) is not
//   asked about: the closure may carry it itself under another name.
void checkContents(const Conversion& c, const std::vector<TableSet>& sets, const std::set<std::string>& closureNames,
                   const ScriptLines& lines, ScriptFiles& files) {
    const std::string& src = files.supplement();
    // A table's structure read once; nullopt for a file that is no table.
    std::map<std::string, std::optional<std::vector<db::FieldDef>>> structures;
    auto structureOf = [&](const std::string& path) -> const std::optional<std::vector<db::FieldDef>>& {
        auto [at, fresh] = structures.try_emplace(files.own(path));
        if (fresh)
            if (rt::Result<std::vector<db::FieldDef>> read = fieldsOf(path)) at->second = *read;
        return at->second;
    };
    std::set<std::string> walked;  // a table of the system directory each enterprise's run opens
    for (const TableSet& set : sets)
        for (const auto& d : c.destinations) {
            auto table = set.find(aliasOf(d.alias));
            if (table == set.end()) continue;
            const Structure& old = table->second;
            // The folder the table lies in, where the run's final copies go
            // for a table of each enterprise.
            const std::string folder = old.path.substr(0, old.path.size() - d.file.size());
            std::optional<std::string> replacement;
            const std::string place = files.in(folder, d.file);
            if (!place.empty() && (!c.perEnterprise || d.perEnterprise))
                for (const auto& f : c.finalCopies)
                    if (files.in(folder, f.target) == place) replacement = src + f.source;
            // A field of the same shape goes across byte for byte; any other
            // field of the new table may not take every value whole.
            std::vector<CountedField> lost;
            if (replacement)
                if (const auto& now = structureOf(*replacement)) {
                    Structure replaced{*replacement, *now, 0, {}};
                    for (size_t i = 0; i < old.fields.size(); ++i) {
                        const db::FieldDef& field = old.fields[i];
                        if (closureNames.count(field.name)) continue;
                        const int at = replaced.find(field.name);
                        const db::FieldDef* into = at < 0 ? nullptr : &(*now)[static_cast<size_t>(at)];
                        if (into && script_library::sameShape(*into, field)) continue;
                        lost.push_back({i, into});
                    }
                }
            if (lost.empty() && !walked.insert(files.own(old.path)).second) continue;
            const rt::Result<std::vector<long>> held = readTableContents(old.path, lost);
            if (!held) throw tableRefused(lines, old.line, old.enterprise, held.message());
            ScriptFiles::TableToKeep keep{old.path, {}, old.enterprise, old.line, {}};
            for (size_t k = 0; k < lost.size(); ++k)
                if ((*held)[k] > 0)
                    keep.fields.push_back({old.fields[lost[k].field].name, (*held)[k],
                                           lost[k].into ? shapeOf(*lost[k].into) : std::string()});
            if (!keep.fields.empty()) files.keep(std::move(keep));
        }
}

// The tables of a definition, with nothing called (a closure would change
// them):
// - no two under one alias, as the second would not open;
// - every index on a table of the definition, its key compiled and
//   computed once on a blank record of every table it will be built on (a
//   key that calls anything but pure functions only compiled: computing it
//   could act);
// - every field a closure names by a table's alias (stara->NR) a field of
//   that table;
// - then their contents (checkContents).
void checkDefinition(const Conversion& c, const std::string& unit, const ScriptLines& lines, ScriptFiles& files) {
    std::map<std::string, int> aliases;  // by alias, its line (0: PRZEDS)
    if (c.perEnterprise) aliases["PRZEDS"] = 0;
    auto named = [&](const std::string& written, int line) {
        const std::string alias = aliasOf(written);
        const auto [at, fresh] = aliases.try_emplace(alias, line);
        if (fresh) return;
        throw scriptError(line, "alias " + rt::trimRight(written) + " ma jux` " +
                                    (at->second ? "baza z linii " + std::to_string(at->second) + " (" +
                                                      lineText(lines, at->second) + ")"
                                                : std::string("tabela przedsie`biorstw PRZEDS.DBF")) +
                                    ": dwie bazy nie moga` byc` otwarte pod jednym aliasem");
    };
    for (const auto& s : c.sources) named(s.alias, s.line);
    for (const auto& d : c.destinations) named(d.alias, d.line);

    const std::vector<TableSet> sets = tableSetsOf(c, unit, lines, files);
    for (size_t i = 0; i < c.indexes->size(); ++i) {
        const rt::Array& e = (*c.indexes)[i].asArray();
        const int line = c.indexLines[i];
        const std::string alias = aliasOf(e[0].asText()), key = e[2].asText();
        if (!aliases.count(alias))
            throw scriptError(
                line, "alias " + e[0].asText() + " nie jest aliasem x`adnej bazy tej definicji (src_base=, dst_base=)");
        scriptValue({key, line}, key);  // compiled, no unknown function (CompileOnly: nothing run)
        try {
            rt::compileData(key);
        } catch (const rt::Error&) {
            continue;  // it calls what may act: compiled only
        }
        rt::PrivateFrame frame;
        declareRunVariables(files.system());
        for (const TableSet& set : sets) {
            auto table = set.find(alias);
            if (table == set.end()) continue;
            try {
                BlankRecords blank(set, alias);
                db::shapeOf(rt::compileData(key).eval());
            } catch (const rt::Error& err) {
                throw scriptError(line, "klucza indeksu \"" + key + "\" nie da sie` obliczyc` dla bazy " +
                                            table->second.path + ": " + err.what());
            }
        }
    }

    std::set<std::string> closureNames;  // every name a closure reads, as the evaluator reads it
    for (const Action* a : c.closures()) {
        const rt::Expr compiled = rt::compile(a->text);
        for (const auto& [alias, field] : compiled.fieldReferences())
            for (const TableSet& set : sets)
                if (auto table = set.find(aliasOf(alias)); table != set.end() && table->second.find(field) < 0)
                    throw scriptError(a->line,
                                      "baza " + table->second.path + " (alias " + alias + ") nie ma pola " + field);
        for (std::string& name : compiled.names()) closureNames.insert(std::move(name));
    }
    checkContents(c, sets, closureNames, lines, files);
}

// A final copy that puts a table with memo fields in place of a file
// without its memo file would leave the new table beside the memo file of
// the old one (its memo fields reading the old table's texts), or without
// one: the memo file must come with it, by a final copy of the same
// definition, to the memo file of the target.
void needMemoCopied(const Conversion& c, const Conversion::FinalCopy& f, ScriptFiles& files) {
    const std::string &src = files.supplement(), &dst = files.system();
    const rt::Result<std::vector<db::FieldDef>> fields = fieldsOf(src + f.source);
    if (!fields || std::none_of(fields->begin(), fields->end(), [](const db::FieldDef& d) { return d.type == 'M'; }))
        return;
    const std::string memo = memoFileOf(f.source), targetMemo = memoFileOf(f.target);
    for (const auto& g : c.finalCopies)
        if (files.in(src, g.source) == files.in(src, memo) &&
            files.in(dst, g.target, c.perEnterprise) == files.in(dst, targetMemo, c.perEnterprise))
            return;
    const std::vector<std::string> paths = files.pathsOf(dst, targetMemo, c.perEnterprise, true);
    const bool left = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return fileExists(p); });
    throw scriptError(
        f.line, "baza " + f.source + " ma pola memo, a definicja nie kopiuje jej pliku memo " + memo + ": " +
                    (left ? "przy bazie " + f.target + " zostal`by plik memo " + targetMemo + " bazy, kto`ra` zasta`pi"
                          : "baza " + f.target + " nie mial`aby pliku memo " + targetMemo) +
                    " (potrzebna jest tex` linia kon_copy=" + memo + "|" + targetMemo + ")");
}

}  // namespace

// Every file of the section's definitions, each definition after its
// tables and indexes (checkDefinition), its final copies after it (the run
// makes them after the conversion):
// - a name a file can have, lying where its run takes it from or puts it:
//   a table or final copy read from the supplement in the supplement's
//   directory (and standing there), a table converted or a final copy made
//   in the installed system, a working index in either;
// - a file the run makes (a final copy, an index, and beside them a working
//   copy, a staged copy, a rebuild's temporary file) in a folder that is
//   there, in every enterprise the run walks, with names the host takes;
// - no final copy over a file another line works on, but the table its
//   conversion converts;
// - no table with memo fields put in place of a file without its memo
//   file (needMemoCopied).
void checkTableSection(const ScriptLines& lines, ScriptFiles& files) {
    int unclosed = 0;
    const std::vector<Conversion> runs = parseTableSection(lines, &unclosed);
    if (unclosed) {
        throw scriptError(unclosed, "definicja przetwarzania baz nie jest zamknie`ta linia` \"-\"");
    }
    const std::string& src = files.supplement();
    const std::string& dst = files.system();
    const int section = files.nextTableSection();
    for (size_t i = 0; i < runs.size(); ++i) {
        const Conversion& c = runs[i];
        for (const auto& s : c.sources) {
            const ScriptLine line{s.file, s.line};
            files.needWithin(line, kSourceFile, s.file, files.in(src, s.file), src);
            files.needName(line, kSourceFile, s.file, false, {src + s.file});
            std::vector<std::string> made{rebuildFileOf(src + s.file)};
            if (fileExists(memoFileOf(src + s.file))) made.push_back(rebuildFileOf(memoFileOf(src + s.file)));
            files.needRoomFor(line, kSourceFile, s.file, made);
            files.needSource(line, src + s.file);
        }
        for (const auto& d : c.destinations) {
            const ScriptLine line{d.file, d.line};
            const bool inEnterprises = c.perEnterprise && d.perEnterprise;
            files.needWithin(line, kTargetFile, d.file, files.in(dst, d.file, inEnterprises), dst);
            const std::vector<std::string> paths = files.pathsOf(dst, d.file, inEnterprises, true);
            files.needName(line, kTargetFile, d.file, false, paths);
            for (const std::string& path : paths) {
                const std::string copy = workingCopyOf(path);
                std::vector<std::string> made{copy, rebuildFileOf(copy)};
                if (fileExists(memoFileOf(path)))
                    made.insert(made.end(), {memoFileOf(copy), rebuildFileOf(memoFileOf(copy))});
                files.needRoomFor(line, kTargetFile, d.file, made);
            }
        }
        for (size_t i = 0; i < c.indexes->size(); ++i) {
            const std::string file = (*c.indexes)[i].asArray()[1].asText();
            const ScriptLine line{file, c.indexLines[i]};
            files.needWithin(line, kIndexFile, file, files.own(file), src, dst);
            files.needName(line, kIndexFile, file, true, {files.own(file)});
            files.needRoomFor(line, kIndexFile, file, {rebuildFileOf(files.own(file))});
            files.needFolder(line, kIndexFile, file, {files.own(file)});
        }
        // The tables as they stand when the run opens them: before its
        // final copies, which it makes after the conversion.
        checkDefinition(c, unitName(section, i + 1), lines, files);
        for (const auto& f : c.finalCopies) {
            const ScriptLine line{f.target, f.line};
            files.needWithin(line, kSourceFile, f.source, files.in(src, f.source), src);
            files.needName(line, kSourceFile, f.source, false, {src + f.source});
            files.needSource(line, src + f.source);
            const std::string place = files.in(dst, f.target, c.perEnterprise);
            files.needWithin(line, kTargetFile, f.target, place, dst);
            const std::vector<std::string> paths = files.pathsOf(dst, f.target, c.perEnterprise, true);
            files.needName(line, kTargetFile, f.target, false, paths);
            for (const std::string& path : paths) files.needRoomFor(line, kTargetFile, f.target, {stagedCopyOf(path)});
            files.needFolder(line, kTargetFile, f.target, paths);
            files.needUnguarded(line, kTargetFile, f.target, place, paths, true);
            needMemoCopied(c, f, files);
            files.made(place);
        }
    }
}

void guardTableFiles(const ScriptLines& lines, ScriptFiles& files) {
    using Guard = ScriptFiles::Guard;
    const std::string& src = files.supplement();
    const std::string& dst = files.system();
    auto said = [&lines](const char* what, int line) {
        return std::string(what) + std::to_string(line) + " (" + lineText(lines, line) + ")";
    };
    for (const Conversion& c : parseTableSection(lines)) {
        auto table = [&](const std::string& dir, const std::string& file, bool inEnterprises, int line, Guard how) {
            files.guard(files.in(dir, file, inEnterprises), line,
                        said("baza, kto`ra` otwiera linia ", line) + ": kopia by ja` zniszczyl`a", how);
            files.guard(files.in(dir, memoFileOf(file), inEnterprises), line,
                        said("plik memo bazy, kto`ra` otwiera linia ", line) + ": kopia by go zniszczyl`a", how);
        };
        for (const auto& s : c.sources) table(src, s.file, false, s.line, Guard::Standing);
        for (const auto& d : c.destinations)
            table(dst, d.file, c.perEnterprise && d.perEnterprise, d.line, Guard::Converted);
        for (size_t i = 0; i < c.indexes->size(); ++i)
            files.guard(files.own((*c.indexes)[i].asArray()[1].asText()), c.indexLines[i],
                        said("plik indeksu, kto`ry tworzy linia ", c.indexLines[i]) + ": kopia by go zniszczyl`a",
                        Guard::Standing);
    }
}

}  // namespace installer
