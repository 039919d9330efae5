#pragma once
// EDPARDEKL: a framed window in which a run types a few values (the three
// lines of a correction justification), edited on a copy that reaches the
// caller only when the user did not leave with Esc.

#include <string>

#include "rt/value.h"

namespace declaration {

// `values` is the caller's variable; `pictures`, `valids` and `choices` may
// be nil (no entries).  False when the definition is refused (shown);
// otherwise true, also after Esc (the last key tells it apart).
bool editBoxedValues(const std::string& storedTitle, const rt::Value& labels, rt::Value& values,
                     const rt::Value& pictures = {}, const rt::Value& valids = {}, const rt::Value& choices = {});

}  // namespace declaration
