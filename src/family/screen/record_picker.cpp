/*
 * Scans an open table into display rows and a parallel list of record numbers, runs a modal list
 * over the rows and turns the chosen position back into a record. The table's own record pointer
 * is shared with the row callback, which reads whatever record the scan stands on, so the pointer
 * is put back by hand on the ways out without a choice.
 */
#include "family/screen/record_picker.h"

#include <vector>

#include "db/table.h"
#include "family/screen/args.h"
#include "family/screen/family_windows.h"
#include "family/screen/status_line.h"
#include "tui/ui/list_box.h"
#include "tui/ui/palette.h"

namespace family::screen {

uint32_t pickRecord(const RecordPick& p) {
    db::Table* t = p.table;
    if (!t) return 0;
    uint32_t keep = t->eof() ? 0 : t->recNo();
    uint32_t start = p.startRecord ? p.startRecord : keep;
    std::vector<uint32_t> recs;
    std::vector<std::string> items;
    t->goTop();
    while (!t->eof()) {
        recs.push_back(t->recNo());
        items.push_back(" " + p.row());
        t->skip(1);
    }
    auto back = [&] {
        if (keep) {
            t->goTo(keep);
        } else {
            // A zero `keep` means the table stood past its end; skipping one beyond the last
            // record recreates that.
            t->goBottom();
            t->skip(1);
        }
    };
    if (recs.empty()) {
        back();
        return 0;
    }
    int first = 1;
    // A start record the scan did not meet leaves the bar on the first row.
    for (size_t i = 0; i < recs.size(); ++i)
        if (recs[i] == start) first = static_cast<int>(i) + 1;
    ui::SetGuard set(p.set);
    FamilyWindow win(-2, p.top, p.left, p.bottom, p.right, p.storedTitle, p.set);
    // The list's keys, not those of the screen it opened over.
    StatusGuard keys(disp("Enter-Wybo`r  Esc-Rezygnacja"));
    ui::ListSpec s;
    s.items = std::move(items);
    s.top = p.top + 1;
    s.left = p.left + 1;
    s.bottom = p.bottom - 1;
    s.right = p.right - 1;
    s.start = first;
    s.set = p.set;
    int chosen = ui::runList(s);
    if (chosen == 0) {
        back();
        return 0;
    }
    // List positions count from 1, so choice 3 is recs[2].
    t->goTo(recs[chosen - 1]);
    return recs[chosen - 1];
}

}  // namespace family::screen
