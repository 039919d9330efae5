// The electronic-declaration writer: dispatch, file names, the year
// directory, and whole declarations written through a builder of our own.

#include "decl_fixture.h"

#include <cerrno>

#include "db/table.h"
#include "declaration/declaration_file_names.h"
#include "declaration/declaration_writer.h"
#include "declaration/dispatch_table.h"
#include "document/atomic_writes.h"
#include "document/run_files.h"
#include "rt/error.h"
#include "rt/path.h"

namespace decltest {
namespace {

using declaration::DeclarationForm;
using declaration::DeclarationIdentity;
using declaration::ForeignNumberInName;
using declaration::longFileName;
using declaration::NamedAfter;
using support::answer;

// The question before a declaration replaces one already there.
const char* const kFileThere = "W katalogu e-deklaracji jest już plik";

// The forms as their folders declare them.
constexpr DeclarationForm kPit11{"PIT-11", "P11", NamedAfter::Taxpayer};
constexpr DeclarationForm kPit40{"PIT-40", "P40", NamedAfter::Taxpayer};
constexpr DeclarationForm kPit8c{"PIT-8C", "P8C", NamedAfter::Taxpayer};
constexpr DeclarationForm kPit4r{"PIT-4R", "PT4", NamedAfter::Enterprise};
constexpr DeclarationForm kPit8ar{"PIT-8AR", "PT8", NamedAfter::Enterprise};

// A builder as the form editions write them: only the VA_ helpers, each
// step guarded by the one before.  `decl_fail` makes it give up halfway.
rt::Value testBuilder(rt::Args& a) {
    auto& f = rt::functions();
    auto va = [&f](const char* name, std::initializer_list<rt::Value> args) {
        rt::Value r = f.call(name, args);
        return r.isLogical() && r.asBool();
    };
    const std::string type = a[0].asText();
    const int edition = static_cast<int>(a[1].asNum());
    const rt::Array& dane = rt::vars().get("dane").asArray();
    auto text = [&dane](size_t i) { return dane[i - 1].isText() ? dane[i - 1].asText() : std::string(); };

    bool ok = va("VA_ADDNODE", {"Deklaracja"}) && va("VA_ADDNODE", {"Naglowek"}) &&
              va("VA_ADDELEM",
                 {"KodFormularza",
                  "kodSystemowy=\"" + type + " (" + std::to_string(edition) + ")\" wersjaSchemy=\"1-0T\">" + type, 95,
                  true}) &&
              va("VA_ADDELEM", {"Rok", text(2), 4, true}) && va("VA_PARENTNODE", {});
    rt::Value* fail = rt::vars().find("decl_fail");
    if (ok && fail && fail->isLogical() && fail->asBool()) return false;
    // `decl_amount` in place of the amount of P_10.
    rt::Value* amount = rt::vars().find("decl_amount");
    ok = ok && va("VA_ADDNODE", {"Podmiot"}) && va("VA_ADDELEM", {"Nazwa", text(6), 240}) &&
         va("VA_ADDELEM", {"P_10", amount ? *amount : rt::Value(1234.5), 14, true}) && va("VA_PARENTNODE", {}) &&
         va("VA_PARENTNODE", {});
    return ok;
}

// The builder above, registered with the writer for a form edition as a
// form registers its own; `template` defaults to the form's naming.
void registerTestEdition(const DeclarationForm& form, int edition, ForeignNumberInName foreign, bool perPerson = true,
                         std::string templateName = {}) {
    if (templateName.empty()) {
        std::string code = std::string(form.type).substr(4);  // "11", "40", "4R"
        templateName = "PIT" + code + "_" + (edition < 10 ? "0" : "") + std::to_string(edition);
    }
    declaration::registerDeclaration(
        {.form = &form,
         .edition = edition,
         .templateName = templateName,
         .foreignNumber = foreign,
         .identity =
             [perPerson] {
                 const rt::Array& dane = rt::vars().get("dane").asArray();
                 auto text = [&dane](size_t i) {
                     return i <= dane.size() && dane[i - 1].isText() ? dane[i - 1].asText() : std::string();
                 };
                 DeclarationIdentity who;
                 who.year = text(2);
                 if (perPerson)
                     who.person = DeclarationIdentity::Person{text(18), text(19), text(21), text(17), text(126)};
                 return who;
             },
         .build =
             [edition](const std::string& formType) {
                 rt::Args args{rt::Value(formType), rt::Value(edition)};
                 const rt::Value built = testBuilder(args);
                 return built.isLogical() && built.asBool();
             }});
}

class WriterTest : public DeclTest {
protected:
    void SetUp() override {
        DeclTest::SetUp();
        // The editions as their forms register them (their identity from
        // the cells the per-person forms fill: 2, 18, 19, 21, 17, 126).
        registerTestEdition(kPit11, 25, ForeignNumberInName::BeforePesel);
        registerTestEdition(kPit40, 22, ForeignNumberInName::WhenNoOther);
        registerTestEdition(kPit4r, 5, ForeignNumberInName::Never, false);
        cell(2, "2024");
        cell(6, "Kowalski & Syn <sp. j.>");
        employee("Kowalski", "Jan", "85010112345");
    }
    static void employee(const std::string& surname, const std::string& first, const std::string& pesel) {
        cell(18, surname);
        cell(19, first);
        cell(21, pesel);
    }
    bool edekl(const std::string& type, double edition) { return call("EDEKL", {type, edition}).asBool(); }
    // PIT-11 25 as a form run writes it: its registered row handed over.
    static bool runWrites() {
        return declaration::writeDeclarationFile(*declaration::registeredDeclaration(kPit11, 25));
    }
    std::string edfname(const std::string& type, bool shortName, const std::string& surname = "Nazwisko",
                        const std::string& first = "Imie", const std::string& id = "PESEL") {
        return call("EDFNAME", {type, shortName, surname, first, id}).asText();
    }
};

TEST_F(WriterTest, PairsWithoutARowLeaveNoTrace) {
    const std::pair<const char*, double> pairs[] = {{"PIT-11", 17},
                                                    {"PIT-40", 19},
                                                    {"PIT-40", 21},
                                                    {"PIT-4R", 4},
                                                    {"PIT-4R", 12},
                                                    {"pit-11", 25},
                                                    {"PIT-11 ", 25},
                                                    {"PIT-4", 17},
                                                    {"PIT-11", 25.5},
                                                    // an edition no form registered (in this program)
                                                    {"PIT-8C", 8}};
    for (auto [type, edition] : pairs) {
        SCOPED_TRACE(std::string(type) + " " + std::to_string(edition));
        // No key is fed: a message would run the script out and throw.
        EXPECT_FALSE(edekl(type, edition));
        EXPECT_FALSE(fs::exists(host("EDEKLAR")));
        EXPECT_TRUE(filesWritten().empty());
    }
}

TEST_F(WriterTest, WritesTheDeclarationUnderItsLongNameOnly) {
    ASSERT_TRUE(edekl("PIT-11", 25));
    EXPECT_EQ(filesWritten(), std::vector<std::string>{"EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml"});
    std::string expected = readFile(dataDir() + "/PIT11_25_expected.xml");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(host("EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml")), expected);
}

TEST_F(WriterTest, RunOfManyReplacesEarlierDeclarationsAndPutsThemOnDisk) {
    // A run made again over files of an earlier one, with the listings
    // cached and the files flushed together as a run does.
    ASSERT_TRUE(edekl("PIT-11", 25));
    const std::string longFile = host("EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml");
    { std::ofstream(longFile, std::ios::trunc) << "stale"; }
    // The run hands its declarations to the writer's threads: the names
    // and bytes are those of a declaration written at once.
    rt::CachedListings listings;
    document::SyncBatch batch;
    declaration::WriterRun run;
    keys(answer(kFileThere, "\"T\"", 1));  // replace: asked once, before the first
    ASSERT_TRUE(runWrites());
    EXPECT_EQ(notAsked(), kNone);
    employee("Kowalczyk", "Jacek", "90020254321");  // the same short name
    ASSERT_TRUE(runWrites());
    rt::Status flushed = batch.flush();
    EXPECT_TRUE(flushed) << flushed.message();
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"EDEKLAR/2024/Kowalczyk_Jacek_90020254321_PIT-11.xml",
                                                        "EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml"}));
    EXPECT_EQ(readFile(longFile), readFile(dataDir() + "/PIT11_25_expected.xml"));
}

