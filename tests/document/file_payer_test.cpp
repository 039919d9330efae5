// Whose declaration a file already there is: the payer of an e-declaration
// read whatever its edition's layout (namespace prefixes, a company or a
// person), the payer a PDF copy names in its document information however
// it was drawn, and nothing, never a failure, for a file that does not
// read as one.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "document/file_payer.h"
#include "document/form_layout.h"
#include "document/form_renderer.h"
#include "document/form_template.h"
#include "document/xml_tree.h"
#include "rt/codepage.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Inputs are built in memory and put through the payer readers: XML text through
// readDeclarationPayer, an XmlTree through treeDeclarationPayer, and drawn PDFs through
// readFormCopyPayer and, from disk, payerOfFile. The XML cases share one envelope, made by
// declaration(), so a case states just the part that differs. Expected texts stand here in UTF-8,
// while the payer's name and the form's title and subject are CP852, so the tests convert before
// they compare. A reader that finds no payer returns an empty optional, and that is checked as
// carefully as a payer found.
const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An e-declaration of `podmiot1` after `prolog` (the XML declaration, and
// what may stand before the root).
std::string declaration(const std::string& podmiot1, const std::string& prolog = kUtf8) {
    // The envelope binds the default namespace and the etd prefix at the root, so a fragment may
    // use either without declaring it; any other prefix stays unbound. Podmiot2 always brings a
    // PESEL and a name of its own, so a reader that took the first identifier it met anywhere
    // would return the taxpayer when Podmiot1 is missing. The XML comment before podmiot1 makes
    // the reader step over a node that is no element.
    return prolog +
           "<Deklaracja xmlns=\"http://crd.gov.pl/wzor/2021/03/04/10440/\" "
           "xmlns:etd=\"http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/\">"
           "<Naglowek><KodFormularza kodSystemowy=\"PIT-11 (27)\">PIT-11</KodFormularza></Naglowek>"
           "<!-- the payer -->" +
           podmiot1 +
           "<Podmiot2 rola=\"Podatnik\"><OsobaFizyczna><etd:PESEL>75031401078</etd:PESEL>"
           "<etd:ImiePierwsze>Jan</etd:ImiePierwsze><etd:Nazwisko>Kowalski</etd:Nazwisko></OsobaFizyczna></Podmiot2>"
           "</Deklaracja>\n";
}

// Also the base of several refused cases (cut short, a second root, a DOCTYPE), where the payer
// itself is well formed and only what surrounds it is at fault. The &amp; must come back as a
// plain ampersand.
const std::string kCompany =
    "<Podmiot1 rola=\"Płatnik\"><OsobaNiefizyczna><NIP>5260250274</NIP>"
    "<PelnaNazwa>Kompleks &amp; Partnerzy Sp. z o.o.</PelnaNazwa></OsobaNiefizyczna></Podmiot1>";

// The accepted cases also pin how values are put together. The NIP 777-000-00-05 loses its dashes
// and becomes 7770000005; the PESEL joins CDATA 6001, the reference &#x30; (the digit 0) and
// 101234 into 60010101234; a person's name is first name, blank, surname, or the surname alone.
// The cut at 400 bytes falls inside the company's name, after its complete NIP, so finding an
// identifier is not enough: the whole document has to parse.
TEST(FilePayer, ADeclarationsPayerIsReadWhateverItsEditionsLayout) {
    const struct {
        const char* what;
        std::string xml;
        // An empty string is not the same as null here: "" for the nip means a payer was read who
        // has no NIP, as with the person known by a PESEL.
        const char *nip, *pesel, *name;  // UTF-8; null nip: nothing read
    } cases[] = {
        {"a company, the form's namespace", declaration(kCompany), "5260250274", "", "Kompleks & Partnerzy Sp. z o.o."},
        {"a company, every element of the types' namespace",
         declaration("<etd:Podmiot1 rola='Płatnik'><etd:OsobaNiefizyczna><etd:NIP>5260250274</etd:NIP>"
                     "<etd:PelnaNazwa>Kompleks</etd:PelnaNazwa><etd:REGON>012345675</etd:REGON>"
                     "</etd:OsobaNiefizyczna></etd:Podmiot1>"),
         "5260250274", "", "Kompleks"},
        {"a natural person by the owner's NIP",
         declaration("<Podmiot1 rola=\"Płatnik\"><OsobaFizyczna><etd:NIP>777-000-00-05</etd:NIP>"
                     "<etd:ImiePierwsze>Ryszard</etd:ImiePierwsze><etd:Nazwisko>Słowik</etd:Nazwisko>"
                     "<etd:DataUrodzenia>1960-01-01</etd:DataUrodzenia></OsobaFizyczna></Podmiot1>"),
         "7770000005", "", "Ryszard Słowik"},
        {"a natural person by a PESEL, text in CDATA and references",
         declaration("<Podmiot1><OsobaFizyczna><PESEL><![CDATA[6001]]>&#x30;101234</PESEL>"
                     "<Nazwisko>S&#322;owik</Nazwisko></OsobaFizyczna></Podmiot1>"),
         "", "60010101234", "Słowik"},
        // What does not read as a declaration with a payer gives nothing.
        {"no Podmiot1", declaration(""), nullptr, nullptr, nullptr},
        {"a Podmiot1 without an identifier",
         declaration("<Podmiot1><OsobaNiefizyczna><PelnaNazwa>X</PelnaNazwa></OsobaNiefizyczna></Podmiot1>"), nullptr,
         nullptr, nullptr},
        {"cut short", declaration(kCompany).substr(0, 400), nullptr, nullptr, nullptr},
        {"tags that do not nest", declaration("<Podmiot1><NIP>5260250274</Podmiot1></NIP>"), nullptr, nullptr, nullptr},
        {"an unknown entity", declaration("<Podmiot1><NIP>52602&nbsp;50274</NIP></Podmiot1>"), nullptr, nullptr,
         nullptr},
        {"an attribute without quotes", declaration("<Podmiot1 rola=Platnik><NIP>5260250274</NIP></Podmiot1>"), nullptr,
         nullptr, nullptr},
        {"a second root", declaration(kCompany) + "<Deklaracja/>", nullptr, nullptr, nullptr},
        {"no XML", "%PDF-1.5 <Podmiot1><NIP>5260250274</NIP></Podmiot1>", nullptr, nullptr, nullptr},
        {"a DOCTYPE's entity",
         declaration("<Podmiot1><NIP>&nip;</NIP></Podmiot1>",
                     kUtf8 + "<!DOCTYPE Deklaracja [<!ENTITY nip \"5260250274\">]>"),
         nullptr, nullptr, nullptr},
        // An encoding the declaration names is honoured.
        {"a declaration in ISO-8859-2",
         declaration("<Podmiot1><OsobaFizyczna><NIP>7770000005</NIP><Nazwisko>S\xB3owik</Nazwisko></OsobaFizyczna>"
                     "</Podmiot1>",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n"),
         "7770000005", "", "Słowik"},
        // What an XML parser refuses is no declaration either, though a
        // looser reading could find its payer.
        {"attributes without a blank between them",
         declaration("<Podmiot1 rola=\"P\"kod=\"1\"><NIP>5260250274</NIP></Podmiot1>"), nullptr, nullptr, nullptr},
        {"an attribute twice", declaration("<Podmiot1 rola=\"P\" rola=\"P\"><NIP>5260250274</NIP></Podmiot1>"), nullptr,
         nullptr, nullptr},
        {"a raw ampersand in an attribute", declaration("<Podmiot1 rola=\"P & P\"><NIP>5260250274</NIP></Podmiot1>"),
         nullptr, nullptr, nullptr},
        {"a control character", declaration("<Podmiot1><NIP>5260250274\x01</NIP></Podmiot1>"), nullptr, nullptr,
         nullptr},
        {"bytes that are no UTF-8",
         declaration("<Podmiot1><NIP>5260250274</NIP><PelnaNazwa>S\xB3owik</PelnaNazwa></Podmiot1>"), nullptr, nullptr,
         nullptr},
        {"bytes its encoding lacks",
         declaration("<Podmiot1><NIP>5260250274</NIP><PelnaNazwa>\x81</PelnaNazwa></Podmiot1>",
                     "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n"),
         nullptr, nullptr, nullptr},
        {"a prefix no namespace declares", declaration("<Podmiot1><xx:NIP>5260250274</xx:NIP></Podmiot1>"), nullptr,
         nullptr, nullptr},
        {"a DOCTYPE", declaration(kCompany, kUtf8 + "<!DOCTYPE Deklaracja>"), nullptr, nullptr, nullptr},
    };
    // What the parser would say of a fault never reaches the screen.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<document::FilePayer> p = document::readDeclarationPayer(c.xml);
        // Leaves before the comparisons, since pesel and name are null too in these rows and must
        // not reach utf8ToCp852.
        if (!c.nip) {
            EXPECT_FALSE(p);
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->nip, c.nip);
        EXPECT_EQ(p->pesel, c.pesel);
        EXPECT_EQ(p->name, rt::utf8ToCp852(c.name));
    }
    // Ends the capture begun before the loop, so it covers what every case wrote; a message here
    // does not tell which case it came from.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(FilePayer, ATreesPayerIsReadAsItsFileWouldBe) {
    document::XmlTree tree;
    ASSERT_TRUE(tree.addNode("Deklaracja") && tree.childNode());
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the a of "atnik" would be read as part of \x88. That byte is ł in CP852, the encoding this
    // tree's texts are given in.
    ASSERT_TRUE(tree.addNode("Podmiot1 rola=\"P\x88"
                             "atnik\"") &&
                tree.childNode());
    ASSERT_TRUE(tree.addNode("OsobaFizyczna") && tree.childNode());
    ASSERT_TRUE(tree.addText("etd:NIP", "7770000005"));
    ASSERT_TRUE(tree.addText("etd:ImiePierwsze", "Ryszard"));
    ASSERT_TRUE(tree.addText("etd:Nazwisko", rt::utf8ToCp852("Słowik")));
    // Two steps up, out of OsobaFizyczna and then Podmiot1, so that Podmiot2 becomes a sibling of
    // Podmiot1 and not its child.
    ASSERT_TRUE(tree.parentNode() && tree.parentNode());
    ASSERT_TRUE(tree.addNode("Podmiot2") && tree.childNode());
    // A second NIP, later in the tree, that must not be taken for the payer's.
    ASSERT_TRUE(tree.addText("etd:NIP", "5260250274"));
    // Reading starts from top(), although building has left the tree's position inside Podmiot2.
    const std::optional<document::FilePayer> p = document::treeDeclarationPayer(tree.top());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nip, "7770000005");
    EXPECT_EQ(p->name, rt::utf8ToCp852("Ryszard Słowik"));

    document::XmlTree none;
    ASSERT_TRUE(none.addNode("Deklaracja"));
    EXPECT_FALSE(document::treeDeclarationPayer(none.top()));
}

