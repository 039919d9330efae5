#pragma once
// VA_ADDNODE, VA_ADDELEM, VA_PARENTNODE: the only way the builders touch
// the open declaration tree.  Each step is checked and a failed one shown,
// so a builder stops at the first false.

#include <string_view>

#include "rt/value.h"

namespace declaration {

bool vaAddNode(std::string_view name);
// With `bare` false the element is wrapped in a node of its own name.
bool vaAddElem(std::string_view name, const rt::Value& value, int maxLength, bool bare = false);
// The same for a text, taken as it stands.
bool vaAddText(std::string_view name, std::string_view text, int maxLength, bool bare = false);
// The same for a number.
bool vaAddNumber(std::string_view name, double number, int maxLength, bool bare = false);
bool vaParentNode();

}  // namespace declaration
