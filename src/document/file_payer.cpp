#include "document/file_payer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "document/form_pdf_subject.h"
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
    std::string out;
    for (char c : text)
        if (c != '-' && c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// What Podmiot1 holds, element by element (code page 852), the first of
// each kept.
struct PayerElements {
    std::string nip, pesel, fullName, firstName, surname;
    bool seen[5] = {};

    // The slot of an element of Podmiot1 by its local name; null for one
    // that names no part of the payer, or is there again.
    std::string* slot(std::string_view local) {
        static constexpr std::string_view kNames[5] = {"NIP", "PESEL", "PelnaNazwa", "ImiePierwsze", "Nazwisko"};
        std::string* slots[5] = {&nip, &pesel, &fullName, &firstName, &surname};
        for (size_t i = 0; i < 5; ++i) {
            if (local != kNames[i]) continue;
            if (seen[i]) return nullptr;
            seen[i] = true;
            return slots[i];
        }
        return nullptr;
    }

    std::optional<FilePayer> payer() const {
        FilePayer p;
        p.nip = identifierDigits(nip);
        p.pesel = identifierDigits(pesel);
        if (p.nip.empty() && p.pesel.empty()) return std::nullopt;
        p.name = rt::trim(fullName);
        if (p.name.empty()) p.name = rt::trim(rt::trim(firstName) + " " + rt::trim(surname));
        return p;
    }
};

// ---- an e-declaration's text -------------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A character reference or one of the five entities at `at` ('&'),
// appended as UTF-8; false when it is none.
bool appendEntity(std::string_view xml, size_t& at, std::string& out) {
    const size_t end = xml.find(';', at);
    if (end == std::string_view::npos || end - at > 12) return false;
    const std::string_view name = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        uint32_t cp = 0;
        for (char c : digits) {
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return false;
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            if (cp > 0x10FFFF) return false;
        }
        if (cp == 0) return false;
        rt::appendUtf8(out, static_cast<char32_t>(cp));
    } else {
        return false;
    }
    return true;
}

