// Relations between areas, fields in expressions, and the engine's
// functions as expressions and scripts call them.
#include <functional>

#include "db/db_functions.h"
#include "db_fixture.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/functions.h"
#include "rt/vars.h"

using namespace dbtest;
using db::OpenMode;

namespace {

class FamilyTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::registerDb(rt::functions());
        auto& main = make("main", {F("NR_PRAC", 'C', 5), F("NAZWISKO", 'C', 20)});
        for (auto [nr, name] : {std::pair{"    1", "Nowak"}, {"    2", "Kowalska"}, {"    3", "Lis"}}) {
            main.appendBlank();
            main.put("NR_PRAC", rt::Value(nr));
            main.put("NAZWISKO", rt::Value(name));
        }
        auto& m2 = make("main_2", {F("NR_PRAC", 'C', 5), F("NR_SKARB", 'C', 3)});
        for (auto [nr, sk] : {std::pair{"    3", "101"}, {"    1", "  0"}}) {
            m2.appendBlank();
            m2.put("NR_PRAC", rt::Value(nr));
            m2.put("NR_SKARB", rt::Value(sk));
        }
        m2.createIndex(path("m2nr"), "NR_PRAC");
        auto& sk = make("skarbowy", {F("SKARBOWY", 'C', 3), F("NAZWA", 'C', 10)});
        sk.appendBlank();
        sk.put("SKARBOWY", rt::Value("101"));
        sk.put("NAZWA", rt::Value("US Opole"));
        sk.createIndex(path("skkod"), "SKARBOWY");
        db::areas().select("main");
    }
};

}  // namespace

TEST_F(FamilyTest, MovingTheParentPositionsTheChildren) {
    auto& w = db::areas();
    auto& main = *w.find("main");
    auto& m2 = *w.find("main_2");
    auto& sk = *w.find("skarbowy");
    main.setRelation(w.areaOf("main_2"), main.compile("NR_PRAC"));
    m2.setRelation(w.areaOf("skarbowy"), m2.compile("NR_SKARB"));
    struct Case {
        uint32_t rec;
        bool childEof;
        const char* office;  // of the grandchild
    } cases[] = {{1, false, "          "}, {2, true, "          "}, {3, false, "US Opole  "}};
    for (const auto& c : cases) {
        main.goTo(c.rec);
        EXPECT_EQ(m2.eof(), c.childEof) << c.rec;
        EXPECT_EQ(sk.get("NAZWA").asText(), c.office) << c.rec;
        if (!c.childEof) {
            EXPECT_EQ(m2.get("NR_PRAC").asText(), main.get("NR_PRAC").asText());
        }
    }
    // Through the evaluator: alias->field and the current area's bare names.
    main.goTo(3);
    EXPECT_EQ(rt::evaluate("main_2->nr_skarb").asText(), "101");
    EXPECT_EQ(rt::evaluate("TRIM(skarbowy->nazwa) + '/' + TRIM(nazwisko)").asText(), "US Opole/Lis");
    main.skip();
    EXPECT_TRUE(m2.eof());
    main.clearRelations();
    main.goTop();
    EXPECT_TRUE(m2.eof());
    // Closing a child takes the relations into it away.
    main.setRelation(w.areaOf("main_2"), main.compile("NR_PRAC"));
    EXPECT_EQ(main.relationCount(), 1u);
    w.close(w.areaOf("main_2"));
    EXPECT_EQ(main.relationCount(), 0u);
    main.skip();
}

