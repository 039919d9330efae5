/*
 * Takes the program from its window through set-up to the main loop and the end. runMain holds a
 * MainScope around everything, so the variables declared there stay visible to all that runs
 * inside. setUpProgram fills them, loads the company and payroll data, declares the public
 * parameters and lays the saved ones over the defaults. If it fails, the main loop is skipped and
 * control goes straight to the program end.
 */
#include "shell/startup/startup.h"

#include <string>

#include "algorithms/unsaved_edits.h"
#include "family/context.h"
#include "family/payroll.h"
#include "family/screen/family_dialogs.h"
#include "family/screen/family_windows.h"
#include "family/screen/main_loop.h"
#include "family/screen/register_family_screen.h"
#include "rt/codepage.h"
#include "rt/functions.h"
#include "shell/params/parameter_file.h"
#include "tui/read.h"
#include "tui/screen.h"

namespace shell {

namespace {

// The window object of the family's class lives for the whole program.
family::TFontEkran& torEkran() {
    static family::TFontEkran w;
    return w;
}

const char* const kWindowTitle = "System TORVELA - program VEVEVEZ";

// A program-wide variable of the working context: assigned where it is
// visible, made public where it is not, so it outlives the caller.
void setContextVariable(const char* name, rt::Value v) {
    if (rt::Value* p = rt::vars().find(name)) {
        *p = std::move(v);
    } else {
        rt::vars().declarePublic(name, std::move(v));
    }
}

// Gives a copy, or an empty value when the name is not visible, so a caller must check the type
// before using it as text.
rt::Value contextValue(const char* name) {
    rt::Value* p = rt::vars().find(name);
    return p ? *p : rt::Value();
}

// The closure FEKRAN draws the background with.
class Background : public rt::Callable {
public:
    rt::Value call(rt::Args&) override {
        family::screen::drawMainBackground();
        return rt::Value();
    }
};

}  // namespace

void openProgramWindow() {
    // The object itself is a C++ object of the family's class; the public
    // variable carries what the runtime can hold of it, its title, so that
    // the name exists for whoever asks after it.
    torEkran().open(kWindowTitle);
    rt::vars().declarePublic("TorEkran", rt::Value(torEkran().title()));
}

// The member frame_ is built before this body runs, so the private variables declared here belong
// to it and go when the scope ends.
MainScope::MainScope() {
    auto& v = rt::vars();
    v.declarePrivate("pl_sposob", 1);
    v.declarePrivate("pl_objasnij", false);
    v.declarePrivate("pl_pit4", true);
    v.declarePrivate("pl_pit8ab", true);
    v.declarePrivate("pl_strony", 1);
    v.declarePrivate("pl_pytaj_nr", true);
    v.declarePrivate("pl_dekl_zero", false);
    v.declarePrivate("pl_czy_alg", false);
    v.declarePrivate("pl_wyd_org", true);
    v.declarePrivate("pl_org_pdf", false);
    v.declarePrivate("pl_roznica", "  ");
    v.declarePrivate("pl_edekl", 1);
    v.declarePrivate("pl_edkat", "");
    // Stored one lower than the screen's copy: 0 here is choice 1 in PrintParamCopies.
    v.declarePrivate("pl_przelp4", 0);
    v.declarePrivate("pl_przelkw", 1);
    for (const char* name : {"poz", "p_numer", "kav_pic_na", "kav_pic_n2", "kav_pic_im", "kav_numer", "pustykod",
                             "kav_zestaw", "main_menu", "ky_zakres", "ky_tab", "ky_index"}) {
        // Declared without a value so that the names belong to this frame. What setUpProgram
        // assigns to them then outlasts its own frame.
        v.declarePrivate(name);
    }
    family::screen::loadConfiguredPalette();
    // The routine is looked up first and the step is skipped when it is not registered.
    if (const rt::Function* polznak = rt::functions().find("E_POLZNAK")) {
        rt::Args a{false};
        (*polznak)(a);
    }
    v.declarePublic("modyfikacja") = rt::Value(false);
}

void declarePublicParameters(rt::Date today) {
    auto& v = rt::vars();
    // The default period is the whole previous year: with today 15 March 2024, pl_d_p is 1 January
    // 2023 and pl_d_k is 31 December 2023, while pl_d_i and pl_d_r are today.
    int year = today.year() - 1;
    v.declarePublic("pl_urzad") = rt::Value(std::string(35, ' '));
    v.declarePublic("pl_d_p") = rt::Value(rt::Date::fromYmd(year, 1, 1));
    v.declarePublic("pl_d_k") = rt::Value(rt::Date::fromYmd(year, 12, 31));
    v.declarePublic("pl_d_i") = rt::Value(today);
    v.declarePublic("pl_d_r") = rt::Value(today);
    v.declarePublic("pl_bank") = rt::Value(std::string(120, ' '));
    v.declarePublic("pl_tabela") = rt::Value("");
    // The widths 20, 40 and 30, here and for the pl_up_ names, match those the signing persons
    // screen fits its fields to.
    v.declarePublic("pl_imie") = rt::Value(std::string(20, ' '));
    v.declarePublic("pl_nazwisko") = rt::Value(std::string(40, ' '));
    v.declarePublic("pl_stanowisko") = rt::Value(std::string(30, ' '));
    v.declarePublic("pl_up_imie") = rt::Value(std::string(20, ' '));
    v.declarePublic("pl_up_nazwisko") = rt::Value(std::string(40, ' '));
    v.declarePublic("pl_up_stanowisko") = rt::Value(std::string(30, ' '));
    for (const char* m : {"pl_03_2020", "pl_04_2020", "pl_05_2020", "pl_10_2020", "pl_11_2020", "pl_12_2020"}) {
        // The same value the months screen falls back to, the second of its yes/no texts.
        v.declarePublic(m) = rt::Value(2);
    }
}

bool setUpProgram(rt::Date today) {
    // Private variables created during set-up go when this function returns; the publics and those
    // of MainScope stay.
    rt::PrivateFrame frame;
    auto& v = rt::vars();
    v.assign("p_numer", 1);
    v.assign("kav_pic_na", std::string(20, '!'));
    v.assign("kav_pic_n2", std::string(15, '!'));
    v.assign("kav_pic_im", std::string(12, '!'));
    v.assign("kav_numer", 1);
    v.assign("ky_zakres", 1);
    v.assign("ky_tab", false);
    v.assign("ky_index", "");

    tui::screen().clear();
    tui::screen().setCursor(0, 0);
    tui::clearGets();

    family::screen::mainScreen();
    std::string loading = family::screen::loadingWindow();

    // On failure the loading window is closed before the message appears, and the return comes
    // before the public parameters are declared or the saved ones restored.
    rt::Status started = family::iniFirm();
    if (!started) {
        family::screen::closeFamilyWindow(loading);
        family::screen::message({rt::fromBackquote(started.message())}, true, 0, 0, 37);
        return false;
    }
    v.declarePublic("p_ile_zakl") = rt::Value(1);
    family::preparePayrollAccess(!family::onNetworkDrive());
    v.assign("kav_zestaw", 0);
    v.assign("pustykod", std::string(3, '\xFF'));
    setContextVariable("wyr_on", contextValue("dev_b_on"));
    setContextVariable("wyr_off", contextValue("dev_b_off"));
    family::loadPayrollCatalogue(1);
    // Must stay ahead of restoreParameters; the other way round, these defaults would replace the
    // saved values.
    declarePublicParameters(today);
    family::screen::closeFamilyWindow(loading);

    rt::Value vovor = contextValue("_path_vovor");
    // A missing value, one that is not text and a lone backslash all become an empty text; any
    // other path is left alone.
    if (!vovor.isText() || vovor.asText() == "\\") setContextVariable("_path_vovor", rt::Value(""));

    restoreParameters();
    return true;
}

void runMain() {
    // Declared before set-up and alive until after programEnd is called, so its variables can
    // still be read there.
    MainScope scope;
    if (setUpProgram()) {
        rt::Value background(rt::BlockRef(std::make_shared<Background>()));
        family::screen::runMainLoop("vevevez", background);
        algorithms::tellUnsavedEditsOnLeaving();
    }
    // Reached after a failed set-up too; the notice of unsaved edits is given only when the main
    // loop has run.
    family::screen::programEnd();
}

}  // namespace shell
