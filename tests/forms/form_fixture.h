#pragma once
// What the form runs' tests share: the demo data set in a fresh directory,
// a headless screen answering by the question's text, where a question
// without an answer fails the test naming it (SCREEN.md), every
// layer's functions by name, the outputs under a drive E: of their own per
// test; reading a file whole, whether a document is well-formed XML, and a
// family table opened exclusively with its index files for the fixture's
// own rows.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "db/work_areas.h"
#include "declaration/declaration_tree.h"
#include "declaration/dispatch_table.h"
#include "demo_data/demo_data.h"
#include "expected_files.h"
#include "family/context.h"
#include "family/data_model.h"
#include "family/screen/family_windows.h"
#include "family/screen/official_form_front.h"
#include "family/screen/status_line.h"
#include "family/screen/text_page_front.h"
#include "family/table_sets.h"
#include "forms/kit/run_report.h"
#include "forms/register_vevevez.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "rt/money.h"
#include "rt/path.h"
#include "rt/vars.h"
#include "support/answers.h"
#include "support/editions.h"
#include "support/family_headless.h"
#include "support/files.h"
#include "support/official_shapes.h"
#include "support/text_differences.h"
#include "tui/headless.h"
#include "tui/screen.h"
#include "tui/start.h"
#include "tui/ui/palette.h"

