// The table helpers of the scripts and the record transfer between table
// structures.

#include "fixture.h"

#include "db/table.h"
#include "rt/path.h"
#include "rt/text.h"
#include "script_library/script_library.h"

namespace {

class Tables : public ConsoleTest {
protected:
    static db::FieldDef F(const char* name, char type, int len = 0, int dec = 0) {
        db::FieldDef f;
        f.name = name;
        f.type = type;
        f.len = len;
        f.dec = dec;
        return f;
    }
    db::Table& open(const std::string& name, std::vector<db::FieldDef> fields) {
        db::Table::create(name + ".dbf", std::move(fields));  // a DOS name, in the current directory
        EXPECT_TRUE(call("DBOPEN", {name + ".dbf", name}).asBool());
        return db::areas().cur();
    }
};

TEST_F(Tables, RecordTransferByNameAndType) {
    db::Table& src = open("STARA", {F("A", 'C', 5), F("B", 'N', 5), F("C", 'D', 8), F("M", 'M', 10), F("T", 'C', 10),
                                    F("W", 'N', 8, 2), F("O", 'M', 10)});
    src.appendBlank();
    src.put("A", rt::Value("tekst"));
    src.put("B", rt::Value(12));
    src.put("C", rt::Value(rt::Date::fromYmd(2024, 5, 1)));
    src.put("M", rt::Value("notatka"));
    src.put("T", rt::Value("do memo"));
    src.put("W", rt::Value(12345.67));
    src.put("O", rt::Value("memo do memo"));
    rt::Value image = call("READ_REKORD");
    ASSERT_EQ(image.asArray().size(), 7u);
    EXPECT_EQ(image.asArray()[2].asArray()[0].asText(), "C");

    db::Table& dst = open("NOWA", {F("A", 'C', 3), F("B", 'C', 5), F("D", 'N', 3), F("M", 'C', 10), F("T", 'M', 10),
                                   F("W", 'N', 3), F("O", 'M', 10)});
    dst.appendBlank();
    dst.put("D", rt::Value(9));
    dst.put("W", rt::Value(5));
    dst.put("B", rt::Value("bbb"));
    // Lower-case names still find the fields.
    for (rt::Value& pair : image.asArray()) pair.asArray()[0] = rt::Value(rt::lower852(pair.asArray()[0].asText()));
    script_library::takeConversionLosses();
    EXPECT_TRUE(call("WRITE_REKORD", {image}).asBool());
    EXPECT_EQ(dst.get("A").asText(), "tek");           // cut to the field
    EXPECT_EQ(dst.get("B").asText(), "   12");         // a number into text, as it shows
    EXPECT_EQ(dst.get("D").asNum(), 9);                // no such field in the image
    EXPECT_EQ(rt::trim(dst.get("M").asText()), "");    // a memo's text does not go into a text field
    EXPECT_EQ(dst.get("T").asText(), "do memo   ");    // a text goes into a memo, as long as its field
    EXPECT_EQ(dst.get("W").asNum(), 5);                // does not fit: the field keeps its value
    EXPECT_EQ(dst.get("O").asText(), "memo do memo");  // memo to memo
    // What did not come across whole is counted per field and the table the
    // record came from, with the record and its value.
    std::vector<std::string> losses;
    for (const auto& l : script_library::takeConversionLosses()) {
        losses.push_back(rt::Path::baseName(l.table) + " " + l.field + " " + std::to_string(l.notCarried) + "/" +
                         std::to_string(l.cut));
        for (const auto& v : l.values) losses.back() += " " + std::to_string(v.record) + ":" + v.text;
    }
    EXPECT_EQ(losses, (std::vector<std::string>{"STARA.dbf A 0/1 1:tekst", "STARA.dbf M 1/0 1:notatka",
                                                "STARA.dbf W 1/0 1:12345.67"}));
    EXPECT_TRUE(call("WRITE_REKORD", {5}).asBool());
}

// Back from text to a number, and numbers kept with their decimals.
TEST_F(Tables, RecordTransferOfNumbersAsText) {
    db::Table& src = open("STARA", {F("NR", 'C', 6), F("KWOTA", 'N', 8, 2), F("ZLE", 'C', 4), F("ILE", 'N', 6, 3)});
    src.appendBlank();
    src.put("NR", rt::Value("  42"));
    src.put("KWOTA", rt::Value(12.5));
    src.put("ZLE", rt::Value("12,5"));
    src.put("ILE", rt::Value(1.25));
    rt::Value image = call("READ_REKORD");
    db::Table& dst = open("NOWA", {F("NR", 'N', 4), F("KWOTA", 'C', 8), F("ZLE", 'N', 5, 1), F("ILE", 'N', 5, 1)});
    dst.appendBlank();
    script_library::takeConversionLosses();
    EXPECT_TRUE(call("WRITE_REKORD", {image}).asBool());
    EXPECT_EQ(dst.get("NR").asNum(), 42);
    EXPECT_EQ(dst.get("KWOTA").asText(), "   12.50");
    EXPECT_EQ(rt::trim(dst.fieldText(2)), "");  // not a number: not carried
    EXPECT_EQ(dst.fieldText(3), "  1.3");       // rounded to the field: cut
    auto losses = script_library::takeConversionLosses();
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_EQ(losses[0].field, "ZLE");
    EXPECT_EQ(losses[0].notCarried, 1);
    EXPECT_EQ(losses[1].field, "ILE");
    EXPECT_EQ(losses[1].cut, 1);
}

// A pair still as it was read goes into a field of the same type, length
// and decimals as the bytes it came from, as they stand: an amount no
// double holds keeps every digit.  A pair the script changed, or a field
// of another shape, takes the value as ever.
TEST_F(Tables, SameShapedFieldsTakeTheirBytesAsTheyStand) {
    db::Table& src =
        open("ZRODLO", {F("K", 'N', 20, 2), F("L", 'N', 20, 2), F("M", 'N', 20, 2), F("N", 'C', 6), F("D", 'D', 8)});
    src.appendBlank();
    src.putNumberText(0, "12345678901234567.89");
    src.putNumberText(1, "12345678901234567.89");
    src.putNumberText(2, "7.5");
    src.put("N", rt::Value("Nowak"));
    src.put("D", rt::Value(rt::Date::fromYmd(2024, 2, 29)));
    rt::Value image = call("READ_REKORD");
    image.asArray()[2].asArray()[1] = rt::Value(8.25);  // changed by the script

    db::Table& dst =
        open("CEL", {F("K", 'N', 20, 2), F("L", 'N', 20, 1), F("M", 'N', 20, 2), F("N", 'C', 6), F("D", 'D', 8)});
    dst.appendBlank();
    EXPECT_TRUE(call("WRITE_REKORD", {image}).asBool());
    EXPECT_EQ(dst.fieldText(0), src.fieldText(0));
    // Another shape: through the number, which no double holds whole.
    EXPECT_EQ(rt::trim(dst.fieldText(1)).substr(0, 15), "123456789012345");
    EXPECT_NE(rt::trim(dst.fieldText(1)).substr(0, 17), "12345678901234567");
    EXPECT_EQ(rt::trim(dst.fieldText(2)), "8.25");
    EXPECT_EQ(dst.get("N").asText(), "Nowak ");
    EXPECT_EQ(dst.fieldText(4), "20240229");
}

// One image written into tables of different shapes in turn: each write
// finds the fields of the table it goes into, whatever the one before.
TEST_F(Tables, ImageWrittenIntoTablesOfDifferentShapes) {
    db::Table& src = open("ZRODLO", {F("K", 'N', 20, 2), F("N", 'C', 6)});
    src.appendBlank();
    src.putNumberText(0, "12345678901234567.89");
    src.put("N", rt::Value("Nowak"));
    rt::Value image = call("READ_REKORD");
    db::Table& same = open("TAKA", {F("N", 'C', 6), F("K", 'N', 20, 2)});
    db::Table& other = open("INNA", {F("K", 'N', 20, 1), F("X", 'C', 2), F("N", 'C', 3)});
    for (int round = 0; round < 2; ++round) {
        db::areas().select("TAKA");
        same.appendBlank();
        EXPECT_TRUE(call("WRITE_REKORD", {image}).asBool());
        EXPECT_EQ(same.fieldText(1), src.fieldText(0)) << round;
        EXPECT_EQ(same.fieldText(0), "Nowak ") << round;
        db::areas().select("INNA");
        other.appendBlank();
        EXPECT_TRUE(call("WRITE_REKORD", {image}).asBool());
        EXPECT_EQ(rt::trim(other.fieldText(0)).substr(0, 15), "123456789012345") << round;
        EXPECT_EQ(other.fieldText(1), "  ") << round;
        EXPECT_EQ(other.fieldText(2), "Now") << round;
    }
}

// A conversion reads an image per record; one the script still holds, whole
// or in part, keeps the record it was read from, and a dropped one read again
// takes the shape of the table it is read from.
TEST_F(Tables, RecordImagesKeepTheirRecord) {
    db::Table& t = open("OSOBY", {F("NAZW", 'C', 3), F("ILE", 'N', 3)});
    for (auto [n, k] : {std::pair{"ala", 1}, {"ola", 2}, {"ela", 3}}) {
        t.appendBlank();
        t.put("NAZW", rt::Value(n));
        t.put("ILE", rt::Value(k));
    }
    auto field = [](const rt::Value& image, size_t i) { return image.asArray()[i].asArray()[1]; };
    t.goTo(1);
    rt::Value kept = call("READ_REKORD");
    t.goTo(2);
    rt::Value dropped = call("READ_REKORD");
    rt::Value pair = dropped.asArray()[1];
    dropped = rt::Value();
    t.goTo(3);
    rt::Value next = call("READ_REKORD");
    EXPECT_EQ(field(kept, 0).asText(), "ala");
    EXPECT_EQ(field(kept, 1).asNum(), 1);
    EXPECT_EQ(pair.asArray()[1].asNum(), 2);
    EXPECT_EQ(field(next, 0).asText(), "ela");
    EXPECT_EQ(field(next, 1).asNum(), 3);

    next = rt::Value();
    db::Table& memo = open("NOTATKI", {F("ID", 'N', 2), F("TRESC", 'M', 10), F("DATA", 'D', 8), F("OK", 'L', 1)});
    memo.appendBlank();
    memo.put("TRESC", rt::Value("tekst"));
    rt::Value wide = call("READ_REKORD");
    ASSERT_EQ(wide.asArray().size(), 4u);
    EXPECT_EQ(wide.asArray()[1].asArray()[0].asText(), "TRESC");
    EXPECT_EQ(field(wide, 1).asText(), "tekst");
    ASSERT_EQ(wide.asArray()[1].asArray().size(), 3u);
    EXPECT_EQ(wide.asArray()[1].asArray()[2].asText(), "M");
    EXPECT_EQ(wide.asArray()[2].asArray().size(), 2u);
    EXPECT_TRUE(field(wide, 3).isLogical());

    wide = rt::Value();
    db::areas().select("OSOBY");
    rt::Value narrow = call("READ_REKORD");
    ASSERT_EQ(narrow.asArray().size(), 2u);
    EXPECT_EQ(narrow.asArray()[1].asArray()[0].asText(), "ILE");
    EXPECT_EQ(narrow.asArray()[1].asArray().size(), 2u);
    EXPECT_EQ(field(kept, 0).asText(), "ala");
}

TEST_F(Tables, LocateFilterIndexAndScan) {
    db::Table& t = open("LISTA", {F("KOD", 'C', 4), F("ILE", 'N', 3)});
    for (auto [k, n] : {std::pair{"B", 2}, {"A", 1}, {"C", 3}}) {
        t.appendBlank();
        t.put("KOD", rt::Value(k));
        t.put("ILE", rt::Value(n));
    }
    t.goBottom();
    db::Table& other = open("INNA", {F("X", 'C', 1)});
    int otherArea = db::areas().current();
    (void)other;
    EXPECT_TRUE(call("DBLOCATE", {"LISTA", "ILE = 2"}).asBool());  // from the first record
    EXPECT_EQ(db::areas().current(), otherArea);
    EXPECT_EQ(db::areas().find("LISTA")->recNo(), 1u);
    EXPECT_FALSE(call("DBLOCATE", {"LISTA", "ILE > 5"}).asBool());
    EXPECT_EQ(db::areas().current(), otherArea);

    db::areas().select("LISTA");
    EXPECT_TRUE(call("DBINDEX", {"lista_k.ntx", "KOD"}).asBool());
    t.goTop();
    EXPECT_EQ(rt::trim(t.get("KOD").asText()), "A");
    call("DBINDEX", {"lista_i.ntx", "ILE"});
    call("_SET_INDEX", {"lista_k.ntx"});
    EXPECT_EQ(t.orderCount(), 1u);
    EXPECT_TRUE(call("CLOSE_IND").asBool());
    EXPECT_EQ(t.orderCount(), 0u);

    call("SETFILTER", {"ILE > 1"});
    t.goTop();
    EXPECT_EQ(rt::trim(t.get("KOD").asText()), "B");
    call("SETFILTER", {" \t"});
    t.goTop();
    EXPECT_EQ(rt::trim(t.get("KOD").asText()), "B");
    EXPECT_EQ(t.filterText(), "");

    call("_DB_REPL", {rt::Value(7), "ILE"});
    EXPECT_EQ(t.get("ILE").asNum(), 7);
    t.deleteRecord();
    call("_DB_PACK");
    EXPECT_EQ(t.recCount(), 2u);
    call("_DB_ZAP");
    EXPECT_EQ(t.recCount(), 0u);
    call("DBCLOSE", {"LISTA"});
    EXPECT_EQ(db::areas().find("LISTA"), nullptr);

    rt::Value abc = texts({"A", "B", "C"});
    EXPECT_EQ(call("_ASCAN", {abc, "\"B\""}).asNum(), 2);
    EXPECT_EQ(call("_ASCAN", {abc, "{|x| x == \"C\"}"}).asNum(), 3);
    for (rt::Value v : {rt::Value(12), rt::Value("Pl`atnik"), rt::Value(rt::Date::fromYmd(2020, 2, 2))})
        EXPECT_TRUE(call("_P", {v}).identical(v));
}

TEST_F(Tables, ScreenOutput) {
    tui::screen().setColour("W/N");
    call("_CLR_SCR");
    EXPECT_EQ(tui::screen().row(), 0);
    call("_SAY", {3, 5, "tekst"});
    EXPECT_EQ(cells(3, 5, 5), "tekst");
    call("_PRINT", {"nowa"});
    EXPECT_EQ(cells(4, 0, 4), "nowa");
    tui::screen().setCursor(24, 0);
    call("_PRINT", {"dol"});
    EXPECT_EQ(cells(24, 0, 3), "dol");
    EXPECT_EQ(cells(2, 5, 5), "tekst");  // scrolled up one row
}

}  // namespace
