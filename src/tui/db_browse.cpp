/*
 * Lets a browse move over a database table and builds the column browse that a DBEDIT call
 * describes in text. The source is a set of closures that look the table up by area number on each
 * call, so they hold no table pointer between calls. dbEditTable compiles the column expressions
 * and picks their headings and pictures first, then passes the browse and its handler to dbEdit.
 */
#include "tui/db_browse.h"

#include <algorithm>
#include <memory>

#include "db/work_areas.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/eval.h"
#include "rt/text.h"

namespace tui {

BrowseSource tableSource(int area) {
    // Zero is resolved here, once, so a later change of the current area does not move the browse
    // to another table.
    int a = area > 0 ? area : db::areas().current();
    auto table = [a]() -> db::Table& {
        db::Table* t = db::areas().at(a);
        if (!t) throw rt::Error(rt::fromBackquote("brak otwartej bazy w obszarze roboczym ") + std::to_string(a));
        return *t;
    };
    BrowseSource s;
    s.goTop = [table] { table().goTop(); };
    s.goBottom = [table] { table().goBottom(); };
    s.skip = [table](long n) -> long {
        db::Table& t = table();
        if (t.eof()) {
            // Standing past the end (a deleted or filtered row): the last row is the current one.
            t.goBottom();
            if (t.eof()) return 0;
        }
        long moved = 0;
        if (n == 0) {
            t.skip(0);
        } else if (n > 0) {
            // The result counts rows really moved: asked for 5 with 2 rows left, the third skip
            // meets the end, is taken back, and 2 is returned.
            while (moved < n) {
                t.skip(1);
                if (t.eof()) {
                    t.skip(-1);
                    break;
                }
                ++moved;
            }
        } else {
            while (moved > n) {
                t.skip(-1);
                if (t.bof()) break;
                --moved;
            }
        }
        return moved;
    };
    // At the end of the table this goes to the top before answering, so the call can change the
    // current row.
    s.empty = [table] {
        db::Table& t = table();
        if (!t.eof()) return false;
        t.goTop();
        return t.eof();
    };
    return s;
}

void dbEditTable(const DbEditOptions& opts) {
    int area = db::areas().current();
    Browse b(opts.top, opts.left, opts.bottom, opts.right, tableSource(area));
    b.headSep = opts.headSep;
    b.colSep = opts.colSep;
    b.highlightRow = opts.highlightRow;
    for (size_t i = 0; i < opts.columns.size(); ++i) {
        auto expr = std::make_shared<rt::Expr>(rt::compile(opts.columns[i]));
        BrowseColumn c;
        c.heading = i < opts.headings.size() ? opts.headings[i] : opts.columns[i];
        c.picture = i < opts.pictures.size() ? opts.pictures[i] : std::string();
        // A numeric field named bare shows in its own width, as the table
        // holds it, not in the ten places of a computed number.
        if (c.picture.empty()) {
            std::string name = rt::trim(opts.columns[i]);
            db::Table* t = db::areas().at(area);
            int idx = t ? t->fieldIndex(name) : -1;
            if (idx >= 0) {
                const db::FieldDef& f = t->fields()[static_cast<size_t>(idx)];
                if (f.type == 'N' && f.len > 0) {
                    // The field length includes the point: length 8 with 2 decimals leaves 8 - 2 -
                    // 1 = 5 whole places, picture 99999.99.
                    int ints = f.dec > 0 ? f.len - f.dec - 1 : f.len;
                    c.picture = std::string(static_cast<size_t>(std::max(1, ints)), '9');
                    if (f.dec > 0) c.picture += "." + std::string(static_cast<size_t>(f.dec), '9');
                }
            }
        }
        c.value = [expr, area] {
            db::AreaGuard guard(area);
            return expr->eval();
        };
        b.columns.push_back(std::move(c));
    }
    BrowseHandler h;
    if (!opts.handler.empty()) h = browseHandlerByName(opts.handler);
    dbEdit(b, h);
}

}  // namespace tui