namespace formtest {

using support::readFile;

inline bool wellFormed(const std::string& doc) {
    xmlDocPtr d = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "form.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (d) xmlFreeDoc(d);
    return d != nullptr;
}

// An expected output of tests/forms/data/<form>/<name>; a missing one
// fails the test by its name (a new edition the tests follow brings its
// own), and so does one that filesTheTestsRead does not name, so that a
// file there that none names is one no test reads.
inline std::string expectedFile(const std::string& form, const std::string& name) {
    const std::filesystem::path file = std::filesystem::path(TORVELA_SOURCE_DIR) / "tests/forms/data" / form / name;
    if (!filesTheTestsRead().count(form + "/" + name))
        ADD_FAILURE() << file << " is not among the files the tests read: name it in tests/forms/expected_files.cpp";
    if (!std::filesystem::exists(file)) ADD_FAILURE() << "no expected file " << file;
    return readFile(file);
}

// The same for an output of the newest edition, whose file the edition
// brings: with TORVELA_WRITE_EXPECTED=1 in the environment a missing one
// is made of `actual`, what the test got (docs/ARCHITECTURE.md, "Adding an
// edition"), to be read through before it is kept.
inline std::string expectedFile(const std::string& form, const std::string& name, const std::string& actual) {
    const std::filesystem::path file = std::filesystem::path(TORVELA_SOURCE_DIR) / "tests/forms/data" / form / name;
    const char* write = std::getenv("TORVELA_WRITE_EXPECTED");
    if (write && std::string(write) == "1" && !std::filesystem::exists(file)) {
        std::ofstream(file, std::ios::binary) << actual;
        std::cerr << "made the expected file " << file << ": read it through\n";
    }
    return expectedFile(form, name);
}

// Sets a field of the demo's first plant; "" clears it.
inline void setPlantField(const char* field, const char* text) {
    ASSERT_TRUE(family::openSet("ZAKLAD", "S"));
    db::Table& z = *db::areas().find("zaklad");
    for (z.goTop(); !z.eof(); z.skip(1))
        if (z.get("PRZEDS").asText() == "0001" && z.get("ZAKLAD").asText() == "0001") {
            ASSERT_TRUE(z.rlock());
            z.put(field, rt::Value(text));
            z.commit();
            z.unlock();
        }
    family::closeSet("ZAKLAD");
}

// Sets the second name line (NAZWA2) of the demo's first plant.
inline void setPlantSecondLine(const char* text) { setPlantField("NAZWA2", text); }

// Gives employee "    1" of MAIN another surname and first name (stored
// texts, Polish letters in the backquote code).
inline void renameEmployee(const char* surname, const char* name) {
    ASSERT_TRUE(family::openSet("MAIN", "S"));
    db::Table* t = db::areas().find("main");
    ASSERT_TRUE(t->seek(rt::Value("    1"), false));
    ASSERT_TRUE(t->rlock());
    t->put("NAZWISKO", rt::Value(surname));
    t->put("IMIE", rt::Value(name));
    t->commit();
    t->unlock();
    family::closeSet("MAIN");
}

// Sets a field of an employee's tax data (MAIN_2).
inline void setTaxData(const std::string& nr, const char* name, const rt::Value& v) {
    ASSERT_TRUE(family::openSet("MAIN_2", "S"));
    db::Table* t = db::areas().find("main_2");
    ASSERT_TRUE(t->seek(rt::Value(nr), false));
    ASSERT_TRUE(t->rlock());
    t->put(name, v);
    t->commit();
    t->unlock();
    family::closeSet("MAIN_2");
}

// Sets `field` of employee `nr`'s record in the family table `table`
// (opened and closed here); answers what it held.
inline rt::Value putEmployeeField(const char* table, const char* nr, const char* field, const rt::Value& value) {
    family::openSet(table, "S");
    db::Table* t = db::areas().find(table);
    EXPECT_TRUE(t->seek(rt::Value(nr), false));
    t->rlock();
    rt::Value held = t->get(static_cast<size_t>(t->fieldIndex(field)));
    t->put(field, value);
    t->commit();
    t->unlock();
    family::closeSet(table);
    return held;
}

// Enterprise 0001 a legal person from `legalFrom`, a natural person (the
// owner "    1") from 1990 to the year before under the enterprise
// `naturalCode`: "0001" for the owner warning of the years that follow,
// another code (that no enterprise has) to leave 0001 a legal person
// again.
inline void setOwnership(int legalFrom, const char* naturalCode) {
    ASSERT_TRUE(family::openSet("WLASNOSC", "S"));
    db::Table& w = *db::areas().find("wlasnosc");
    for (w.goTop(); !w.eof(); w.skip(1))
        if (w.get("PRZEDS").asText() == "0001" && !w.get("FIZYCZNA").asBool()) {
            ASSERT_TRUE(w.rlock());
            w.put("ROK_OD", rt::Value(legalFrom));
            w.commit();
            w.unlock();
        }
    // The natural person's record of an earlier call, else a new one.
    bool found = false;
    for (w.goTop(); !w.eof() && !found; w.skip(1))
        found = w.get("NR_PODAT").asText() == "    1" && w.get("ROK_OD").asNum() == 1990;
    if (found) {
        w.skip(-1);
        ASSERT_TRUE(w.rlock());
    } else {
        ASSERT_TRUE(w.appendBlank());
        w.put("ROK_OD", rt::Value(1990));
        w.put("FIZYCZNA", rt::Value(true));
        w.put("NR_PODAT", rt::Value("    1"));
    }
    w.put("PRZEDS", rt::Value(naturalCode));
    w.put("ROK_DO", rt::Value(legalFrom - 1));
    w.commit();
    w.unlock();
    family::closeSet("WLASNOSC");
}

// Employee `nr` made the same person as employee 1, Jan Kowalski with his
// PESEL, while it lives: one person's two MAIN records, as of a man
// employed in two plants, which the walks take as two employees and whose
// files are named alike.
class SecondRecordOfKowalski {
public:
    explicit SecondRecordOfKowalski(const char* nr) : nr_(nr) {
        surname_ = putEmployeeField("MAIN", nr_, "NAZWISKO", rt::Value("Kowalski"));
        name_ = putEmployeeField("MAIN", nr_, "IMIE", rt::Value("Jan"));
        pesel_ = putEmployeeField("MAIN_2", nr_, "NR_PESEL", rt::Value("75031401078"));
    }
    ~SecondRecordOfKowalski() {
        putEmployeeField("MAIN", nr_, "NAZWISKO", surname_);
        putEmployeeField("MAIN", nr_, "IMIE", name_);
        putEmployeeField("MAIN_2", nr_, "NR_PESEL", pesel_);
    }
    SecondRecordOfKowalski(const SecondRecordOfKowalski&) = delete;
    SecondRecordOfKowalski& operator=(const SecondRecordOfKowalski&) = delete;

private:
    const char* nr_;
    rt::Value surname_, name_, pesel_;
};

// The demo's second enterprise in force for the life of the scope (its
// owner, a natural person, the payer), the first again after it.
class SecondEnterprise {
public:
    SecondEnterprise() : first_(family::currentContext()) {
        family::WorkingContext ctx = first_;
        for (std::string* s : {&ctx.przeds, &ctx.enterpriseDir, &ctx.specDir}) s->replace(s->find("0001"), 4, "0002");
        family::applyContext(ctx);
    }
    ~SecondEnterprise() { family::applyContext(first_); }
    SecondEnterprise(const SecondEnterprise&) = delete;
    SecondEnterprise& operator=(const SecondEnterprise&) = delete;

private:
    family::WorkingContext first_;
};

// The second enterprise's employee 1 made the first's Jan Kowalski with
// his PESEL (one man employed by both) while it lives.
class KowalskiInBoth {
public:
    KowalskiInBoth() {
        SecondEnterprise second;
        twin_.emplace("    1");
    }
    ~KowalskiInBoth() {
        SecondEnterprise second;
        twin_.reset();
    }
    KowalskiInBoth(const KowalskiInBoth&) = delete;
    KowalskiInBoth& operator=(const KowalskiInBoth&) = delete;

private:
    std::optional<SecondRecordOfKowalski> twin_;
};

// The screens' lines without their frames, trimmed and joined by blanks:
// a reason the window wrapped onto two lines is found whole.
inline std::string unwrapped(const std::string& screens) {
    std::string out;
    size_t from = 0;
    while (from < screens.size()) {
        size_t end = screens.find('\n', from);
        if (end == std::string::npos) end = screens.size();
        std::string line = screens.substr(from, end - from);
        from = end + 1;
        for (const char* frame : {"│", "║"})
            for (size_t at; (at = line.find(frame)) != std::string::npos;) line.replace(at, 3, " ");
        const size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
        if (a != std::string::npos) out += line.substr(a, b - a + 1) + " ";
    }
    return out;
}

// The text print's device chosen: the disk file.
inline const std::string kDiskFile = support::answer("Wybierz urządzenie wydruku", "DOWN ENTER");

// "Tak" to making an employer's declaration of the employees the range
// holds (a key list, one employee).
inline const std::string kOfTheChosen =
    support::answer("Czy wykonać deklarację tylko dla wybranych pracowników", "\"T\"");

// The notice of an edition whose e-declaration cannot be filed (its
// template's namespace a placeholder), closed.
inline const std::string kPlaceholderNotice = support::answer("Tego pliku nie można złożyć elektronicznie", "ENTER");

// Whether an edition's e-declaration has its published shape
// (support::officialShapes): else its template is a marked placeholder,
// which writes no part of one (no types' prefix), and its files are only
// to be read.
template <class Edition>
bool publishedShape(const Edition& e) {
    return e.templateName && support::officialShapes().count(e.templateName) > 0;
}
// The answer to the notice that edition `e`'s file cannot be filed, where
// it makes one and its shape is not published; else none.
template <class Edition>
std::string placeholderNoticeOf(const Edition& e) {
    return e.templateName && !publishedShape(e) ? kPlaceholderNotice : std::string();
}

// The purpose of an employer's declaration of edition `e` (`purpose` "1"
// a filing, "2" a correction) as its file writes it: at the position the
// published shape gives it, P_6; a placeholder template writes no
// attribute.
template <class Edition>
std::string employerPurpose(const Edition& e, const std::string& purpose) {
    return std::string("<CelZlozenia") + (publishedShape(e) ? " poz=\"P_6\"" : "") + ">" + purpose + "</CelZlozenia>";
}

// The owner of the demo's second enterprise, a natural person, as an
// employer's declaration of edition `e` names him the payer: the NIP the
// plant's, in the types namespace where the edition's shape is published.
template <class Edition>
std::string secondEnterprisesOwner(const Edition& e) {
    const std::string etd = publishedShape(e) ? "etd:" : "";
    const auto element = [&etd](const std::string& name, const std::string& text) {
        return "\n      <" + etd + name + ">" + text + "</" + etd + name + ">";
    };
    return "<OsobaFizyczna>" + element("NIP", "7770000005") + element("ImiePierwsze", "Ryszard") +
           element("Nazwisko", "S\xC5\x82owik") + element("DataUrodzenia", "1965-04-22");
}

// A row of a snapped screen (UTF-8), one element per character shown.
inline std::vector<std::string> screenChars(const std::string& row) {
    std::vector<std::string> chars;
    for (size_t pos = 0; pos < row.size();) {
        size_t start = pos;
        rt::decodeUtf8(row, pos);
        chars.push_back(row.substr(start, pos - start));
    }
    return chars;
}

// A family table opened for appending; `replace` makes it empty first.
class FixtureTable {
public:
    FixtureTable(const char* logical, bool replace) : def_(*family::findTable(logical)) {
        std::string dir = family::locationDir(def_.location);
        if (replace) family::createTable(def_, dir);
        auto& wa = db::areas();
        if (rt::Status st = wa.use(family::tablePath(def_), "__fx", db::OpenMode::Exclusive, -1); !st)
            throw std::runtime_error("cannot open " + family::tablePath(def_) + ": " + st.message());
        area_ = wa.current();
        t_ = &wa.cur();
        for (const auto& o : def_.orders) t_->addIndex(family::indexPath(def_, o));
    }
    ~FixtureTable() {
        t_->commit();
        db::areas().close(area_);
    }
    FixtureTable(const FixtureTable&) = delete;
    FixtureTable& operator=(const FixtureTable&) = delete;
    db::Table& operator*() { return *t_; }
    db::Table* operator->() { return t_; }
    void money(const char* field, const char* amount) {
        t_->putNumberText(static_cast<size_t>(t_->fieldIndexOrThrow(field)), rt::Money::parse(amount).toString());
    }

private:
    const family::TableDef& def_;
    int area_ = 0;
    db::Table* t_ = nullptr;
};

// A component `kod` of the box `key` in ALGORYTM, added from month
// `firstMonth` to December of every year.
inline void algorithmRow(FixtureTable& t, const char* key, const char* kod, int firstMonth = 1) {
    t->appendBlank();
    t->put("POZYCJA", key);
    t->put("ZNAK", "+");
    t->put("KOD", kod);
    t->put("S_LUB_L", kod);
    t->put("MIES_POCZ", firstMonth);
    t->put("ROK_POCZ", 0);
    t->put("MIES_KONC", 12);
    t->put("ROK_KONC", 0);
}

// One row of ALGORYTM as a test writes it: the sign, the item's code,
// the text (an abbreviation or digits) and the period, months with their
// year codes (0 the year before the working year).
struct AlgorithmComponent {
    const char* znak;
    const char* kod;
    const char* sLubL;
    int firstMonth, firstYear, lastMonth, lastYear;
};

// The box `key` (seven characters) of ALGORYTM holds `rows` while it
// lives, and its own rows again after it.
class BoxRows {
public:
    BoxRows(const char* key, const std::vector<AlgorithmComponent>& rows) : key_(key) {
        FixtureTable t("ALGORYTM", false);
        for (t->goTop(); !t->eof(); t->skip(1))
            if (t->textOr("POZYCJA") == key_) {
                auto n = [&](const char* f) { return static_cast<int>(t->get(f).asNum()); };
                own_.push_back({t->textOr("ZNAK"), t->textOr("KOD"), t->textOr("S_LUB_L"), n("MIES_POCZ"),
                                n("ROK_POCZ"), n("MIES_KONC"), n("ROK_KONC")});
            }
        std::vector<Kept> put;
        for (const AlgorithmComponent& c : rows)
            put.push_back({c.znak, c.kod, c.sLubL, c.firstMonth, c.firstYear, c.lastMonth, c.lastYear});
        write(t, put);
    }
    ~BoxRows() {
        FixtureTable t("ALGORYTM", false);
        write(t, own_);
    }
    BoxRows(const BoxRows&) = delete;
    BoxRows& operator=(const BoxRows&) = delete;

private:
    struct Kept {
        std::string znak, kod, sLubL;
        int mp, rp, mk, rk;
    };
    void write(FixtureTable& t, const std::vector<Kept>& rows) {
        for (t->goTop(); !t->eof(); t->skip(1))
            if (t->textOr("POZYCJA") == key_) t->deleteRecord();
        t->pack();
        for (const Kept& r : rows) {
            t->appendBlank();
            t->put("POZYCJA", key_);
            t->put("ZNAK", r.znak);
            t->put("KOD", r.kod);
            t->put("S_LUB_L", r.sLubL);
            t->put("MIES_POCZ", r.mp);
            t->put("ROK_POCZ", r.rp);
            t->put("MIES_KONC", r.mk);
            t->put("ROK_KONC", r.rk);
        }
    }
    std::string key_;
    std::vector<Kept> own_;
};

// A payroll item of DANEPLAC, its code standing for its abbreviation.
inline void payrollItem(FixtureTable& t, const char* kod, const char* name) {
    t->appendBlank();
    t->put("KOD", kod);
    t->put("SKROT", kod);
    t->put("NAZWA", name);
}

// The archive row of an employee's item in 2022; `amount`, when given, is
// its December (M01).
inline void archiveRow(FixtureTable& t, const char* nr, const char* kod, const char* amount = nullptr) {
    t->appendBlank();
    t->put("NR_PRAC", nr);
    t->put("KOD", kod);
    t->put("ROK", 2022);
    t->put("MIES", 12);
    if (amount) t.money("M01", amount);
}

// The data set's payroll moved to another archived year while it lives:
// the archive's years (MAIN's ROK_ARC, ARCHIW's ROK) and the working date
// `kav_data` (20 January of the year after) move together, so that the
// algorithm rows, which count their years from the working date, read the
// same amounts as the year of that archive's.  A form filed only for an
// older year is made so from the demo's payroll, its amounts as they are
// (DemoOptions::archivedYear also pays them under the rules of that year).
// For the demo's own year it touches nothing: no table is written, so a
// test may compare their bytes, and the working date stays the test's.
class ArchivedYear {
public:
    explicit ArchivedYear(int year) : by_(year - support::kDemoYear) {
        if (by_ == 0) return;
        rt::Value& kav = rt::vars().get("kav_data");
        kav_ = kav;
        move(by_);
        kav = rt::Value(rt::Date::fromYmd(year + 1, 1, 20));
    }
    ~ArchivedYear() {
        if (by_ == 0) return;
        move(-by_);
        rt::vars().get("kav_data") = kav_;
    }
    ArchivedYear(const ArchivedYear&) = delete;
    ArchivedYear& operator=(const ArchivedYear&) = delete;

private:
    static void move(int by) {
        for (const auto& [table, field] : {std::pair{"MAIN", "ROK_ARC"}, std::pair{"ARCHIW", "ROK"}}) {
            FixtureTable t(table, false);
            for (t->goTop(); !t->eof(); t->skip(1)) {
                const rt::Value y = t->get(field);
                if (y.isNumber() && y.asNum() != 0) t->put(field, rt::Value(y.asNum() + by));
            }
        }
    }
    int by_;
    rt::Value kav_;
};

// The parameters an employer's declaration run (PIT-4R, PIT-8AR) reads:
// e-declarations always, no hand entries, no page chooser, the signatory,
// no month of 2020 marked, all employees, the Windows printer.
inline void declareEmployerRunParameters() {
    auto& v = rt::vars();
    v.declarePrivate("pl_edekl", 3);
    v.declarePrivate("pl_sposob", 1);
    v.declarePrivate("pl_pytaj_nr", false);
    v.declarePrivate("pl_wyd_org", false);
    v.declarePrivate("pl_imie", "Anna");
    v.declarePrivate("pl_nazwisko", "Kadrowa");
    v.declarePrivate("pl_stanowisko", "Gl`o`wna ksie`gowa");
    for (const char* m : {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"})
        v.declarePrivate(m, 2);
    v.declarePrivate("ky_zakres", 1);
    v.declarePrivate("ky_tab", "");
    v.declarePrivate("ky_index", "");
    v.declarePrivate("p_lpt", 10);
}

// The parameters a run of a per-person form reads (the PIT-40 and the
// PIT-8C besides their tax table and difference item): e-declarations
// always (editions without a text print make e-declarations only: with
// them switched off such a run would make nothing), no foreign
// contributions asked for, no PDF copies, all pages, the signatories and
// the date of the information, employee 1 alone, the Windows printer.
inline void declarePersonRunParameters() {
    auto& v = rt::vars();
    v.declarePrivate("pl_edekl", 3);
    v.declarePrivate("pl_sposob", 1);
    v.declarePrivate("pl_org_pdf", false);
    v.declarePrivate("pl_wyd_org", false);
    v.declarePrivate("pl_strony", 1);
    v.declarePrivate("pl_imie", "Anna");
    v.declarePrivate("pl_nazwisko", "Kadrowa");
    v.declarePrivate("pl_stanowisko", "Gl`o`wna ksie`gowa");
    v.declarePrivate("pl_up_imie", "Jan");
    v.declarePrivate("pl_up_nazwisko", "Upowax`niony");
    v.declarePrivate("pl_up_stanowisko", "Kadrowy");
    v.declarePrivate("pl_d_i", rt::Date::fromYmd(2023, 1, 20));
    v.declarePrivate("ky_zakres", 3);
    v.declarePrivate("ky_tab", "    1");
    v.declarePrivate("ky_index", "");
    v.declarePrivate("p_lpt", 10);
}

// The pages of a text print, split at the page ends.
inline std::vector<std::string> printPages(const std::string& prn) {
    std::vector<std::string> v;
    size_t from = 0;
    for (size_t at; (at = prn.find('\f', from)) != std::string::npos; from = at + 1)
        v.push_back(prn.substr(from, at - from));
    if (from < prn.size()) v.push_back(prn.substr(from));
    return v;
}

// A run in progress for the pieces a test calls outside a whole run (a
// builder, the residence part): what they read of the run and settle in
// it, as a form run's own context would hold it.
struct RunInProgress {
    forms::RunContext context{"test"};
    forms::CurrentRun current{context};
};

class FormRunTest : public ::testing::Test {
protected:
    // Runs `run` (a form's run) and tells a question it met without an
    // answer as a failure where the run stands, so that the traces around
    // it (the edition of a loop over the rows) say where it was asked, and
    // the loop goes on; false then.
    static bool answered(const std::function<void()>& run) {
        try {
            run();
            return true;
        } catch (const tui::KeysExhausted& e) {
            ADD_FAILURE() << e.what();
            return false;
        }
    }

    // The demo data set (twelve months of archive) under a directory of
    // the temporary folder named after `name`.
    static void makeDataSet(const char* name) {
        static int serial = 0;
        root_ = std::filesystem::temp_directory_path() /
                (std::string(name) + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(root_);
        family::DemoOptions o;
        o.months = 12;
        ASSERT_EQ(family::makeDemo(root_.string(), o), "");
        family::setFamilyRoot(root_.string());
        ASSERT_TRUE(family::iniFirm());
    }
    static void removeDataSet() {
        db::areas().closeAll();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The run's surroundings; the outputs go below E:, a fresh folder per
    // test: declarations to E:\EDEKLAR, prints to E:\WYDRUKI.
    void SetUp() override {
        headless_ = &support::startFamilyHeadless();
        headless_->clear();
        forms::registerVevevez(rt::functions());
        ui::loadPalette("KOLOR0");
        declaration::setXmlTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data");
        family::screen::setFormLayoutDir(std::string(TORVELA_SOURCE_DIR) + "/data/forms");
        family::screen::setTextTemplateDir(std::string(TORVELA_SOURCE_DIR) + "/data/text");
        family::setFamilyRoot(root_.string());
        ASSERT_TRUE(family::iniFirm());

        out_ = root_ / ("out" + std::to_string(++outSerial_));
        std::filesystem::create_directories(out_);
        rt::paths().mapDrive('E', out_.string());
        frame_.emplace();
        rt::vars().declarePrivate("pl_edkat", "E:\\EDEKLAR");
        rt::vars().declarePrivate("kav_wydruki", "E:\\WYDRUKI");
    }

    void TearDown() override {
        newestTrace_.reset();
        declaration::releaseDeclarationTree();
        family::closeAllSets();
        db::areas().closeAll();
        frame_.reset();
        rt::paths().unmapDrive('E');
    }

    // The tests of a form whose newest edition they follow: every failure
    // names that edition (`form` "PIT-4R", `number` 11).
    void followNewest(const std::string& form, int number) {
        newestTrace_.emplace(
            __FILE__, __LINE__,
            "the newest " + form + " edition, which the tests of the current form run: " + std::to_string(number));
    }

    // "PIT-4R 12": an edition as the failures of what its run wrote name
    // it.
    template <class Edition>
    static std::string named(const declaration::DeclarationForm& form, const Edition& e) {
        return std::string(form.type) + " " + support::twoDigits(e.number);
    }
    // Whether `doc`, the e-declaration of the edition the test ran last
    // (`ran_`), holds `piece` as `present` says; where not, the failure
    // names the edition and what the declaration holds instead
    // (support::holdsPiece).
    ::testing::AssertionResult holds(const std::string& doc, const std::string& piece, bool present = true) const {
        return support::holdsPiece(ran_ + "'s declaration", doc, piece, present);
    }
    ::testing::AssertionResult lacks(const std::string& doc, const std::string& piece) const {
        return holds(doc, piece, false);
    }
    // Whether `got`, the last run's `what` ("declaration", "page 1"), is
    // the expected file `name` of tests/forms/data/<form>; where not, the
    // failure names the edition and the first line that differs.  With
    // `madeWhenMissing` (the newest edition's, which the edition brings) a
    // missing file is made of `got` as expectedFile says.
    ::testing::AssertionResult asExpected(const std::string& what, const std::string& got, const std::string& form,
                                          const std::string& name, bool madeWhenMissing = false) const {
        const std::string expected = madeWhenMissing ? expectedFile(form, name, got) : expectedFile(form, name);
        return support::sameText(ran_ + "'s " + what, got, expected, "tests/forms/data/" + form + "/" + name);
    }

    // The keys and answers (support::answer) of the next run: its answers
    // take the place of those an earlier run of the test was given.
    void keys(const std::string& script) {
        headless_->clearAnswers();
        headless_->feed(script);
    }
    // The answers that close the window ending every run that got to its
    // walk (what it wrote, whom it passed over; `keys` there, a SNAP of it
    // too) and any notice on the way there, after the keys the test gave:
    // the test checks what the run wrote and showed, not that no notice
    // came.
    static std::string summary(const char* keys = "ENTER") {
        return support::answer("- podsumowanie", keys) + support::answerNotices();
    }
    // The answers given that no question asked for (Headless::answersNotGiven).
    std::vector<std::string> notAsked() const { return headless_->answersNotGiven(); }
    // No answer left that no question asked for.
    static inline const std::vector<std::string> kNone;
    // The screens SNAP writes from now on, and what they are so far.
    void watchScreen() {
        screenFile_ = out_ / "screen.txt";
        headless_->setScreenFile(screenFile_.string());
    }
    std::string screens() const { return readFile(screenFile_); }
    std::filesystem::path out(const std::string& rel) const { return out_ / rel; }
    // The files below an output folder, relative to it, sorted.
    std::vector<std::string> filesBelow(const std::string& rel) const {
        std::vector<std::string> r;
        if (!std::filesystem::exists(out_ / rel)) return r;
        for (auto& e : std::filesystem::recursive_directory_iterator(out_ / rel))
            if (e.is_regular_file()) r.push_back(std::filesystem::relative(e.path(), out_ / rel).generic_string());
        std::sort(r.begin(), r.end());
        return r;
    }

    static inline std::filesystem::path root_;
    static inline int outSerial_ = 0;
    std::filesystem::path out_;
    std::filesystem::path screenFile_;
    tui::Headless* headless_ = nullptr;
    std::optional<rt::PrivateFrame> frame_;
    std::optional<::testing::ScopedTrace> newestTrace_;
    // The edition the test ran last, named (named()): a form's run sets it.
    std::string ran_ = "the run";
};

}  // namespace formtest
