/*
 * Turns a catalogue's tables into menu rows, and the rows into the keys they lead to. The three
 * menu levels share appendRows, which makes the first row of an entry selectable and the rest
 * continuations. boxKeys walks those same rows from the top menu down, skipping continuations, and
 * at the end of each path asks selectableKinds which kinds get a key. Keys and screen texts
 * therefore come from one source, and a change to the rows reaches both.
 */
#include "algorithms/editor/catalogue.h"

#include <algorithm>

#include "rt/codepage.h"

namespace algorithms::editor {

namespace {

std::string display(const std::string& stored) { return rt::fromBackquote(stored); }

// Five places keep the texts in one column: 1 gives "(1)" and two blanks, 10 gives "(10)" and one.
std::string ordinalLabel(size_t n) {
    std::string l = "(" + std::to_string(n) + ")";
    l.resize(5, ' ');
    return l;
}

// A box (or entry) as menu rows: the label and first line, then its further
// lines behind blanks as wide as the label.
void appendRows(std::vector<MenuRow>& rows, const Catalogue& c, const std::string& label, const std::vector<int>& lines,
                int code, int box) {
    for (size_t i = 0; i < lines.size(); ++i) {
        MenuRow r;
        // The blanks are counted on the converted label, because the stored one is longer by its
        // backquotes.
        r.text = (i == 0 ? display(label) : std::string(display(label).size(), ' ')) + c.line(lines[i]);
        r.selectable = i == 0;
        r.code = i == 0 ? code : 0;
        r.box = box;
        rows.push_back(std::move(r));
    }
}

}  // namespace

std::string LabelStyle::label(const std::string& name) const {
    std::string l = prefix + name + suffix;
    // Only pads: without this test resize would cut a label longer than width.
    if (l.size() < width) l.resize(width, ' ');
    return l;
}

std::string Catalogue::line(int number) const {
    auto it = descriptions.find(number);
    return it == descriptions.end() ? std::string() : display(it->second);
}

const BoxMenuDef* Catalogue::boxMenuOf(int formCode) const {
    for (const BoxMenuDef& m : boxMenus)
        if (m.formCode == formCode) return &m;
    return nullptr;
}

const Catalogue* findCatalogue(std::string_view entryName) {
    for (const Catalogue* c : catalogues())
        if (c->entryName == entryName) return c;
    return nullptr;
}

std::vector<MenuRow> topRows(const Catalogue& c) {
    std::vector<MenuRow> rows;
    for (size_t i = 0; i < c.entries.size(); ++i)
        appendRows(rows, c, ordinalLabel(i + 1), c.entries[i].lines, c.entries[i].formCode, static_cast<int>(i));
    return rows;
}

std::vector<MenuRow> boxRows(const Catalogue& c, const BoxMenuDef& m) {
    std::vector<MenuRow> rows;
    for (size_t i = 0; i < m.boxes.size(); ++i)
        appendRows(rows, c, m.style.label(m.boxes[i].name), m.boxes[i].lines, m.boxes[i].code, static_cast<int>(i));
    return rows;
}

int maxWidth(const std::vector<std::string>& texts, int from, int to) {
    int w = 0;
    // The range is clipped to the rows that exist: from 0 to 99 over five texts measures rows 1 to
    // 5, and from 3 to 2 measures none and gives 0.
    for (int i = std::max(from, 1); i <= to && i <= static_cast<int>(texts.size()); ++i)
        w = std::max(w, static_cast<int>(texts[static_cast<size_t>(i - 1)].size()));
    return w;
}

int menuWidth(const std::vector<MenuRow>& rows, int last) {
    std::vector<std::string> texts;
    for (const MenuRow& r : rows) texts.push_back(r.text);
    return maxWidth(texts, 1, last > 0 ? last : static_cast<int>(texts.size()));
}

const std::vector<SubPositionDef>& e4SubPositions() {
    static const std::vector<SubPositionDef> subs = {
        {"E4.1 ", {17, 18}, 1},  {"E4.2. ", {116, 117}, 67}, {"E4.3. ", {19, 20, 21}, 3}, {"E4.4. ", {22, 23}, 6},
        {"E4.5. ", {24, 25}, 8}, {"E4.6. ", {115}, 66},      {"E4.7. ", {27, 28}, 11},
    };
    return subs;
}

std::vector<MenuRow> subPositionRows(const Catalogue& c) {
    std::vector<MenuRow> rows;
    const auto& subs = e4SubPositions();
    for (size_t i = 0; i < subs.size(); ++i) {
        // Index of the label row about to be added, so r - before below is the line's place within
        // the sub-position.
        size_t before = rows.size();
        appendRows(rows, c, subs[i].label, subs[i].lines, subs[i].code, static_cast<int>(i));
        // The first label is one character narrower; its continuation rows
        // line up with the others' six blanks.
        for (size_t r = before + 1; r < rows.size(); ++r) rows[r].text = "      " + c.line(subs[i].lines[r - before]);
    }
    return rows;
}

const std::array<std::string, 9>& kindNames() {
    static const std::array<std::string, 9> names = [] {
        std::array<std::string, 9> n;
        const Catalogue& any = *catalogues().front();
        for (int k = 1; k <= 9; ++k) n[static_cast<size_t>(k - 1)] = any.descriptions.at(60 + k);
        return n;
    }();
    return names;
}

std::string kindRow(const Catalogue& c, int k) { return "/" + std::to_string(k) + "/ " + c.line(60 + k); }

// Form 50, box 56, sub-position 67 and kind 3 give "5056673", which fills the key; form 4 without
// a box and kind 2 gives " 42" and four blanks. A sub-position code without a box code is left
// out. The kind stands last, so it is the first thing lost if the parts exceed seven characters.
std::string boxKey(int formCode, std::optional<int> boxCode, std::optional<int> subCode, int kind) {
    std::string form = std::to_string(formCode);
    if (form.size() < 2) form.insert(0, 2 - form.size(), ' ');
    std::string k = form;
    if (boxCode) k += std::to_string(*boxCode);
    if (boxCode && subCode) k += std::to_string(*subCode);
    k += std::to_string(kind);
    k.resize(7, ' ');
    return k;
}

std::vector<BoxKey> boxKeys(const Catalogue& c) {
    std::vector<BoxKey> out;
    // Ends a path of choices: each kind offered gets its own copy of base, so the codes and texts
    // gathered on the way down stay with the key.
    auto addKinds = [&](BoxKey base) {
        KindSet kinds = selectableKinds(base.formCode, base.boxCode, base.subCode);
        for (int k = 1; k <= 9; ++k) {
            if (!kinds[static_cast<size_t>(k - 1)]) continue;
            BoxKey b = base;
            b.kind = k;
            b.key = boxKey(b.formCode, b.boxCode, b.subCode, k);
            out.push_back(std::move(b));
        }
    };
    std::vector<MenuRow> top = topRows(c);
    for (const MenuRow& t : top) {
        if (!t.selectable) continue;
        BoxKey base;
        base.formCode = t.code;
        base.entryText = t.text;
        const BoxMenuDef* m = c.boxMenuOf(t.code);
        // A form without a box menu is itself the box, and its key has no box code.
        if (!m) {
            addKinds(base);
            continue;
        }
        for (const MenuRow& b : boxRows(c, *m)) {
            if (!b.selectable) continue;
            BoxKey box = base;
            box.boxCode = b.code;
            box.boxText = b.text;
            if (!hasSubPositions(t.code, b.code)) {
                addKinds(box);
                continue;
            }
            for (const MenuRow& s : subPositionRows(c)) {
                if (!s.selectable) continue;
                // Copied from box rather than base, so that the box code goes into the key before
                // the sub-position's.
                BoxKey sub = box;
                sub.subCode = s.code;
                sub.subText = s.text;
                addKinds(sub);
            }
        }
    }
    return out;
}

}  // namespace algorithms::editor