// A declaration already there is replaced only when the clerk says so,
// asked once per run: "no" keeps it and every later one.
TEST_F(WriterTest, AnExistingDeclarationIsKeptUnlessTheClerkReplacesIt) {
    const std::string kowalski = host("EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml");
    const std::string nowak = host("EDEKLAR/2024/Nowak_Anna_90020254321_PIT-11.xml");
    ASSERT_TRUE(edekl("PIT-11", 25));
    employee("Nowak", "Anna", "90020254321");
    ASSERT_TRUE(edekl("PIT-11", 25));
    for (const std::string& f : {kowalski, nowak}) std::ofstream(f, std::ios::trunc) << "earlier";
    {
        declaration::WriterRun run;
        keys(answer(kFileThere, "ENTER", 1));  // "Nie", the default
        employee("Kowalski", "Jan", "85010112345");
        EXPECT_FALSE(edekl("PIT-11", 25));
        employee("Nowak", "Anna", "90020254321");
        EXPECT_FALSE(edekl("PIT-11", 25));  // not asked again
        EXPECT_EQ(notAsked(), kNone);
    }
    EXPECT_EQ(readFile(kowalski), "earlier");
    EXPECT_EQ(readFile(nowak), "earlier");
}

TEST_F(WriterTest, ForeignIdentifierReplacesThePeselWhereTheEditionHasIt) {
    cell(126, "DE-778899");
    ASSERT_TRUE(edekl("PIT-11", 25));
    ASSERT_TRUE(edekl("PIT-40", 22));  // PIT-40 always names the PESEL
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-40.xml",
                                                        "EDEKLAR/2024/Kowalski_Jan_DE-778899_PIT-11.xml"}));
    cell(126, "   ");  // blank: the PESEL again
    employee("Nowak", "Anna", "90020254321");
    ASSERT_TRUE(edekl("PIT-11", 25));
    EXPECT_TRUE(fs::exists(host("EDEKLAR/2024/Nowak_Anna_90020254321_PIT-11.xml")));
    // A PIT-40 taxpayer with neither a PESEL nor a NIP is named by his
    // foreign number: two namesakes keep a declaration each.
    employee("Meyer", "Hans", "           ");
    cell(17, "");
    for (const char* number : {"DE-111", "DE-222"}) {
        cell(126, number);
        ASSERT_TRUE(edekl("PIT-40", 22));
    }
    EXPECT_TRUE(fs::exists(host("EDEKLAR/2024/Meyer_Hans_DE-111_PIT-40.xml")));
    EXPECT_TRUE(fs::exists(host("EDEKLAR/2024/Meyer_Hans_DE-222_PIT-40.xml")));
}

