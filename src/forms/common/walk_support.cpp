#include "forms/common/walk_support.h"

#include <cctype>

#include "rt/text.h"

namespace forms {
namespace {

std::string upper(std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

void selectKeyListOrder(db::Table& table, const std::string& index) {
    if (index.empty() || table.setOrder(std::string_view(index))) return;
    const std::string want = upper(rt::trim(index));
    for (int n = 1; !table.orderKey(n).empty(); ++n)
        if (upper(rt::trim(table.orderKey(n))) == want) {
            table.setOrder(n);
            return;
        }
}

}  // namespace forms
