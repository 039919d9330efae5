#pragma once
// The PIT-11 editions as data: one row per edition.  The run skeleton, the
// walks, the taxpayer's data, the checks and the declaration's builder are
// the same in every edition; a row says where an edition differs (the size
// of its box vector, its questions, its text print, its keys and cells, its
// declaration's positions) and names its amount mapper (the keys of 25 to
// 27, or the five-character keys before them).  A new edition of a layout
// already here is a new row with its cells and its position list.

#include <span>
#include <string>
#include <vector>

#include "declaration/dispatch_table.h"
#include "forms/kit/income_year.h"
#include "forms/kit/walk_support.h"

namespace forms::pit11 {

// The form as the declaration writer, its files and the clerk's messages
// name it; every edition's declaration is registered under it.
inline constexpr declaration::DeclarationForm kForm{"PIT-11", "P11", declaration::NamedAfter::Taxpayer};

struct EmployeeJob;
struct OldKeyLayout;

// One detailed position of an edition's declaration: P_<number> read from
// `cell` (a złoty/grosze pair, a cell of whole złoty, or a text).
struct XmlPosition {
    enum class Kind : unsigned char { Pair, Whole, Text };
    // NonZero: written only when its amount is not zero; Numeric: written
    // whenever its cells hold numbers.
    enum class Rule : unsigned char { NonZero, Numeric };
    // When a position the rule leaves out is still written as 0: never,
    // when the cost option (P_28) is written, or when the pair at
    // `fillCell` is not zero.
    enum class Fill : unsigned char { Never, CostOption, PairNonZero };

    int number = 0;
    int cell = 0;
    Kind kind = Kind::Pair;
    Rule rule = Rule::NonZero;
    Fill fill = Fill::Never;
    int fillCell = 0;
};
using XmlPositions = std::vector<XmlPosition>;

// A run of detailed positions that an edition's declaration numbers apart
// from the run's own numbering: positions first..last are written as
// number + by.
struct PositionShift {
    int first = 0, last = 0, by = 0;
};

// An income row of the editions with five-character keys: its keys
// (nullptr: the amount is not asked for) and its cells (0: the form has
// none).
struct OldKeyRow {
    int row;
    const char *income, *costs, *exempt, *advance;
    int incomeCell, costsCell, netCell, exemptCell, advanceCell;
};

// The cells of the editions with five-character keys where they differ:
// the income rows, and whether row F (other incomes, the authorised
// person) is on the form.
struct OldKeyLayout {
    std::span<const OldKeyRow> rows;
    bool rowF = false;
};

// What the amount mapper of an edition fills besides the job's amounts.
struct EditionPieces {
    // Stage 1: the box amounts (the edition's keys) into the job and into
    // the money cells of the rows, the tax office and the purpose.
    void (*amounts)(EmployeeJob& job);
    // The contribution cells and the income-less-costs cells, written after
    // the foreign contributions were asked for.
    void (*contributions)(const EmployeeJob& job);
};

// One edition of the PIT-11.  Every row of the table gives every column,
// so an edition reads whole in its row; a column that only one or a few
// editions switch on says by its name what it does.
struct Pit11Edition {
    // Its names.
    int number;                // 17 .. 27: the edition, as the menu and the writer number it
    const char* runName;       // PIT11_25: the menu's name of the run
    const char* builderName;   // EDP11_25: the XML builder the writer calls back (nullptr: none)
    const char* templateName;  // PIT11_25: data/xml/<name>.txt
    const char* formCode;      // M25: the official-form layout (and the text template)
    const char* title;         // stored notation, the official form's title
    // The income years the edition is filed for; lastYear 0: every later
    // year (the newest edition of the program); firstYear 0: not known.
    int firstYear, lastYear;

    // The box vector and its amounts.
    // The amount mapper: the keys of 25 to 27, or the five-character keys.
    const EditionPieces* pieces;
    // The five-character keys, the rows and their cells of the editions
    // before 25 (nullptr for 25 to 27).
    const OldKeyLayout* oldKeys;
    int cells;  // the box vector before its appended long-name cell
    // Cells 2 and 3 hold the employee's income period (MAIN_2 `data_r` to
    // `data_z`) in place of the year, and every later cell of the forms
    // sits one place further on; the run asks for no year.
    bool incomePeriod;
    bool asksInfoNumber;  // the information number (box 5, cell 197)