TEST_F(WriterTest, ATaxpayerWithoutPeselIsNamedByTheNip) {
    employee("Nowak", "Jan", "           ");
    cell(17, "526-025-02-74");
    ASSERT_TRUE(edekl("PIT-11", 25));
    employee("Nowak", "Jan", "           ");
    cell(17, "725-100-20-30");
    ASSERT_TRUE(edekl("PIT-11", 25));
    // The NIP's digits only, as the file names of the tax office's own tools.
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"EDEKLAR/2024/Nowak_Jan_5260250274_PIT-11.xml",
                                                        "EDEKLAR/2024/Nowak_Jan_7251002030_PIT-11.xml"}));
}

TEST_F(WriterTest, FileNames) {
    struct Case {
        const char* type;
        bool shortName;
        const char* surname;
        const char* first;
        const char* id;
        const char* expected;
    } cases[] = {
        {"PIT-11", true, " Kowalski ", " Jan", "85010112345", "KowJaP11"},
        {"PIT-40", true, "Kowalski", "Jan", "85010112345", "KowJaP40"},
        {"PIT-8C", true, "Kowalski", "Jan", "85010112345", "KowJaP8C"},
        {"PIT-11", true, "Li", "J", "85010112345", "LiJP11"},
        {"PIT-11", false, "Kowalski  ", "Jan  ", "85010112345", "Kowalski_Jan_85010112345_PIT-11"},
        {"PIT-8C", false, "Li", "Jan", "X-1 ", "Li_Jan_X-1 _PIT-8C"},
        {"PIT-4", true, "Kowalski", "Jan", "1", "????"},
        {"PIT-4", false, "Kowalski", "Jan", "1", "????"},
        {"PIT-4R", true, "x", "y", "z", "___1PT4"},
        {"PIT-8AR", true, "x", "y", "z", "___1PT8"},
        // A form the writer knows only by what it registered.
        {"PIT-28", true, "Kowalski", "Jan", "1", "KowJaP28"},
        {"PIT-28", false, "Kowalski", "Jan", "1", "Kowalski_Jan_1_PIT-28"},
        {"PIT-4Z", true, "x", "y", "z", "___1PZ4"},
    };
    // EDFNAME by name knows a form by the editions it registered.
    static constexpr DeclarationForm kNew{"PIT-28", "P28", NamedAfter::Taxpayer};
    static constexpr DeclarationForm kNewEnterprise{"PIT-4Z", "PZ4", NamedAfter::Enterprise};
    for (const DeclarationForm* form : {&kPit8c, &kPit8ar, &kNew, &kNewEnterprise})
        registerTestEdition(*form, 1, ForeignNumberInName::Never);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(edfname(c.type, c.shortName, c.surname, c.first, c.id), c.expected);
    }
    rt::vars().get("p_przds") = rt::Value("12");
    EXPECT_EQ(edfname("PIT-8AR", true), "__12PT8");
    // The private of the call is gone after it.
    EXPECT_FALSE(rt::vars().exists("IdentPrzed"));
}

