#pragma once
// The family's routines this run still reaches by name.

#include <initializer_list>
#include <string_view>

#include "rt/functions.h"
#include "rt/value.h"

namespace forms::pit11 {

inline rt::Value callByName(std::string_view name, std::initializer_list<rt::Value> args) {
    return rt::functions().call(name, args);
}

}  // namespace forms::pit11
