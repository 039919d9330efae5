// What no office takes is not written, and says why: the shared parts of
// every per-person declaration (PIT-8C, PIT-40, PIT-11) refuse a blank
// birth date and an identifier that is no PESEL (eleven digits) or NIP
// (ten), warn of one whose check digit is wrong and write it, and put the
// code "PL" in the Polish address.  In a run the refusal names the person
// and the field.

#include "pit11_fixture.h"
#include "pit8c_fixture.h"

#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/kit/xml_steps.h"
#include "forms/pit11/pit11_xml_builder.h"
#include "forms/pit40/pit40_edition_table.h"
#include "forms/pit40/pit40_xml_builder.h"
#include "forms/pit8c/pit8c_xml_builder.h"

namespace pit11test {
namespace {

// The builders whose taxpayer lives at a Polish address element, each from
// the same cells.
struct Builder {
    const char* what;
    bool (*build)();
    const char* templateFile;
};
const Builder kBuilders[] = {
    {"PIT-8C (9)", [] { return forms::pit8c::buildPit8cDeclaration("PIT-8C", 9); }, "xml\\PIT8C_09.txt"},
    {"PIT-40 (20)",
     [] { return forms::pit40::buildPit40Declaration(*forms::findEdition(forms::pit40::kEditions, 20), "PIT-40"); },
     "xml\\PIT40_20.txt"},
    {"PIT-11 (18)",
     [] { return forms::pit11::buildDeclaration(*forms::findEdition(forms::pit11::kEditions, 18), "PIT-11", 18); },
     "xml\\PIT11_18.txt"},
};

class DeclarationChecks : public Pit11Test {
protected:
    formtest::RunInProgress run_;
    void SetUp() override {
        Pit11Test::SetUp();
        auto& v = rt::vars();
        v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(137, rt::Value(std::string()))));
        run_.context.officeCode = "1471";
        run_.context.taxpayerCountry = "PL";
        // A legal payer with its seat, a taxpayer by his PESEL, one kind of
        // other income.
        const std::pair<size_t, std::string> texts[] = {{1, "526-025-02-74"},
                                                        {2, "2022"},
                                                        {4, "@1"},
                                                        {5, "@1"},
                                                        {6, "Kompleks, 012345675"},
                                                        {8, "MAZOWIECKIE"},
                                                        {9, "Warszawa"},
                                                        {10, "Warszawa"},
                                                        {12, "3"},
                                                        {14, "Warszawa"},
                                                        {15, "00-001"},
                                                        {16, "Warszawa"},
                                                        {18, "Nowak"},
                                                        {19, "Anna"},
                                                        {20, "05-03-1961"},
                                                        {21, "61030512349"},
                                                        {23, "MAZOWIECKIE"},
                                                        {24, "Warszawa"},
                                                        {25, "Warszawa"},
                                                        {27, "1"},
                                                        {29, "Warszawa"},
                                                        {30, "00-001"},
                                                        {31, "Warszawa"},
                                                        {32, "@"},
                                                        {33, "@"},
                                                        {116, "@2"},
                                                        {125, "Kompleks, 012345675"},
                                                        {126, "Najem"}};
        for (const auto& [i, t] : texts) cell(i) = t;
        cell(127) = 127.0;
        cell(128) = 5.0;
        cell(135) = 127.0;
        cell(136) = 5.0;
    }
    static rt::Value& cell(size_t i) { return rt::vars().get("dane").asArray()[i - 1]; }

    // The document; "" when the builder refused.
    std::string build(const Builder& b) {
        declaration::beginDeclarationTree(30);
        const bool ok = b.build();
        std::string doc;
        if (ok && declaration::exportDeclarationTree(b.templateFile, "E:\\doc.xml", "1-0E"))
            doc = readFile(out("doc.xml"));
        declaration::releaseDeclarationTree();
        return doc;
    }
    // Builds with the screen kept: the document and what the message said.
    // The message `told` (nothing: "") is answered once, and no other.
    std::pair<std::string, std::string> buildSeen(const Builder& b, const char* told) {
        const fs::path screen = out("screen.txt");
        fs::remove(screen);
        headless_->setScreenFile(screen.string());
        keys(*told ? support::answer(told, "SNAP ENTER", 1) : "");
        std::string doc = build(b);
        EXPECT_EQ(notAsked(), kNone);
        return {doc, fs::exists(screen) ? readFile(screen) : std::string()};
    }
};