// The declaration and its PDF copy carry one name: the letters converted,
// never the backquotes of the stored notation.
TEST_F(WriterTest, LongFileNamesOfTheDeclarationAndItsCopyAgree) {
    const std::string stem = rt::fromBackquote("Sl`owik_Z`aneta_85010112345_PIT-11");
    EXPECT_EQ(longFileName(kPit11, "Sl`owik", "Z`aneta", "85010112345", ".xml"), stem + ".xml");
    EXPECT_EQ(longFileName(kPit11, "Sl`owik", "Z`aneta", "85010112345", ".pdf"), stem + ".pdf");
    EXPECT_EQ(longFileName(kPit11, "Sl`owik", "Z`aneta", "85010112345", ".pdf").find('`'), std::string::npos);
}

TEST_F(WriterTest, EmployerDeclarationTakesTheEnterpriseShortName) {
    const std::string dbf = host("przeds.dbf").string();
    db::FieldDef skrot;
    skrot.name = "SKROT";
    skrot.type = 'C';
    skrot.len = 20;
    db::Table::create(dbf, {skrot});
    ASSERT_TRUE(db::areas().use(dbf, "przeds", db::OpenMode::Exclusive, -1));
    db::Table& t = db::areas().cur();
    ASSERT_TRUE(t.appendBlank());
    t.put("skrot", rt::Value("FIRMA"));

    registerTestEdition(kPit8ar, 7, ForeignNumberInName::Never, false);
    EXPECT_EQ(edfname("PIT-8AR", false), "FIRMAPIT-8AR");
    ASSERT_TRUE(edekl("PIT-4R", 5));
    EXPECT_TRUE(fs::exists(host("EDEKLAR/2024/FIRMAPIT-4R.xml")));
    EXPECT_FALSE(fs::exists(host("EDEKLAR/2024/___1PT4.xml")));
}

