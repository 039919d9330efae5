/*
 * Builds the main menu as a tree of entries and reads calls typed by hand. addFormMenuEntry
 * gathers the forms' groups in a static list; each request copies that list and appends the fixed
 * program groups, so entries handed in later show up in the next request. programMenu prunes its
 * copy against the function registry. parseQuickCall instead checks the typed name against
 * menuFunctionNames, which ignores the registry, so a name it accepts may still have no function
 * behind it.
 */
#include "family/screen/menu_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "rt/codepage.h"

namespace family::screen {

namespace {

MenuEntry call(std::string label, std::string c) { return MenuEntry{std::move(label), std::move(c), {}, {}}; }

MenuEntry group(std::string label, std::vector<MenuEntry> children) {
    return MenuEntry{std::move(label), {}, {}, std::move(children)};
}

// The forms' groups, as the registrations handed them.
std::vector<MenuEntry>& formGroups() {
    // Created on first use, so a registration that runs while another file's statics are being
    // initialised still finds a constructed list.
    static std::vector<MenuEntry> groups;
    return groups;
}

// What the program itself offers after the forms.
const std::vector<MenuEntry>& programGroups() {
    static const std::vector<MenuEntry> menu = [] {
        std::vector<MenuEntry> m;
        m.push_back(group("Algorytmy podatkowe",
                          {call("Edycja algorytmo`w - zestaw 2021", "AKT_ALG_21"),
                           call("Edycja algorytmo`w - zestaw 2020 A", "AKT_ALG20A"),
                           call("Edycja algorytmo`w - zestaw 2020", "AKT_ALG_20"),
                           call("Edycja algorytmo`w - zestaw 2019", "AKT_ALG_19"),
                           call("Edycja algorytmo`w - zestaw 2018 i starsze", "POP_ALG_18"),
                           call("Odczyt zestawu algorytmo`w", "ODCZYT"), call("Zapis zestawu algorytmo`w", "ZAPIS"),
                           call("Skl`adnik ro`x`nicy rocznej", "INNE"), call("Tabela podatku dochodowego", "TABELA"),
                           call("Parametry deklaracji ZUS", "LOAD_KOD")}));
        m.push_back(
            group("Parametry",
                  {call("Parametry wydruku i e-deklaracji", "PAR_PODAT"), call("Daty okresu rozliczeniowego", "DATY"),
                   call("Osoba obliczaja`ca i pobieraja`ca podatek", "PARAM_DK(1)"),
                   call("Osoba upowax`niona do sporza`dzenia informacji", "PARAM_DK(2)"),
                   call("Miesia`ce oznaczone COVID-19", "PARAM_DK(3)"), call("Urze`dy skarbowe", "WYBOR_URZ"),
                   call("Dane podatnika (pracownika)", "_PODATNIK")}));
        m.push_back(MenuEntry{"Zakres pracowniko`w", {}, "ZAKRES", {}});
        m.push_back(MenuEntry{"Koniec pracy", {}, "KONIEC", {}});
        return m;
    }();
    return menu;
}

// The forms' groups, then the program's own.
std::vector<MenuEntry> fullMenu() {
    std::vector<MenuEntry> m = formGroups();
    const std::vector<MenuEntry>& own = programGroups();
    m.insert(m.end(), own.begin(), own.end());
    return m;
}

// The function an entry calls, or its first call below it: what tells two
// entries of a group apart.
std::string firstCall(const MenuEntry& e) {
    // "PIT11_27(.T.)" gives "PIT11_27"; with no parenthesis find returns npos and the whole text
    // is taken.
    if (!e.call.empty()) return e.call.substr(0, e.call.find('('));
    // Depth first: an edition group is known by the function of its first calling child, and by an
    // empty text when nothing below it calls.
    for (const MenuEntry& child : e.children)
        if (std::string c = firstCall(child); !c.empty()) return c;
    return std::string();
}

// Drops the arguments, so PARAM_DK(1), PARAM_DK(2) and PARAM_DK(3) all give the one name PARAM_DK.
std::string nameOf(const std::string& c) {
    std::string n = c.substr(0, c.find('('));
    return rt::upper852(n);
}

// The set merges repeated names and keeps them sorted, which the binary search in parseQuickCall
// depends on.
void collectNames(const std::vector<MenuEntry>& entries, std::set<std::string>& out) {
    for (const auto& e : entries) {
        if (!e.call.empty()) out.insert(nameOf(e.call));
        collectNames(e.children, out);
    }
}

std::vector<MenuEntry> filtered(const std::vector<MenuEntry>& entries, const rt::Functions& f) {
    std::vector<MenuEntry> out;
    for (const auto& e : entries) {
        // Tested first: an internal entry has neither call nor children, so the group branch would
        // drop it.
        if (!e.internal.empty()) {
            out.push_back(e);
        } else if (!e.call.empty()) {
            if (f.exists(nameOf(e.call))) out.push_back(e);
        } else {
            // The copy keeps the group's label while its children are replaced by the surviving
            // ones. Pruning works from the bottom up, so a group whose subgroups all vanish
            // vanishes too.
            MenuEntry g = e;
            g.children = filtered(e.children, f);
            if (!g.children.empty()) out.push_back(std::move(g));
        }
    }
    return out;
}

// The literal reader of the quick entry.
struct Reader {
    // A view only: the text being read must outlive the Reader.
    std::string_view s;
    size_t p = 0;