TEST(FilePayer, AnotherPayerIsOneWhoseIdentifierOfTheSameKindDiffers) {
    using document::FilePayer;
    // Only identifiers present on both sides are compared. Names never decide: the second row
    // differs in name alone and is the same payer.
    const struct {
        FilePayer there, ours;
        bool another;
    } cases[] = {
        {{"5260250274", "", "A"}, {"7770000005", "", "B"}, true},
        {{"5260250274", "", "A"}, {"5260250274", "", "another name"}, false},
        {{"", "60010101234", ""}, {"", "70010101234", ""}, true},
        // A NIP and a PESEL cannot be told apart as payers.
        {{"5260250274", "", ""}, {"", "60010101234", ""}, false},
        // One kind alike is the same payer, whatever the other says.
        {{"5260250274", "60010101234", ""}, {"5260250274", "70010101234", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.there.nip + "/" + c.there.pesel + " vs " + c.ours.nip + "/" + c.ours.pesel);
        EXPECT_EQ(document::anotherPayer(c.there, c.ours), c.another);
    }
}

TEST(FilePayer, AFormCopyNamesItsPayerHoweverItWasDrawn) {
    auto layout = document::FormLayout::load(fs::path(TORVELA_SOURCE_DIR) / "data" / "forms" / "M27.txt");
    ASSERT_TRUE(layout) << layout.message();
    auto blank = document::FormTemplate::build(*layout, 0, 0);
    ASSERT_TRUE(blank);
    // The cells stay blank, as the payer is read from the subject and not from what is printed on
    // the form.
    const rt::Array cells(200);
    const struct {
        const char* what;
        document::FilePayer payer;
        const char* subject;  // UTF-8
    } payers[] = {
        {"a company",
         {"5260250274", "", rt::utf8ToCp852("Kompleks & Partnerzy (Łódź)")},
         "Płatnik: NIP 5260250274, Kompleks & Partnerzy (Łódź)"},
        {"a person by a PESEL", {"", "60010101234", ""}, "Płatnik: PESEL 60010101234"},
    };
    for (const auto& c : payers) {
        SCOPED_TRACE(c.what);
        document::FormRenderOptions opt;
        opt.title = rt::utf8ToCp852("PIT-11 wzór nr (27)");
        // The name is left out together with its comma when it is empty, as the second row shows.
        // The first row's parentheses, ampersand and Polish letters have to survive being written
        // into the PDF and read back.
        opt.subject = document::formCopySubject(c.payer);
        EXPECT_EQ(rt::cp852ToUtf8(opt.subject), c.subject);
        // The same form drawn two ways, from the prepared blank and from the layout directly; both
        // must give the reader the same payer.
        auto quick = blank->render(cells, opt);
        auto whole = document::drawFormPdf(*layout, cells, opt);
        ASSERT_TRUE(quick);
        ASSERT_TRUE(whole) << whole.message();
        for (const std::string* pdf : {&*quick, &*whole}) {
            const std::optional<document::FilePayer> p = document::readFormCopyPayer(*pdf);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->nip, c.payer.nip);
            EXPECT_EQ(p->pesel, c.payer.pesel);
            EXPECT_EQ(p->name, c.payer.name);
            // Cut short, it names nobody.
            EXPECT_FALSE(document::readFormCopyPayer(pdf->substr(0, pdf->size() / 2)));
        }
        // Through its file too.
        support::TempDir dir;
        // The file name carries another person's name and PESEL, so a payer guessed from the name
        // instead of the contents would fail the check below.
        const fs::path file = dir.path / "Kowalski_Jan_75031401078_PIT-11.pdf";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before payerOfFile opens it.
        std::ofstream(file, std::ios::binary) << *quick;
        ASSERT_TRUE(document::payerOfFile(file.string()));
        EXPECT_EQ(document::payerOfFile(file.string())->name, c.payer.name);
    }
    // A form without the subject, or a file that is no PDF, names nobody.
    auto plain = blank->render(cells, {});
    ASSERT_TRUE(plain);
    EXPECT_FALSE(document::readFormCopyPayer(*plain));
    // This text does name a payer, but to the declaration reader; the PDF reader must not pick it
    // up.
    EXPECT_FALSE(document::readFormCopyPayer(declaration(kCompany)));
    // A path that cannot be opened gives an empty result, even though its name looks like that of
    // a form copy.
    EXPECT_FALSE(document::payerOfFile("/nonexistent/Kowalski_Jan_75031401078_PIT-11.pdf"));
}

}  // namespace
