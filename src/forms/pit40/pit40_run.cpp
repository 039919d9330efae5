#include "forms/pit40/pit40_run.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "db/field_list.h"
#include "db/work_areas.h"
#include "declaration/justification_print.h"
#include "document/official_form.h"
#include "family/screen/family_windows.h"
#include "family/screen/lock_check.h"
#include "family/screen/option_editors.h"
#include "family/screen/print_front.h"
#include "forms/kit/annual_calculation.h"
#include "forms/kit/annual_cells.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/declaration_parts.h"
#include "forms/kit/editions.h"
#include "forms/kit/engine_in_use.h"
#include "forms/kit/extra_data_setting.h"
#include "forms/kit/form_output.h"
#include "forms/kit/form_pages.h"
#include "forms/kit/questions.h"
#include "forms/kit/run_report.h"
#include "forms/kit/run_variables.h"
#include "forms/kit/run_windows.h"
#include "forms/kit/stored_texts.h"
#include "forms/kit/taxpayer_residence.h"
#include "forms/kit/walk_support.h"
#include "forms/pit40/difference_write.h"
#include "forms/pit40/other_item_differences.h"
#include "rt/error.h"
#include "rt/text.h"
#include "tui/get.h"
#include "tui/read.h"
#include "tui/screen.h"
#include "tui/ui/palette.h"

