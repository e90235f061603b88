// A read-only viewer for a text file, one list row per line. Runs on the
// caller's thread and returns when the user closes it.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/window.h"

// Name of the file viewed last (program-wide, kept between views).
extern std::string VIEWEDFILENAME;

const rt::WindowDef& ViewFileDef();
// `name` is relative to the current folder, or absolute.
void VIEWFILE(std::string_view name);

// The viewer's title for `lines` lines of the file `name`.
std::string ViewFileTitle(int lines, std::string_view name);
