// The family's table browse and filter, by name: E_DBEDIT and CMFILTER.

#include "db/work_areas.h"
#include "family/screen/args.h"
#include "family/screen/register_family_screen.h"
#include "rt/eval.h"
#include "rt/text.h"
#include "tui/db_browse.h"

namespace family::screen {

namespace {

std::vector<std::string> texts(const rt::Args& a, size_t i) {
    std::vector<std::string> out;
    if (a.passed(i) && a[i].isArray())
        for (const auto& e : a[i].asArray()) out.push_back(e.isText() ? e.asText() : std::string());
    return out;
}

}  // namespace

void registerBrowse(rt::Functions& f) {
    // E_DBEDIT(top, left, bottom, right, columns, handler, pictures,
    // headings, heading separator[, column separator]).
    f.add("E_DBEDIT", [](rt::Args& a) -> rt::Value {
        tui::DbEditOptions s;
        s.top = inum(a, 0);
        s.left = inum(a, 1);
        s.bottom = inum(a, 2, 24);
        s.right = inum(a, 3, 79);
        s.columns = texts(a, 4);
        s.handler = text(a, 5);
        s.pictures = texts(a, 6);
        std::vector<std::string> heads = texts(a, 7);
        for (auto& h : heads) h = disp(h);
        s.headings = heads;
        if (isText(a, 8)) s.headSep = a[8].asText();
        if (isText(a, 9)) s.colSep = a[9].asText();
        tui::dbEditTable(s);
        return rt::Value();
    });
    // CMFILTER(condition): a filter on the current table; no argument (or an
    // empty text) removes it.  The table goes to its first visible record.
    f.add("CMFILTER", [](rt::Args& a) -> rt::Value {
        db::Table& t = db::areas().cur();
        std::string cond = rt::trim(text(a, 0));
        if (cond.empty()) {
            t.clearFilter();
        } else {
            rt::Expr e = rt::compile(cond);
            t.setFilter(db::Expression([e] { return e.eval(); }, cond));
        }
        t.goTop();
        return rt::Value();
    });
}

}  // namespace family::screen
