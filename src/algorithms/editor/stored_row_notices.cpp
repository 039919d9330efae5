// What the editor says of the rows that compute other than they seem to
// say: the stored rows when it opens the table, a box read month by month
// when a row of it is written.

#include <map>

#include "algorithms/editor/editor.h"
#include "algorithms/table_notices.h"
#include "algorithms/table_sources.h"
#include "db/work_areas.h"
#include "family/screen/family_dialogs.h"
#include "rt/codepage.h"
#include "rt/text.h"

namespace algorithms::editor {

namespace {

std::string firstWord(const std::string& row) {
    const std::string s = rt::trimLeft(row);
    return s.substr(0, s.find(' '));
}

// The box of each key the catalogue offers as its menus name it, "1.C1,
// kolumna /4/" (stored notation).
std::map<std::string, std::string> keyLabels(const Catalogue& cat) {
    std::map<std::string, std::string> labels;
    for (const BoxKey& k : boxKeys(cat)) {
        std::string label = firstWord(k.boxText.empty() ? k.entryText : k.boxText);
        if (!k.subText.empty()) label += " " + firstWord(k.subText);
        labels.emplace(k.key, rt::toBackquote(label) + ", kolumna /" + std::to_string(k.kind) + "/");
    }
    return labels;
}

void show(const std::vector<std::string>& stored) {
    std::vector<std::string> shown;
    for (const std::string& line : stored) shown.push_back(rt::fromBackquote(line));
    family::screen::message(shown, false, 0, 0);
}

}  // namespace

void tellStoredRows(const Catalogue& cat) {
    db::Table& t = db::areas().cur();
    const std::map<std::string, std::string> labels = keyLabels(cat);
    CatalogueNames names;
    std::vector<std::string> lines;
    for (t.goTop(); !t.eof(); t.skip(1)) {
        const AlgorithmRow row = currentRow();
        auto label = labels.find(row.pozycja);
        if (std::optional<std::string> line =
                rowNotice(row, &names, label == labels.end() ? std::string_view() : std::string_view(label->second)))
            lines.push_back(std::move(*line));
    }
    t.goTop();
    if (lines.empty()) return;
    lines.insert(lines.begin(), kTableNoticeHeading);
    lines.push_back("Wiersze mox`na poprawic` w edycji ich pozycji (Enter na skl`adniku).");
    show(lines);
}

void tellMonthByMonthStart(const std::string& key) {
    if (!readMonthByMonth(key)) return;
    db::Table& t = db::areas().cur();
    const uint32_t at = t.eof() ? 0 : t.recNo();
    std::vector<AlgorithmRow> rows;
    // The browse's filter leaves the rows of the key.
    for (t.goTop(); !t.eof(); t.skip(1))
        if (keyMatches(t.textOr("POZYCJA"), key)) rows.push_back(currentRow());
    if (at) t.goTo(at);
    if (rows.empty() || !startInDifferentMonths(rows)) return;
    show({monthByMonthNotice(key),
          "Aby kwoty zostal`y w swoich miesia`cach, nie dziel pozycji wedl`ug miesie`cy: skl`adnik pl`acowy "
          "wpisz raz na cal`y okres, a skl`adnik, kto`ry w cia`gu roku zasta`pil` inny, takx`e od pierwszego "
          "miesia`ca okresu (miesia`ce bez jego kwot wnosza` zero)."});
}

}  // namespace algorithms::editor
