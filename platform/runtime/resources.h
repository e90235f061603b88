// Where the program's resources are (help pages, pictures, source texts,
// sample data, the order form), found from the running program's own folder
// so that the build tree and an installed tree under any prefix both work:
//
//   <program folder>/resources               the build tree (bin/resources)
//   <program folder>/../share/vantor-demo    installed (bin/ beside share/)
//
// The installed place is the build's choice (GNUInstallDirs); the build
// tells it as RT_INSTALLED_RESOURCES, relative to the program's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// The resource folder of the running program.
std::string resourceFolder();
// A file among the resources ("help/using_help.html"): its full path.
std::string resourcePath(std::string_view relative);

// The lookup itself, for a program in `programFolder`: the build tree's
// folder when it exists, else the installed one when that exists, else the
// build tree's (so a message names a place).
std::filesystem::path findResourceFolder(const std::filesystem::path& programFolder);

}  // namespace rt
