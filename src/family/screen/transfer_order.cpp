#include "family/screen/transfer_order.h"

#include <cstdio>

#include "db/work_areas.h"
#include "family/amounts.h"
#include "family/identifiers.h"
#include "family/screen/args.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/print_front.h"
#include "family/screen/text_page_front.h"
#include "rt/datefmt.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace family::screen {
namespace {

// The originator as INI_ORGPRZEL left it, with the offices of both kinds
// of payer: DR_PRZEL is told the kind.
struct Originator {
    bool ready = false;
    std::string name[2], address[2], idKind[2], id[2], officeCode[2];
    std::string account;  // the plant's: an owner pays his business's taxes from its account
};

Originator& originator() {
    static Originator o;
    return o;
}

std::string fieldOf(const char* alias, const char* name) {
    db::Table* t = db::areas().find(alias);
    if (!t || t->eof()) return {};
    int i = t->fieldIndex(name);
    if (i < 0) return {};
    rt::Value v = t->get(static_cast<size_t>(i));
    return v.isText() ? v.asText() : std::string();
}
std::string trimmed(const char* alias, const char* name) { return rt::trim(fieldOf(alias, name)); }

std::string digitsOnly(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string addressOf(const char* alias) {
    std::string street = trimmed(alias, "ulica");
    std::string house = trimmed(alias, "nr_d");
    std::string flat = trimmed(alias, "nr_m");
    if (!house.empty()) street += (street.empty() ? "" : " ") + house;
    if (!flat.empty()) street += "/" + flat;
    std::string town = trimmed(alias, "miasto");
    std::string code = rt::trim(fieldOf(alias, "kod"));
    if (!code.empty()) town = formatByPicture(rt::Value(code), "@R 99-999") + (town.empty() ? "" : " ") + town;
    if (street.empty()) return town;
    return town.empty() ? street : street + ", " + town;
}

// The office of a payer's office code, and its account.
void officeOf(const std::string& code, std::string& name, std::string& account) {
    name.clear();
    account.clear();
    db::Table* t = db::areas().find("skarbowy");
    if (!t || rt::isBlank(code)) return;
    db::AreaGuard keep;
    db::areas().select("skarbowy");
    const int order = t->order();
    t->setOrder(1);
    bool found = t->seek(rt::Value(code), false);
    if (found) {
        name = trimmed("skarbowy", "nazwa");
        account = trimmed("skarbowy", "konto");
    }
    t->setOrder(order);
}

}  // namespace

bool prepareOriginator() {
    Originator o;
    db::Table* zaklad = db::areas().find("zaklad");
    bool plant = false;
    if (zaklad) {
        db::AreaGuard keep;
        db::areas().select("zaklad");
        plant = zaklad->seek(rt::Value(rt::varText("p_przds") + rt::varText("p_zkld")), false);
    }
    if (plant) {
        // A legal person: the plant's name (both lines), address and NIP.
        std::string nazwa2 = trimmed("zaklad", "nazwa2");
        o.name[0] = trimmed("zaklad", "nazwa") + (nazwa2.empty() ? "" : " " + nazwa2);
        o.address[0] = addressOf("zaklad");
        o.idKind[0] = "N";
        o.id[0] = digitsOnly(fieldOf("zaklad", "nip"));
        o.officeCode[0] = fieldOf("zaklad", "skarbowy");
        o.account = trimmed("zaklad", "konto");
        // A natural person: the owner the payer test positioned, by his NIP
        // or, without one, his PESEL; the plant's data where he has none.
        db::Table* owner = db::areas().find("podatnik");
        if (owner && !owner->eof() && !rt::isBlank(fieldOf("podatnik", "nazwisko"))) {
            o.name[1] = trimmed("podatnik", "imie1") + " " + trimmed("podatnik", "nazwisko");
            o.address[1] = addressOf("podatnik");
            std::string nip = digitsOnly(fieldOf("podatnik", "nip"));
            std::string pesel = digitsOnly(fieldOf("podatnik", "pesel"));
            o.idKind[1] = nip.empty() && !pesel.empty() ? "1" : "N";
            o.id[1] = nip.empty() && !pesel.empty() ? pesel : (nip.empty() ? o.id[0] : nip);
            o.officeCode[1] = fieldOf("podatnik", "skarbowy");
            if (rt::isBlank(o.address[1])) o.address[1] = o.address[0];
        } else {
            o.name[1] = o.name[0];
            o.address[1] = o.address[0];
            o.idKind[1] = o.idKind[0];
            o.id[1] = o.id[0];
            o.officeCode[1] = o.officeCode[0];
        }
        o.ready = !o.name[0].empty();
    }
    originator() = o;
    rt::vars().declarePublic("pro_orygin") = rt::Value(o.ready);
    if (!o.ready)
        message({disp("Przelew nie zostanie wystawiony:"),
                 disp(plant ? "zakl`ad nie ma nazwy zleceniodawcy." : "nie znaleziono wybranego zakl`adu.")},
                true, 0, 0, 37);
    return o.ready;
}

std::string transferAmountText(rt::Money amount, int amountForm) {
    const rt::Money whole = wholeZlotyOf(amount);
    const int grosze = groszePartOf(amount);
    char buf[64];
    if (amountForm == 1) {
        std::snprintf(buf, sizeof buf, "%lld zl` %02d gr", static_cast<long long>(whole.zloty()),
                      grosze < 0 ? -grosze : grosze);
        return buf;
    }
    std::string t = amount.toString();
    if (amountForm == 3) t[t.size() - 3] = ',';
    return t;
}

rt::Array transferCells(const TransferOrder& order) {
    const Originator& o = originator();
    const size_t k = order.payerKind == 2 ? 1 : 0;
    std::string office, account;
    officeOf(o.officeCode[k], office, account);
    char period[16];
    std::snprintf(period, sizeof period, "%02d%s%s", order.year % 100, order.periodType.c_str(), order.month.c_str());
    return rt::Array{office,
                     account,
                     transferAmountText(order.amount, order.amountForm),
                     order.currency,
                     o.name[k],
                     o.address[k],
                     o.idKind[k],
                     o.id[k],
                     std::string(period),
                     order.formSymbol,
                     order.title1,
                     order.title2,
                     rt::dtoc(order.date),
                     o.account};
}

std::vector<std::vector<std::string>> missingAccounts(const TransferOrder& order) {
    const rt::Array cells = transferCells(order);
    std::vector<std::vector<std::string>> notices;
    // A number that is not an account (letters, a digit too many or too
    // few, a wrong check digit) is printed as stored, and the bank refuses
    // the order: the clerk is told as of an account missing.
    auto check = [&cells, &notices](size_t cell, const char* whose) {
        std::string account = cells[cell - 1].isText() ? rt::trim(cells[cell - 1].asText()) : std::string();
        if (account.empty()) {
            notices.push_back({std::string("Przelew bez rachunku ") + whose + ": nalex`y go uzupel`nic` re`cznie."});
            return;
        }
        if (polishAccountValid(account)) return;
        // A control character of the table would move the window's text.
        for (char& c : account)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        notices.push_back({std::string("Przelew z bl`e`dnym rachunkiem ") + whose + ":",
                           "  " + account + " - nalex`y go poprawic` re`cznie."});
    };
    check(2, "urze`du skarbowego");
    check(14, "zleceniodawcy");
    return notices;
}

bool printTransferOrder(const TransferOrder& order) {
    std::string code = rt::trim(order.templateName);
    if (size_t dot = code.rfind('.'); dot != std::string::npos) code.erase(dot);
    rt::Value page = declarationPage(code, 1, transferCells(order), "", true, 0);
    if (!page.isText()) {
        message({disp("Przelew nie zostanie wydrukowany:"),
                 disp("brak wzorca przelewu " + rt::trim(order.templateName) + ".")},
                true, 0, 0, 37);
        return false;
    }
    // The order is a print of its own: its device variables do not touch
    // those of the run that asked for it.
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    for (const char* name : {"dev_ss", "dev_ll", "dev_lp"}) v.declarePrivate(name);
    v.declarePrivate("urzadzenie", 0);
    v.declarePrivate("rap_file", "PRZELEW");
    v.declarePrivate("p_eject", false);
    if (!chooseDevice()) return false;
    DeviceScope device;
    if (!device.open()) return false;
    deviceLine(page.asText());
    deviceEject();
    device.close();
    return true;
}

void registerTransferOrders(rt::Functions& f) {
    f.add("INI_ORGPRZEL", [](rt::Args&) -> rt::Value { return rt::Value(prepareOriginator()); });
    // DR_PRZEL(template, -, currency, date, -, -, payer kind, -, title 1,
    // title 2, year, period type, month, form symbol), the amount in the
    // caller's `_wplata` and its form in `rr_przelew`.
    f.add("DR_PRZEL", [](rt::Args& a) -> rt::Value {
        TransferOrder o;
        o.templateName = text(a, 0);
        o.currency = text(a, 2);
        o.date = a[3].isDate() ? a[3].asDate() : rt::Date();
        o.payerKind = inum(a, 6, 1);
        o.title1 = text(a, 8);
        o.title2 = text(a, 9);
        o.year = inum(a, 10, 0);
        o.periodType = text(a, 11);
        o.month = text(a, 12);
        o.formSymbol = text(a, 13);
        rt::Value* amount = rt::vars().find("_wplata");
        if (amount && amount->isNumber()) o.amount = rt::Money::fromDouble(amount->asNum());
        rt::Value* form = rt::vars().find("rr_przelew");
        o.amountForm = form && form->isNumber() ? static_cast<int>(form->asNum()) : 1;
        return rt::Value(printTransferOrder(o));
    });
}

}  // namespace family::screen