TEST_F(WriterTest, BuilderFailureWritesNothing) {
    rt::vars().declarePrivate("decl_fail", true);
    EXPECT_FALSE(edekl("PIT-11", 25));
    EXPECT_TRUE(filesWritten().empty());
    EXPECT_FALSE(fs::exists(host("EDEKLAR/2024")));
    // The tree was released: the next declaration starts from nothing.
    EXPECT_EQ(declaration::openXmlTree(), nullptr);
}

// Why a declaration wrote no file is kept for the run's report: the
// builder's refusal as its message said it (a text no XML file can hold),
// a template that cannot be had; a declaration written keeps none.
TEST_F(WriterTest, WhyADeclarationWroteNoFileIsKeptForTheRunsReport) {
    struct Case {
        const char* payer;
        int edition;
        const char* why;
        const char* told;  // the message that told the clerk
    } cases[] = {
        {"Firma\x01", 25, "Element: Nazwa bl`a`d zapisu", "Element: Nazwa błąd zapisu"},
        // Its template is not installed.
        {"Firma", 26, "bl`a`d w utworzonym pliku XML dla wzorca PIT11_26", "XML dla wzorca: PIT11_26"},
        {"Firma", 25, "", ""},
    };
    registerTestEdition(kPit11, 26, ForeignNumberInName::BeforePesel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cell(6, c.payer);
        keys(*c.told ? answer(c.told, "ENTER") : "");
        EXPECT_EQ(edekl("PIT-11", c.edition), !*c.why);
        EXPECT_EQ(notAsked(), kNone);
        EXPECT_EQ(declaration::declarationNotWrittenWhy(), c.why);
    }
}

// On a full disk (a file-size limit that a declaration with a short
// payer's name stays under and one with a long name does not) the run's
// record counts as written exactly the declarations on the disk, and
// keeps each one not written with whose it was and the system's reason:
// those the writer's threads could not write, and one written at once.
TEST_F(WriterTest, OnAFullDiskTheRunsRecordCountsOnlyTheDeclarationsOnTheDisk) {
    cell(6, "Firma");
    ASSERT_TRUE(edekl("PIT-11", 25));
    const fs::path aside = host("EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml");
    const uintmax_t small = fs::file_size(aside);
    fs::remove(aside);
    const std::string longName(200, 'X');
    struct Person {
        const char* surname;
        bool fits;
    } people[] = {{"Adamski", true}, {"Bielska", false}, {"Cichy", true}, {"Dudek", false}, {"Ewert", false}};
    document::RunFiles files;
    keys(answer("błąd zapisu pliku", "ENTER", 4));  // each file not written is told
    support::withFileSizeLimit(small + 64, [&] {
        {
            rt::CachedListings listings;
            document::SyncBatch batch;
            declaration::WriterRun run;
            for (const Person& p : people) {
                document::RunFiles::Owner his([&p] { return std::string(p.surname); });
                cell(6, p.fits ? "Firma" : longName);
                employee(p.surname, "Jan", "85010112345");
                EXPECT_TRUE(runWrites());  // handed over
            }
            declaration::tellUnwrittenDeclarations();
            EXPECT_TRUE(batch.flush());
        }
        document::RunFiles::Owner hers([] { return std::string("Fijak"); });
        employee("Fijak", "Anna", "90020254321");
        EXPECT_FALSE(edekl("PIT-11", 25));  // written at once: refused at once
        EXPECT_EQ(declaration::declarationNotWrittenWhy(), rt::toBackquote(rt::systemReason(EFBIG)));
    });
    EXPECT_EQ(notAsked(), kNone);
    const std::vector<std::string> onDisk = filesWritten();
    EXPECT_EQ(onDisk, (std::vector<std::string>{"EDEKLAR/2024/Adamski_Jan_85010112345_PIT-11.xml",
                                                "EDEKLAR/2024/Cichy_Jan_85010112345_PIT-11.xml"}));
    EXPECT_EQ(files.count(document::FileKind::EDeclaration), onDisk.size());
    EXPECT_EQ(files.files(document::FileKind::EDeclaration).size(), onDisk.size());
    std::vector<std::string> owners;
    for (const auto& f : files.failures()) {
        owners.push_back(f.owner);
        EXPECT_EQ(f.kind, document::FileKind::EDeclaration);
        EXPECT_EQ(f.why, rt::systemReason(EFBIG)) << f.owner;
        EXPECT_FALSE(fs::exists(f.file)) << f.file;
    }
    EXPECT_EQ(owners, (std::vector<std::string>{"Bielska", "Dudek", "Ewert", "Fijak"}));
}

