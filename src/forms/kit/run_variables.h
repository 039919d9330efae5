#pragma once
// Every variable the forms reach by name, in one place, each with who reads
// it by name besides the forms.  A run keeps a variable by name only for
// such a reader; what it settles for itself and its own routines is typed
// (RunContext, a form's run state, a local), and so is what the builders of
// its e-declarations read (RunContext, through currentRun()).  The forms
// reach these names only through the accessors below, each name interned
// once (read as rt::varNum, varBool and varText read, set as
// rt::Variables::assign sets).
//
// Declared by the runs, privates of the run's frame (gone with it):
//   oryginal      official forms are printed (FormRun): the shared data
//                 check of the e-declarations (declaration/data_checks.h)
//   same_xml      files only (RunContext::setFilesOnly): the same check
//   dane          the box vector: the family's official-form and text-page
//                 printers with the layouts and text templates under data/,
//                 the family's cells (family/box_vector.h, which the forms
//                 fill it through) and the cost-option section
//   czy_algorytm  each algorithm row's own period (true), or the one
//   _mies         archive month `_mies` (the PIT-4's question): the
//                 algorithm engine (algorithms/call_context.cpp)
//   dev_ss, dev_ll, dev_lp, urzadzenie, rap_file, p_eject
//                 the text print's device (declareDeviceVariables): the
//                 family's device routines (family/screen/print_front.h)
//   s_on, s_off   the device's emphasis texts (the PIT-11): the cost-option
//                 section of a text print (declaration/cost_sections.cpp)
//
// Program-wide, which the forms read: the saved parameters (`pl_`), which
// the shell declares at its start, keeps in "vevevez.plt" and edits in its
// parameter screens, and the family's working context (`p_`, `kav_`,
// `ky_`, `dev_`), which the family sets.  A form sets only two of them, for
// the length of what it prints: `pl_wyd_org` (the official form on its
// blank) and the PIT-11's `pl_org_pdf` (its continuous-PDF answer, given
// back at the run's end).  The walk of a key list also reads the variable
// whose name `ky_tab` holds (the family's picker keeps its list there).

#include <array>
#include <utility>

#include "rt/vars.h"

namespace forms::runvar {

// A variable by name: its symbol interned once.
class Named : public rt::VarRef {
public:
    explicit Named(const char* name) : rt::VarRef(name), name_(name) {}
    // A private of the newest frame (the run's).
    rt::Value& declare(rt::Value init = rt::Value()) const { return rt::vars().declarePrivate(name_, std::move(init)); }
    // The public, made with `init` when there is none.
    rt::Value& declarePublic(rt::Value init) const { return rt::vars().declarePublic(name_, std::move(init)); }
    // The visible variable; an rt::Error naming it when there is none.
    rt::Value& get() const { return rt::vars().get(name_); }

private:
    const char* name_;
};

// ---- declared by the runs ----------------------------------------------------------
// clang-format off
inline const Named& oryginal() { static const Named v("oryginal"); return v; }
inline const Named& same_xml() { static const Named v("same_xml"); return v; }
inline const Named& dane() { static const Named v("dane"); return v; }
inline const Named& czy_algorytm() { static const Named v("czy_algorytm"); return v; }
inline const Named& mies() { static const Named v("_mies"); return v; }
inline const Named& dev_ss() { static const Named v("dev_ss"); return v; }
inline const Named& dev_ll() { static const Named v("dev_ll"); return v; }
inline const Named& dev_lp() { static const Named v("dev_lp"); return v; }
inline const Named& urzadzenie() { static const Named v("urzadzenie"); return v; }
inline const Named& rap_file() { static const Named v("rap_file"); return v; }
inline const Named& p_eject() { static const Named v("p_eject"); return v; }
inline const Named& s_on() { static const Named v("s_on"); return v; }
inline const Named& s_off() { static const Named v("s_off"); return v; }

// ---- the saved parameters -------------------------------------------------------------
inline const Named& pl_wyd_org() { static const Named v("pl_wyd_org"); return v; }
inline const Named& pl_org_pdf() { static const Named v("pl_org_pdf"); return v; }
inline const Named& pl_pytaj_nr() { static const Named v("pl_pytaj_nr"); return v; }
inline const Named& pl_strony() { static const Named v("pl_strony"); return v; }
inline const Named& pl_sposob() { static const Named v("pl_sposob"); return v; }
inline const Named& pl_edekl() { static const Named v("pl_edekl"); return v; }
inline const Named& pl_edkat() { static const Named v("pl_edkat"); return v; }
inline const Named& pl_tabela() { static const Named v("pl_tabela"); return v; }
inline const Named& pl_roznica() { static const Named v("pl_roznica"); return v; }
inline const Named& pl_imie() { static const Named v("pl_imie"); return v; }
inline const Named& pl_nazwisko() { static const Named v("pl_nazwisko"); return v; }
inline const Named& pl_stanowisko() { static const Named v("pl_stanowisko"); return v; }
inline const Named& pl_up_imie() { static const Named v("pl_up_imie"); return v; }
inline const Named& pl_up_nazwisko() { static const Named v("pl_up_nazwisko"); return v; }
inline const Named& pl_up_stanowisko() { static const Named v("pl_up_stanowisko"); return v; }
inline const Named& pl_pit4() { static const Named v("pl_pit4"); return v; }
inline const Named& pl_pit8ab() { static const Named v("pl_pit8ab"); return v; }
inline const Named& pl_czy_alg() { static const Named v("pl_czy_alg"); return v; }
inline const Named& pl_przelp4() { static const Named v("pl_przelp4"); return v; }
inline const Named& pl_przelkw() { static const Named v("pl_przelkw"); return v; }
// The months of 2020 marked for COVID-19 (March, April, May, October,
// November, December), 1 when marked.
inline const std::array<Named, 6>& covidMonths() {
    static const std::array<Named, 6> v{Named("pl_03_2020"), Named("pl_04_2020"), Named("pl_05_2020"),
                                        Named("pl_10_2020"), Named("pl_11_2020"), Named("pl_12_2020")};
    return v;
}

// ---- the family's working context ------------------------------------------------------
inline const Named& p_lpt() { static const Named v("p_lpt"); return v; }
inline const Named& p_przds() { static const Named v("p_przds"); return v; }
inline const Named& p_zkld() { static const Named v("p_zkld"); return v; }
inline const Named& p_10_cali() { static const Named v("p_10_cali"); return v; }
inline const Named& p_graf() { static const Named v("p_graf"); return v; }
inline const Named& kav_data() { static const Named v("kav_data"); return v; }
inline const Named& kav_alfa() { static const Named v("kav_alfa"); return v; }
inline const Named& ky_zakres() { static const Named v("ky_zakres"); return v; }
inline const Named& ky_tab() { static const Named v("ky_tab"); return v; }
inline const Named& ky_index() { static const Named v("ky_index"); return v; }
inline const Named& dev_s_on() { static const Named v("dev_s_on"); return v; }
inline const Named& dev_s_off() { static const Named v("dev_s_off"); return v; }
// clang-format on

}  // namespace forms::runvar