namespace forms::pit40 {
namespace {

using namespace annual;
using namespace annual::cells;
using namespace cells;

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
    {
        InputKeys keys(list.size() > 1 ? kFieldKeys : kOneFieldKeys);
        tui::readModal(list);
    }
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
    // Esc gives the whole entry up.
    InputKeys keys("\x18\x19-Pole  Enter-Dalej  Esc-Rezygnacja");
    int option = 1;
    do {
        if (option >= 1 && option <= 4) {
            const Field& f = fields[option - 1];
            std::function<bool(const rt::Value&)> check;
            if (f.amountOfKind)
                check = [amount = f.amountOfKind](const rt::Value& kind) { return kindGiven(kind, *amount); };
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

// MAIN_2's field of the taxpayer's costs (the residence part reads the
// foreign identification).
const db::FieldList& costsField() {
    static const db::FieldList f("main_2", {"koszty"});
    return f;
}

// The taxpayer's cells 17 to 33, 120 to 122 and, with the residence, 125
// to 128.  false when the country dictionary cannot be opened: the
// employee is then left with nothing printed or written.
bool taxpayerCells(const Pit40Edition& e, Countries& countries, RunContext& context) {
    fillIdentificationCells(context.original);
    if (!e.residence) {
        fillAddressWithoutResidence(residenceRulesOf(e));
        fillTaxpayerMarks();
        return true;
    }

    // An edition whose run opens no dictionary with its tables opens it at
    // the first employee, once for the run (not again for every one), and
    // the work area of before is current again.
    db::AreaGuard keepArea;
    if (!countries.open()) return false;
    // An undetermined residence: no form can be made for him, and the run
    // stops after him.
    if (fillResidenceCells(residenceRulesOf(e), countries, context.original).residence == Residence::Undetermined)
        context.stop();

    fillTaxpayerMarks();
    return true;
}

// The employee's checks: a resident living in Poland (or every taxpayer,
// where the edition says so) gives the whole Polish address.
PersonChecks employeeChecks(const Pit40Edition& e, const RunContext& context) {
    return personChecks(
        e.fullAddressAlways || (residenceOf() == Residence::Unlimited && context.taxpayerCountry == "PL"),
        e.identifierRequired);
}

// DRUKUJ_DEKLARACJE for the employee: the identifiers without dashes.
// false when no form came out (no layout, or it could not be drawn).
bool printOfficial(const Pit40Edition& e) {
    if (e.officialBlankAlways) runvar::pl_wyd_org().set(true);
    setCell(kIdentifier, removeHyphens(cellText(kIdentifier)));
    setCell(kPayerNip, removeHyphens(cellText(kPayerNip)));
    const int result = printForm(e.formCode, e.title, std::nullopt, {kPayerName, e.run.boxes + 1});
    return result != document::kFormNoLayout && result != document::kFormNotWritten;
}

// The label in front of the identifier on the text print: the NIP or the
// PESEL, whichever the identifier cells show (the NIP's line in cell 122
// is drawn when the NIP identifies him); none where no identifier is
// printed.
std::string identifierLabel(const Pit40Edition& e) {
    const bool limited = residenceOf() == Residence::Limited;
    if (limited && e.limitedResidentWithoutPolishId) return std::string();
    return cellText(kIdentifier + 2).empty() ? "Numer PESEL                  "
                                             : "Identyfikator podatkowy NIP          ";
}

// The three pages of the text template, with the page chooser and the
// return to the first page when the parameters ask for them.  false when
// the user gave up the chooser: the pages left are skipped, and the
// employee whose form the print then lacks is named in `report`.  A print
// that will not be written asks nothing.
bool printTextPages(const Pit40Edition& e, RunReport& report) {
    if (family::screen::printDropped()) return true;
    const runvar::Named& askPage = runvar::pl_pytaj_nr();
    FormPages pages(3, true);
    int page = 1;
    while (page < 4) {
        if (askPage.flag() && family::screen::choosePage(page, "Deklaracja PIT-40", 3) == 0) {
            if (askYesNo(false, kStopAllQuestion)) throw rt::Break();
            pages.givenUp(report);
            return false;
        }
        printTemplatePage(e.formCode, page);
        // The number his print names him by, once, with its first page.
        if (!pages.anyPrinted()) checkPrintedNumber(report, NumberCarrier::TextPrint);
        pages.printed(page);
        ++page;
        if (page == 4 && askPage.flag() && askYesNo(false, "Czy wro`cic` do wydruku pierwszej strony?")) page = 1;
    }
    return true;
}

// The text print goes to the device the run opened; under the family's
// picker the run opens none, so the print opens its own for the pages and
// closes it however the print ends.  false when no device could be had.
bool textPrint(const Pit40Edition& e, RunContext& context) {
    family::screen::DeviceScope own;
    if (family::screen::openPrintDevice() == nullptr && !(family::screen::chooseDevice() && own.open())) return false;
    setCell(kIdentifier, identifierLabel(e) + cellText(kIdentifier) + "         .");
    printTextPages(e, context.report());
    if (e.run.justification) {
        // The person's line is made only when a justification is printed.
        const rt::Value& lines = context.justification;
        if (declaration::justificationGiven(lines))
            declaration::printEmployeeJustification(cellText(kSurname), cellText(kFirstName), cellText(kPesel), lines);
    }
    own.close();
    return true;
}

// What a run keeps for its employees besides its context.
struct Pit40Run {
    Countries countries;
    WrittenDifferences differences;
    // The payroll item the annual differences are written as (`pl_roznica`
    // at the run's start, two blanks when there is none; blank: none).
    std::string differenceItem;
    // The clerk was told that the edition makes no e-declaration.
    bool toldNoDeclaration = false;
    // The differences of earlier runs under another item (from the start).
    std::optional<OtherItemDifferences> otherItems;
};

// The employees are picked one by one in the family's picker.
bool underPicker() { return runvar::ky_zakres().num() == 4; }

// The payroll item of the annual difference as the parameters hold it.
std::string chosenDifferenceItem() {
    const rt::Value* item = runvar::pl_roznica().find();
    if (!item) return "  ";
    return item->isText() ? item->asText() : std::string();
}

// The electronic declaration when `pl_edekl` asks for it.  An edition
// without one tells the user so the first time in the run he asks for it.
void makeDeclaration(const Pit40Edition& e, RunReport& report, Pit40Run& run) {
    if (!declarationWanted(report, true)) return;
    rt::Array& d = dane();
    if (!d.empty() && d.back().isText() && !d.back().asText().empty()) setCell(kPayerName, d.back());
    // The identifier kind as its digit, the issuing country as its code.
    if (e.declarationIdentificationCodes) fillDeclarationIdentification(residenceRulesOf(e));
    if (e.declaration()) {
        writeDeclaration(&report, declarationOf(kForm, e.number), true);
    } else if (!run.toldNoDeclaration) {
        storedMessage(lines({"E-deklaracja: PIT-40 (wzo`r " + std::to_string(e.number) + ")",
                             "Dla tego wzoru e-deklaracja nie jest tworzona."}));
        run.toldNoDeclaration = true;
    }
}

// WYDR_OBL_PIT40: one employee, from the lock of the record to the write
// of the difference, as the steps below take him in turn.
struct EmployeeJob {
    EmployeeJob(const Pit40Edition& e, bool correction, RunContext& context, Pit40Run& run)
        : e(e), correction(correction), context(context), run(run) {}
    const Pit40Edition& e;
    const bool correction;
    RunContext& context;
    Pit40Run& run;
    db::AreaGuard keepArea;
    EmployeeLock employee;
    std::string who;  // first name and surname, for his windows (made only when one may ask him)
    std::optional<family::screen::FamilyWindow> window;
    int costOption = 0;
    rt::Money seasonTickets;
    AnnualInput in;
    AnnualResult result;
    bool residenceKnown = false;
    PersonChecks checks;
    bool formMade = false;
};

// MAIN's fields read for every employee, found once while its tables stay
// open.
const db::FieldList& mainFields() {
    static const db::FieldList f("main", {"imie", "nazwisko", "nr_prac"});
    return f;
}

// The record locked, his window, and the costs of his season tickets where
// his cost option asks for them.  Past the last record: nothing computed
// or written.
bool openEmployee(EmployeeJob& job) {
    if (!job.employee) return false;
    // Picked now: his differences under another item are looked at now.
    if (underPicker() && job.run.otherItems) job.run.otherItems->atEmployee();
    openPersonWindow(job.window);
    job.costOption = static_cast<int>(costsField().number(0));
    const int extraData = extraDataSetting();
    if (job.costOption == 5 || extraData == 2 || extraData == 3)
        job.who = std::string(mainFields().trimmed(0)) + "  " + std::string(mainFields().trimmed(1));
    if (job.costOption == 5) {
        std::vector<AmountField> f{
            {14, "Wysokos`c` koszto`w na podstawie wydatko`w faktycznie poniesionych", rt::Value()},
            {15, "udokumentowanych imiennymi biletami okresowymi:  ", rt::Value(0)}};
        askAmounts("Wprowadz` koszty uzyskania przychodo`w", 11, 8, 16, 73, "Pracownik  ", job.who, f);
        job.seasonTickets = amountOf(f[1].value);
    }
    return true;
}

// His amounts from the algorithm engine.
bool readAmounts(EmployeeJob& job) {
    clearEmployeeCells(job.e.run.boxes);
    EngineInUse engine;
    job.in = fetchAnnualInput(*engine);
    return true;
}

// The grosze warning, told before any question of the employee as soon as
// the amounts are read; the tax office and the purpose.
bool officeAndPurpose(EmployeeJob& job) {
    job.in.seasonTicketCosts = job.seasonTickets;
    if (groszeInAdvances(job.in))
        storedMessage(lines({"W archiwum wykryto grosze w zaliczkach na podatek.",
                             "Kwoty zaliczek na formularzu zostana` zaokra`glone.",
                             "Mox`e to spowodowac` bl`e`dne wypel`nienie deklaracji!",
                             "W razie wysta`pienia niezgodnos`ci popraw zawartos`c` archiwum."}),
                      11, 15);
    static const db::FieldList office("skarbowy", {"nazwa", "kod_urzedu"});
    CellWriter w;
    w.text(kTaxOffice, office.trimmed(0));
    job.context.officeCode = std::string(office.text(1));
    w.tick(kPurpose, job.correction ? 2 : 1);
    return true;
}

// The extra data, where the setting gives them or the clerk wants them:
// the foreign contributions and the other deductions.
bool askExtraData(EmployeeJob& job) {
    const int setting = extraDataSetting();
    const bool extraData = setting == 3 || (setting == 2 && askYesNo(true, "Czy wypel`nic` dane dodatkowe ?"));
    if (lastKey() == kEsc && askStop(job.context, kStopQuestion)) job.window.reset();
    if (!extraData) return true;
    std::vector<AmountField> f{{14, "Skl`adki spol`eczne zagraniczne (art.26 ust.1 pkt 2a ustawy):", rt::Value(0)},
                               {15, "Skl`adki zdrowotne zagraniczne (art.27b ust.1 pkt 2 ustawy):", rt::Value(0)}};
    askAmounts("Skl`adki spol`eczne i zdrowotne zagraniczne", 11, 6, 16, 76, "Pracownik:  ", job.who, f, 23);
    job.in.foreignSocial = amountOf(f[0].value);
    job.in.foreignHealth = amountOf(f[1].value);
    OtherDeductions o = askOtherDeductions();
    setCell(kIncomeDeductionKind, o.incomeKind);
    setCell(kTaxDeductionKind, o.taxKind);
    job.in.otherFromIncome = o.fromIncome;
    job.in.otherFromTax = o.fromTax;
    return true;
}

// The employee's difference into DANE_WE, or, where he gets none and the
// run was not stopped at him, the row an earlier run left him removed (the
// run's end names its amount), noted for the run's end.
WriteBack settleDifference(EmployeeJob& job, const DifferenceToWrite& d) {
    EarlierDifference earlier;
    const WriteBack written = writeDifference(d, &earlier);
    if (written == WriteBack::Written) job.run.differences.written(d.nrPrac);
    else job.run.differences.earlier(d.nrPrac, earlier);
    return written;
}

// The taxpayer's cells, the calculation and the checks.  Without the
// country dictionary he gets nothing.
bool taxpayerAndCalculation(EmployeeJob& job) {
    const Pit40Edition& e = job.e;
    if (!taxpayerCells(e, job.run.countries, job.context)) {
        job.context.report().passOver(PassOver::NoForm, kNoCountryDictionary);
        if (!rt::isBlank(job.run.differenceItem)) job.context.report().passOver(PassOver::DifferenceNotWritten);
        // No form and no difference: none of an earlier run stays either.
        settleDifference(
            job,
            {job.run.differenceItem, std::string(mainFields().text(2)), {}, true, true, false, job.context.stopped()});
        return false;
    }
    job.residenceKnown = !e.residence || !cellText(kResidence).empty();

    // Without an income-tax table (told at the start of the run) the tax
    // on a base above 0 is unknown: such an employee gets no form.
    job.result = calculateAnnual(job.in, chosenTaxTable());
    fillAmountCells(job.in, job.result, job.costOption);

    if (e.escQuestionBeforeChecks && lastKey() == kEsc) askStop(job.context, kStopQuestion);
    job.checks = employeeChecks(e, job.context);
    return true;
}

bool stopQuestionAfterFailedChecks(EmployeeJob& job) {
    if (!job.checks.passed()) askStopAfterFailedChecks(job.context);
    return true;
}

// His official form, or his text print and e-declaration.  The employee
// at whom the clerk stopped the run gets none of them (his difference is
// not written either): the run's window names him.
bool output(EmployeeJob& job) {
    RunReport& report = job.context.report();
    if (!job.checks.passed()) {
        job.checks.passOver(report);
    } else if (!job.residenceKnown) {
        report.passOver(PassOver::NoForm, kResidenceUndetermined);
    } else if (!job.result.taxDetermined) {
        report.passOver(PassOver::NoForm, "nie wskazano tabeli podatku dochodowego");
    } else if (job.context.stopped()) {
        report.passOver(PassOver::Stopped);
    } else if (job.context.original) {
        // A form not printed is the run's record's, with why.
        job.formMade = printOfficial(job.e);
        if (job.formMade) checkPrintedNumber(report, NumberCarrier::OfficialForm);
    } else {
        const size_t failed = report.files().failures().size();
        try {
            job.formMade = textPrint(job.e, job.context);
        } catch (const rt::Break&) {
            // The user stopped the run at the page chooser: this
            // employee's difference is not written, as the report says.
            job.window.reset();
            report.passOver(PassOver::Stopped);
            if (!rt::isBlank(job.run.differenceItem)) report.passOver(PassOver::DifferenceNotWritten);
            throw;
        }
        // A print file the system refused is the record's, with why.
        if (!job.formMade && report.files().failures().size() == failed)
            report.passOver(PassOver::NoForm, "brak urza`dzenia wydruku");
        makeDeclaration(job.e, report, job.run);
    }
    return true;
}

// The difference of an employee whose form was made is written; one whose
// checks failed, whose form was refused or whose tax could not be computed
// gets none, and loses the one an earlier run wrote him (his entry in the
// report says why; a write refused says its own).  Nor is it written for
// one at whom the run was stopped: the run ends before his difference,
// leaving his row as it was, and the report says so.  A stop asked for at
// him ends the walk after him (the walk reads the run's stop).
bool writeBack(EmployeeJob& job) {
    const std::string number(mainFields().text(2));
    const WriteBack written =
        settleDifference(job, {job.run.differenceItem, number, job.result.difference, job.checks.passed(),
                               job.result.taxDetermined, job.formMade, job.context.stopped()});
    if (written == WriteBack::Written) return true;
    if (written == WriteBack::Failed || written == WriteBack::TooWide || written == WriteBack::RunStopped)
        job.context.report().passOver(PassOver::DifferenceNotWritten, notWrittenReason(written));
    else if (!notWrittenReason(written).empty()) job.context.report().passOver(PassOver::DifferenceNotWritten);
    return true;
}

// The routine's steps in order, each with the stage of RunStages its time
// goes to (none: the clerk's questions); a step that answers false ends
// the employee there.
struct Step {
    bool (*take)(EmployeeJob& job);
    double RunStages::*stage;
};
constexpr Step kSteps[] = {
    {openEmployee, nullptr},
    {readAmounts, &RunStages::amounts},
    {officeAndPurpose, &RunStages::taxpayer},
    {askExtraData, nullptr},
    {taxpayerAndCalculation, &RunStages::taxpayer},
    {stopQuestionAfterFailedChecks, nullptr},
    {output, &RunStages::output},
    {writeBack, &RunStages::writeBack},
};

// The employee's steps; with `stages` each step's time is added to its
// stage.
void employeeRoutine(EmployeeJob& job, RunStages* stages) {
    auto mark = std::chrono::steady_clock::now();
    for (const Step& step : kSteps) {
        const bool goOn = step.take(job);
        if (stages) {
            const auto now = std::chrono::steady_clock::now();
            if (step.stage) stages->*step.stage += std::chrono::duration<double>(now - mark).count();
            mark = now;
        }
        if (!goOn) return;
    }
}

// Once at the start of a run: without an income-tax table no employee
// with a taxed base gets a form or a difference.
void noTableNotice() {
    if (chosenTaxTable()) return;
    const std::string table = rt::trim(runvar::pl_tabela().text());
    const char* noForm = "Pracownik z dochodem do opodatkowania nie otrzyma deklaracji.";
    if (table.empty())
        storedMessage(lines({"Nie wskazano tabeli podatku dochodowego. Nalex`y ja` okres`lic`",
                             "za pomoca` funkcji 'Algorytmy podatkowe/Tabela podatku dochodowego'.", noForm}));
    else
        storedMessage(lines({"Nie mox`na przygotowac` tabeli podatku dochodowego " + table + ".",
                             "Nalex`y ja` wskazac` ponownie za pomoca` funkcji",
                             "'Algorytmy podatkowe/Tabela podatku dochodowego'.", noForm}));
}

// Once at the start of a run: without a payroll item for the annual
// difference no difference is written into DANE_WE (the report says so
// again at the end).
void noItemNotice(RunReport& report, const Pit40Run& run) {
    if (!rt::isBlank(run.differenceItem)) return;
    storedMessage(lines({"Nie podl`a`czono skl`adnika pl`acowego ro`x`nicy rocznego rozliczenia:",
                         "ro`x`nice podatku nie zostana` zapisane w DANE_WE.",
                         "Skl`adnik nalex`y podl`a`czyc` za pomoca` funkcji",
                         "'Algorytmy podatkowe/Skl`adnik ro`x`nicy rocznej'."}));
    report.note("Ro`x`nic nie zapisano w DANE_WE: nie podl`a`czono skl`adnika ro`x`nicy rocznej.");
}

}  // namespace

ResidenceRules residenceRulesOf(const Pit40Edition& e) {
    return {.country = e.countryFromDictionary ? ResidenceRules::CountryName::DictionaryOverRegister
                                               : ResidenceRules::CountryName::Register,
            .kindAsDigit = e.identificationKindAsDigit,
            .residentShowsKind = e.residentShowsIdentificationKind,
            .noIdentification = {},
            .identificationOnlyWhenKnown = false,
            .limitedWithoutPolishId = e.limitedResidentWithoutPolishId,
            .undeterminedEmptiesCells = true,
            .undeterminedNamesPrintAndFile = true,
            .polishCodeWithoutResidence = false};
}

const Pit40Edition& pit40Edition(int number) {
    if (const Pit40Edition* e = findEdition(kEditions, number)) return *e;
    throw rt::Error("PIT-40: no edition " + std::to_string(number));
}

void runPit40(const Pit40Edition& e, const rt::Value& oryginal, RunStages* stages) {
    if (family::screen::refuseLockedEntry(2)) return;
    Pit40Run run;
    FormRun form(e.formCode, originalAsked(oryginal));
    AnnualSteps steps;
    steps.person = [&](RunContext& context, bool correction) {
        EmployeeJob job(e, correction, context, run);
        employeeRoutine(job, stages);
    };
    steps.atStart = [&](RunContext& context) {
        run.differenceItem = chosenDifferenceItem();
        run.otherItems.emplace(run.differenceItem);
        noTableNotice();
        noItemNotice(context.report(), run);
    };
    // The range known (not under the picker): the differences an earlier
    // run wrote its employees under another item, asked about once.
    steps.beforeWalk = [&](RunContext& context) {
        if (!underPicker()) run.otherItems->beforeWalk(context, e.run.walk);
    };
    steps.atEnd = [&](RunContext& context) {
        run.countries.close();
        // The walk's rows are in DANE_WE by now, or left out.
        // Without an item none is written, as told.
        if (!rt::isBlank(run.differenceItem)) run.differences.tell(context.report(), context.stopped());
        if (run.otherItems) run.otherItems->tell(context.report());
    };
    annual::runAnnual(form, e.run, steps);
}

}  // namespace forms::pit40
