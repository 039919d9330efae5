#pragma once
// The family's employee pickers: WYB_PRAC (one employee of MAIN), the
// range choice that sets `ky_zakres`, `ky_tab` and `ky_index`, and
// GEN_PLACE (the interactive picker that runs a closure per employee).

#include <functional>
#include <string>
#include <vector>

#include "rt/value.h"

namespace family::screen {

// The range choice of the menu.
void chooseRange();

// WYB_PRAC: the picker over MAIN from `startKey`, showing the named extra
// fields; returns the chosen key (MAIN stays on that employee) or the start
// key after Esc (the last key is then Esc).
std::string pickEmployee(const std::string& startKey, const std::vector<std::string>& extraFields);

// GEN_PLACE: lets the user mark employees, then positions MAIN on each in
// turn and evaluates `step` there; stops choosing once the private
// `___przerwanie` is true (the closures of a caller by name set it) or
// `runStopped` (when given: the stop of a run of ours) holds; evaluates
// `end` once after the last one.  A break inside a closure is not caught
// here.  F3 opens DAJ_OKRESY for the employee under the bar, and with
// `original` F4 opens _USTAL_PUNKT for the form the walk prints
// (`layoutCode`, "M27"; `name` when none is given), when the program has
// them.  The key line names the keys that work.
void generateForEmployees(const std::string& storedTitle, const rt::Value& step, const rt::Value& end,
                          const rt::Value& name = rt::Value(), bool original = false,
                          const std::string& layoutCode = std::string(), const std::function<bool()>& runStopped = {});

}  // namespace family::screen
