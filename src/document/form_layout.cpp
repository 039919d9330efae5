/*
 * Turns the text of a form layout into a FormLayout: the sheet's size, the font and the pages with
 * their fields. parse goes line by line; a "page" line opens a page, and each field line after it
 * is split into words, matched to a kind, filled from its keys and checked before it joins that
 * page. The first wrong line ends the parse with its number and the reason, so a half-read layout
 * is never returned. A new kind of field has to be considered in kKinds, takesCell and
 * requiredKeys alike.
 */
#include "document/form_layout.h"

#include "document/data_file.h"
#include "rt/codepage.h"
#include "rt/text.h"

#include <charconv>
#include <map>
#include <set>

namespace document {

namespace {

// Splits a line into words; a word may hold a quoted part with blanks
// (text="Rok podatkowy").  False when a quote is not closed.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string w;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            // The quotes are dropped and the word goes on after them: text="Rok podatkowy" becomes
            // the one word text=Rok podatkowy. There is no escape, so a value cannot hold a quote
            // itself.
            if (line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                w.append(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                w += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

// The whole text must be the number: "12.5" passes, while "12,5" and "12mm" fail because
// from_chars stops before the end. It does not depend on the locale. On such a failure out may
// already hold 12, so it must not be used.
bool toNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

const std::map<std::string, FieldKind, std::less<>> kKinds = {
    {"text", FieldKind::Text}, {"amount", FieldKind::Amount},     {"tick", FieldKind::Tick},
    {"comb", FieldKind::Comb}, {"label", FieldKind::Label},       {"line", FieldKind::Line},
    {"rect", FieldKind::Rect}, {"prepared", FieldKind::Prepared}, {"strike", FieldKind::Strike},
};

// For these kinds the word after the kind is the cell's number; the others go straight to their
// keys.
bool takesCell(FieldKind k) {
    return k == FieldKind::Text || k == FieldKind::Amount || k == FieldKind::Tick || k == FieldKind::Comb ||
           k == FieldKind::Strike;
}

// The keys each kind cannot do without.
std::vector<std::string> requiredKeys(FieldKind k) {
    // Without a default the compiler can warn of a kind that has no case here; the empty list at
    // the end serves only a value outside the cases.
    switch (k) {
        case FieldKind::Text: return {"x", "y"};
        case FieldKind::Amount: return {"x", "y", "w"};
        case FieldKind::Tick: return {"x", "y", "opt"};
        case FieldKind::Comb: return {"x", "y", "pitch", "n"};
        case FieldKind::Label: return {"x", "y", "text"};
        case FieldKind::Prepared: return {"x", "y"};
        case FieldKind::Line: return {"x", "y", "x2", "y2"};
        case FieldKind::Rect: return {"x", "y", "w", "h"};
        case FieldKind::Strike: return {"x", "y", "w"};
    }
    return {};
}

}  // namespace

// The pointer leads into pages and holds only while they stay unchanged. The pages are searched by
// number, so their order in the file does not matter.
const FormPage* FormLayout::page(int number) const {
    for (const auto& p : pages)
        if (p.number == number) return &p;
    return nullptr;
}

rt::Result<FormLayout> FormLayout::parse(std::string_view text) {
    FormLayout layout;
    int lineNo = 0;
    // lineNo is captured by reference, so each message carries the line being read at that moment.
    auto fail = [&](const std::string& why) {
        return rt::Status::fail(rt::fromBackquote("wiersz ") + std::to_string(lineNo) + ": " + why);
    };
    // A UTF-8 byte order mark would otherwise stick to the first word and make the first line
    // unknown.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    FormPage* current = nullptr;
    std::set<int> seen;
    while (!text.empty()) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = rt::trimLineView(text.substr(0, nl));
        // A last line without a newline is taken whole, and the emptied text then ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // '#' starts a comment only at the head of a line; further on it is part of a word.
        // Whatever passes here has at least one word, which words[0] relies on.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words;
        if (!splitWords(line, words)) return fail(rt::fromBackquote("niezamknie`ty cudzysl`o`w"));
        const std::string& key = words[0];
        if (key == "size") {
            if (words.size() != 3 || !toNumber(words[1], layout.widthMm) || !toNumber(words[2], layout.heightMm) ||
                layout.widthMm <= 0 || layout.heightMm <= 0)
                return fail(rt::fromBackquote("\"size\" wymaga szerokos`ci i wysokos`ci w mm"));
            continue;
        }
        if (key == "font") {
            // Taken from the line and not from words, so a family name with blanks needs no
            // quotes; quotes written there would become part of the name.
            std::string_view rest = rt::trimLineView(line.substr(4));
            if (rest.empty()) return fail(rt::fromBackquote("\"font\" wymaga nazwy rodziny czcionek"));
            layout.font = std::string(rest);
            continue;
        }
        if (key == "page") {
            int n = 0;
            if (words.size() != 2 || !toInt(words[1], n) || n < 1)
                return fail(rt::fromBackquote("\"page\" wymaga numeru strony"));
            if (!seen.insert(n).second)
                return fail(rt::fromBackquote("strona ") + words[1] + rt::fromBackquote(" podana dwa razy"));
            layout.pages.push_back(FormPage{n, {}});
            // Taken after push_back, so that it leads to the page inside the layout; the following
            // fields are added through it.
            current = &layout.pages.back();
            continue;
        }
        auto kind = kKinds.find(key);
        if (kind == kKinds.end()) return fail(rt::fromBackquote("nieznany wiersz '") + key + "'");
        // "size" and "font" may stand anywhere, but a field needs an open page to belong to.
        if (!current) return fail(rt::fromBackquote("pole przed pierwszym wierszem \"page\""));
        FormField f;
        f.kind = kind->second;
        // The index of the first key: in "amount 12 x=100 y=50 w=40" word 1 is the cell and the
        // keys start at 2; in "line x=10 ..." they start at 1.
        size_t i = 1;
        if (takesCell(f.kind)) {
            if (words.size() < 2 || !toInt(words[1], f.cell) || f.cell < 1)
                return fail(key + rt::fromBackquote(" wymaga numeru komo`rki"));
            i = 2;
        }
        // The keys met on this line, used both to refuse a repeated one and, after the loop, to
        // find a missing one.
        std::set<std::string> given;
        for (; i < words.size(); ++i) {
            const std::string& w = words[i];
            // Only the first '=' divides, so text="a=b" gives the key text and the value a=b.
            size_t eq = w.find('=');
            if (eq == std::string::npos) return fail("'" + w + rt::fromBackquote("' nie ma postaci klucz=wartos`c`"));
            std::string k = w.substr(0, eq), v = w.substr(eq + 1);
            if (!given.insert(k).second) return fail(k + rt::fromBackquote(" podane dwa razy"));
            // A known key is accepted on every kind of field; what is checked is its value here
            // and the kind's required keys below.
            bool ok = true;
            if (k == "x") ok = toNumber(v, f.x);
            else if (k == "y") ok = toNumber(v, f.y);
            else if (k == "w") ok = toNumber(v, f.w) && f.w >= 0;
            else if (k == "h") ok = toNumber(v, f.h) && f.h >= 0;
            else if (k == "x2") ok = toNumber(v, f.x2);
            else if (k == "y2") ok = toNumber(v, f.y2);
            else if (k == "size") ok = toNumber(v, f.size) && f.size > 0;
            else if (k == "gx") ok = toNumber(v, f.gx) && f.gx >= 0;
            else if (k == "gw") ok = toNumber(v, f.gw) && f.gw >= 0;
            else if (k == "gcell") ok = toInt(v, f.groszeCell) && f.groszeCell > 0;
            else if (k == "first") ok = toInt(v, f.firstCell) && f.firstCell > 0;
            else if (k == "blank") f.blank = v;
            else if (k == "whole") {
                ok = v == "0" || v == "1";
                f.whole = v == "1";
            } else if (k == "opt") ok = toInt(v, f.option) && f.option >= 0;
            else if (k == "pitch") ok = toNumber(v, f.pitch) && f.pitch > 0;
            else if (k == "n") ok = toInt(v, f.boxes) && f.boxes > 0;
            else if (k == "width") ok = toNumber(v, f.lineWidth) && f.lineWidth > 0;
            else if (k == "text") f.text = v;
            else if (k == "bold") {
                ok = v == "0" || v == "1";
                f.bold = v == "1";
            } else if (k == "align") {
                if (v == "left" || v == "L") f.align = Align::Left;
                else if (v == "center" || v == "C") f.align = Align::Center;
                else if (v == "right" || v == "R") f.align = Align::Right;
                else ok = false;
            } else {
                return fail(rt::fromBackquote("nieznany klucz ") + k);
            }
            if (!ok) return fail(rt::fromBackquote("bl`e`dna wartos`c` ") + k + ": " + v);
        }
        // gx is accepted from 0 and gcell from 1, so whichever was given passes its test here;
        // whole=1 with gx=0 is refused as well.
        if (f.whole && (f.gx >= 0 || f.groszeCell > 0))
            return fail(rt::fromBackquote("kwota w pel`nych zl`otych nie ma groszy"));
        // Looked up by name, not by value, because 0 is a proper coordinate: x=0 counts as given.
        for (const auto& k : requiredKeys(f.kind))
            if (!given.count(k)) return fail(key + rt::fromBackquote(" wymaga ") + k);
        // A width is not among the required keys of these kinds, as left-aligned text starts at x
        // and needs none. The other alignments do, and w=0, which its own check lets through, is
        // refused here.
        if ((f.kind == FieldKind::Text || f.kind == FieldKind::Prepared) && f.align != Align::Left && f.w <= 0)
            return fail(rt::fromBackquote("tekst wys`rodkowany lub do prawej wymaga szerokos`ci"));
        current->fields.push_back(std::move(f));
    }
    if (layout.pages.empty()) {
        lineNo = 0;
        return fail(rt::fromBackquote("ukl`ad nie ma stron"));
    }
    return layout;
}

// A parse failure comes back with the file's path in front of the line number.
rt::Result<FormLayout> FormLayout::load(const std::filesystem::path& file) {
    return loadDataFile<FormLayout>(file, "layout");
}

}  // namespace document
