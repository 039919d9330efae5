#include "forms/pit4r/xml_builder.h"

#include "family/screen/family_dialogs.h"
#include "forms/pit4r/run_vars.h"
#include "rt/codepage.h"
#include "rt/text.h"
#include "rt/vars.h"
#include "shell/declaration/tree_helpers.h"

namespace forms::pit4r {
namespace {

using shell::decl::vaAddElem;
using shell::decl::vaAddNode;
using shell::decl::vaParentNode;

// Every step runs only while the ones before succeeded.
struct Steps {
    bool ok = true;
    void node(const std::string& name) { ok = ok && vaAddNode(name); }
    void up() { ok = ok && vaParentNode(); }
    // Texts of the cells keep the tables' notation; the declaration carries
    // the letters themselves.
    void elem(const std::string& name, const rt::Value& v, int maxLength, bool plain = true) {
        ok = ok && vaAddElem(name, v.isText() ? rt::Value(rt::fromBackquote(v.asText())) : v, maxLength, plain);
    }
};

std::string noHyphens(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '-') out += c;
    return out;
}
std::string secondChar(const std::string& s) { return s.size() >= 2 ? s.substr(1, 1) : std::string(); }
std::string part(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }

const rt::Value& cellAt(size_t i) {
    static const rt::Value kNil;
    rt::Array& d = boxVector();
    return i >= 1 && i <= d.size() ? d[i - 1] : kNil;
}

void payer(Steps& s, const Pit4rEdition& e) {
    const std::string nip = noHyphens(rt::trim(cellString(1)));
    const std::string name = cellString(6);
    if (part(cellString(5), 1, std::string::npos) == "1") {
        s.node("OsobaNiefizyczna");
        s.elem("NIP", nip, 18);
        if (e.regonInName) {
            // The run joins the name and the REGON with ", "; a name that
            // holds ", " itself keeps it, the REGON being the last part.
            size_t at = name.rfind(", ");
            s.elem("PelnaNazwa", rt::trim(at == std::string::npos ? name : name.substr(0, at)), 240);
            s.elem("REGON", at == std::string::npos ? std::string() : rt::trim(name.substr(at + 2)), 13);
        } else {
            s.elem("PelnaNazwa", rt::trim(name), 240);
        }
        return;
    }
    s.node("OsobaFizyczna");
    s.elem("NIP", nip, 18);
    size_t first = name.find(", ");
    std::string rest = first == std::string::npos ? std::string() : name.substr(first + 2);
    size_t second = rest.find(", ");
    std::string date = second == std::string::npos ? std::string() : rest.substr(second + 2);
    s.elem("ImiePierwsze", rt::trim(rest.substr(0, second)), 35);
    s.elem("Nazwisko", rt::trim(name.substr(0, first)), 35);
    s.elem("DataUrodzenia", part(date, 6, 4) + "-" + part(date, 3, 2) + "-" + part(date, 0, 2), 10);
}

}  // namespace

bool buildDeclaration(const Pit4rEdition& e, const std::string& formType) {
    Steps s;
    const std::string edition = std::to_string(e.number);
    s.node("Deklaracja");
    s.node("Naglowek");
    s.elem("KodFormularza",
           "kodSystemowy=\"" + formType + " (" + edition +
               ")\" kodPodatku=\"PIT\" rodzajZobowiazania=\"P\" wersjaSchemy=\"1-0E\">" + formType,
           100);
    s.elem("WariantFormularza", rt::Value(e.number), 3);
    s.elem("CelZlozenia", secondChar(cellString(4)), 1);
    s.elem("Rok", cellAt(2), 4);
    if (s.ok) {
        std::string office = varString("_kod_us");
        if (rt::isBlank(office)) {
            family::screen::message({rt::fromBackquote("Nie wypel`niony KOD urze`du skarbowego!"),
                                     "Plik nie zostanie zapisany!"},
                                    true, 0, 0);
            return false;
        }
        s.elem("KodUrzedu", office, 4);
    }
    s.up();
    s.node("Podmiot1");
    if (s.ok) payer(s, e);
    s.up();
    s.up();
    s.node("PozycjeSzczegolowe");
    if (e.correctionKind && !cellString(183).empty()) s.elem("P_7", secondChar(cellString(183)), 1, false);
    for (const auto& run : e.items)
        for (int n = run.first; n <= run.last && s.ok; ++n)
            s.elem("P_" + std::to_string(n), cellAt(static_cast<size_t>(n + run.offset)), 15);
    const std::string explanations = cellString(177) + cellString(178) + cellString(179);
    if (!rt::isBlank(explanations)) s.elem("P_" + std::to_string(e.explanationsItem), explanations, 210, false);
    for (int i = 0; i < e.covidItems; ++i) {
        std::string flag = cellString(184 + static_cast<size_t>(i));
        if (!flag.empty()) s.elem("P_" + std::to_string(159 + i), secondChar(flag), 1, false);
    }
    s.up();
    if (e.attachment && s.ok) {
        rt::Value* tabed1 = rt::vars().find("tabed1");
        std::string text;
        if (tabed1 && tabed1->isArray())
            for (const auto& line : tabed1->asArray())
                if (line.isText() && !rt::isBlank(line.asText())) text += rt::trim(line.asText()) + " ";
        if (!text.empty()) {
            s.node("Zalaczniki");
            s.elem("P_13", text, static_cast<int>(text.size()));
            s.up();
        }
    }
    s.up();
    return s.ok;
}

}  // namespace forms::pit4r
