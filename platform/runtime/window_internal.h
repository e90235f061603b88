// What the window model's files (window.cpp, control_properties.cpp,
// bound_variables.cpp) share; neither procedures nor backends use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/window_def.h"

namespace rt::detail {

bool iequal(std::string_view a, std::string_view b);           // ignoring case
std::vector<std::string> splitItems(const std::string& from);  // "A|B|C": the items of a list
// Controls whose text is a value the user types (a prompt's is its label).
bool isTextControl(ControlKind k);

}  // namespace rt::detail
