// The declaration services around the writer: tree helpers, data checks,
// the boxed entry, the justification page, payment data, cost sections and
// the printing origin.

#include "decl_fixture.h"

#include "declaration/justification_print.h"
#include "document/text_template.h"
#include "family/screen/print_front.h"
#include "rt/error.h"
#include "tui/ui/palette.h"
#include "tui/ui/screen_port.h"

namespace decltest {
namespace {

// Each literal becomes one cell, in order, so a test can write a labels or lines array as a plain
// list.
rt::Value texts(std::initializer_list<const char*> items) {
    std::vector<rt::Value> v;
    for (const char* s : items) v.emplace_back(s);
    return rt::Value::array(std::move(v));
}

rt::Value numbers(std::initializer_list<int> items) {
    std::vector<rt::Value> v;
    for (int n : items) v.emplace_back(n);
    return rt::Value::array(std::move(v));
}

using ServicesTest = DeclTest;
using support::answer;

// ---- tree helpers ----------------------------------------------------------

TEST_F(ServicesTest, WrappedElementIsNodeElementAndBackOut) {
    ASSERT_TRUE(declaration::beginDeclarationTree(30));
    ASSERT_TRUE(call("VA_ADDNODE", {"Deklaracja"}).asBool());
    ASSERT_TRUE(call("VA_ADDELEM", {"Rok", "2024", 4}).asBool());  // fourth left out: wrapped
    // The wrapping node is opened and left again within the one call, so the current node is
    // Deklaracja and not Rok; a further element would become Rok's sibling.
    EXPECT_EQ(declaration::currentTreeNodeName(), "Deklaracja");
    const document::XmlNode& top = declaration::openXmlTree()->top();
    ASSERT_EQ(top.children.size(), 1u);
    const document::XmlNode& decl = *top.children[0];
    ASSERT_EQ(decl.children.size(), 1u);
    // The tree is now Deklaracja, node Rok, element: the node carries the name and the value sits
    // one level lower.
    EXPECT_FALSE(decl.children[0]->isElement);
    EXPECT_EQ(decl.children[0]->tag(), "Rok");
    ASSERT_EQ(decl.children[0]->children.size(), 1u);
    EXPECT_TRUE(decl.children[0]->children[0]->isElement);
}

TEST_F(ServicesTest, FailedStepsAreShownAndStopTheBuilder) {
    ASSERT_TRUE(declaration::beginDeclarationTree(30));
    // A node name that is no XML name: cut to ten characters in the message.
    keys(answer("1Zla nazwa, błąd dodania węzła", "SNAP ENTER"));
    // The name starts with a digit and holds blanks, both barred in an XML name. The message keeps
    // "1Zla nazwa", its first ten characters, and drops " wezla".
    EXPECT_FALSE(call("VA_ADDNODE", {"1Zla nazwa wezla"}).asBool());
    // The expected text goes from backquote notation to CP852 and then to UTF-8, because the
    // screen file is read as UTF-8.
    EXPECT_NE(snaps().find(rt::cp852ToUtf8(rt::fromBackquote("We`zel`: 1Zla nazwa, bl`a`d dodania we`zl`a!"))),
              std::string::npos)
        << snaps();
    // The wrapping node fails: only its message (one: no element is tried).
    keys(answer("1Rok, błąd dodania węzła", "ENTER", 1));
    // False as the fourth argument asks for the wrapping that leaving it out gives, so the bad
    // name already fails at the node step.
    EXPECT_FALSE(call("VA_ADDELEM", {"1Rok", "2024", 4, false}).asBool());
    EXPECT_EQ(notAsked(), kNone);
    // Neither failed call may leave a half-added node behind. The current node is therefore still
    // the top, which is why the step to the parent below has nowhere to go.
    EXPECT_TRUE(declaration::openXmlTree()->top().children.empty());
    // Leaving the top of the tree.
    keys(answer("Błąd przejścia do węzła nadrzędnego", "SNAP ENTER"));
    EXPECT_FALSE(call("VA_PARENTNODE").asBool());
    EXPECT_NE(snaps().find(rt::cp852ToUtf8(rt::fromBackquote("Bl`a`d przejs`cia do we`zl`a nadrze`dnego!"))),
              std::string::npos);
}

TEST_F(ServicesTest, ExportReadsATemplateAgainOnlyWhenItsFileChanges) {
    fs::create_directories(host("wzory"));
    // Rewrites the same path with a given namespace, the one part that differs, so the namespace
    // found in an export tells which state of the template it was made from.
    auto writeTemplate = [&](const char* ns) {
        std::ofstream(host("wzory/T.txt"), std::ios::trunc)
            << "header TEST (1) /wer. 1\nprolog <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "root Deklaracja\nxmlns "
            << ns << "\n";
    };
    // Builds a fresh one-element tree, exports it and releases it, so successive exports share
    // nothing but the template. The checks are EXPECT because ASSERT cannot be used in a lambda
    // that returns a value.
    auto exportTo = [&](const char* target) {
        EXPECT_TRUE(declaration::beginDeclarationTree(30));
        EXPECT_TRUE(declaration::addTreeNode("Deklaracja"));
        EXPECT_TRUE(declaration::addTreeElement("Rok", rt::Value("2024"), 4));
        rt::Status exported = declaration::exportDeclarationTree("E:\\wzory\\T.txt", std::string("E:\\") + target, "1");
        EXPECT_TRUE(exported) << exported.message();
        declaration::releaseDeclarationTree();
        return readFile(host(target));
    };
    writeTemplate("urn:test:one");
    EXPECT_NE(exportTo("a.xml").find("urn:test:one"), std::string::npos);
    EXPECT_NE(exportTo("b.xml").find("urn:test:one"), std::string::npos);
    // The second namespace is longer than the first, so the file changes in size as well as in
    // content.
    writeTemplate("urn:test:second");
    EXPECT_NE(exportTo("c.xml").find("urn:test:second"), std::string::npos);
    // With its file gone, a template read earlier must not be used in its place: the export fails
    // and creates no target. The tree left open here is released by TearDown.
    fs::remove(host("wzory/T.txt"));
    EXPECT_TRUE(declaration::beginDeclarationTree(30));
    EXPECT_FALSE(declaration::exportDeclarationTree("E:\\wzory\\T.txt", "E:\\d.xml", "1"));
    EXPECT_FALSE(fs::exists(host("d.xml")));
}

// ---- data checks -------------------------------------------------------------

TEST_F(ServicesTest, DataCheckFindsTheFirstEmptyCell) {
    // A reference to the run's own variable: what cell() or a direct assignment changes is what
    // the next call passes on.
    rt::Value& dane = rt::vars().get("dane");
    for (int i = 22; i <= 31; ++i) cell(static_cast<size_t>(i), "x");
    cell(26, "");
    cell(31, "   ");
    // Cells 26 and 31 are the gaps, one empty and one of blanks. Cell 28 is filled, so listing a
    // cell that has no gap does no harm.
    const rt::Value except = numbers({26, 28, 31});
    EXPECT_TRUE(call("SPRDANEDODEKL", {22, 31, dane, except, "brak"}).asBool());
    // Index 24 is cell 25, since the cells are counted from 1.
    dane.asArray()[24] = rt::Value(0);  // a number in the range is not a gap
    EXPECT_TRUE(call("SPRDANEDODEKL", {22, 31, dane, except, "brak"}).asBool());
    // No exception covers the gaps now, yet a range running backwards, or one starting below cell
    // 1 as in the next call, passes without a message.
    EXPECT_TRUE(call("SPRDANEDODEKL", {31, 22, dane, numbers({}), "brak"}).asBool());  // reversed range
    EXPECT_TRUE(call("SPRDANEDODEKL", {0, 31, dane, numbers({}), "brak"}).asBool());

    // "Plik nie zostanie zapisany!" only where the run was to write a file:
    // one that makes only e-declarations; a run of official forms (of an
    // edition that makes only files otherwise) was to print.
    struct {
        // These become same_xml and oryginal. The file wording needs the first without the second;
        // the other two combinations speak of the printout.
        bool onlyXml, originals;
        const char* firstLine;
    } cases[] = {{false, false, "Wydruk nie zostanie wykonany!"},
                 {true, false, "Plik nie zostanie zapisany!"},
                 {true, true, "Wydruk nie zostanie wykonany!"}};
    rt::vars().declarePrivate("oryginal", false);
    for (const auto& c : cases) {
        rt::vars().get("same_xml") = rt::Value(c.onlyXml);
        rt::vars().get("oryginal") = rt::Value(c.originals);
        // selectSet hands back the state it replaces. That gives the state to restore after the
        // case, and further down it lets selectSet(0) reveal which set the check left active.
        ui::ColourState before = ui::selectSet(35);
        keys(answer("Brak danych adresowych.", "SNAP ENTER"));
        // Drops the previous case's SNAP; otherwise the search for the wording that must be absent
        // would find it there.
        std::remove(screenFile_.c_str());
        // Cell 26 is excepted this time but 31 is not, and its three blanks count as empty, so the
        // check fails.
        EXPECT_FALSE(
            call("SPRDANEDODEKL", {22, 31, dane, numbers({26}), "Brak danych adresowych.", "  kraj, kod. "}).asBool());
        const std::string shown = snaps();
        EXPECT_NE(shown.find(c.firstLine), std::string::npos) << shown;
        EXPECT_EQ(shown.find(c.firstLine[0] == 'W' ? "Plik nie" : "Wydruk nie"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Brak danych adresowych."), std::string::npos);
        EXPECT_NE(shown.find("kraj, kod."), std::string::npos);
        EXPECT_EQ(ui::selectSet(0).set, 35) << "the caller's colour set is back";
        ui::restoreColourState(before);
    }
}

// ---- boxed entry -------------------------------------------------------------

TEST_F(ServicesTest, BoxedEntryHandsBackTheValuesUnlessEscaped) {
    const rt::Value labels = texts({"   ", "   ", "   "});
    // The length of each value is the width of its field: "Blad" typed into ten blanks comes back
    // padded to ten characters.
    rt::Value values = texts({"          ", "          ", "          "});
    rt::Args args;
    args.push("Uzasadnienie przyczyn korekty");
    args.push(labels);
    // Passed by reference, because the entry hands its result back through this argument; the
    // return value does not carry the texts.
    args.pushRef(&values);
    keys(answer("Uzasadnienie przyczyn korekty", "SNAP \"Blad\" ENTER \"w kwocie\" ENTER ENTER"));
    ASSERT_TRUE(call("EDPARDEKL", args).asBool());
    EXPECT_EQ(values.asArray()[0].asText(), "Blad      ");
    EXPECT_EQ(values.asArray()[1].asText(), "w kwocie  ");
    // Three values: the window spans rows 11 to 16, fields from column 10.
    const auto rows = snapRows(1);
    // Rows are counted from 0 here, so rows[11] is the window's twelfth screen line.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_NE(rows[11].find("Uzasadnienie przyczyn korekty"), std::string::npos);
    EXPECT_EQ(rows[16].rfind("     \u2514", 0), 0u) << rows[16];
    EXPECT_EQ(rows[17], "");

    const rt::Value before = values;
    keys(answer("Uzasadnienie przyczyn korekty", "\"Zmiana\" ENTER ESC"));
    // The call returns true after Esc as well, so a caller cannot tell an abandoned entry by the
    // result. "Zmiana" had already been confirmed with ENTER in its field and is still dropped.
    ASSERT_TRUE(call("EDPARDEKL", args).asBool());
    EXPECT_TRUE(values.identical(before)) << "Esc leaves the caller's array as it was";
}

TEST_F(ServicesTest, BoxedEntryRefusesBadDefinitions) {
    std::vector<rt::Value> many(17, rt::Value("x"));
    rt::Value seventeen = rt::Value::array(many);
    rt::Args args;
    args.push("");
    args.push(texts({"a"}));  // labels of another length too: two messages
    args.pushRef(&seventeen);
    keys(answer("Źle zdefiniowana edycja danych", "ENTER") + answer("Zbyt dużo danych do edycji", "ENTER"));
    // The first message does not end the checking: the differing lengths are told, then the excess
    // of values, and the call is refused after both.
    EXPECT_FALSE(call("EDPARDEKL", args).asBool());
    EXPECT_EQ(notAsked(), kNone);

    // Labels and values are both of length zero, so the lengths agree and just the message about
    // missing data is due.
    rt::Value none = rt::Value::array(0);
    rt::Args empty;
    empty.push("");
    empty.push(rt::Value::array(0));
    empty.pushRef(&none);
    keys(answer("Nie zdefiniowano danych do edycji", "SNAP ENTER"));
    EXPECT_FALSE(call("EDPARDEKL", empty).asBool());
    EXPECT_NE(snaps().find("Nie zdefiniowano danych do edycji !"), std::string::npos);
}

// ---- justification page --------------------------------------------------------

TEST_F(ServicesTest, JustificationPageIs120ColumnsWide) {
    const rt::Value just = texts({"Korekta kwoty przychodu", "", "oraz zaliczki"});
    auto page = declaration::justificationPage("Pracownik: Kowalski Jan, PESEL: 85010112345", just);
    // A page is ten fixed lines plus one for each line that is not blank: here 10 + 2.
    ASSERT_EQ(page.size(), 12u);
    EXPECT_EQ(page[0], "ORD-ZU (2)");
    EXPECT_EQ(page[2].size(), 120u);
    // The title is 40 characters long, so (120 - 40) / 2 = 40 puts it in the middle.
    EXPECT_EQ(page[2].find("Uzasadnienie przyczyn korekty deklaracji"), 40u);
    EXPECT_EQ(page[7], "/" + std::string(118, '-') + "\\");
    EXPECT_EQ(page[11], "\\" + std::string(118, '-') + "/");
    EXPECT_EQ(page[9].substr(0, 26), "| Korekta kwoty przychodu ");
    EXPECT_EQ(page[10].substr(0, 16), "| oraz zaliczki ");  // the empty line is skipped
    for (size_t i = 7; i < page.size(); ++i) EXPECT_EQ(page[i].size(), 120u) << i;

    // With p_graf set the frame is drawn in CP852 line characters: 218 is the upper left corner,
    // 179 the upright.
    rt::vars().get("p_graf") = rt::Value(true);
    // The temporary string lives until the end of the whole statement, so its pointer stays valid
    // while the page is made.
    page = declaration::justificationPage("x", texts({std::string(130, 'a').c_str()}));
    EXPECT_EQ(static_cast<unsigned char>(page[7][0]), 218);
    EXPECT_EQ(static_cast<unsigned char>(page[9][119]), 179);
    EXPECT_EQ(page[9].size(), 120u) << "a long line is cut";

    // Blank lines alone give no page at all, not an empty frame.
    EXPECT_TRUE(declaration::justificationPage("x", texts({"   ", "", "  "})).empty());
    EXPECT_TRUE(declaration::justificationPage("x", rt::Value::array(0)).empty());
    // Whether a page comes is told without making it, by the same rule.
    EXPECT_FALSE(declaration::justificationGiven(texts({"   ", "", "  "})));
    EXPECT_FALSE(declaration::justificationGiven(rt::Value::array(0)));
    // A plain text is no array of lines and counts as no justification, though it is not blank.
    EXPECT_FALSE(declaration::justificationGiven(rt::Value("Korekta")));
    EXPECT_TRUE(declaration::justificationGiven(texts({"", " oraz zaliczki"})));
    // Nothing to print: no page reaches the (unopened) device.
    EXPECT_TRUE(call("UZASKOR1", {"Firma", "123-456-78-90", texts({"", "", ""})}).asBool());
}

// The employee's names come from the tables and the lines from the clerk:
// a byte of theirs a printer takes for a command is printed as a blank,
// the frame's characters as they are.
TEST_F(ServicesTest, JustificationPageCarriesNoPrinterCommandOfTheData) {
    rt::vars().get("p_graf") = rt::Value(true);
    // The literals are split because a \x escape takes in every hex digit after it: joined, "\x1b"
    // and "E" would be read as one number.
    const auto page = declaration::justificationPage(
        "Pracownik: Kow\x1b"
        "E\x07\x01"
        "alski Jan",
        texts({"Korekta\x1b"
               "F kwoty\x7f"}));
    ASSERT_EQ(page.size(), 11u);
    // Each command byte becomes exactly one blank, so the length stays the same: ESC gives one
    // before the E, the next two bytes give two after it.
    EXPECT_EQ(page[4], "Pracownik: Kow E  alski Jan");
    EXPECT_EQ(page[9].substr(0, 18), "\xB3 Korekta F kwoty ");
    for (const std::string& line : page)
        for (const char c : line) EXPECT_FALSE(document::printerCommandByte(c)) << line;
}

TEST_F(ServicesTest, JustificationReachesTheOpenDevice) {
    rt::vars().declarePrivate("kav_wydruki", "E:\\WYDRUKI");
    rt::vars().declarePrivate("urzadzenie", 3);
    rt::vars().declarePrivate("dev_ll", 66);
    rt::vars().declarePrivate("dev_lp", 136);
    // The form feed the last check looks for in the printed text.
    rt::vars().declarePrivate("dev_ss", "\f");
    rt::vars().declarePrivate("p_eject", false);
    rt::vars().declarePrivate("rap_file", "PIT11");
    ASSERT_TRUE(family::screen::openDevice());
    // The names come padded as table fields do, and must be printed trimmed, with a single blank
    // between them.
    EXPECT_TRUE(call("UZASKOR", {"Kowalski  ", "Jan  ", "85010112345", texts({"Zmiana kwoty", "", ""})}).asBool());
    ASSERT_TRUE(family::screen::closeDevice());
    std::string printed;
    // The name of the print file is not part of the test, so whatever lies in the directory is
    // joined and searched.
    for (auto& e : fs::directory_iterator(host("WYDRUKI"))) printed += readFile(e.path());
    EXPECT_NE(printed.find("ORD-ZU (2)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Pracownik: Kowalski Jan, PESEL: 85010112345"), std::string::npos);
    // 2 for the frame and its blank, 12 for the text, 105 blanks and the closing frame make 120.
    EXPECT_NE(printed.find("| Zmiana kwoty" + std::string(105, ' ') + "|"), std::string::npos);
    EXPECT_NE(printed.find('\f'), std::string::npos) << "the page is ejected";
}

// ---- payment data -------------------------------------------------------------

const char* const kPaymentData = "Dane o uiszczeniu należności";

TEST_F(ServicesTest, PaymentDataShortFormEditsTheAmountOnly) {
    rt::Value collected(1500.0), paid(0.0), how(1), date;
    rt::Args args;
    // The arguments go by reference, as the edited amount returns through them. Four of them give
    // the short form, eight the full one.
    for (rt::Value* v : {&collected, &paid, &how, &date}) args.pushRef(v);
    // A single ENTER finishes the entry, since the short form has one field; a second field would
    // run the script out.
    keys(answer(kPaymentData, "SNAP \"1499\" ENTER"));
    call("DEKL_PAR", args);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_DOUBLE_EQ(paid.asNum(), 1499.0);
    const auto rows = snapRows(1);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[12].rfind(" \u2514", 0), 0u) << "rows 8 to 12: " << rows[12];
    const std::string shown = snaps();
    EXPECT_NE(shown.find("Kwota pobranego podatku"), std::string::npos);
    EXPECT_EQ(shown.find("wynagrodzenia"), std::string::npos);
}

TEST_F(ServicesTest, PaymentDataFullFormEditsFiveItems) {
    rt::Value collected(1500.0), paid(0.0), how(1), date, pay(20.0), r1("     "), r2("     "), r3("     ");
    rt::Args args;
    // The order of the fields is not that of the arguments: after the amount come r1, r2 and r3,
    // and pay, which is passed before them, is edited last.
    for (rt::Value* v : {&collected, &paid, &how, &date, &pay, &r1, &r2, &r3}) args.pushRef(v);
    // Its fields in their order.
    keys(answer(kPaymentData, "\"1480\" ENTER \"ab\" ENTER ENTER ENTER \"25\" ENTER"));
    call("DEKL_PAR", args);
    EXPECT_EQ(notAsked(), kNone);
    EXPECT_DOUBLE_EQ(paid.asNum(), 1480.0);
    EXPECT_EQ(r1.asText(), "ab   ");
    EXPECT_DOUBLE_EQ(pay.asNum(), 25.0);
}

// ---- cost sections ---------------------------------------------------------------

TEST_F(ServicesTest, CostSectionLines) {
    for (const char* v : {"zn_pion", "zn_rlz", "zn_poz1", "zn_dz1"}) rt::vars().declarePrivate(v, "|");
    rt::vars().declarePrivate("s_on", "");
    rt::vars().declarePrivate("s_off", "");
    // Cells not written stay nil, which is how the check on lines[15] below shows that the section
    // ends in time.
    rt::vars().declarePrivate("lin_dek", rt::Value::array(20));
    call("KOSZTY", {10, "d", 35, 36, 2});
    const rt::Array& lines = rt::vars().get("lin_dek").asArray();
    EXPECT_EQ(lines[9].asText().substr(0, 45), "|D. INFORMACJA O KOSZTACH UZYSKANIA PRZYCHODU");
    const std::string t = lines[11].asText();
    EXPECT_EQ(t.substr(0, 9), "|   | 35.");
    EXPECT_NE(t.find("w poz.36. "), std::string::npos);
    EXPECT_NE(lines[12].asText().find("[ ] 1. z jednego"), std::string::npos);
    EXPECT_NE(lines[12].asText().find("[X]"), std::string::npos);
    for (size_t i = 9; i <= 14; ++i) EXPECT_EQ(lines[i].asText().size(), 128u) << i;
    EXPECT_TRUE(lines[15].isNil());

    // The boxes are on the section's fourth line: index 12 for a start at 10, index 3 for this
    // start at 1. Column 6 is where box 1 stands.
    call("KOSZTY", {1, "d", 35, 36, 7});  // out of range ticks box 1
    EXPECT_EQ(lines[3].asText().find("[X]"), 6u);

    rt::vars().declarePrivate("zn_poz", "-");
    rt::vars().declarePrivate("zn_lzd", "+");
    rt::vars().declarePrivate("szer_dekl", 10);
    call("INFO_ZGLOSZ", {16, "e", 40, 2});
    EXPECT_EQ(lines[15].asText().substr(0, 4), "| E.");
    EXPECT_NE(lines[17].asText().find("| 40. Wraz z niniejszym"), std::string::npos);
    EXPECT_EQ(lines[18].asText(), "|   | [ ] 1. Tak [X] 2. Nie |");
    // The rule has one dash more than szer_dekl: 11 for a width of 10.
    EXPECT_EQ(lines[19].asText(), "|---+" + std::string(11, '-') + "|");
}

TEST_F(ServicesTest, CostOptionAsTickBoxes) {
    struct Case {
        // Options 1 and 2 tick the first cell, and 3 to 5 the second, numbered from 1 again (4
        // gives "@2"). Zero, blank or empty clears both cells, and the other options tried put a
        // bare "@" in both.
        const char* option;
        const char* cell34;
        const char* cell35;
    } cases[] = {{"0", "", ""},    {" ", "", ""},    {"", "", ""},     {"1", "@1", "k"}, {"2", "@2", "k"},
                 {"3", "k", "@1"}, {"4", "k", "@2"}, {"5", "k", "@3"}, {"6", "@", "@"},  {"9", "@", "@"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // The "k" is set anew for each case, so a cell the call leaves alone can be told from one
        // it cleared or filled.
        cell(34, "k");
        cell(35, "k");
        call("KOSZTPRZTAB", {c.option, 34});
        EXPECT_EQ(rt::vars().get("dane").asArray()[33].asText(), c.cell34);
        EXPECT_EQ(rt::vars().get("dane").asArray()[34].asText(), c.cell35);
    }
}

// ---- printing origin ------------------------------------------------------------

TEST_F(ServicesTest, PrintingOriginPutsTheScreenBack) {
    const std::string before = tui::screen().textUtf8();
    rt::Value seen;
    // The dialog draws on the screen and then leaves by rt::Break, so the caller has to restore
    // the screen on that way out too, and must not let the break through to the test.
    rt::functions().add("USTAL_PUNKT", [&seen](rt::Args& a) -> rt::Value {
        seen = a[0];
        ui::port::put(3, 3, "the family's dialog");
        throw rt::Break();
    });
    call("_USTAL_PUNKT", {"PIT11_27"});
    EXPECT_EQ(seen.asText(), "PIT11_27");
    EXPECT_EQ(tui::screen().textUtf8(), before);
}

}  // namespace
}  // namespace decltest
