/*
 * Takes a snapshot of four program variables into a CallContext; one that does not exist or holds
 * another type leaves its field as the constructor set it.
 */
#include "algorithms/engine_sources.h"
#include "rt/vars.h"

namespace algorithms {

CallContext CallContext::fromVariables() {
    CallContext c;
    rt::Variables& v = rt::vars();
    if (const rt::Value* x = v.find("czy_algorytm"); x && x->isLogical()) c.czyAlgorytm = x->asBool();
    if (const rt::Value* x = v.find("_mies"); x && x->isNumber()) c.mies = x->asNum();
    if (const rt::Value* x = v.find("kav_data"); x && x->isDate()) c.kavData = x->asDate();
    if (const rt::Value* x = v.find("zaglarch"); x && x->isNumber()) c.zaglarch = x->asNum();
    return c;
}

}  // namespace algorithms
