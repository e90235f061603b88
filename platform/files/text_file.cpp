/*
 * Reads a text file byte by byte through one C stream, looking one character past each line so
 * that the end is known before the next read.
 */
#include "platform/files/text_file.h"

#include <cerrno>
#include <system_error>

#include "platform/files/keyed_file.h"

namespace files {

bool TextFile::open(const std::filesystem::path& path) {
  close();
  clearError();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    setError(ERR_NOT_FOUND, 0, "");
    return false;
  }
  // On Linux fopen can open a directory for reading and fail only at the first read, so it is
  // refused here.
  if (std::filesystem::is_directory(path, ec)) {
    setError(ERR_DRIVER, EISDIR, std::generic_category().message(EISDIR));
    return false;
  }
  f_ = std::fopen(path.c_str(), "rb");
  if (!f_) {
    int e = errno;
    setError(ERR_DRIVER, e, std::generic_category().message(e));
    return false;
  }
  // An empty file does not count as ended yet: eof() turns true once next() has found nothing.
  eof_ = false;
  return true;
}

bool TextFile::next(std::string& line, std::size_t maxChars) {
  clearError();
  line.clear();
  if (!f_) {
    setError(ERR_NOT_OPEN, 0, "");
    return false;
  }
  int c = std::fgetc(f_);
  if (c == EOF) {
    eof_ = true;
    setError(ERR_NO_RECORD, 0, "");
    return false;
  }
  while (c != EOF && c != '\n') {
    // Characters past the limit are still consumed, so the next call starts on a new line.
    if (line.size() < maxChars) line += static_cast<char>(c);
    c = std::fgetc(f_);
  }
  if (!line.empty() && line.back() == '\r' && line.size() <= maxChars) line.pop_back();
  if (c == EOF) eof_ = true;
  else {
    // Peek so that eof() is true right after the last line was read.
    int d = std::fgetc(f_);
    if (d == EOF) eof_ = true;
    else std::ungetc(d, f_);
  }
  return true;
}

bool TextFile::eof() const { return f_ == nullptr || eof_; }

void TextFile::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  eof_ = false;
}

}  // namespace files