TEST_F(DeclarationChecks, ThePolishAddressCarriesTheCodePL) {
    for (const Builder& b : kBuilders) {
        SCOPED_TRACE(b.what);
        // A person abroad whose Polish address is kept, a code stored in
        // lower case.
        for (const char* code : {"GB", "pl", "DE"}) {
            run_.context.taxpayerCountry = code;
            const std::string doc = build(b);
            ASSERT_FALSE(doc.empty()) << code;
            EXPECT_TRUE(formtest::wellFormed(doc));
            EXPECT_TRUE(has(doc, "<AdresPol>\n        <KodKraju>PL</KodKraju>")) << code << "\n" << doc;
        }
    }
}

// A correction's justification goes into the attachment (Zalaczniki,
// P_13) of the editions that file it: its typed lines trimmed, one blank
// after each; none when no line was typed, nor in an edition without it.
TEST_F(DeclarationChecks, TheCorrectionsJustificationIsTheAttachmentOfTheEditionsThatFileIt) {
    const struct {
        Builder builder;
        bool files;
    } cases[] = {
        {kBuilders[0], false},  // PIT-8C (9)
        {kBuilders[1], true},   // PIT-40 (20)
        {kBuilders[2], false},  // PIT-11 (18)
        {{"PIT-11 (20)",
          [] { return forms::pit11::buildDeclaration(*forms::findEdition(forms::pit11::kEditions, 20), "PIT-11", 20); },
          "xml\\PIT11_20.txt"},
         true},
        {{"PIT-8C (7)", [] { return forms::pit8c::buildPit8cDeclaration("PIT-8C", 7); }, "xml\\PIT8C_07.txt"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builder.what);
        run_.context.justification =
            rt::Value::array({rt::Value(" Korekta  kwoty "), rt::Value("   "), rt::Value("z 2022 ")});
        std::string doc = build(c.builder);
        ASSERT_FALSE(doc.empty());
        EXPECT_TRUE(formtest::wellFormed(doc));
        EXPECT_EQ(has(doc, "Zalaczniki"), c.files) << doc;
        EXPECT_EQ(has(doc, ">Korekta  kwoty z 2022 </"), c.files) << doc;
        rt::Value blank(std::string(60, ' '));
        run_.context.justification = rt::Value::array({blank, blank, blank});
        doc = build(c.builder);
        ASSERT_FALSE(doc.empty());
        EXPECT_FALSE(has(doc, "Zalaczniki")) << doc;
    }
}

TEST_F(DeclarationChecks, NoFileWithoutTheBirthDate) {
    for (const Builder& b : kBuilders) {
        SCOPED_TRACE(b.what);
        cell(20) = std::string("  -  -    ");
        auto [doc, seen] = buildSeen(b, "Podatnik. Nie wypełniona data urodzenia!");
        EXPECT_EQ(doc, "");
        EXPECT_TRUE(has(seen, "Podatnik. Nie wypełniona data urodzenia!")) << seen;
        EXPECT_TRUE(has(seen, "Plik nie zostanie zapisany!"));
        cell(20) = std::string("05-03-1961");
    }
}

TEST_F(DeclarationChecks, AnIdentifierNoOfficeReadsIsRefusedAWrongCheckDigitTold) {
    struct Case {
        const char* what;
        const char* nip;    // cell 17
        const char* pesel;  // cell 21
        const char* payerNip;
        const char* shown;    // the message ("" none)
        const char* written;  // in the document ("" refused)
    } cases[] = {
        {"a letter in the PESEL", "", "1234567890A", "526-025-02-74",
         "Podatnik. PESEL \"1234567890A\" nie jest numerem z 11 cyfr!", ""},
        {"ten digits and a blank", "", "7503140107 ", "526-025-02-74",
         "Podatnik. PESEL \"7503140107\" nie jest numerem z 11 cyfr!", ""},
        {"a PESEL of twelve digits", "", "610305123490", "526-025-02-74",
         "Podatnik. PESEL \"610305123490\" nie jest numerem z 11 cyfr!", ""},
        {"a NIP of nine digits", "526-126-70-4", "", "526-025-02-74",
         "Podatnik. NIP \"526-126-70-4\" nie jest numerem z 10 cyfr!", ""},
        {"the payer's NIP with a blank", "", "61030512349", "526 025 02 74",
         "Płatnik. NIP \"526 025 02 74\" nie jest numerem z 10 cyfr!", ""},
        {"the PESEL's check digit", "", "61030512345", "526-025-02-74",
         "Podatnik. PESEL 61030512345 ma błędną cyfrę kontrolną!", "<PESEL>61030512345</PESEL>"},
        {"a PESEL of no date", "", "61130512342", "526-025-02-74",
         "Podatnik. PESEL 61130512342 nie zawiera poprawnej daty urodzenia!", "<PESEL>61130512342</PESEL>"},
        {"the NIP's check digit", "526-126-70-42", "", "526-025-02-74",
         "Podatnik. NIP 5261267042 ma błędną cyfrę kontrolną!", "<NIP>5261267042</NIP>"},
        {"the payer's NIP's check digit", "", "61030512349", "5260250275",
         "Płatnik. NIP 5260250275 ma błędną cyfrę kontrolną!", "<NIP>5260250275</NIP>"},
        {"dashes in the PESEL", "", "610305-12349", "526-025-02-74", "", "<PESEL>61030512349</PESEL>"},
    };
    for (const Builder& b : kBuilders) {
        SCOPED_TRACE(b.what);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            cell(17) = std::string(c.nip);
            cell(21) = std::string(c.pesel);
            cell(1) = std::string(c.payerNip);
            auto [doc, seen] = buildSeen(b, c.shown);
            if (*c.shown) {
                EXPECT_TRUE(has(seen, c.shown)) << seen;
            }
            if (*c.written) {
                EXPECT_TRUE(has(doc, c.written)) << doc;
                if (*c.shown) {
                    EXPECT_TRUE(has(seen, "Plik zostanie zapisany; sprawdź numer."));
                }
            } else {
                EXPECT_EQ(doc, "");
                EXPECT_TRUE(has(seen, "Plik nie zostanie zapisany!"));
            }
        }
        cell(1) = std::string("526-025-02-74");
        cell(17) = std::string();
        cell(21) = std::string("61030512349");
    }
}

