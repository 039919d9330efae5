#include "forms/pit40/xml_builder.h"

#include <algorithm>

#include "forms/common/run_support.h"
#include "forms/common/annual_xml.h"
#include "forms/common/xml_steps.h"
#include "rt/text.h"

namespace forms::pit40 {

using annual::digitOf;
using annual::isoDate;
using annual::pair;

namespace {

constexpr bool kDirect = true;
constexpr bool kOwnNode = false;

const rt::Value& at(size_t i) { return annual::cellOrNil(i); }

rt::Value whole(size_t c) { return at(c).isNumber() ? rt::Value(at(c).asNum()) : rt::Value(0); }
std::string box(int n) { return "P_" + std::to_string(n); }

void taxpayer(XmlSteps& s) {
    s.node("OsobaFizyczna");
    const bool foreignId = !rt::isBlank(cellText(126));
    if (foreignId)
        s.elem("NIP", std::string("9999999999"), 18, kOwnNode);
    else if (fieldBool("main_2", "druk_nip"))  // no file goes without the identifier
        s.required("NIP", removeHyphens(rt::trim(cellText(17))), 18, kOwnNode, "Podatnik. Nie wypel`niony NIP!");
    else
        s.required("PESEL", cellText(21), 11, kOwnNode, "Podatnik. Nie wypel`niony PESEL!");
    s.elem("ImiePierwsze", cellText(19), 35, kDirect);
    s.elem("Nazwisko", cellText(18), 35, kDirect);
    s.elem("DataUrodzenia", isoDate(cellText(20)), 10, kDirect);
    const std::string residence = cellText(125);
    if (s.ok && residence != "@1" && residence != "@2") s.ok = false;  // the run has told the user
    s.elem("NrId poz=\"P_12\"", cellText(126), 20, kDirect);
    s.elem("RodzNrId poz=\"P_13\"", cellText(127), 1, kDirect);
    s.elem("NrId poz=\"P_14\"", cellText(128), 2, kDirect);
    s.up();

    const std::string country = rt::trim(varText("pod_kod_kraju"));
    const bool polish = country == "PL";
    s.node("AdresZamieszkania");
    s.node(polish ? "AdresPol" : "AdresZagr");
    s.required("KodKraju", country, 2, kDirect, "Podatnik. Nie wypel`niony kod kraju!");
    auto polishOnly = [&](const char* name, size_t c, int len, const char* message) {
        if (polish)
            s.required(name, cellText(c), len, kOwnNode, message);
        else
            s.elem(name, cellText(c), len, kOwnNode);
    };
    polishOnly("Wojewodztwo", 23, 20, "Podatnik. Nie wypel`nione wojewo`dztwo!");
    polishOnly("Powiat", 24, 23, "Podatnik. Nie wypel`niony powiat!");
    polishOnly("Gmina", 25, 23, "Podatnik. Nie wypel`niona gmina!");
    s.optional("Ulica", cellText(26), 23);
    s.required("NrDomu", cellText(27), 7, kDirect, "Podatnik. Nie wypel`niony nr domu!");
    s.optional("NrLokalu", cellText(28), 5);
    s.required("Miejscowosc", cellText(29), 23, kDirect, "Podatnik. Nie wypel`niona miejscowos`c`!");
    s.required("KodPocztowy", cellText(30), polish ? 6 : 9, kDirect, "Podatnik. Nie wypel`niony kod pocztowy!");
    polishOnly("Poczta", 31, 23, "Podatnik. Nie wypel`niona poczta!");
    s.up();
    s.up();
}

void boxes(XmlSteps& s) {
    s.elem("P_9", rt::Value(std::atoi(digitOf(125).c_str())), 1, kDirect);
    if (!rt::isBlank(digitOf(33))) s.elem("P_27", rt::Value(std::atoi(digitOf(33).c_str())), 1, kOwnNode);
    int costs = 0;
    if (!rt::isBlank(digitOf(34)))
        costs = std::atoi(digitOf(34).c_str());
    else if (!rt::isBlank(digitOf(35)))
        costs = std::atoi(digitOf(35).c_str()) + 2;
    s.elem("P_28", rt::Value(costs), 1, kDirect);
    const std::pair<int, size_t> fixed[] = {{29, 36}, {30, 38}, {31, 44}, {33, 40}, {34, 42}};
    for (auto [n, c] : fixed) {
        if (n == 33) s.elem("P_32", whole(46), 10, kDirect);
        s.elem(box(n), pair(c), 10, kDirect);
    }

    // P_35 to P_75 over cells 47 to 115; P_48 to P_52 out of cell order.
    const int wholes[] = {37, 40, 43, 47, 50, 56, 60, 66, 75};
    const int texts[] = {64, 73};
    int n = 34;
    for (size_t c = 47; c <= 115 && s.ok; ++c) {
        ++n;
        if (n == 48) {
            s.elem("P_48", pair(123), 10, kDirect);
            s.elem("P_49", pair(73), 10, kDirect);
            s.elem("P_50", whole(75), 10, kDirect);
            s.elem("P_51", pair(69), 10, kDirect);
            s.elem("P_52", pair(71), 10, kDirect);
            n = 52;
            c = 75;
        } else if (std::find(std::begin(wholes), std::end(wholes), n) != std::end(wholes)) {
            s.elem(box(n), whole(c), 10, kDirect);
        } else if (std::find(std::begin(texts), std::end(texts), n) != std::end(texts)) {
            std::string text = rt::trim(cellText(c));
            ++n;
            ++c;
            if (!text.empty()) {
                s.elem(box(n - 1), text, 65, kDirect);
                s.elem(box(n), pair(c), 10, kDirect);
            }
            // The pair of the text box: its two cells.
            ++c;
            continue;
        } else {
            s.elem(box(n), pair(c), 10, kDirect);
            ++c;
        }
    }
    const rt::Value &toPay = at(116), &overpaid = at(117);
    bool bothZero = toPay.isNumber() && overpaid.isNumber() && toPay.asNum() + overpaid.asNum() == 0;
    if ((toPay.isNumber() && toPay.asNum() != 0) || bothZero) s.elem("P_76", whole(116), 10, kOwnNode);
    if (overpaid.isNumber() && overpaid.asNum() != 0) s.elem("P_77", whole(117), 10, kOwnNode);
}

}  // namespace

bool buildPit40Declaration(const std::string& formType, int edition) {
    XmlSteps s;
    annual::headerAndPayer(s, "PIT-40", formType, edition, at(2), 6);
    s.node("Podmiot2");
    if (s.ok) taxpayer(s);
    s.up();
    s.node("PozycjeSzczegolowe");
    if (s.ok) boxes(s);
    s.up();
    s.up();
    return s.ok;
}

}  // namespace forms::pit40
