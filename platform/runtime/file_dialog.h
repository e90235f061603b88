// The platform's file dialog, as a procedure asks for it: a title, the name
// to start from, and the system's filter text -- pairs of a description and
// a pattern, "Metafile|*.wmf|Bitmap|*.bmp". The calling thread waits like at
// a message box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// What the chosen name may be.
enum class DialogMode {
  Open,       // an existing file
  Save,       // any name; replacing an existing file is confirmed first
  OpenOrNew,  // an existing file or a new name, taken without asking: a file
              // that the program adds to rather than replaces
};

// True when a file was chosen; `name` is then its full path. A name typed
// without an extension gets `defaultExtension` (without the dot), when given.
bool fileDialog(std::string_view title, std::string& name, std::string_view filter, DialogMode mode,
                std::string_view defaultExtension = {});
inline bool fileDialog(std::string_view title, std::string& name, std::string_view filter, bool save) {
  return fileDialog(title, name, filter, save ? DialogMode::Save : DialogMode::Open);
}

// "Metafile|*.wmf|Bitmap|*.bmp" as the dialog's filters: "Metafile (*.wmf)".
// The system's "*.*" is every file, "*" here: names need no dot.
std::vector<std::string> dialogFilters(std::string_view filter);

}  // namespace rt
