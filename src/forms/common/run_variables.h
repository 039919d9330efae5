#pragma once
// The run variables the forms' routines read or set for every employee
// (their switches, the signatory's names, the box vector): each name
// interned once and read by its symbol, as rt::varNum, varBool and varText
// read it by name (and set as setVar sets it).

#include "rt/vars.h"

namespace forms::runvar {

// A variable by name: its symbol interned once; declared as a private of
// the newest frame (the run's).
class Named : public rt::VarRef {
public:
    explicit Named(const char* name) : rt::VarRef(name), name_(name) {}
    rt::Value& declare(rt::Value init = rt::Value()) const { return rt::vars().declarePrivate(name_, std::move(init)); }

private:
    const char* name_;
};

inline const Named& oryginal() { static const Named v("oryginal"); return v; }
inline const Named& same_xml() { static const Named v("same_xml"); return v; }
inline const rt::VarRef& pl_strony() { static const rt::VarRef v("pl_strony"); return v; }
inline const rt::VarRef& pl_pytaj_nr() { static const rt::VarRef v("pl_pytaj_nr"); return v; }
inline const rt::VarRef& ky_zakres() { static const rt::VarRef v("ky_zakres"); return v; }
inline const rt::VarRef& pl_sposob() { static const rt::VarRef v("pl_sposob"); return v; }
inline const rt::VarRef& p_lpt() { static const rt::VarRef v("p_lpt"); return v; }
inline const rt::VarRef& pl_org_pdf() { static const rt::VarRef v("pl_org_pdf"); return v; }
inline const rt::VarRef& pl_wyd_org() { static const rt::VarRef v("pl_wyd_org"); return v; }
inline const rt::VarRef& pl_imie() { static const rt::VarRef v("pl_imie"); return v; }
inline const rt::VarRef& pl_nazwisko() { static const rt::VarRef v("pl_nazwisko"); return v; }
inline const rt::VarRef& pl_stanowisko() { static const rt::VarRef v("pl_stanowisko"); return v; }
inline const rt::VarRef& pl_up_imie() { static const rt::VarRef v("pl_up_imie"); return v; }
inline const rt::VarRef& pl_up_nazwisko() { static const rt::VarRef v("pl_up_nazwisko"); return v; }
inline const rt::VarRef& pl_up_stanowisko() { static const rt::VarRef v("pl_up_stanowisko"); return v; }
inline const rt::VarRef& pl_tabela() { static const rt::VarRef v("pl_tabela"); return v; }
inline const rt::VarRef& pl_edekl() { static const rt::VarRef v("pl_edekl"); return v; }
inline const rt::VarRef& dane() { static const rt::VarRef v("dane"); return v; }

}  // namespace forms::runvar
