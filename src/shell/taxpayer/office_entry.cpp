// WYBOR_URZ: the menu entry of the family's tax-office editor, with the
// bank choice offered when the enterprise keeps its banks.

#include "shell/taxpayer/office_entry.h"

#include <filesystem>

#include "rt/error.h"
#include "rt/functions.h"
#include "rt/path.h"
#include "rt/text.h"
#include "rt/vars.h"

namespace shell::taxpayer {

namespace {

// The closure the editor runs for the bank choice: the family's bank picker.
class BankChoice : public rt::Callable {
public:
    rt::Value call(rt::Args&) override { return rt::functions().call("WSKAZ_BANK", {}); }
};

}  // namespace

bool banksKept() {
    rt::Value* spec = rt::vars().find("_path_spec");
    std::string dir = spec && spec->isText() ? rt::trim(spec->asText()) : std::string();
    try {
        std::error_code ec;
        return std::filesystem::is_regular_file(rt::Path::toHost(rt::Path::join(dir, "kasa.dbf")), ec);
    } catch (const rt::Error&) {
        return false;
    }
}

void editTaxOffices() {
    // Asked at every call: a bank table made while the program runs counts.
    if (banksKept()) {
        rt::PrivateFrame frame;
        rt::vars().declarePrivate("_F2_BankBlok", rt::Value(rt::BlockRef(std::make_shared<BankChoice>())));
        rt::functions().call("EDIT_SKARB", {true});
    } else {
        rt::functions().call("EDIT_SKARB", {false});
    }
}

}  // namespace shell::taxpayer