    void blanks() {
        while (p < s.size() && s[p] == ' ') ++p;
    }
    bool eat(char c) {
        blanks();
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    bool name(std::string& out) {
        blanks();
        size_t b = p;
        while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_')) ++p;
        // On failure p may already stand past a word such as "7A"; callers give up then, so it is
        // not set back.
        if (p == b || std::isdigit(static_cast<unsigned char>(s[b]))) return false;
        out = std::string(s.substr(b, p - b));
        return true;
    }
    // One argument; `skipped` when it is empty (F(a,,c)).
    bool literal(rt::Value& v, bool& skipped) {
        blanks();
        skipped = false;
        if (p >= s.size()) return false;
        char c = s[p];
        // The separator is left unread, because the caller's loop uses it to decide whether
        // another argument follows.
        if (c == ',' || c == ')') {
            skipped = true;
            return true;
        }
        if (c == '"' || c == '\'') {
            // A text runs to the next quote of the same kind, with no escapes; the other kind may
            // stand inside it, as in "a'b".
            size_t e = s.find(c, p + 1);
            if (e == std::string_view::npos) return false;
            v = rt::Value(std::string(s.substr(p + 1, e - p - 1)));
            p = e + 1;
            return true;
        }
        if (c == '.') {
            // A dot may open a logical or a number: .t. matches here in either case, while .5
            // falls through to the number branch.
            std::string w = rt::upper852(std::string(s.substr(p, 3)));
            if (w == ".T." || w == ".Y.") {
                v = rt::Value(true);
                p += 3;
                return true;
            }
            if (w == ".F." || w == ".N.") {
                v = rt::Value(false);
                p += 3;
                return true;
            }
        }
        if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
            size_t b = p;
            if (c == '-' || c == '+') ++p;
            bool digits = false;
            while (p < s.size() && (std::isdigit(static_cast<unsigned char>(s[p])) || s[p] == '.')) {
                digits |= s[p] != '.';
                ++p;
            }
            // A sign or dots alone, such as "-" or ".", are no number.
            if (!digits) return false;
            std::string t(s.substr(b, p - b));
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            // The scan above accepts several dots, but strtod stops at the second one in 1.2.3,
            // and the unread rest rejects it.
            if (!end || *end) return false;
            v = rt::Value(d);
            return true;
        }
        std::string w;
        if (name(w) && rt::upper852(w) == "NIL") {
            v = rt::Value();
            return true;
        }
        return false;
    }
};

}  // namespace

void addFormMenuEntry(std::string_view groupLabel, MenuEntry entry) {
    std::vector<MenuEntry>& groups = formGroups();
    auto g = std::find_if(groups.begin(), groups.end(), [&](const MenuEntry& e) { return e.label == groupLabel; });
    // insert may move the vector's storage, so the iterator it returns is the one to go on with.
    if (g == groups.end()) g = groups.insert(groups.end(), group(std::string(groupLabel), {}));
    // Taken before entry is moved from below.
    const std::string calls = firstCall(entry);
    auto same =
        std::find_if(g->children.begin(), g->children.end(), [&](const MenuEntry& e) { return firstCall(e) == calls; });
    // A replaced entry keeps its place in the group: a second "PIT11_27" edition takes the
    // position of the first.
    if (same != g->children.end()) *same = std::move(entry);
    else g->children.push_back(std::move(entry));
}

MenuEntry editionMenuEntry(std::string label, std::string_view runName) {
    const std::string fn(runName);
    return group(std::move(label), {call("Druk na formularzu oryginalnym", fn + "(.T.)"),
                                    call("Wydruk tekstowy / e-deklaracja", fn + "(.F.)")});
}

MenuEntry callMenuEntry(std::string label, std::string c) { return call(std::move(label), std::move(c)); }

std::string editionMenuLabel(int number) {
    char digits[16];
    // Pads to two digits: 7 gives "07" and 12 gives "12".
    std::snprintf(digits, sizeof digits, "%02d", number);
    return std::string("Wzo`r ") + digits;
}

std::vector<MenuEntry> programMenu(const rt::Functions& f) { return filtered(fullMenu(), f); }

std::vector<std::string> menuFunctionNames() {
    std::set<std::string> names;
    collectNames(fullMenu(), names);
    return std::vector<std::string>(names.begin(), names.end());
}

std::optional<QuickCall> parseQuickCall(const std::string& text) {
    Reader r{text};
    std::string n;
    if (!r.name(n)) return std::nullopt;
    QuickCall q;
    q.name = rt::upper852(n);
    auto names = menuFunctionNames();
    if (!std::binary_search(names.begin(), names.end(), q.name)) return std::nullopt;
    if (r.eat('(')) {
        r.blanks();
        // Empty parentheses mean no arguments at all, whereas F(,) passes two skipped ones.
        if (!r.eat(')')) {
            for (;;) {
                rt::Value v;
                bool skipped = false;
                if (!r.literal(v, skipped)) return std::nullopt;
                if (skipped) q.args.pushSkipped();
                else q.args.push(v);
                if (r.eat(')')) break;
                if (!r.eat(',')) return std::nullopt;
            }
        }
    }
    r.blanks();
    // Anything left after the call rejects the whole text, as in "ODCZYT x".
    if (r.p != text.size()) return std::nullopt;
    return q;
}

}  // namespace family::screen
