/*
 * Finds the payer named in an e-declaration's text, in its tree or in a PDF copy's subject, and
 * compares two payers. The text goes through a visitor and the tree through a recursive walk; both
 * fill a PayerElements, whose payer() makes the result and refuses one without an identifier. The
 * PDF path parses the very string that formCopySubject composes, so the two must change together.
 */
#include "document/file_payer.h"

#include <fstream>

#include "document/form_pdf_subject.h"
#include "document/xml_reader.h"
#include "rt/codepage.h"
#include "rt/text.h"

namespace document {
namespace {

// The name of an element without its namespace prefix.
std::string_view localName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// An identifier as its digits: the hyphens and blanks a text may carry
// are no part of it.
std::string identifierDigits(std::string_view text) {
    // "526-025-02-74" and "526 025 02 74" both give "5260250274", so they compare equal. Other
    // characters are kept as they are, letters too.
    std::string out;
    for (char c : text)
        if (c != '-' && !rt::isWhitespace(c)) out += c;
    return out;
}

// What Podmiot1 holds, element by element, the first of each kept; in code
// page 852 once read.
struct PayerElements {
    std::string nip, pesel, fullName, firstName, surname;
    bool seen[5] = {};

    // The slot of an element of Podmiot1 by its local name; null for one
    // that names no part of the payer, or is there again.
    std::string* slot(std::string_view local) {
        // kNames, slots and seen share one index, so their order and length must stay in step.
        static constexpr std::string_view kNames[5] = {"NIP", "PESEL", "PelnaNazwa", "ImiePierwsze", "Nazwisko"};
        std::string* slots[5] = {&nip, &pesel, &fullName, &firstName, &surname};
        for (size_t i = 0; i < 5; ++i) {
            if (local != kNames[i]) continue;
            if (seen[i]) return nullptr;
            // The slot is used up by the element itself, even an empty one, so a later element of
            // the same name cannot fill it.
            seen[i] = true;
            return slots[i];
        }
        return nullptr;
    }

    std::optional<FilePayer> payer() const {
        FilePayer p;
        p.nip = identifierDigits(nip);
        p.pesel = identifierDigits(pesel);
        // Tested after the hyphens and blanks are gone, so an identifier of "-" counts as none.
        if (p.nip.empty() && p.pesel.empty()) return std::nullopt;
        p.name = rt::trim(fullName);
        // The outer trim drops the joining blank when only one of the two names is there.
        if (p.name.empty()) p.name = rt::trim(rt::trim(firstName) + " " + rt::trim(surname));
        return p;
    }
};

// ---- an e-declaration ---------------------------------------------------------

// Keeps the parts of the first Podmiot1 as the reader tells the document
// (UTF-8).
class PayerVisitor : public XmlVisitor {
public:
    void element(std::string_view name, int depth) override {
        const std::string_view local = localName(name);
        if (payerDepth_ < 0 && !payerDone_ && local == "Podmiot1") {
            payerDepth_ = depth;
        } else if (payerDepth_ >= 0 && !recording_) {
            // While one part is recorded no other is looked up, so the text of an element nested
            // in it joins the outer part. The pointer leads into this visitor's own elements: a
            // copy made meanwhile would write to the original.
            recording_ = elements.slot(local);
            recordingDepth_ = depth;
        }
    }
    void text(std::string_view utf8) override {
        // Appended, not assigned, so that a text handed over in several pieces comes out whole.
        if (recording_) recording_->append(utf8);
    }
    void end(int depth) override {
        if (recording_ && depth == recordingDepth_) recording_ = nullptr;
        if (depth == payerDepth_) {
            payerDepth_ = -1;
            // Keeps a second Podmiot1 later in the document from being mixed into the first one's
            // parts.
            payerDone_ = true;
        }
    }

