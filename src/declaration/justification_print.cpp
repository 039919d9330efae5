/*
 * Builds the justification page of a correction as a list of finished lines and sends it to the
 * print device. The two print functions differ in the line naming the employee or the payer; both
 * go through justificationPage, whose empty result means that nothing is printed and no sheet is
 * ejected. The device must be open before they are called.
 */
#include "declaration/justification_print.h"

#include "document/text_template.h"
#include "family/screen/print_front.h"
#include "family/text_helpers.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace declaration {

namespace {

// Columns between the two vertical frame characters: 118 + 2 gives the page's 120.
constexpr size_t kInner = 118;

struct Frame {
    char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

Frame frameChars() {
    // The casts keep values above 127 as single bytes, so each frame character takes one column of
    // the line.
    if (rt::varBool("p_graf"))
        return {static_cast<char>(196), static_cast<char>(179), static_cast<char>(218),
                static_cast<char>(191), static_cast<char>(192), static_cast<char>(217)};
    return {'-', '|', '/', '\\', '\\', '/'};
}

// Gives exactly `width` bytes, cutting a longer text and filling a shorter one with blanks, which
// keeps the right frame edge in line.
std::string padCut(const std::string& s, size_t width) {
    std::string r = s.substr(0, std::min(s.size(), width));
    r.resize(width, ' ');
    return r;
}

void print(const std::vector<std::string>& page) {
    // Without this return an empty page would still eject a sheet.
    if (page.empty()) return;
    for (const auto& line : page) family::screen::deviceLine(line);
    family::screen::deviceEject();
}

}  // namespace

bool justificationGiven(const rt::Value& justification) {
    if (justification.isArray())
        for (const auto& line : justification.asArray())
            if (line.isText() && !rt::isBlank(line.asText())) return true;
    return false;
}

std::vector<std::string> justificationPage(const std::string& personLine, const rt::Value& justification) {
    // The person's names and the clerk's lines are texts of the data: a
    // byte of theirs a printer takes for a command goes as a blank, as a
    // template's cell does.
    std::vector<std::string> filled;
    // Entries that are not text, and blank ones, are dropped here by the same test
    // justificationGiven uses; the two must stay alike, or a run could announce a page that comes
    // out empty.
    if (justification.isArray())
        for (const auto& line : justification.asArray())
            if (line.isText() && !rt::isBlank(line.asText())) filled.push_back(document::printableText(line.asText()));
    if (filled.empty()) return {};

    const Frame f = frameChars();
    std::vector<std::string> page = {"ORD-ZU (2)",
                                     "",
                                     family::centredText("Uzasadnienie przyczyn korekty deklaracji", 120),
                                     "",
                                     document::printableText(personLine),
                                     "",
                                     rt::fromBackquote("B. Uzasadnienie przyczyn zl`ox`enia korekty")};
    page.push_back(f.topLeft + std::string(kInner, f.horizontal) + f.topRight);
    page.push_back(f.vertical + padCut(rt::fromBackquote("13. Tres`c` uzasadnienia."), kInner) + f.vertical);
    // The leading blank takes one of the 118 columns, so 117 are left for the text; what is longer
    // is cut, not carried to another line.
    for (const auto& line : filled) page.push_back(f.vertical + (" " + padCut(line, kInner - 1)) + f.vertical);
    page.push_back(f.bottomLeft + std::string(kInner, f.horizontal) + f.bottomRight);
    return page;
}

void printEmployeeJustification(const std::string& surname, const std::string& firstName, const std::string& pesel,
                                const rt::Value& justification) {
    print(justificationPage("Pracownik: " + rt::trim(surname) + " " + rt::trim(firstName) + ", PESEL: " + pesel,
                            justification));
}

void printPayerJustification(const std::string& payerName, const std::string& nip, const rt::Value& justification) {
    print(justificationPage(rt::fromBackquote("Pl`atnik: ") + rt::trim(payerName) + ", NIP: " + nip, justification));
}

}  // namespace declaration
