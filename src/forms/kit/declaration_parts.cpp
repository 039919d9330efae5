/*
 * Turns the filled box vector into the shared parts of a declaration's XML tree: header, payer,
 * taxpayer, month ticks and the justification attachment. Cells are read by their 1-based numbers,
 * checked and handed on as steps to the caller's XmlSteps, whose ok flag several functions test
 * before going further. The current run adds what the cells lack, such as the office code, the
 * taxpayer's country and the report of doubtful numbers. Order matters, since the header leaves
 * the root node open for the parts after it, and employerDeclarationStart must be matched by
 * employerDeclarationEnd. The identity functions at the end read the same cells.
 */
#include "forms/kit/declaration_parts.h"

#include <cstdio>
#include <cstdlib>

#include "db/field_list.h"
#include "family/box_vector.h"
#include "family/layout_names.h"
#include "forms/kit/box_cells.h"
#include "forms/kit/cells.h"
#include "forms/kit/employer_payer.h"
#include "forms/kit/run_report.h"
#include "forms/kit/stored_texts.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/money.h"
#include "rt/text.h"

namespace forms {
namespace {

// Element kinds of the declaration tree: a value of the current node, or
// an element wrapped in a node of its own name.
constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

const rt::Value& at(size_t i) { return cellIn(dane(), i); }

// "surname, first name, dd.mm.yyyy" of a natural person.
// "surname, first name, birth date" (with `pesel`: ", PESEL" after it),
// each part cut at the first ", " left.
void personNames(XmlSteps& s, const std::string& names, bool birthDateRequired, const char* noBirthDate,
                 bool pesel = false) {
    // "Nowak, Jan, 05.03.1970" gives first = 5, rest = "Jan, 05.03.1970" and date = "05.03.1970".
    // A missing separator leaves the parts after it empty instead of failing.
    size_t first = names.find(", ");
    std::string rest = first == std::string::npos ? std::string() : names.substr(first + 2);
    size_t second = rest.find(", ");
    std::string date = second == std::string::npos ? std::string() : rest.substr(second + 2);
    std::string peselText;
    if (pesel) {
        size_t third = date.find(", ");
        peselText = third == std::string::npos ? std::string() : date.substr(third + 2);
        // The PESEL has to be taken out before this cut shortens the text. When there is no
        // further ", ", third is npos and the whole date stays.
        date = date.substr(0, third);
    }
    s.elem("ImiePierwsze", rt::trim(rest.substr(0, second)), 35, kDirect);
    s.elem("Nazwisko", rt::trim(names.substr(0, first)), 35, kDirect);
    // Tested before isoDate, which would turn an empty date into "--" and so hide that it is
    // missing.
    if (birthDateRequired && blankDate(date)) s.missing(noBirthDate);
    s.elem("DataUrodzenia", isoDate(rt::trim(date)), 10, kDirect);
    // The PESEL is optional here: a blank one is passed over, where identifierElement would report
    // it as missing.
    if (pesel && !rt::isBlank(peselText))
        identifierElement(s, "PESEL", IdentifierKind::Pesel, peselText, "Pl`atnik",
                          "Pl`atnik. Nie wypel`niony PESEL wl`as`ciciela!", 13, kDirect);
}

}  // namespace

// Returns the bare digits, or an empty string for whatever cannot be a number of this kind. As a
// NIP, "123-456-78-90" gives "1234567890", while "123 456 78 90" gives nothing, because only outer
// spaces are trimmed and only hyphens skipped inside. The check digit is not looked at here.
std::string identifierDigits(std::string_view stored, IdentifierKind kind) {
    const size_t length = kind == IdentifierKind::Pesel ? 11 : 10;
    std::string digits;
    for (char c : rt::trimView(stored)) {
        if (c == '-') continue;
        // The length is tested before the digit is added, so an eleventh digit of a NIP refuses
        // the text at once.
        if (c < '0' || c > '9' || digits.size() == length) return {};
        digits.push_back(c);
    }
    return digits.size() == length ? digits : std::string();
}

// Separates three outcomes: a blank number and one of the wrong shape are reported through
// missing() and no element is made, while a number of the right shape that fails numberFault gets
// a warning and still goes to elem(). The result is empty both for a good number and for one not
// written, so a caller must not read it as success.
std::optional<NumberFault> identifierElement(XmlSteps& s, std::string_view element, IdentifierKind kind,
                                             std::string_view stored, const char* who, const char* blankMessage,
                                             int maxLen, bool bare) {
    if (!s.ok) return std::nullopt;
    const bool pesel = kind == IdentifierKind::Pesel;
    const char* name = pesel ? "PESEL" : "NIP";
    const std::string_view shown = rt::trimView(stored);
    // True for an empty text as well as for one of hyphens alone, so "--" gets the blank message
    // and not the one about the digit count.
    if (shown.find_first_not_of('-') == std::string_view::npos) {
        s.missing(blankMessage);
        return std::nullopt;
    }
    const std::string digits = identifierDigits(stored, kind);
    if (digits.empty()) {
        // The message quotes the text as stored, since digits is empty here and would show the
        // clerk nothing.
        s.missing(std::string(who) + ". " + name + " \"" + std::string(shown) + "\" nie jest numerem z " +
                  (pesel ? "11" : "10") + " cyfr!");
        return std::nullopt;
    }
    const std::optional<NumberFault> fault = numberFault(digits, pesel);
    if (fault == NumberFault::PeselBirthDate)
        s.warn(std::string(who) + ". PESEL " + digits + " nie zawiera poprawnej daty urodzenia!",
               "Plik zostanie zapisany; sprawdz` numer.");
    else if (fault)
        s.warn(std::string(who) + ". " + name + " " + digits + " ma bl`e`dna` cyfre` kontrolna`!",
               "Plik zostanie zapisany; sprawdz` numer.");
    s.elem(element, digits, maxLen, bare);
    return fault;
}

// Rearranges by position, not by separator: "05.03.1970" and "05-03-1970" both give "1970-03-05".
// Day and month need two characters each, and the text must have no leading spaces. Nothing is
// validated; an empty text gives "--", so callers ask blankDate first where the date is required.
std::string isoDate(const std::string& d) {
    // Made in place: no text per part.
    const std::string_view v = d;
    // string_view::substr throws when the start lies past the end; the test makes a short date
    // yield empty parts instead.
    auto part = [v](size_t from, size_t n) { return from < v.size() ? v.substr(from, n) : std::string_view(); };
    std::string iso;
    iso.reserve(10);
    iso.append(part(6, 4)).append(1, '-').append(part(3, 2)).append(1, '-').append(part(0, 2));
    return iso;
}

// A date counts as blank when it has no digit at all, so a mask of bare separators such as "  -  -
// " is blank too.
bool blankDate(const std::string& d) { return d.find_first_of("0123456789") == std::string::npos; }

// A text cell is returned as it stands and a date cell as dd-mm-yyyy, the layout whose positions
// isoDate reads. An empty date or a value of another type gives an empty string, which blankDate
// then recognises.
std::string dateCellText(size_t i) {
    const rt::Value& v = at(i);
    if (v.isText()) return v.asText();
    if (v.isDate() && !v.asDate().empty()) {
        int y, m, dd;
        v.asDate().ymd(y, m, dd);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", dd, m, y);
        return buf;
    }
    return {};
}

// Takes the one character after the first, without checking that it is a digit: "@2" gives "2",
// and "@" or an empty cell gives an empty string.
std::string tickText(size_t c) {
    std::string t = cellText(c);
    return t.size() >= 2 ? t.substr(1, 1) : std::string();
}

rt::Value pairValue(size_t c) { return rt::Value(pairAmount(c)); }

double pairAmount(size_t c) { return pairAmount(dane(), c); }

// Reads a 1-based cell without ever failing: index 0 or one past the end gives the shared nil
// value. That value is static because the function returns a reference, which must outlive the
// call. A reference to a real cell points into the vector itself, so it should not be kept across
// changes to the vector.
const rt::Value& cellIn(const rt::Array& d, size_t i) {
    static const rt::Value kNil;
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}

double pairAmount(const rt::Array& d, size_t c) {
    // Both cells from one look at the box vector.
    const rt::Value &z = cellIn(d, c), &g = cellIn(d, c + 1);
    // One half that is not a number makes the whole amount zero; the other half is not used alone.
    if (!z.isNumber() || !g.isNumber()) return 0.0;
    return moneyOfParts(z.asNum(), g.asNum()).toDouble();
}

// Splits at the last comma so that a name may have commas of its own: "Alfa, Beta, 123456789"
// gives "Alfa, Beta" and "123456789". Whatever follows that comma is taken as the REGON, so a
// joined text with a comma must end in one.
NameAndRegon splitRegon(const std::string& joined) {
    size_t comma = joined.rfind(',');
    if (comma == std::string::npos) return {rt::trim(joined), std::string()};
    return {rt::trim(joined.substr(0, comma)), rt::trim(joined.substr(comma + 1))};
}

// Joins the non-blank text lines of the current run, each trimmed and followed by a space, so the
// result ends in a space. No run, or a justification that is not an array, gives an empty string,
// and justificationAttachment then adds no node.
std::string justificationText() {
    std::string text;
    const RunContext* run = currentRun();
    if (!run || !run->justification.isArray()) return text;
    for (const rt::Value& line : run->justification.asArray())
        if (line.isText() && !rt::isBlank(line.asText())) text += rt::trim(line.asText()) + " ";
    return text;
}

void justificationAttachment(XmlSteps& s) {
    if (!s.ok) return;
    const std::string text = justificationText();
    if (text.empty()) return;
    s.node("Zalaczniki");
    // The text's own size serves as the length limit, so no fixed maximum applies to it.
    s.elem("P_13", text, static_cast<int>(text.size()), true);
    s.up();
}

// Closes Naglowek but leaves Deklaracja open, so that the parts that follow become its children.
// The caller has to close it after the last of them.
void declarationHeader(XmlSteps& s, const HeaderPart& h) {
    s.node("Deklaracja");
    s.node("Naglowek");
    // The attributes ride in the value: it must reach the file whole.
    std::string code;
    const std::string edition = std::to_string(h.edition);
    code.reserve(128 + h.systemForm.size() + h.formType.size());
    // With systemForm F and edition 5 the value begins kodSystemowy="F (5)" and finishes with the
    // form type, after the bracket that ends the opening tag. The limit h.codeLength therefore has
    // to cover the attributes as well as the form type.
    code.append("kodSystemowy=\"").append(h.systemForm).append(" (").append(edition);
    code.append(")\" kodPodatku=\"").append(h.taxCode).append("\" rodzajZobowiazania=\"").append(1, h.obligation);
    code.append("\" wersjaSchemy=\"").append(h.schemaVersion).append("\">").append(h.formType);
    s.elem("KodFormularza", code, h.codeLength, kDirect);
    s.elem("WariantFormularza", rt::Value(h.edition), 3, kDirect);
    s.elem("CelZlozenia", tickText(4), 1, kDirect);
    s.elem("Rok", h.year, 4, kDirect);
    const RunContext* run = currentRun();
    // Without a current run the office code is empty, and h.officeMissing is the message given for
    // it.
    s.required("KodUrzedu", run ? run->officeCode : std::string(), 4, kDirect, h.officeMissing);
    s.up();
}

void payerPart(XmlSteps& s, const PayerPart& p) {
    s.node("Podmiot1");
    if (!s.ok) return;
    const family::BoxCells cells;
    const std::string nip = removeHyphens(rt::trim(cells.text(1)));
    const char* const noPayerNip = "Pl`atnik. Nie wypel`niony NIP!";
    // Only "@1" selects the company branch; any other content of the cell, an empty one included,
    // is treated as a natural person.
    if (tickText(5) == "1") {
        s.node("OsobaNiefizyczna");
        identifierElement(s, "NIP", IdentifierKind::Nip, cells.text(1), "Pl`atnik", noPayerNip, 18, kDirect);
        const std::string name = ampUnescape(cells.text(p.companyNameCell));
        if (p.regon) {
            NameAndRegon n = splitRegon(name);
            s.elem("PelnaNazwa", n.name, 240, kDirect);
            s.elem("REGON", n.regon, 13, kDirect);
        } else {
            s.elem("PelnaNazwa", rt::trim(name), 240, kDirect);
        }
    } else {
        s.node("OsobaFizyczna");
        // A natural person pays under the owner's NIP; without one the run
        // puts the owner's PESEL in its place, which no NIP element holds.
        const char* const noOwnerNip = "Pl`atnik. Nie wypel`niony NIP wl`as`ciciela!";
        // Cell 1 may hold the owner's PESEL, so its being filled does not prove that there is a
        // NIP. The cell at nipLineCell is tested as well; a nipLineCell of 0 turns this check off.
        if (p.nipLineCell && (rt::isBlank(cells.text(p.nipLineCell)) || nip.empty())) s.missing(noOwnerNip);
        identifierElement(s, "NIP", IdentifierKind::Nip, cells.text(1), "Pl`atnik",
                          p.nipLineCell ? noOwnerNip : noPayerNip, 18, kDirect);
        personNames(s, ampUnescape(cells.text(p.personCell)), p.birthDateRequired,
                    "Pl`atnik. Nie wypel`niona data urodzenia wl`as`ciciela!", p.personPesel);
    }
    s.up();
    // A seatCell of 0 leaves the address out. Otherwise it is the voivodeship's cell, not the
    // country's: with 8, the street is read from 11 and the post office from 16.
    if (p.seatCell) {
        // The Polish-address element takes the code "PL" only: the cells
        // hold the seat's Polish address.
        const size_t c = p.seatCell;
        s.node("AdresZamieszkaniaSiedziby");
        s.node("AdresPol");
        s.elem("KodKraju", std::string("PL"), 2, kDirect);
        s.required("Wojewodztwo", cells.text(c), 20, kDirect, "Pl`atnik. Nie wypel`nione wojewo`dztwo!");
        s.required("Powiat", cells.text(c + 1), 23, kDirect, "Pl`atnik. Nie wypel`niony powiat!");
        s.required("Gmina", cells.text(c + 2), 23, kDirect, "Pl`atnik. Nie wypel`niona gmina!");
        s.optional("Ulica", cells.text(c + 3), 23);
        s.required("NrDomu", cells.text(c + 4), 7, kDirect, "Pl`atnik. Nie wypel`niony nr domu!");
        s.optional("NrLokalu", cells.text(c + 5), 5);
        s.required("Miejscowosc", cells.text(c + 6), 23, kDirect, "Pl`atnik. Nie wypel`niona miejscowos`c`!");
        s.required("KodPocztowy", cells.text(c + 7), 6, kDirect, "Pl`atnik. Nie wypel`niony kod pocztowy!");
        s.required("Poczta", cells.text(c + 8), 23, kDirect, "Pl`atnik. Nie wypel`niona poczta!");
        s.up();
        s.up();
    }
    s.up();
}

const char* const kNoTaxpayerIdentifier = "Podatnik. Niewypel`niony ani PESEL, ani NIP!";
const char* const kPlaceholderNip = "9999999999";

// Chooses which identifier names the taxpayer. With druk_nip set, a NIP wins whenever there is
// one; without it, the PESEL wins and a NIP serves only when the PESEL is blank. When both are
// missing the answer merely follows the flag, so taxpayerPart tests for that case first.
bool identifiedByNip(std::string_view nip, std::string_view pesel) {
    // A NIP that is nothing but hyphens once trimmed is none.
    const bool hasNip = rt::trimView(nip).find_first_not_of('-') != std::string_view::npos;
    const bool hasPesel = !rt::isBlank(pesel);
    // The field list is made on the first call and kept, but the flag is asked for again on every
    // call.
    static const db::FieldList printNip("main_2", {"druk_nip"});
    return printNip.logical(0) ? hasNip || !hasPesel : hasNip && !hasPesel;
}

bool taxpayerIdentifiedByNip() {
    const family::BoxCells cells;
    return identifiedByNip(cells.text(17), cells.text(21));
}

// A foreign number in cell 126 does not count here; taxpayerPart weighs it separately.
bool taxpayerWithoutIdentifier() {
    // A NIP of nothing but hyphens once trimmed is none (no text made for it).
    const family::BoxCells cells;
    return rt::trimView(cells.text(17)).find_first_not_of('-') == std::string_view::npos && rt::isBlank(cells.text(21));
}

void taxpayerPart(XmlSteps& s, const TaxpayerPart& t) {
    using Id = TaxpayerPart::Id;
    using Address = TaxpayerPart::Address;
    s.node("Podmiot2");
    s.node("OsobaFizyczna");
    const family::BoxCells cells;
    const bool both = t.id == Id::NipAndPesel;
    // False for editions whose id is Own or NipAndPesel, even when cell 126 is filled; for those a
    // person without PESEL and NIP is reported as missing an identifier.
    const bool foreignNumber = t.id != Id::Own && !both && !rt::isBlank(cells.text(126));
    const std::string_view ownPesel = cells.text(21);
    // A number the clerk was warned of is named again at the run's end,
    // once the file is written.
    auto toCheck = [&](std::optional<NumberFault> fault, std::string_view stored, IdentifierKind kind) {
        RunContext* run = currentRun();
        // The report gets the digits without hyphens, the same form as in the element.
        if (fault && run) run->report().numbers().inFile(employeeNamed(), *fault, identifierDigits(stored, kind));
    };
    // No file goes without the taxpayer's identifier: a foreign number
    // stands for it, else the PESEL or the NIP by the common rule; where the
    // edition names him by both, one of them, and each that he has.
    auto nipElement = [&](bool bare) {
        toCheck(identifierElement(s, "NIP", IdentifierKind::Nip, cells.text(17), "Podatnik", kNoTaxpayerIdentifier, 18,
                                  bare),
                cells.text(17), IdentifierKind::Nip);
    };
    auto peselElement = [&](bool bare) {
        toCheck(
            identifierElement(s, "PESEL", IdentifierKind::Pesel, ownPesel, "Podatnik", kNoTaxpayerIdentifier, 11, bare),
            ownPesel, IdentifierKind::Pesel);
    };
    const bool ownNipGiven = rt::trimView(cells.text(17)).find_first_not_of('-') != std::string_view::npos;
    if (both) {
        // Needed because the two elements below are each skipped when their cell is blank, which
        // would otherwise let a person without any number through silently.
        if (taxpayerWithoutIdentifier()) s.missing(kNoTaxpayerIdentifier);
        if (ownNipGiven) nipElement(kDirect);
    } else if (foreignNumber && taxpayerWithoutIdentifier()) {
        // A person known only by a foreign number: the form's placeholder
        // stands in the NIP, and the run's end names the file.  One whose
        // PESEL or NIP the payroll holds is named by it, as below: a file
        // under a made-up NIP is not his.
        s.elem("NIP", std::string(kPlaceholderNip), 18, kOwnNode);
        // A sequence that has already stopped adds no entry to the report.
        if (RunContext* run = currentRun(); run && s.ok)
            run->report().numbers().inFile(employeeNamed(), NumberFault::PlaceholderNip, rt::trim(cells.text(126)));
    } else if (!foreignNumber && taxpayerWithoutIdentifier()) {
        s.missing(kNoTaxpayerIdentifier);
    } else if (taxpayerIdentifiedByNip()) {
        nipElement(kOwnNode);
    } else {
        peselElement(kOwnNode);
    }
    s.elem("ImiePierwsze", cells.text(19), 35, kDirect);
    s.elem("Nazwisko", cells.text(18), 35, kDirect);
    const std::string born = dateCellText(20);
    if (blankDate(born)) s.missing("Podatnik. Nie wypel`niona data urodzenia!");
    s.elem("DataUrodzenia", isoDate(born), 10, kDirect);
    // Where an edition takes both numbers, the NIP goes before the names and the PESEL after the
    // birth date; moving either changes the order of elements in the file.
    if (both && !rt::isBlank(ownPesel)) peselElement(kDirect);
    if (t.residenceRequired) {
        const std::string_view residence = cells.text(125);
        // rfind with position 0 is a prefix test. An unmarked residence stops the sequence by
        // clearing ok directly, with no message from here.
        if (s.ok && residence.rfind("@1", 0) != 0 && residence.rfind("@2", 0) != 0) s.ok = false;
    }
    if (t.foreign.number) {
        const std::string kind(cells.text(127));
        // With always set, the three elements are made even from empty cells; otherwise each
        // depends on its own cell alone.
        if (t.foreign.always) {
            s.elem(t.foreign.number, cells.text(126), 20, kDirect);
            s.elem(t.foreign.kind, kind, 1, kDirect);
            s.elem(t.foreign.country, cells.text(128), 2, kDirect);
        } else {
            if (!rt::isBlank(cells.text(126))) s.elem(t.foreign.number, cells.text(126), 20, kOwnNode);
            // The kind must begin with a digit and be above zero: "2" is written, "0" and an empty
            // cell are not.
            if (s.ok && !kind.empty() && kind[0] >= '0' && kind[0] <= '9' && std::atof(kind.c_str()) > 0)
                s.elem(t.foreign.kind, kind, 1, kOwnNode);
            if (!rt::isBlank(cells.text(128))) s.elem(t.foreign.country, cells.text(128), 2, kOwnNode);
        }
    }
    s.up();

    const RunContext* run = currentRun();
    const std::string country = run ? rt::trim(run->taxpayerCountry) : std::string();
    // Without a run the country is empty, so the address counts as Polish only if the edition
    // itself demands it.
    const bool polish = t.address == Address::Polish || country == "PL";
    s.node("AdresZamieszkania");
    // The Flat layout has no inner address node. The same condition guards the matching up()
    // below, and the two must change together or the nodes after it close at the wrong depth.
    if (t.address != Address::Flat) s.node(polish ? "AdresPol" : "AdresZagr");
    // The Polish-address element takes the code "PL" only: the cells hold
    // the Polish address whatever the country the register names.
    if (t.address == Address::Polish) s.elem("KodKraju", std::string("PL"), 2, kDirect);
    else s.required("KodKraju", country, 2, kDirect, "Podatnik. Nie wypel`niony kod kraju!");
    // The regions (and the post office) are required in Poland; abroad a
    // form writes them as they are or only when given.
    auto regional = [&](const char* name, size_t c, int len, const char* missing) {
        if (polish) s.required(name, cells.text(c), len, t.address == Address::Polish ? kDirect : kOwnNode, missing);
        else if (t.address == Address::Flat) s.optional(name, cells.text(c), len);
        else s.elem(name, cells.text(c), len, kOwnNode);
    };
    using cells::AddressPart;
    // Part numbers start at 0 with the country, so Voivodeship is cell 22 + 1 = 23 and Postcode 22
    // + 8 = 30.
    auto part = [](AddressPart p) { return cells::addressCell(cells::kTaxpayerAddress, p); };
    regional("Wojewodztwo", part(AddressPart::Voivodeship), 20, "Podatnik. Nie wypel`nione wojewo`dztwo!");
    regional("Powiat", part(AddressPart::County), 23, "Podatnik. Nie wypel`niony powiat!");
    regional("Gmina", part(AddressPart::Commune), 23, "Podatnik. Nie wypel`niona gmina!");
    s.optional("Ulica", cells.text(part(AddressPart::Street)), 23);
    s.required("NrDomu", cells.text(part(AddressPart::House)), 7, kDirect, "Podatnik. Nie wypel`niony nr domu!");
    s.optional("NrLokalu", cells.text(part(AddressPart::Flat)), 5);
    s.required("Miejscowosc", cells.text(part(AddressPart::Town)), 23, kDirect,
               "Podatnik. Nie wypel`niona miejscowos`c`!");
    s.required("KodPocztowy", cells.text(part(AddressPart::Postcode)), polish ? 6 : 9, kDirect,
               "Podatnik. Nie wypel`niony kod pocztowy!");
    if (t.postOffice) regional("Poczta", part(AddressPart::PostOffice), 23, "Podatnik. Nie wypel`niona poczta!");
    if (t.address != Address::Flat) s.up();
    s.up();
    s.up();
}

// Leaves two nodes open, Deklaracja and PozycjeSzczegolowe, for the form's own positions. A
// correctionKindCell of 0 means the form has no such cell.
void employerDeclarationStart(XmlSteps& s, const HeaderPart& h, bool regon, size_t correctionKindCell) {
    declarationHeader(s, h);
    PayerPart payer;
    payer.regon = regon;
    payerPart(s, payer);
    s.node("PozycjeSzczegolowe");
    if (correctionKindCell != 0 && !cellText(correctionKindCell).empty())
        s.elem("P_7", tickText(correctionKindCell), 1, kOwnNode);
}

// Cell and position advance together, so an empty cell skips its element without renumbering the
// rest: from cell 40 and position 8, cell 42 becomes P_10 even if 41 is empty.
void monthTicks(XmlSteps& s, size_t firstCell, int count, int firstPosition) {
    for (int i = 0; i < count && s.ok; ++i) {
        const size_t c = firstCell + static_cast<size_t>(i);
        if (!cellText(c).empty()) s.elem("P_" + std::to_string(firstPosition + i), tickText(c), 1, kOwnNode);
    }
}

void employerDeclarationEnd(XmlSteps& s, bool justification) {
    // PozycjeSzczegolowe is closed first so that the attachment becomes its sibling under
    // Deklaracja, which the second up() closes.
    s.up();
    if (justification) justificationAttachment(s);
    s.up();
}

// Reads the box vector as it is now, so it must be called while the cells still hold this person.
// The foreign number is filled in only when the caller asks for it.
declaration::DeclarationIdentity personIdentity(bool foreignNumber) {
    const family::BoxCells d;
    declaration::DeclarationIdentity who;
    who.year = d.text(cells::kYear);
    auto& p = who.person.emplace();
    p.surname = d.text(cells::kSurname);
    p.firstName = d.text(cells::kFirstName);
    p.pesel = d.text(cells::kPesel);
    p.nip = d.text(cells::kTaxpayerNip);
    if (foreignNumber) p.foreignNumber = d.text(cells::kForeignNumber);
    return who;
}

// Leaves person unset, which sets this identity apart from the one personIdentity makes.
declaration::DeclarationIdentity employerIdentity() {
    declaration::DeclarationIdentity who;
    who.year = family::BoxCells().text(employer_cell::kYear);
    return who;
}

// Gives a reference to the registered row, or throws rt::Error naming the edition, so callers have
// no null to test for.
const declaration::DeclarationEdition& declarationOf(const declaration::DeclarationForm& form, int edition) {
    if (const declaration::DeclarationEdition* row = declaration::registeredDeclaration(form, edition)) return *row;
    throw rt::Error(rt::fromBackquote(family::editionName(form.type, edition) + ": e-deklaracja nie zarejestrowana"));
}

}  // namespace forms
