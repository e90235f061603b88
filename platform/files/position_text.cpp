/*
 * Turns a record's place in a key into text and back. Writing goes value by value into a
 * PositionWriter's fixed buffer, whose length count runs on past the end, so whether the values
 * fit is settled only when the text is asked for. Reading trims the padding, splits at the bars
 * and then undoes the escapes. The text carries no value kinds, so the caller's kinds must come in
 * the order the values were written.
 */
#include "platform/files/position_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <cstdlib>

namespace files {

namespace {

// The characters a position text holds as "%XX" (a blank only at the end).
struct Escaped {
  bool table[256] = {};
  Escaped() {
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table[static_cast<unsigned char>('%')] = table[static_cast<unsigned char>('|')] = table[0x7F] = true;
  }
};
const Escaped kEscaped;

template <class Out>
void escapeInto(Out& out, std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::size_t plain = 0;  // where the characters not yet written begin
  auto escape = [&](std::size_t i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    out.put(s.substr(plain, i - plain));
    out.put('%');
    out.put(hex[ch >> 4]);
    out.put(hex[ch & 15]);
    plain = i + 1;
  };
  for (std::size_t i = 0; i < s.size(); ++i)
    if (kEscaped.table[static_cast<unsigned char>(s[i])]) escape(i);
  // The table leaves blanks alone, so the loop has not written this one yet: "a b " becomes "a
  // b%20".
  if (!s.empty() && s.back() == ' ') escape(s.size() - 1);
  out.put(s.substr(plain));
}

bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must be there: "%4" at the end fails, while "%41" gives 'A'.
    if (i + 2 >= s.size()) return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // The end pointer is checked too, as "%4G" would otherwise pass as 4.
    if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// Splits before unescaping, so a bar inside a value, still "%7C" here, does not separate. Empty
// parts are kept: "1||" gives three, and an empty text gives one.
std::vector<std::string_view> splitBar(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t b = 0;
  for (;;) {
    std::size_t e = s.find('|', b);
    parts.push_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) break;
    b = e + 1;
  }
  return parts;
}

// The whole part must be a number: "12x", an empty part and a value out of T's range all fail.
template <class T>
bool parseNumber(std::string_view s, T& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

template <class Out>
void numberInto(Out& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

bool parseValue(std::string_view p, Value::Kind kind, Value& v) {
  v.kind = kind;
  if (kind == Value::Text) return unescape(p, v.s);
  if (kind == Value::Int) return parseNumber(p, v.i);
  std::string tmp(p);
  char* end = nullptr;
  v.d = std::strtod(tmp.c_str(), &end);
  return end != tmp.c_str();
}

}  // namespace

PositionWriter::PositionWriter(int key, RecordId id) {
  put('K');
  numberInto(*this, key);
  put('|');
  numberInto(*this, id);
  head_ = n_;
}

void PositionWriter::number(std::int64_t v) {
  put('|');
  numberInto(*this, v);
}

void PositionWriter::real(double v) {
  char buf[40];
  // 17 significant digits bring the same double back when read.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  put('|');
  put(std::string_view(buf));
}

void PositionWriter::text(std::string_view v) {
  put('|');
  escapeInto(*this, v);
}

std::string_view PositionWriter::view() {
  if (n_ > kPositionSize) {
    // Cutting back to the head drops the values, whole or cut short: "K2|57|..." becomes "R2|57".
    n_ = head_;
    buf_[0] = 'R';
  }
  return std::string_view(buf_, n_);
}

std::string positionText(int key, RecordId id, const std::vector<Value>& values) {
  PositionWriter w(key, id);
  for (const Value& v : values) {
    if (v.kind == Value::Int)
      w.number(v.i);
    else if (v.kind == Value::Real)
      w.real(v.d);
    else
      w.text(v.s);
  }
  return w.done();
}

// On false, out may already be partly filled.
bool parsePosition(std::string_view text, const std::vector<Value::Kind>& kinds, Position& out) {
  text = trimBlanks(text);
  if (text.empty() || (text[0] != 'K' && text[0] != 'R')) return false;
  out.withValues = text[0] == 'K';
  auto parts = splitBar(text.substr(1));
  if (parts.size() < 2 || !parseNumber(parts[0], out.key) || !parseNumber(parts[1], out.id))
    return false;
  if (!out.withValues) return parts.size() == 2;
  // Key number and record number come before the values: two components need four parts.
  if (parts.size() != kinds.size() + 2) return false;
  out.values.clear();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Value v;
    if (!parseValue(parts[i + 2], kinds[i], v)) return false;
    out.values.push_back(std::move(v));
  }
  return true;
}

}  // namespace files