TEST_F(WriterTest, ExportFailureIsShownAndWritesNothing) {
    // The edition's template is not installed where the exporter looks.
    registerTestEdition(kPit11, 26, ForeignNumberInName::BeforePesel);
    keys(answer("XML dla wzorca: PIT11_26", "SNAP ENTER"));
    EXPECT_FALSE(edekl("PIT-11", 26));
    EXPECT_NE(snaps().find("XML dla wzorca: PIT11_26"), std::string::npos) << snaps();
    EXPECT_TRUE(filesWritten().empty());
    EXPECT_EQ(declaration::openXmlTree(), nullptr);
}

TEST_F(WriterTest, CollidingShortNamesNeverOverwriteADeclaration) {
    // Two employees of one run with the same short name: both long files.
    ASSERT_TRUE(edekl("PIT-11", 25));
    employee("Kowalczyk", "Janina", "86020212345");
    ASSERT_TRUE(edekl("PIT-11", 25));
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"EDEKLAR/2024/Kowalczyk_Janina_86020212345_PIT-11.xml",
                                                        "EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml"}));
}

TEST_F(WriterTest, FailedWriteIsReportedAndLeavesNothing) {
    // A directory standing where the declaration goes, replaced at the
    // clerk's word, makes its write fail: the document is written once,
    // under its long name, so nothing is left half placed, under this name
    // or another.
    fs::create_directories(host("EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml"));
    keys(answer(kFileThere, "\"T\"") + answer("błąd zapisu pliku", "SNAP ENTER"));
    EXPECT_FALSE(edekl("PIT-11", 25));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_NE(snaps().find("Kowalski_Jan_85010112345_PIT-11.xml"), std::string::npos) << snaps();
    EXPECT_TRUE(filesWritten().empty());
    EXPECT_EQ(declaration::openXmlTree(), nullptr);

    // The next employee's declaration is written as ever.
    employee("Kowalczyk", "Janina", "86020212345");
    ASSERT_TRUE(edekl("PIT-11", 25));
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{"EDEKLAR/2024/Kowalczyk_Janina_86020212345_PIT-11.xml"}));
}

