#include "forms/pit40/pit40_run.h"

#include <cstring>
#include <optional>

#include "algorithms/run_engine.h"
#include "forms/common/engine_in_use.h"
#include "db/table.h"
#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/fun_tables.h"
#include "family/identifiers.h"
#include "family/payroll.h"
#include "family/screen/employee_pickers.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/option_editors.h"
#include "family/screen/print_front.h"
#include "family/screen/status_line.h"
#include "family/table_sets.h"
#include "family/screen/text_page_front.h"
#include "forms/common/form_output.h"
#include "forms/common/declaration_parts.h"
#include "forms/common/income_year.h"
#include "forms/common/payer.h"
#include "forms/common/run_skeleton.h"
#include "forms/common/run_support.h"
#include "forms/common/walk_support.h"
#include "forms/pit40/annual_cells.h"
#include "forms/pit40/difference_write.h"
#include "forms/pit40/walks.h"
#include "out/atomic_file.h"
#include "rt/codepage.h"
#include "rt/datefmt.h"
#include "rt/path.h"
#include "rt/error.h"
#include "rt/functions.h"
#include "rt/text.h"
#include "shell/declaration/boxed_entry.h"
#include "shell/declaration/data_checks.h"
#include "shell/declaration/declaration_writer.h"
#include "shell/declaration/justification_print.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit40 {
namespace {

const Pit40Edition kEditions[] = {
    {21, Inclusion::NonZeroStatus, true, true, false, false},
    {22, Inclusion::PositiveStatus, false, false, true, true},
};

const char* kStopQuestion = "Czy przerwac` wydruk deklaracji dla pracowniko`w ?";
const char* kAddress[] = {"kraj", "wojewodz", "powiat", "gmina", "ulica", "nr_d", "nr_m", "miasto"};

// The function tables for the run; released on every way out.
class FunctionTables {
public:
    FunctionTables() : ok_(family::initFunTabl()) {
        if (!ok_) storedMessage(rt::Value("Wysta`pil` bl`a`d przy inicjacji funkcji tablicowych !"));
    }
    ~FunctionTables() { family::relFunTabl(); }
    FunctionTables(const FunctionTables&) = delete;
    FunctionTables& operator=(const FunctionTables&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

bool findPlant() {
    db::AreaGuard keep;
    return plantFound();
}


// One window of amounts typed by the user; false after Esc.  Its first
// line names the employee: `storedCaption` and his name, right after it,
// or at column `boldNameAt` in the set's bold colour when that is given.
struct AmountField {
    int row;
    const char* storedCaption;
    rt::Value value;  // nil: a caption line without a field
};
bool askAmounts(const char* storedTitle, int top, int left, int bottom, int right, const char* storedCaption,
                const std::string& name, std::vector<AmountField>& fields, int boldNameAt = 0) {
    family::screen::FamilyWindow window(-2, top, left, bottom, right, storedTitle, 38);
    ui::SetGuard colours(38);
    if (boldNameAt > 0) {
        tui::screen().say(top + 2, left + 2, display(storedCaption));
        tui::screen().say(top + 2, boldNameAt, display(name), ui::boldString(38));
    } else {
        tui::screen().say(top + 2, left + 2, display(storedCaption + name));
    }
    tui::GetList list;
    for (auto& f : fields) {
        std::string caption = display(f.storedCaption);
        tui::screen().say(f.row, left + 2, caption);
        if (f.value.isNil()) continue;
        list.add(tui::Get::bind(f.row, left + 2 + static_cast<int>(caption.size()) + 1, f.value, "_KWOTA_", "9999.99"));
    }
    list.display();
    tui::readModal(list);
    return lastKey() != kEsc;
}
rt::Money amountOf(const rt::Value& v) { return v.isNumber() ? rt::Money::fromDouble(v.asNum()) : rt::Money(); }

// CZYPUSTE2P: a deduction's kind must be given where its amount is not 0
// (a kind without an amount is taken).  A refusal is told on row 5, under
// the cursor's column.
bool kindGiven(const rt::Value& kind, const rt::Value& amount) {
    const bool blank = !kind.isText() || rt::isBlank(kind.asText());
    if (!blank || !amount.isNumber() || amount.asNum() == 0) return true;
    const int shape = tui::screen().cursorShape();
    tui::screen().setCursorShape(0);
    storedMessage(rt::Value("Pole opisu musi byc` wypel`nione !"), 5, tui::screen().col());
    tui::screen().setCursorShape(shape);
    return false;
}

// INNE_KWOTY: the other deductions from income and from tax, each a kind
// and an amount, typed field by field.  A kind field is not left blank
// while its amount is not 0; after every field both pairs are checked and
// the entry goes back to the kind of a pair whose amount has no kind (the
// tax pair first when both fail).  Esc discards everything typed.
struct OtherDeductions {
    std::string incomeKind = std::string(65, ' '), taxKind = std::string(65, ' ');
    rt::Money fromIncome, fromTax;
};
OtherDeductions askOtherDeductions() {
    rt::Value kind1(std::string(65, ' ')), amount1(0), kind2(std::string(65, ' ')), amount2(0);
    family::screen::FamilyWindow window(-2, 10, 7, 18, 74, "Wprowadz`", 38);
    ui::SetGuard colours(38);
    struct Field {
        int row, col;
        rt::Value* value;
        const char* picture;
        rt::Value* amountOfKind;  // a kind field: the amount it is checked with
    };
    // The captions at column 10; an amount is typed right after its caption.
    auto caption = [](int row, const char* text) {
        tui::screen().say(row, 10, text);
        return 10 + static_cast<int>(std::strlen(text));
    };
    caption(12, "60. Inne odliczenia od dochodu - rodzaj: ");
    const int col2 = caption(14, "61. Inne odliczenia od dochodu - kwota: ");
    caption(15, "69. Inne odliczenia od podatku - rodzaj: ");
    const int col4 = caption(17, "70. Inne odliczenia od podatku - kwota: ");
    const Field fields[] = {{13, 9, &kind1, "@S65", &amount1},
                            {14, col2, &amount1, "999999.99", nullptr},
                            {16, 9, &kind2, "@S65", &amount2},
                            {17, col4, &amount2, "999999.99", nullptr}};
    int option = 1;
    do {
        if (option >= 1 && option <= 4) {
            const Field& f = fields[option - 1];
            std::function<bool(const rt::Value&)> check;
            if (f.amountOfKind) check = [amount = f.amountOfKind](const rt::Value& kind) { return kindGiven(kind, *amount); };
            family::screen::editInPlace(f.row, f.col, *f.value, f.picture, check);
        }
        if (lastKey() != kEsc) {
            if (!kindGiven(kind1, amount1)) option = 0;
            if (!kindGiven(kind2, amount2)) option = 2;
            if (lastKey() == 0) ++option;
        }
    } while (!family::screen::nextOption(option, 4, lastKey()));
    if (lastKey() == kEsc) return OtherDeductions{};
    auto pad = [](const rt::Value& v) {
        std::string s = v.isText() ? v.asText() : std::string();
        s.resize(65, ' ');
        return s;
    };
    return OtherDeductions{pad(kind1), pad(kind2), amountOf(amount1), amountOf(amount2)};
}

// The position of the taxpayer's kind of foreign identification in
// identificationKinds(): MAIN_2 `rodznrid`, 0 counting as 1; a stored value
// outside the list is taken as none.
int kindPosition() {
    int pos = static_cast<int>(fieldNum("main_2", "rodznrid"));
    if (pos == 0) pos = 1;
    return pos >= 1 && pos <= 7 ? pos : 1;
}

// The name of a country in the dictionary SL_KRAJ (which must be open); ""
// when it has no entry for the code.
std::string countryName(const std::string& code) {
    return family::findRecSl("KRAJ", code, "sl_kraj") ? display(fieldTrim("sl_kraj", "nazwa")) : std::string();
}

// The taxpayer's cells 17 to 33, 120 to 122 and 125 to 128.  false when the
// country dictionary cannot be opened: the employee is then left with
// nothing printed or written.
bool taxpayerCells(const Pit40Edition& e) {
    const char* m2 = "main_2";
    fillIdentificationCells();

    // Edition 21 opens no dictionary with its tables: it is opened for the
    // lookups of this employee, and the work area of before is current again
    // once it is closed.
    db::AreaGuard keepArea;
    std::optional<family::TableSet> dictionary;
    if (!db::areas().find("sl_kraj")) {
        dictionary.emplace("SL_KRAJ", "S");
        if (!dictionary->isOpen()) return false;
    }
    std::string code = fieldTrim(m2, "kraj_kod");
    if (code.empty()) code = "PL";
    setVar("pod_kod_kraju", code);
    const bool polish = code == "PL";
    std::string country = fieldTrim(m2, "kraj");
    if (e.countryFromDictionary)
        if (std::string name = countryName(code); !name.empty()) country = name;
    setCell(22, country);
    if (polish) {
        const char* f[] = {"wojewodz", "powiat", "gmina", "ulica", "nr_domu", "nr_mieszk", "miasto", "kod", "poczta"};
        for (size_t i = 0; i < 9; ++i) setCell(23 + i, fieldTrim(m2, f[i]));
    } else {
        const char* f[] = {"", "", "", "street", "house_no", "flat_no", "city", "zipcode", ""};
        for (size_t i = 0; i < 9; ++i) setCell(23 + i, *f[i] ? fieldTrim(m2, f[i]) : std::string());
    }

    // Residence and the foreign identification.  Edition 21 prints the
    // kind's digit, edition 22 its description; both the issuing country's
    // name.
    const std::string kind = identificationKinds()[static_cast<size_t>(kindPosition() - 1)];
    const std::string kindShown = e.number == 21 ? kind.substr(0, 1) : display(kind).substr(2);
    const std::string issuer = fieldTrim(m2, "krajnrid");
    int rezydent = static_cast<int>(fieldNum(m2, "rezydent"));
    if (rezydent == 0) rezydent = 1;
    if (rezydent == 1) {
        setCell(125, tick(1));
        setCell(126, std::string());
        setCell(127, e.number == 21 ? kindShown : std::string());
        setCell(128, std::string());
    } else if (rezydent == 2) {
        setCell(125, tick(2));
        const std::string number = fieldTrim(m2, "zagrnrid");
        setCell(126, number);
        const bool identified = !number.empty() && !issuer.empty();
        setCell(127, identified ? kindShown : std::string());
        setCell(128, identified ? countryName(issuer) : std::string());
        // A taxpayer of limited residence is not identified by a Polish number.
        if (e.number == 22)
            for (size_t c : {120u, 121u, 122u}) setCell(c, std::string());
    } else {
        // Undetermined: no file can be made for him, and the run stops
        // after his forms.
        for (size_t c : {125u, 126u, 127u, 128u}) setCell(c, std::string());
        storedMessage(lines({"Podatnik. Nie okres`lono czy jest rezydentem!", "Plik nie zostanie zapisany!"}), 11, 15);
        setVar("komunikat", 1);
    }

    int nip3 = static_cast<int>(fieldNum(m2, "nip3"));
    setCell(32, tick(nip3 == 1 ? 1 : 0));
    setCell(33, fieldBool(m2, "pitr") ? tick(1) : tick(-1));
    return true;
}

// The employee's checks: the taxpayer's address, the tax office, the cost
// option.  All three run, so one employee may see three messages.
bool employeeChecks(const Pit40Edition& e) {
    const rt::Value& d = rt::vars().get("dane");
    bool ok = true;
    // A resident living in Poland gives the whole Polish address.
    const int rezydent = static_cast<int>(fieldNum("main_2", "rezydent"));
    bool full = e.number == 21 || ((rezydent == 0 || rezydent == 1) && varText("pod_kod_kraju") == "PL");
    std::vector<int> exceptions = full ? std::vector<int>{26, 28} : std::vector<int>{23, 24, 25, 26, 28, 31};
    const char* what = full ? "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu."
                            : "kraj, kod, miejscowos`c`, nr domu.";
    if (!shell::decl::sprDaneDoDekl(22, 31, d, exceptions, "Brak wymaganych danych adresowych podatnika. Sprawdz`:",
                                    what))
        ok = false;
    if (!shell::decl::sprDaneDoDekl(3, 3, d, {}, "Nie przypisano urze`du skarbowego.", ""))
        ok = false;
    rt::Value koszty = field("main_2", "koszty");
    if (koszty.isNil() || (koszty.isNumber() && koszty.asNum() == 0)) {
        storedMessage(rt::Value("Brak informacji o kosztach uzyskania przychodu !"), 12, 0);
        ok = false;
    }
    return ok;
}

// The form code of the edition's official form and text print: "D21", "D22".
std::string formCode(const Pit40Edition& e) { return "D" + std::to_string(e.number); }

// DRUKUJ_DEKLARACJE for the employee: the identifiers without dashes.
// Edition 22 prints on the official blank whatever the parameter said and
// keeps that choice; edition 21 leaves the parameter as it was.
void printOfficial(const Pit40Edition& e) {
    if (e.number == 22) setVar("pl_wyd_org", true);
    setCell(120, removeHyphens(cellText(120)));
    setCell(1, removeHyphens(cellText(1)));
    printForm(formCode(e), "Deklaracja PIT-40 (wzo`r" + std::to_string(e.number) + ")", std::nullopt, {6, 130});
}

// The label in front of the identifier on the text print: the NIP or the
// PESEL as the taxpayer's data chose; none where no identifier is printed.
std::string identifierLabel(const Pit40Edition& e) {
    const bool limited = fieldNum("main_2", "rezydent") == 2;
    if (limited && e.number == 22) return std::string();
    return fieldBool("main_2", "druk_nip") ? "Identyfikator podatkowy NIP          " : "Numer PESEL                  ";
}

// The three pages of the text template, with the page chooser and the
// return to the first page when the parameters ask for them.  false when
// the user gave up the chooser (the pages left are skipped).
bool printTextPages(const Pit40Edition& e) {
    int page = 1;
    while (page < 4) {
        if (varBool("pl_pytaj_nr") && family::screen::choosePage(page, "Deklaracja PIT-40", 3) == 0) {
            if (askYesNo(false, "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?")) throw rt::Break();
            return false;
        }
        printTemplatePage(formCode(e), page);
        ++page;
        if (page == 4 && varBool("pl_pytaj_nr") && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
    return true;
}

// The text print goes to the device the run opened; under the family's
// picker the run opens none, so the print opens its own for the pages and
// closes it however the print ends.
void textPrint(const Pit40Edition& e) {
    family::screen::DeviceScope own;
    if (family::screen::openPrintDevice() == nullptr && !(family::screen::chooseDevice() && own.open())) return;
    setCell(120, identifierLabel(e) + cellText(120) + "         .");
    printTextPages(e);
    if (e.justification)
        shell::decl::uzasKor(cellText(18), cellText(19), cellText(21), rt::vars().get("tabed"));
    own.close();
}

// The electronic declaration when `pl_edekl` asks for it; the writer makes
// none for edition 21.
void makeDeclaration(const Pit40Edition& e) {
    if (!declarationWanted()) return;
    rt::Array& d = dane();
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) setCell(6, d.back());
    if (e.number == 22) {
        // The identifier kind as its digit, the issuing country as its code.
        setCell(127, std::string(1, identificationKinds()[static_cast<size_t>(kindPosition() - 1)][0]));
        setCell(128, fieldTrim("main_2", "krajnrid"));
    }
    // The writer has no declaration of edition 21 and writes nothing; the
    // user is told so the first time in the run he asks for one.
    if (!shell::decl::edekl("PIT-40", e.number) && e.number == 21 && !varBool("edekl_21_told")) {
        storedMessage(lines({"E-deklaracja: PIT-40 (wzo`r 21)", "Dla tego wzoru e-deklaracja nie jest tworzona."}));
        setVar("edekl_21_told", true);
    }
}

// WYDR_OBL_PIT40: one employee, from the lock of the record to the write
// of the difference.
void employeeRoutine(const Pit40Edition& e, bool korekta) {
    db::AreaGuard keepArea;
    EmployeeLock employee;
    if (!employee) return;  // past the last record: nothing computed or written

    std::string who = fieldTrim("main", "imie") + "  " + fieldTrim("main", "nazwisko");
    std::optional<family::screen::FamilyWindow> window;
    openPersonWindow(window);

    const int costOption = static_cast<int>(fieldNum("main_2", "koszty"));
    AnnualInput in;
    rt::Money seasonTickets;
    if (costOption == 5) {
        std::vector<AmountField> f{
            {14, "Wysokos`c` koszto`w na podstawie wydatko`w faktycznie poniesionych", rt::Value()},
            {15, "udokumentowanych imiennymi biletami okresowymi:  ", rt::Value(0)}};
        askAmounts("Wprowadz` koszty uzyskania przychodo`w", 11, 8, 16, 73, "Pracownik  ", who, f);
        seasonTickets = amountOf(f[1].value);
    }

    clearEmployeeCells();
    {
        EngineInUse engine;
        in = fetchAnnualInput(*engine);
    }
    in.seasonTicketCosts = seasonTickets;
    // Told before any question of the employee, as soon as the amounts are read.
    if (groszeInAdvances(in))
        storedMessage(lines({"W archiwum wykryto grosze w zaliczkach na vevevez.",
                             "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                             "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!",
                             "W razie wysta`pienia niezgodnos`ci popraw zawartosc archiwum."}),
                       11, 15);

    setCell(3, fieldTrim("skarbowy", "nazwa"));
    setVar("_kod_us", fieldText("skarbowy", "kod_urzedu"));
    setCell(4, tick(korekta ? 2 : 1));

    int sposob = 2;
    int plSposob = static_cast<int>(varNum("pl_sposob"));
    if (plSposob == 3 || (plSposob == 2 && askYesNo(true, "Czy wypel`nic` dane dodatkowe ?"))) sposob = 1;
    if (lastKey() == kEsc && askYesNo(false, kStopQuestion)) {
        setVar("komunikat", 1);
        window.reset();
    }
    if (sposob == 1) {
        std::vector<AmountField> f{
            {14, "Skl`adki spol`eczne zagraniczne (art.26 ust.1 pkt 2a ustawy):", rt::Value(0)},
            {15, "Skl`adki zdrowotne zagraniczne (art.27b ust.1 pkt 2 ustawy):", rt::Value(0)}};
        askAmounts("Skl`adki spol`eczne i zdrowotne zagraniczne", 11, 6, 16, 76, "Pracownik:  ", who, f, 23);
        in.foreignSocial = amountOf(f[0].value);
        in.foreignHealth = amountOf(f[1].value);
        OtherDeductions o = askOtherDeductions();
        setCell(96, o.incomeKind);
        setCell(112, o.taxKind);
        in.otherFromIncome = o.fromIncome;
        in.otherFromTax = o.fromTax;
    }

    if (!taxpayerCells(e)) return;

    const family::TaxTable* scale = nullptr;
    std::string table = varText("pl_tabela");
    if (!rt::isBlank(table)) scale = family::preparedTable(table);
    AnnualResult r = calculateAnnual(in, scale);
    if (!r.taxDetermined && rt::isBlank(table))
        storedMessage(lines({"Nie wskazano tabeli podatku dochodowego. Nalex`y ja` okres`lic`",
                             "za pomoca` funkcji 'Parametry/Tabela Podatkowa'."}));
    fillAmountCells(in, r, costOption);

    if (e.escQuestionBeforeChecks && lastKey() == kEsc && askYesNo(false, kStopQuestion)) setVar("komunikat", 1);
    bool checksPassed = employeeChecks(e);
    if (!checksPassed && varNum("ky_zakres") != 3 &&
        askYesNo(false, "Czy przerwac` wydruk deklaracji dla wszystkich pracowniko`w ?")) {
        setVar("komunikat", 1);
        if (varIsLogical("___przerwanie")) setVar("___przerwanie", true);
    }

    // A stop asked for earlier still lets this employee's output be made.
    if (checksPassed) {
        if (varBool("oryginal")) {
            printOfficial(e);
        } else {
            try {
                textPrint(e);
            } catch (const rt::Break&) {
                // The user stopped the run at the page chooser: this
                // employee's difference is not written.
                window.reset();
                throw;
            }
            makeDeclaration(e);
        }
    }

    // The difference of an employee whose form was made is written even
    // when the run stops after him; one whose checks failed, or whose tax
    // could not be computed, gets none.
    writeDifference({varText("kod_r"), fieldText("main", "nr_prac"), r.difference, checksPassed, r.taxDetermined});

    if (varNum("komunikat") == 1) {
        window.reset();
        throw rt::Break();
    }
}

// The edition's per-person routine.
void personRoutine(const Pit40Edition& e, bool korekta) {
    if (e.person)
        e.person(e, korekta);
    else
        employeeRoutine(e, korekta);
}

void payerCells(bool fizyk, size_t companyNameCell) {
    const char* from = fizyk ? "podatnik" : "zaklad";
    setCell(1, family::dajNip(fieldText("zaklad", "nip")));
    setCell(5, tick(fizyk ? 2 : 1));
    if (fizyk) {
        rt::Value dur = field("podatnik", "d_ur");
        setCell(6, fieldTrim("podatnik", "nazwisko") + ", " + fieldTrim("podatnik", "imie1") + ", " +
                       rt::dtoc(dur.isDate() ? dur.asDate() : rt::Date()));
    } else {
        setCell(companyNameCell, fieldTrim("zaklad", "nazwa") + ", " + fieldTrim("zaklad", "regon"));
    }
    std::string kraj = fieldTrim(from, "kod_kraju");
    setVar("pla_kod_kraju", kraj.empty() ? std::string("PL") : kraj);
    for (size_t i = 0; i < 8; ++i) setCell(7 + i, fieldTrim(from, kAddress[i]));
    setCell(15, family::eTransfor(rt::Value(fieldText(from, "kod")), "@R 99-999"));
    setCell(16, fieldTrim(from, "poczta"));
    rt::Value* imie = rt::vars().find("pl_imie");
    rt::Value* nazwisko = rt::vars().find("pl_nazwisko");
    setCell(118, imie ? *imie : rt::Value(std::string()));
    setCell(119, nazwisko ? *nazwisko : rt::Value(std::string()));
    std::string longName = fizyk ? std::string() : plantLongName();
    if (!longName.empty()) longName += ", " + fieldTrim("zaklad", "regon");
    dane().emplace_back(longName);
}

// The income year: the year the algorithm rows read, brought into the
// edition's years; -1 after Esc.
int askYear(const Pit40Edition& e) {
    rt::Value year(offeredIncomeYear(e.years));
    if (!askIncomeYear("Wprowadz` dane", year, "ROK_UD", e.yearsTitle, e.years)) return -1;
    return year.isNumber() ? static_cast<int>(year.asNum()) : 0;
}

}  // namespace

const Pit40Edition& pit40Edition(int number) {
    for (const auto& e : kEditions)
        if (e.number == number) return e;
    throw rt::Error("PIT-40: no edition " + std::to_string(number));
}

void runPit40(const Pit40Edition& e, const rt::Value& oryginalArg) {
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    const bool oryginal = oryginalArg.isLogical() && oryginalArg.asBool();
    v.declarePrivate("oryginal", oryginal);
    for (const char* name : {"_kod_us", "pla_kod_kraju", "pod_kod_kraju"}) v.declarePrivate(name);
    v.declarePrivate("komunikat", 0);
    rt::Value blankLine(std::string(60, ' '));
    v.declarePrivate("tabed", rt::Value::array({blankLine, blankLine, blankLine}));
    v.declarePrivate("same_xml", e.sameXml);
    v.declarePrivate("tab_kraj", rt::Value::array(0));
    v.declarePrivate("tab_kod_kr", rt::Value::array(0));
    v.declarePrivate("edekl_21_told", false);
    if (family::screen::blokada(2)) return;
    ScreenRegion screen;
    if (!originalsPossible(oryginal)) return;
    if (!oryginal && e.sameXml && declarationsSwitchedOff()) return;
    shell::decl::WriterRun writer;
    FunctionTables functionTables;
    const bool withCountries = e.countryFromDictionary;
    family::TableSet tables(withCountries
                                ? "MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY | SL_KRAJ"
                                : "MAIN | SLOWNIK | DANE_WE | ARCHIW | STATUS | PODATNIK | ALGORYTM | PRZEDS | ZAKLAD | MAIN_2 | WLASNOSC | SKARBOWY ",
                            withCountries ? "SSSSsSSSSSSSS" : "SSSSsSSSSSSS");
    if (!tables.isOpen()) return;
    if (!findPlant()) return;
    family::danePlac(1);
    relateEmployeesToTaxData();
    v.declarePrivate("kod_r", v.find("pl_roznica") ? v.get("pl_roznica") : rt::Value("  "));
    v.declarePrivate("czy_algorytm", true);
    v.declarePrivate("czy_korekta", false);
    declareDeviceVariables("rozlicz ");

    int year = askYear(e);
    if (year < 0) return;
    v.declarePrivate("rok_ud", year);
    const bool fizyk = payerIsNaturalPerson(year);
    v.declarePrivate("dane", rt::Value::array(std::vector<rt::Value>(e.boxes, rt::Value(std::string()))));
    setCell(2, padLeft(std::to_string(year), 4));
    payerCells(fizyk, e.companyNameCell);
    v.declarePrivate("rok_b", padLeft(std::to_string(year + 1), 4) + " r.");
    v.declarePrivate("rok_p", padLeft(std::to_string(year), 4) + " r.");

    if (e.payerAddressCheck &&
        !shell::decl::sprDaneDoDekl(7, 16, v.get("dane"), {11, 13},
                                    "Brak wymaganych danych adresowych pl`atnika. Sprawdz`:",
                                    "kraj, wojewo`dztwo, powiat, gmina, kod, poczta, miejscowos`c`, nr domu."))
        return;

    askDismissed();
    const bool korekta =
        askChoice("Cel zl`ox`enia formularza: ", {"Zl`ox`enie informacji", "Korekta informacji"}, 1, true) == 2;
    setVar("czy_korekta", korekta);
    if (korekta && e.justification) {
        rt::Value labels = rt::Value::array({rt::Value("   "), rt::Value("   "), rt::Value("   ")});
        shell::decl::edParDekl("", labels, v.get("tabed"));
    }

    const Inclusion test = e.inclusion;
    const int zakres = static_cast<int>(varNum("ky_zakres"));
    const bool device = !oryginal && zakres != 4 && !e.sameXml;
    auto routine = [&e](bool k) { personRoutine(e, k); };
    // A declaration per employee into one year directory: list it once,
    // and put the files on disk together at the end.
    rt::CachedListings listings;
    out::SyncBatch files;
    // The differences written back reach the disk together at the end too.
    db::DeferredSync payrollOnDisk;
    // Closed on every way out; on a normal end after the files are flushed.
    family::screen::DeviceScope printDevice;
    try {
        openWalkDevice(printDevice, device);
        algorithms::RunEngine engine;
        RangeWalks walks;
        walks.all = [&] { walkAll(routine, test, korekta); };
        walks.keyList = [&] { walkKeyList(routine, test, korekta); };
        walks.one = [&] { walkOne(routine, test, korekta, false); };
        walks.pickerStep = [&] { walkOne(routine, test, korekta, true); };
        walks.pickerTitle = e.pickerTitle;
        walkRange(walks, oryginal);
    } catch (const rt::Break&) {
        // A stop below the walk ends the protected block only.
    }
    putFilesOnDisk(files);
    printDevice.close();
}

}  // namespace forms::pit40
