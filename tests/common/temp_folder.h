// A temporary data folder for one test: the file manager works in it while
// the object lives, and it is removed afterwards. On the PostgreSQL run the
// keyed files go to a schema of the test's own instead (test_server.h).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files/keyed_file.h"
#include "tests/common/test_server.h"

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
  const testserver::Schema& server() const { return schema_; }

 private:
  testserver::Schema schema_;
  std::filesystem::path path_;
};