// A parent's move reaches its related tables when they are next used; every
// way of reading or moving them first must find them where the move puts
// them, the grandchild too when it is read before the child.
TEST_F(FamilyTest, RelatedTablesAreWhereTheParentPutsThemHoweverFirstUsed) {
    auto& w = db::areas();
    auto& main = *w.find("main");
    auto& m2 = *w.find("main_2");
    auto& sk = *w.find("skarbowy");
    main.setRelation(w.areaOf("main_2"), main.compile("NR_PRAC"));
    m2.setRelation(w.areaOf("skarbowy"), m2.compile("NR_SKARB"));
    struct Case {
        const char* what;
        std::function<void()> check;
    } cases[] = {
        {"record number", [&] { EXPECT_EQ(m2.recNo(), 1u); }},
        {"end and found",
         [&] {
             EXPECT_FALSE(m2.eof());
             EXPECT_TRUE(m2.found());
         }},
        {"field", [&] { EXPECT_EQ(m2.get("NR_SKARB").asText(), "101"); }},
        {"record bytes", [&] { EXPECT_EQ(m2.recordBytes().substr(1, 8), "    3101"); }},
        {"expression", [&] { EXPECT_EQ(rt::evaluate("main_2->nr_skarb").asText(), "101"); }},
        {"grandchild first", [&] { EXPECT_EQ(sk.get("NAZWA").asText(), "US Opole  "); }},
        {"grandchild by expression", [&] { EXPECT_EQ(rt::evaluate("TRIM(skarbowy->nazwa)").asText(), "US Opole"); }},
        {"grandchild end", [&] { EXPECT_FALSE(sk.eof()); }},
        // "    3" is the last key: one step on is the end.
        {"skip",
         [&] {
             m2.skip(1);
             EXPECT_TRUE(m2.eof());
         }},
        {"skip back",
         [&] {
             m2.skip(-1);
             EXPECT_EQ(m2.recNo(), 2u);
         }},
        {"write",
         [&] {
             m2.put("NR_SKARB", rt::Value("102"));
             m2.goTo(1);
             EXPECT_EQ(m2.get("NR_SKARB").asText(), "102");
             m2.goTo(2);
             EXPECT_EQ(m2.get("NR_SKARB").asText(), "  0");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.goTo(1);  // main_2 on record 2, skarbowy at its end
        EXPECT_EQ(m2.recNo(), 2u);
        EXPECT_TRUE(sk.eof());
        main.goTo(2);  // moves that nothing reads between
        main.skip(1);
        c.check();
    }
}

// A chain whose middle table was opened in an earlier area than the one
// above it: the table at its end read first still stands where the whole
// chain puts it.
TEST_F(FamilyTest, ChainReadAtItsEndFollowsEveryMoveAbove) {
    auto& w = db::areas();
    auto& link = make("pomost", {F("NR_PRAC", 'C', 5)});
    for (const char* nr : {"    3", "    1"}) {
        link.appendBlank();
        link.put("NR_PRAC", rt::Value(nr));
    }
    link.createIndex(path("ponr"), "NR_PRAC");
    auto& main = *w.find("main");
    auto& m2 = *w.find("main_2");
    auto& sk = *w.find("skarbowy");
    main.setRelation(w.areaOf("pomost"), main.compile("NR_PRAC"));
    link.setRelation(w.areaOf("main_2"), link.compile("NR_PRAC"));
    m2.setRelation(w.areaOf("skarbowy"), m2.compile("NR_SKARB"));
    ASSERT_LT(w.areaOf("main_2"), w.areaOf("pomost"));
    for (uint32_t rec : {1u, 3u, 2u, 3u}) {
        main.goTo(rec);
        EXPECT_EQ(sk.eof(), rec != 3) << rec;
        EXPECT_EQ(link.eof(), rec == 2) << rec;
    }
}

// The table at a chain's end read first follows a link of the chain in
// any area, up to the last one, as tables above it are opened and closed:
// the areas looked through for pending moves end at the last open one.
TEST_F(FamilyTest, ChainEndFollowsALinkInTheLastAreas) {
    auto& w = db::areas();
    auto& main = *w.find("main");
    auto& m2 = *w.find("main_2");
    auto& sk = *w.find("skarbowy");
    m2.setRelation(w.areaOf("skarbowy"), m2.compile("NR_SKARB"));
    {
        auto& link = make("pomost", {F("NR_PRAC", 'C', 5)});
        for (const char* nr : {"    3", "    2", "    1"}) {
            link.appendBlank();
            link.put("NR_PRAC", rt::Value(nr));
        }
        link.createIndex(path("ponr"), "NR_PRAC");
        w.close(w.areaOf("pomost"));
    }
    db::Table::create(path("zbedna.dbf"), {F("X", 'C', 1)});
    struct Step {
        int linkArea, spareArea;  // where the link stands, and a table opened and closed beside it
    } steps[] = {{db::WorkAreas::kMaxAreas, 0}, {200, db::WorkAreas::kMaxAreas}, {120, 121}, {4, 0}};
    for (const auto& s : steps) {
        if (s.spareArea > 0) {
            ASSERT_TRUE(w.use(path("zbedna.dbf"), "zbedna", OpenMode::Exclusive, s.spareArea));
            w.close(s.spareArea);
        }
        ASSERT_TRUE(w.use(path("pomost.dbf"), "pomost", OpenMode::Exclusive, s.linkArea));
        auto& link = *w.at(s.linkArea);
        ASSERT_TRUE(link.addIndex(path("ponr.ntx")));
        EXPECT_EQ(w.highestInUse(), std::max(s.linkArea, 3)) << s.linkArea;
        main.clearRelations();
        main.setRelation(s.linkArea, main.compile("NR_PRAC"));
        link.setRelation(w.areaOf("main_2"), link.compile("NR_PRAC"));
        for (uint32_t rec : {1u, 3u, 2u, 3u, 1u}) {
            main.goTo(rec);
            EXPECT_EQ(sk.eof(), rec != 3) << s.linkArea << " " << rec;
            EXPECT_EQ(m2.eof(), rec == 2) << s.linkArea << " " << rec;
        }
        w.close(s.linkArea);
    }
    EXPECT_EQ(w.highestInUse(), 3);
}

// What decides where a related table stands is what held when the parent
// moved: the deleted-records setting, and a change held in its buffer.
TEST_F(FamilyTest, RelatedTableMoveKeepsWhatHeldWhenTheParentMoved) {
    auto& w = db::areas();
    auto& main = *w.find("main");
    auto& m2 = *w.find("main_2");
    main.setRelation(w.areaOf("main_2"), main.compile("NR_PRAC"));
    main.goTo(3);
    m2.deleteRecord();
    m2.flush();
    rt::settings().deleted = true;
    main.goTo(1);
    main.goTo(3);
    rt::settings().deleted = false;
    EXPECT_TRUE(m2.eof());  // hidden when the parent moved
    main.goTo(3);
    EXPECT_EQ(m2.recNo(), 1u);
    m2.recall();
    m2.put("NR_SKARB", rt::Value("103"));  // held in the buffer
    main.goTo(1);
    EXPECT_EQ(m2.recNo(), 2u);
    main.goTo(3);
    EXPECT_EQ(m2.get("NR_SKARB").asText(), "103");
    // A table closed before its move is made is simply closed.
    main.goTo(1);
    w.close(w.areaOf("main_2"));
    main.goTo(3);
    EXPECT_EQ(main.get("NAZWISKO").asText(), "Lis                 ");
}

TEST_F(FamilyTest, FunctionsServeScriptsAndExpressions) {
    auto ev = [](const std::string& s) { return rt::evaluate(s); };
    EXPECT_EQ(ev("ALIAS()").asText(), "MAIN");
    EXPECT_EQ(ev("SELECT('skarbowy')").asNum(), 3);
    EXPECT_EQ(ev("SELECT('nosuch')").asNum(), 0);
    ev("DBSELECTAREA('main_2')");
    EXPECT_EQ(ev("INDEXORD()").asNum(), 1);
    EXPECT_EQ(ev("INDEXKEY(1)").asText(), "NR_PRAC");
    EXPECT_TRUE(ev("DBSEEK('    3')").asBool());
    EXPECT_TRUE(ev("FOUND()").asBool());
    EXPECT_EQ(ev("RECNO()").asNum(), 1);
    EXPECT_FALSE(ev("DBSEEK('    7')").asBool());
    EXPECT_TRUE(ev("EOF()").asBool());
    EXPECT_EQ(ev("ORDSETFOCUS(0)").asText(), "M2NR");
    ev("DBGOTOP()");
    EXPECT_EQ(ev("FIELDGET(FIELDPOS('nr_skarb'))").asText(), "101");
    ev("DBSKIP()");
    EXPECT_EQ(ev("RECNO()").asNum(), 2);
    ev("DBSKIP(-5)");
    EXPECT_TRUE(ev("BOF()").asBool());
    EXPECT_EQ(ev("LASTREC()").asNum(), 2);
    EXPECT_EQ(ev("FCOUNT()").asNum(), 2);
    EXPECT_EQ(ev("FIELDNAME(2)").asText(), "NR_SKARB");
    auto st = ev("DBSTRUCT()");
    ASSERT_EQ(st.asArray().size(), 2u);
    EXPECT_EQ(st.asArray()[1].asArray()[2].asNum(), 3);
    ev("DBAPPEND()");
    EXPECT_FALSE(ev("NETERR()").asBool());
    ev("FIELDPUT(1, '    9')");
    EXPECT_EQ(ev("EVAL(FIELDBLOCK('NR_PRAC'))").asText(), "    9");
    ev("DBDELETE()");
    EXPECT_TRUE(ev("DELETED()").asBool());
    ev("DBRECALL()");
    ev("DBSETFILTER({|| nr_skarb = '1'}, \"nr_skarb = '1'\")");
    EXPECT_EQ(ev("DBFILTER()").asText(), "nr_skarb = '1'");
    ev("DBGOTOP()");
    EXPECT_EQ(ev("RECNO()").asNum(), 1);
    ev("DBSKIP()");
    EXPECT_TRUE(ev("EOF()").asBool());
    ev("DBCLEARFIL()");
    EXPECT_EQ(ev("ORDSETFOCUS('m2nr')").asText(), "");
    ev("DBSELECTAR(1)");
    ev("DBSETRELAT('main_2', {|| nr_prac}, 'nr_prac')");
    EXPECT_EQ(ev("DBRELATION(1)").asText(), "nr_prac");
    EXPECT_EQ(ev("DBRSELECT(1)").asNum(), 2);
    ev("DBGOTO(3)");
    EXPECT_EQ(ev("main_2->nr_skarb").asText(), "101");
    ev("DBCLEARREL()");
    rt::vars().declarePublic("n_rows", rt::Value(0));
    ev("DBEVAL({|| n_rows := n_rows + 1})");
    EXPECT_EQ(rt::vars().get("n_rows").asNum(), 3);
    ev("DBCREATE('" + path("NEW.DBF") + "', {{'A','C',4,0},{'B','N',6,2}})");
    ev("DBUSEAREA(.T., , '" + path("new") + "', 'nowa', .F.)");
    EXPECT_EQ(ev("ALIAS()").asText(), "NOWA");
    EXPECT_TRUE(ev("USED()").asBool());
    ev("DBAPPEND()");
    ev("DBCREATEINDEX('" + path("nowa_a") + "', 'A', {|| A})");
    EXPECT_EQ(ev("INDEXKEY(0)").asText(), "A");
    ev("DBCLOSEAREA()");
    EXPECT_FALSE(ev("USED()").asBool());
    ev("DBUSEAREA(.F., , '" + path("missing") + "')");
    EXPECT_TRUE(ev("NETERR()").asBool());
    ev("DBCLOSEALL()");
    EXPECT_EQ(db::areas().at(1), nullptr);
}