    // The payer's cells.
    bool payerIdLine;  // cells 129/130: the payer's NIP-or-PESEL fillers
    // The text print's caption of the payer's identifier ("NIP" or "PESEL"
    // by the fillers of cells 129/130) goes into this cell; 0: none.
    int payerCaptionCell;
    bool nameWithRegon;  // cell 6 and the long name end in ", " and the REGON
    // A natural-person payer is named in the name cell (6) as "surname,
    // first name, birth date, PESEL"; without it in cell 119 without the
    // PESEL.
    bool payerPeselInName;
    // The company's long name (NAZWA and NAZWA2) is appended to the box
    // vector for the official form and the declaration.
    bool appendsLongName;

    // The taxpayer's cells.
    // The identification line (cells 120 to 122: the NIP or the PESEL
    // and the fillers that strike the other caption) is on the forms.
    bool idLine;
    // The residence, the foreign identification and the country dictionary
    // (cells 125 to 128); without them cell 22 is MAIN_2 `kraj` and the
    // address is the Polish one whatever the country.
    bool residence;
    // A taxpayer of limited tax obligation has no NIP or PESEL line on the
    // forms (cells 120 to 122 empty).
    bool noIdLineAbroad;
    // A Polish address needs its post office (cell 31), in the checks and
    // in the declaration.
    bool postOfficeRequired;
    // Stored notation, what the clerk is told of a taxpayer without a tax
    // office: the oldest editions' words do not name the taxpayer.
    const char* officeMissing;

    // The run's walks and questions.
    // The employees the walks take: the status above 0, or not 0.
    Inclusion inclusion;
    // Official forms may go to PDF copies (the continuous-PDF question; the
    // walk of all employees then asks nothing between them).
    bool pdfCopies;
    // The key-list walk asks the next-employee question after every
    // original, not only while `pl_wyd_org` is false.
    bool keyListAsksAlways;
    const char* zeroQuestion;  // stored notation, the zero-forms question
    // The zero-forms question comes right after the plant is found, before
    // the owner check and the year.
    bool zeroQuestionFirst;
    // The zero-forms question comes only in a run that prints.
    bool zeroQuestionWhenPrinting;
    // The all-zero skip says "Wszystkie kwoty zerowe!" (not in a run
    // without printing).
    bool zeroFormsMessage;
    // The all-zero skip comes before the employee window: a skipped
    // employee gets none.
    bool zeroSkipBeforeWindow;
    // Esc after the payer's part, at the purpose or at the justification
    // asks whether to stop the whole run.
    bool stopQuestions;
    // A text run may make the e-declarations alone ("Czy same E-deklaracje
    // bez wydruku?").
    bool asksXmlOnly;
    // A correction asks for its justification, printed after the
    // text pages and written into the declaration.
    bool justification;
    // The owner check looks at the year before the working date's (not at
    // the two years before the income year) and comes before the year is
    // asked; its message names the working date's year.
    bool ownerCheckOfWorkingYear;
    // The run checks the payer's address (cells 7 to 16, the street and the
    // flat number excepted) and makes no form without it.
    bool payerAddressCheck;

    // The text print (pages of the template `formCode`) for runs without
    // originals; the run then asks whether to make the e-declarations only.
    int textPages;
    const char* textTitle;  // stored notation, the page chooser's title

    // The declaration (EDP11_nn): its detailed positions in order (nullptr:
    // no declaration), and their numbering where it is not the run's
    // (edition 27 renumbers from P_64 on).
    const XmlPositions* positions;
    std::span<const PositionShift> xmlShifts;
    const char* schemaVersion;  // of the declaration's form code
    // The positions of the information number (0: none), of the residence
    // (0: none), of the cost option and of the closing PIT-R tick.
    int infoNumberPosition;
    int residencePosition;
    int costOptionPosition;
    int closingPosition;
    // A natural-person payer needs the owner's NIP.
    bool ownerNipRequired;
    // The address as the Polish-address element of the common types
    // (AdresPol) inside AdresZamieszkania, its country always "PL".
    bool polishAddressNode;
    // The payer's seat address in the declaration (cells 8 to 16).
    bool payerSeat;
    // The declaration names the taxpayer (and a natural-person payer) by
    // the NIP and the PESEL both (each one he has), tests no birth date of
    // a natural-person payer, and writes every detailed position, a
    // missing or zero amount as 0, the cost option as 0 where none is
    // ticked.
    bool xmlEveryPosition;

    IncomeYears years() const { return {firstYear, lastYear}; }
    // The name of detailed position `number` in this edition's declaration.
    std::string positionName(int number) const;
};

// Every row, oldest first (forms::findEdition finds one by its number).
extern const std::span<const Pit11Edition> kEditions;

}  // namespace forms::pit11