// A taxpayer named by a foreign number (the PIT-11, the PIT-40 (22)) is
// not refused for lacking both the PESEL and the NIP: no message at all.
TEST_F(DeclarationChecks, AForeignNumberStandsForBothIdentifiers) {
    cell(17) = std::string();
    cell(21) = std::string();
    cell(126) = std::string("FE123456");
    ASSERT_TRUE(declaration::beginDeclarationTree(30));
    forms::XmlSteps s;
    forms::TaxpayerPart t;
    t.id = forms::TaxpayerPart::Id::ForeignNumber;
    forms::taxpayerPart(s, t);
    EXPECT_TRUE(s.ok);
    declaration::releaseDeclarationTree();
}

// Edition 18 names the taxpayer by both identifiers: only those he has.
TEST_F(DeclarationChecks, Edition18WritesNoEmptyIdentifier) {
    const Builder& b = kBuilders[2];
    std::string doc = build(b);
    ASSERT_FALSE(doc.empty());
    const std::string person = doc.substr(doc.find("<Podmiot2>"));
    EXPECT_FALSE(has(person, "<NIP")) << person;
    EXPECT_TRUE(has(person, "<PESEL>61030512349</PESEL>"));
    cell(17) = std::string("526-126-70-41");
    cell(21) = std::string();
    doc = build(b);
    ASSERT_FALSE(doc.empty());
    EXPECT_TRUE(has(doc.substr(doc.find("<Podmiot2>")), "<NIP>5261267041</NIP>"));
    EXPECT_FALSE(has(doc.substr(doc.find("<Podmiot2>")), "<PESEL"));
}

