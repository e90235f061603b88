// INI files: "[section]" headers and "key=value" lines. Section and key
// names ignore case and surrounding blanks; values are kept as written, less
// the blanks around them. Lines starting with ';' or '#' are comments, lines
// that are neither a header nor "key=value" are ignored; a rewrite keeps
// every line it did not change, and every line its own ending (CR LF or LF,
// mixed in one file). Keys before the first header belong to the section "".
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The value, or `def` when the file, the section or the key is missing.
std::string getIni(std::string_view section, std::string_view key, std::string_view def, std::string_view file);

// Sets a value: replaces the first such key of the section, adds the key at
// the end of the section, or adds the section at the end of the file. The file
// is written to a temporary beside it and renamed over it, so a crash leaves
// either the old file or the new one. False when it could not be written, or
// when a name or the value would break the file's lines (line breaks, an empty
// key, '=' in a key, ']' in a section), or when the file is read-only
// (iniReadOnly). Never throws.
bool putIni(std::string_view section, std::string_view key, std::string_view value, std::string_view file);

// The file is there and its owner may not write it: the user keeps it as it
// is, and putIni leaves it so.
bool iniReadOnly(std::string_view file);

// Where a file lives: a name with a '/' as given; a bare name ("RKDEMO.INI",
// case kept) in the user's configuration folder, $XDG_CONFIG_HOME/vantor-demo/
// when that variable holds an absolute path, else ~/.config/vantor-demo/.
// putIni creates the folder.
std::string iniPath(std::string_view file);

}  // namespace rt