// In a run the writer's threads write the files: one they cannot write is
// told by its name and why by the end of the run at the latest, and
// leaves no file; the run's other declarations are written.
TEST_F(WriterTest, ADeclarationOfARunThatCannotBeWrittenIsToldByTheRunsEnd) {
    fs::create_directories(host("EDEKLAR/2024/Nowak_Anna_90020254321_PIT-11.xml"));
    {
        rt::CachedListings listings;
        document::SyncBatch batch;
        declaration::WriterRun run;
        keys(answer(kFileThere, "\"T\""));  // replace what stands there: a directory, so the write fails
        employee("Nowak", "Anna", "90020254321");
        EXPECT_TRUE(runWrites());
        EXPECT_EQ(notAsked(), kNone);
        // The failure, at the next declaration or the run's end.
        keys(answer("błąd zapisu pliku", "SNAP ENTER"));
        employee("Kowalczyk", "Janina", "86020212345");
        EXPECT_TRUE(runWrites());
        EXPECT_TRUE(batch.flush());
    }
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = snaps();
    EXPECT_NE(shown.find("E-deklaracja: PIT-11, błąd zapisu pliku:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nowak_Anna_90020254321_PIT-11.xml"), std::string::npos) << shown;
    EXPECT_NE(shown.find("w miejscu pliku jest katalog"), std::string::npos) << shown;
    EXPECT_TRUE(fs::is_directory(host("EDEKLAR/2024/Nowak_Anna_90020254321_PIT-11.xml")));
    EXPECT_EQ(filesWritten(), std::vector<std::string>{"EDEKLAR/2024/Kowalczyk_Janina_86020212345_PIT-11.xml"});
}