TEST(IdentifierDigits, AsTheOfficeReadsThem) {
    using forms::IdentifierKind;
    const struct {
        const char* stored;
        IdentifierKind kind;
        const char* digits;
    } cases[] = {
        {"61030512349", IdentifierKind::Pesel, "61030512349"},
        {" 61030512349 ", IdentifierKind::Pesel, "61030512349"},
        {"610305-12349", IdentifierKind::Pesel, "61030512349"},
        {"7503140107 ", IdentifierKind::Pesel, ""},
        {"1234567890A", IdentifierKind::Pesel, ""},
        {"", IdentifierKind::Pesel, ""},
        {"526-126-70-41", IdentifierKind::Nip, "5261267041"},
        {"526 126 70 41", IdentifierKind::Nip, ""},
        {"52612670411", IdentifierKind::Nip, ""},
        {"PL5261267041", IdentifierKind::Nip, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::identifierDigits(c.stored, c.kind), c.digits) << c.stored;
}

}  // namespace
}  // namespace pit11test

namespace {

// In a run: the message of a refused declaration names whose it is and the
// field, and says that no file is written; the run's end names him again,
// with the same cause.  Grabowski (employee 23) has other income on the
// demo.
class RefusalInARun : public formtest::Pit8cTest {
protected:
    static void SetUpTestSuite() { makeDataSet("decl_refusal"); }
    static void TearDownTestSuite() { removeDataSet(); }
    void SetUp() override {
        Pit8cTest::SetUp();
        rt::vars().assign("ky_tab", "   23");
    }
    static void setSurname(const char* surname) {
        ASSERT_TRUE(family::openSet("MAIN", "S"));
        db::Table* t = db::areas().find("main");
        ASSERT_TRUE(t->seek(rt::Value("   23"), false));
        ASSERT_TRUE(t->rlock());
        t->put("NAZWISKO", rt::Value(surname));
        t->commit();
        t->unlock();
        family::closeSet("MAIN");
    }
    // The run of edition 09 (the opening, then the message `told`, once:
    // the run's end names the cause again); what the screen showed.
    std::string run(const char* told) {
        const auto screen = out("run.txt");
        headless_->setScreenFile(screen.string());
        keys(opening() + support::answer(told, "SNAP ENTER", 1) + summary("SNAP ENTER"));
        rt::functions().call("PIT8C_09", {rt::Value(false)});
        EXPECT_EQ(notAsked(), kNone);
        return formtest::readFile(screen);
    }
};

TEST_F(RefusalInARun, AControlCharacterInTheSurnameIsNamedWithThePerson) {
    setSurname("Grabow\x01ski");
    const std::string seen = run("Element Nazwisko: tekst zawiera znak sterujący");
    setSurname("Grabowski");
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_NE(seen.find("E-deklaracja PIT-8C: Grabow?ski Robert"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Element Nazwisko: tekst zawiera znak sterujący (niedozwolony w pliku XML)!"),
              std::string::npos);
    EXPECT_NE(seen.find("Plik nie zostanie zapisany!"), std::string::npos);
    EXPECT_NE(seen.find("  23 Grabow?ski Robert - e-deklaracja: Element Nazwisko: tekst zawiera"), std::string::npos)
        << seen;
}

TEST_F(RefusalInARun, APeselWithABlankMakesNoFile) {
    formtest::setTaxData("   23", "NR_PESEL", rt::Value("7411290123 "));
    const std::string seen = run("nie jest numerem z 11 cyfr!");
    formtest::setTaxData("   23", "NR_PESEL", rt::Value("74112901236"));
    EXPECT_TRUE(filesBelow("EDEKLAR").empty());
    EXPECT_NE(seen.find("E-deklaracja PIT-8C: Grabowski Robert"), std::string::npos) << seen;
    EXPECT_NE(seen.find("Podatnik. PESEL \"7411290123\" nie jest numerem z 11 cyfr!"), std::string::npos) << seen;
    EXPECT_NE(seen.find("  23 Grabowski Robert - e-deklaracja: Podatnik. PESEL \"7411290123\""), std::string::npos)
        << seen;
}

}  // namespace
