// The platform's file dialog, as a procedure asks for it: a title, the name
// to start from, and the system's filter text -- pairs of a description and
// a pattern, "Metafile|*.wmf|Bitmap|*.bmp". The calling thread waits like at
// a message box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// True when a file was chosen; `name` is then its full path.
bool fileDialog(std::string_view title, std::string& name, std::string_view filter, bool save);

// "Metafile|*.wmf|Bitmap|*.bmp" as the dialog's filters: "Metafile (*.wmf)".
std::vector<std::string> dialogFilters(std::string_view filter);

}  // namespace rt