// Reads the document whole, checking that its tags nest and its markup is
// closed, and keeps the parts of the first Podmiot1 (UTF-8).
class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view xml) : xml_(xml) {}

    bool read(PayerElements& found) {
        if (xml_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        bool rootSeen = false;
        while (at_ < xml_.size()) {
            if (xml_[at_] != '<') {
                if (!text()) return false;
                continue;
            }
            const std::string_view rest = xml_.substr(at_);
            if (rest.substr(0, 4) == "<!--") {
                if (!skipPast("-->")) return false;
            } else if (rest.substr(0, 2) == "<?") {
                if (!skipPast("?>")) return false;
            } else if (rest.substr(0, 9) == "<![CDATA[") {
                if (open_.empty()) return false;
                const size_t from = at_ + 9;
                if (!skipPast("]]>")) return false;
                if (recording_) recording_->append(xml_.substr(from, at_ - 3 - from));
            } else if (rest.substr(0, 2) == "<!") {
                if (!open_.empty() || rootSeen || !skipPast(">")) return false;
            } else if (rest.substr(0, 2) == "</") {
                if (!endTag()) return false;
            } else {
                if (open_.empty() && rootSeen) return false;  // a second root
                rootSeen = true;
                if (!startTag()) return false;
            }
        }
        if (!rootSeen || !open_.empty()) return false;
        found.nip = rt::utf8ToCp852(elements_.nip);
        found.pesel = rt::utf8ToCp852(elements_.pesel);
        found.fullName = rt::utf8ToCp852(elements_.fullName);
        found.firstName = rt::utf8ToCp852(elements_.firstName);
        found.surname = rt::utf8ToCp852(elements_.surname);
        return true;
    }

private:
    bool skipPast(std::string_view end) {
        const size_t found = xml_.find(end, at_);
        if (found == std::string_view::npos) return false;
        at_ = found + end.size();
        return true;
    }

    // Character data up to the next tag: only within the root, and kept
    // when it is a part of the payer's.
    bool text() {
        const size_t end = std::min(xml_.find('<', at_), xml_.size());
        if (open_.empty()) {
            for (size_t i = at_; i < end; ++i)
                if (!isSpace(xml_[i])) return false;
            at_ = end;
            return true;
        }
        while (at_ < end) {
            const char c = xml_[at_];
            if (c == '&') {
                std::string decoded;
                if (!appendEntity(xml_, at_, decoded)) return false;
                if (recording_) *recording_ += decoded;
                continue;
            }
            if (recording_) *recording_ += c;
            ++at_;
        }
        return true;
    }

    std::string_view name() {
        const size_t from = at_;
        while (at_ < xml_.size() && !isSpace(xml_[at_]) && xml_[at_] != '>' && xml_[at_] != '/' && xml_[at_] != '=' &&
               xml_[at_] != '<')
            ++at_;
        return xml_.substr(from, at_ - from);
    }
    void spaces() {
        while (at_ < xml_.size() && isSpace(xml_[at_])) ++at_;
    }

    bool startTag() {
        ++at_;
        const std::string_view tag = name();
        if (tag.empty()) return false;
        bool empty = false;
        for (;;) {
            spaces();
            if (at_ >= xml_.size()) return false;
            if (xml_[at_] == '>') {
                ++at_;
                break;
            }
            if (xml_[at_] == '/') {
                if (at_ + 1 >= xml_.size() || xml_[at_ + 1] != '>') return false;
                at_ += 2;
                empty = true;
                break;
            }
            if (name().empty()) return false;
            spaces();
            if (at_ >= xml_.size() || xml_[at_] != '=') return false;
            ++at_;
            spaces();
            if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) return false;
            const size_t close = xml_.find(xml_[at_], at_ + 1);
            if (close == std::string_view::npos || xml_.substr(at_, close - at_).find('<') != std::string_view::npos)
                return false;
            at_ = close + 1;
        }
        const std::string_view local = localName(tag);
        if (payerDepth_ == 0 && !payerDone_ && local == "Podmiot1") {
            payerDepth_ = open_.size() + 1;
        } else if (payerDepth_ != 0 && !recording_) {
            recording_ = elements_.slot(local);
            if (recording_) recordingDepth_ = open_.size() + 1;
        }
        if (empty) {
            closed(open_.size() + 1);
            return true;
        }
        open_.push_back(tag);
        return true;
    }

    bool endTag() {
        at_ += 2;
        const std::string_view tag = name();
        spaces();
        if (at_ >= xml_.size() || xml_[at_] != '>' || open_.empty() || open_.back() != tag) return false;
        ++at_;
        closed(open_.size());
        open_.pop_back();
        return true;
    }

    // The element at `depth` ends.
    void closed(size_t depth) {
        if (recording_ && depth == recordingDepth_) recording_ = nullptr;
        if (payerDepth_ != 0 && depth == payerDepth_) {
            payerDepth_ = 0;
            payerDone_ = true;
        }
    }

    std::string_view xml_;
    size_t at_ = 0;
    std::vector<std::string_view> open_;
    size_t payerDepth_ = 0;  // of the open Podmiot1, 0 outside it
    bool payerDone_ = false;
    std::string* recording_ = nullptr;
    size_t recordingDepth_ = 0;
    PayerElements elements_;
};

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

bool anotherPayer(const FilePayer& there, const FilePayer& ours) {
    const bool nips = !there.nip.empty() && !ours.nip.empty();
    const bool pesels = !there.pesel.empty() && !ours.pesel.empty();
    if (nips && there.nip == ours.nip) return false;
    if (pesels && there.pesel == ours.pesel) return false;
    return nips || pesels;
}

std::optional<FilePayer> readDeclarationPayer(std::string_view xml) {
    PayerElements found;
    DeclarationReader reader(xml);
    if (!reader.read(found)) return std::nullopt;
    return found.payer();
}

std::optional<FilePayer> treeDeclarationPayer(const XmlNode& top) {
    const XmlNode* payer = findPayerNode(top);
    if (!payer) return std::nullopt;
    PayerElements found;
    collectTree(*payer, found);
    return found.payer();
}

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
    if (dot == std::string::npos || hostPath[dot] != '.') return std::nullopt;
    const std::string ext = rt::lower852(hostPath.substr(dot + 1));
    const bool xml = ext == "xml";
    if (!xml && ext != "pdf") return std::nullopt;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kLargestFileRead) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return xml ? readDeclarationPayer(bytes) : readFormCopyPayer(bytes);
}

}  // namespace document
