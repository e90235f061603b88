// Position texts: where a record stands in one key, as text a caller keeps
// in a STRING(255) and hands back to reset or reget.
//
//   K<key>|<recno>|<value>|<value>...   the key values and the record number
//   R<key>|<recno>                      when the key values would not fit
//
// In a value '%', '|', control characters and a trailing blank are written
// %XX, so the text survives a blank-padded field: trailing blanks and NULs
// are dropped before a text is read. Text only; no file is involved.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/keyed_file.h"

namespace files {

// A key value as SQLite compares it.
struct Value {
  enum Kind { Int, Real, Text } kind = Int;
  std::int64_t i = 0;
  double d = 0;
  std::string s;
};

struct Position {
  int key = 0;
  RecordId id = 0;
  bool withValues = false;  // a K text; an R text has the record number only
  std::vector<Value> values;
};

// The text for a record in key number `key`: the K form, or the R form when
// that would exceed kPositionSize.
std::string positionText(int key, RecordId id, const std::vector<Value>& values);

// The same text written a value at a time, for a caller that has the values
// in a record rather than as Values (a browse takes one for every row).
// Writes a position text into a buffer of its own: no allocation for the
// text of every row a list reads. A text longer than kPositionSize becomes
// the record number alone ("R<key>|<id>").
class PositionWriter {
 public:
  PositionWriter(int key, RecordId id);
  void number(std::int64_t v);
  void real(double v);
  void text(std::string_view v);
  // Good while the writer lives.
  std::string_view view();
  std::string done() { return std::string(view()); }
  // Raw characters, as written.
  void put(char c) {
    if (n_ < kPositionSize) buf_[n_] = c;
    ++n_;
  }
  void put(std::string_view s) {
    if (n_ + s.size() <= kPositionSize)
      std::memcpy(buf_ + n_, s.data(), s.size());
    else if (n_ < kPositionSize)
      std::memcpy(buf_ + n_, s.data(), kPositionSize - n_);
    n_ += s.size();
  }

 private:
  char buf_[kPositionSize];
  std::size_t n_ = 0;     // the text's length so far (it may run past the buffer)
  std::size_t head_ = 0;  // the length of "K<key>|<id>"
};

// Reads a position text whose values are of `kinds` (the key's components).
// False when the text is not a position of such a key.
bool parsePosition(std::string_view text, const std::vector<Value::Kind>& kinds, Position& out);

}  // namespace files