    PayerElements elements;

private:
    int payerDepth_ = -1;  // of the open Podmiot1, -1 outside it
    bool payerDone_ = false;
    std::string* recording_ = nullptr;
    int recordingDepth_ = 0;
};

// Elements are taken as leaves and other nodes are descended into, so parts are found at whatever
// depth the tree groups them. The text is copied without conversion, unlike that of
// readDeclarationPayer.
void collectTree(const XmlNode& node, PayerElements& found) {
    for (const XmlNode* child : node.children) {
        if (child->isElement) {
            if (std::string* slot = found.slot(localName(child->tag())))
                if (child->content.kind == XmlContent::Kind::Text) *slot = child->content.text;
            continue;
        }
        collectTree(*child, found);
    }
}

// Searches depth first in document order and returns the first match; the node passed in is not
// itself tested.
const XmlNode* findPayerNode(const XmlNode& node) {
    for (const XmlNode* child : node.children) {
        if (localName(child->tag()) == "Podmiot1") return child;
        if (!child->isElement)
            if (const XmlNode* found = findPayerNode(*child)) return found;
    }
    return nullptr;
}

// ---- a PDF copy's subject -----------------------------------------------------

constexpr std::string_view kSubjectHead =
    "P\xC5\x82"
    "atnik: ";  // "Płatnik: " in UTF-8

// The subject is still UTF-8 here, as kSubjectHead is; only the name is converted. "NIP
// 5260250274, Sklep, filia 2" after the head gives the NIP 5260250274 and the name "Sklep, filia
// 2", since only the first comma divides. Without a comma the whole rest is the identifier and the
// name stays empty.
std::optional<FilePayer> subjectPayer(std::string_view subject) {
    if (subject.substr(0, kSubjectHead.size()) != kSubjectHead) return std::nullopt;
    subject.remove_prefix(kSubjectHead.size());
    FilePayer p;
    std::string* id = nullptr;
    if (subject.substr(0, 4) == "NIP ") {
        id = &p.nip;
        subject.remove_prefix(4);
    } else if (subject.substr(0, 6) == "PESEL ") {
        id = &p.pesel;
        subject.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    const size_t comma = subject.find(',');
    *id = identifierDigits(subject.substr(0, comma));
    if (id->empty()) return std::nullopt;
    if (comma != std::string_view::npos) p.name = rt::trim(rt::utf8ToCp852(subject.substr(comma + 1)));
    return p;
}

constexpr size_t kLargestFileRead = 32u << 20;

}  // namespace

// One equal identifier settles it: with the same NIP and different PESELs the answer is false. A
// NIP on one side and only a PESEL on the other leaves both flags false, hence false too.
bool anotherPayer(const FilePayer& there, const FilePayer& ours) {
    const bool nips = !there.nip.empty() && !ours.nip.empty();
    const bool pesels = !there.pesel.empty() && !ours.pesel.empty();
    if (nips && there.nip == ours.nip) return false;
    if (pesels && there.pesel == ours.pesel) return false;
    return nips || pesels;
}

std::optional<FilePayer> readDeclarationPayer(std::string_view xml) {
    PayerVisitor visitor;
    // Parts gathered before the reader gave up are dropped, so a broken document names nobody.
    if (!readXml(xml, visitor)) return std::nullopt;
    PayerElements& found = visitor.elements;
    for (std::string* part : {&found.nip, &found.pesel, &found.fullName, &found.firstName, &found.surname})
        *part = rt::utf8ToCp852(*part);
    return found.payer();
}

std::optional<FilePayer> treeDeclarationPayer(const XmlNode& top) {
    const XmlNode* payer = findPayerNode(top);
    if (!payer) return std::nullopt;
    PayerElements found;
    collectTree(*payer, found);
    return found.payer();
}

// The NIP goes before the PESEL when both are there. subjectPayer looks for these same two
// prefixes, blank included.
std::string payerIdentifier(const FilePayer& payer) {
    if (!payer.nip.empty()) return "NIP " + payer.nip;
    if (!payer.pesel.empty()) return "PESEL " + payer.pesel;
    return {};
}

std::string formCopySubject(const FilePayer& payer) {
    const std::string id = payerIdentifier(payer);
    if (id.empty()) return {};
    std::string s = rt::fromBackquote("Pl`atnik: ") + id;
    if (!rt::isBlank(payer.name)) s += ", " + rt::trim(payer.name);
    return s;
}

std::optional<FilePayer> readFormCopyPayer(std::string_view pdf) {
    const std::optional<std::string> subject = readFormPdfSubject(pdf);
    return subject ? subjectPayer(*subject) : std::nullopt;
}

std::optional<FilePayer> payerOfFile(const std::string& hostPath) {
    const size_t dot = hostPath.find_last_of("./");
    // The last of '.' and '/' must be the dot: in "kopie.xml/plik" it is the slash, so a folder's
    // extension is not taken for the file's.
    if (dot == std::string::npos || hostPath[dot] != '.') return std::nullopt;
    const std::string ext = rt::lower852(hostPath.substr(dot + 1));
    const bool xml = ext == "xml";
    if (!xml && ext != "pdf") return std::nullopt;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    // The last, short read sets failbit but still has a count, so the second condition lets its
    // bytes be appended; the round after it reads nothing and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so memory passes the limit of 33,554,432 bytes by at most one
        // buffer.
        if (bytes.size() > kLargestFileRead) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return xml ? readDeclarationPayer(bytes) : readFormCopyPayer(bytes);
}

}  // namespace document
