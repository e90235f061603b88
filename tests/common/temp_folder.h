// A temporary data folder for one test: the file manager works in it while
// the object lives, and it is removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/keyed_file.h"

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vantor-test") {
    std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* d = mkdtemp(t.data());
    path_ = d ? d : t;
    files::setDataFolder(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
