/*
 * Finds the resource folder from the running executable's location, caches it for the process, and
 * builds full resource paths on it.
 */
#include "platform/runtime/resources.h"

#include <system_error>

#ifndef RT_INSTALLED_RESOURCES
#define RT_INSTALLED_RESOURCES "../share/vantor-demo"
#endif

namespace rt {

std::filesystem::path findResourceFolder(const std::filesystem::path& programFolder) {
  std::error_code ec;
  std::filesystem::path built = programFolder / "resources";
  if (std::filesystem::is_directory(built, ec)) return built;
  // Folds the ".." textually: /opt/bin gives /opt/share/vantor-demo with the default setting.
  std::filesystem::path installed = (programFolder / RT_INSTALLED_RESOURCES).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return built;
}

std::string resourceFolder() {
  // The program does not move while it runs: looked up once.
  static const std::string folder = [] {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in for the program's folder.
    return findResourceFolder(ec ? std::filesystem::current_path(ec) : self.parent_path()).string();
  }();
  return folder;
}

std::string resourcePath(std::string_view relative) {
  return (std::filesystem::path(resourceFolder()) / std::string(relative)).string();
}

}  // namespace rt
