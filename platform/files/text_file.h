// Sequential text files, read line by line (the file viewer's source texts).
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace files {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile() { close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens for reading, positioned at the start. The viewer never writes, so
  // the file is opened read-only. Error 2 when missing, 90 otherwise (with
  // the system's text in driverErrorText()).
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return f_ != nullptr; }
  // Reads the next line without its line end (LF or CR LF), cut to at most
  // `maxChars` characters (the rest of that line is skipped). False at the
  // end of the file (error 33).
  bool next(std::string& line, std::size_t maxChars = 500);
  bool eof() const;
  void close();

 private:
  std::FILE* f_ = nullptr;
  bool eof_ = false;
};

}  // namespace files