// In a run the writer's threads also make the document from the tree: one
// that cannot be made (an amount beyond any the file can hold) is told with
// the template's name, the file's and why by the end of the run, and
// leaves no file; the run's other declarations are written.
TEST_F(WriterTest, ADeclarationOfARunThatCannotBeMadeIsToldByTheRunsEnd) {
    {
        rt::CachedListings listings;
        document::SyncBatch batch;
        declaration::WriterRun run;
        rt::vars().declarePrivate("decl_amount", 1e300);
        employee("Nowak", "Anna", "90020254321");
        EXPECT_TRUE(runWrites());
        rt::vars().declarePrivate("decl_amount", 1234.5);
        // The failure, at the next declaration or the run's end.
        keys(answer("Błąd w utworzonym pliku XML dla wzorca: PIT11_25", "SNAP ENTER"));
        employee("Kowalczyk", "Janina", "86020212345");
        EXPECT_TRUE(runWrites());
        EXPECT_TRUE(batch.flush());
    }
    EXPECT_EQ(notAsked(), kNone);
    const std::string shown = snaps();
    EXPECT_NE(shown.find("Błąd w utworzonym pliku XML dla wzorca: PIT11_25"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nowak_Anna_90020254321_PIT-11.xml"), std::string::npos) << shown;
    EXPECT_NE(shown.find("liczba poza zakresem"), std::string::npos) << shown;
    EXPECT_EQ(filesWritten(), std::vector<std::string>{"EDEKLAR/2024/Kowalczyk_Janina_86020212345_PIT-11.xml"});
}

// A declaration of the run handed over and maybe not yet written stands
// there for the next one of the same name: the clerk is asked.
TEST_F(WriterTest, ADeclarationHandedOverCountsAsStandingThere) {
    rt::CachedListings listings;
    document::SyncBatch batch;
    declaration::WriterRun run;
    ASSERT_TRUE(runWrites());
    keys(answer(kFileThere, "\"N\""));  // keep it
    EXPECT_FALSE(runWrites());
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_TRUE(batch.flush());
    EXPECT_EQ(filesWritten(), std::vector<std::string>{"EDEKLAR/2024/Kowalski_Jan_85010112345_PIT-11.xml"});
}

// A run keeps the year directory of its last declaration: another year,
// or another root set in the middle of the run, is a directory of its own.
TEST_F(WriterTest, ARunWritesEachDeclarationIntoItsOwnYearAndRoot) {
    rt::CachedListings listings;
    document::SyncBatch batch;
    declaration::WriterRun run;
    const struct {
        const char* root;
        const char* year;
        const char* surname;
    } declarations[] = {{"E:\\EDEKLAR", "2024", "Adamski"}, {"E:\\EDEKLAR", "2023", "Borek"},
                        {"E:\\EDEKLAR", "2024", "Cichy"},   {"E:\\INNE", "2024", "Dudek"},
                        {"E:\\INNE", "2023", "Ewert"},      {"E:\\EDEKLAR", "2024", "Filip"}};
    for (const auto& d : declarations) {
        rt::vars().get("pl_edkat") = rt::Value(d.root);
        cell(2, d.year);
        employee(d.surname, "Jan", "85010112345");
        ASSERT_TRUE(runWrites()) << d.surname;
    }
    ASSERT_TRUE(batch.flush());
    EXPECT_EQ(filesWritten(), (std::vector<std::string>{
                                  "EDEKLAR/2023/Borek_Jan_85010112345_PIT-11.xml",
                                  "EDEKLAR/2024/Adamski_Jan_85010112345_PIT-11.xml",
                                  "EDEKLAR/2024/Cichy_Jan_85010112345_PIT-11.xml",
                                  "EDEKLAR/2024/Filip_Jan_85010112345_PIT-11.xml",
                                  "INNE/2023/Ewert_Jan_85010112345_PIT-11.xml",
                                  "INNE/2024/Dudek_Jan_85010112345_PIT-11.xml",
                              }));
}

TEST_F(WriterTest, NamesFromTableDataStayInTheYearDirectory) {
    employee("..\\..\\evil", "a/b", "..");
    ASSERT_TRUE(edekl("PIT-11", 25));
    for (const auto& f : filesWritten()) EXPECT_EQ(f.rfind("EDEKLAR/2024/", 0), 0u) << f;
    EXPECT_EQ(filesWritten().size(), 1u);
}

TEST_F(WriterTest, MissingRootDirectoryIsShown) {
    rt::vars().get("pl_edkat") = rt::Value("   ");
    keys(answer("Brak lub błąd tworzenia katalogu docelowego", "SNAP ENTER"));
    EXPECT_FALSE(edekl("PIT-11", 25));
    EXPECT_NE(snaps().find("E-deklaracja: PIT-11"), std::string::npos);
    EXPECT_TRUE(filesWritten().empty());
}

TEST_F(WriterTest, YearDirectory) {
    fs::create_directories(host("EDEKLAR"));  // the writer makes sure of the root first
    std::string dir;
    ASSERT_TRUE(declaration::makeYearDirectory(2020, dir));
    EXPECT_EQ(dir, "E:\\EDEKLAR\\2020\\");
    EXPECT_TRUE(fs::is_directory(host("EDEKLAR/2020")));

    rt::vars().get("pl_edkat") = rt::Value(" E:\\EDEKLAR\\ ");
    rt::Args args;
    rt::Value out;
    args.push(2021);
    args.pushRef(&out);
    args.push("PDF");
    EXPECT_TRUE(call("KAT_ROK", args).asBool());
    EXPECT_EQ(out.asText(), "E:\\EDEKLAR\\2021\\PDF\\");
    EXPECT_TRUE(fs::is_directory(host("EDEKLAR/2021/PDF")));
}

TEST_F(WriterTest, YearDirectoryFailuresAreShownAndNeverTheDiskRoot) {
    const char* const kNoDirectory = "Błąd tworzenia katalogu";
    // A blank root is refused, not taken as "\2020".
    rt::vars().get("pl_edkat") = rt::Value("");
    std::string dir;
    keys(answer(kNoDirectory, "SNAP ENTER"));
    EXPECT_FALSE(declaration::makeYearDirectory(2020, dir));
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_FALSE(fs::exists("/2020"));

    // A long path is shown by its last 42 characters.
    const std::string longRoot = "E:\\brak\\abcdefghijklmnopqrstuvwxyz0123456789";
    rt::vars().get("pl_edkat") = rt::Value(longRoot);
    keys(answer(kNoDirectory, "SNAP ENTER"));
    EXPECT_FALSE(declaration::makeYearDirectory(2020, dir));
    EXPECT_EQ(dir, longRoot + "\\2020\\");
    const std::string shown = "..." + dir.substr(dir.size() - 42);
    EXPECT_NE(snaps().find(shown), std::string::npos) << snaps();
}

}  // namespace
}  // namespace decltest
