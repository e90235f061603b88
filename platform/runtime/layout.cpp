/*
 * Reads, writes, compares and clears single fields inside a raw record buffer, going by the type,
 * offset and size of the field description. Non-Real numbers travel as 64-bit integers through
 * fieldNumber and setFieldNumber, on which the text, range and fill functions build; Real has its
 * own path where a fraction would otherwise be lost. Strings go through setString and getString,
 * which pad and trim. Nothing is kept between calls, and the caller's buffer must reach to the
 * field's offset plus its size.
 */
#include "platform/runtime/layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace rt {

namespace {
bool iequal(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes its length from a alone and would read
  // past a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // toupper is defined only for unsigned char values and EOF, so a char that may be
           // negative is cast first.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::int64_t maxDecimal(std::size_t size) {
  // The result is 10^digits - 1: 3 bytes hold 5 digits, so 100000 - 1 = 99999. Stopping at 18
  // digits keeps the power within 64 bits. With size 0 the unsigned digit count would wrap round,
  // hence the zero tests in fieldMax and packDecimal.
  std::int64_t m = 1;
  for (std::size_t i = 0; i < 2 * size - 1 && i < 18; ++i) m *= 10;
  return m - 1;
}
}  // namespace

int Layout::find(std::string_view name) const {
  // With duplicate names the first field wins.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (iequal(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::int64_t unpackDecimal(const unsigned char* p, std::size_t size) {
  if (size == 0) return 0;
  std::int64_t v = 0;
  // Only 0xD means negative; another sign nibble reads as positive.
  bool negative = (p[0] >> 4) == 0xD;
  for (std::size_t nib = 1; nib < 2 * size; ++nib) {
    unsigned d = (nib % 2) ? (p[nib / 2] & 0x0F) : (p[nib / 2] >> 4);
    // A nibble from A to F counts as 9, so two bytes of 0xFF read as 999.
    v = v * 10 + (d > 9 ? 9 : d);
  }
  return negative ? -v : v;
}

void packDecimal(unsigned char* p, std::size_t size, std::int64_t value) {
  if (size == 0) return;
  bool negative = value < 0;
  // Negating the lowest 64-bit value directly would overflow, so 1 is added before the negation
  // and again afterwards as unsigned.
  std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(value + 1)) + 1
                               : static_cast<std::uint64_t>(value);
  std::uint64_t limit = static_cast<std::uint64_t>(maxDecimal(size));
  if (mag > limit) mag = limit;  // the field holds no more digits
  // The digits are ORed in below, so the bytes must start at zero.
  std::memset(p, 0, size);
  // Digits are written from the last nibble back and stop at nibble 1, leaving the high half of
  // the first byte for the sign. For -123 in 2 bytes the loop leaves 01 23, and the sign makes it
  // D1 23.
  for (std::size_t nib = 2 * size - 1; nib >= 1; --nib) {
    unsigned d = static_cast<unsigned>(mag % 10);
    mag /= 10;
    if (nib % 2)
      p[nib / 2] |= d;
    else
      p[nib / 2] |= d << 4;
  }
  if (negative && (unpackDecimal(p, size) != 0)) p[0] |= 0xD0;
}

std::string trimRight(std::string_view s) {
  // NULs count as padding too, so a string cleared with mode -1 reads back as empty.
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return std::string(s.substr(0, n));
}

std::string_view utf8Prefix(std::string_view s, std::size_t bytes) {
  std::size_t k = std::min(bytes, s.size());
  // Back to the start of the last character, and keep it only when whole.
  std::size_t lead = k;
  while (lead > 0 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return s.substr(0, k);  // no lead byte at all: not UTF-8, cut by bytes
  unsigned char c = static_cast<unsigned char>(s[lead - 1]);
  // The lead byte tells how long its character is; a stray byte counts as a character of one.
  std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // "a" followed by the bytes C3 A9, cut to 2, ends on C3, which needs 2 bytes from index 1; 1 + 2
  // > 2, so only "a" stays.
  if (lead - 1 + length > k) k = lead - 1;
  return s.substr(0, k);
}

void setString(char* dst, std::size_t n, std::string_view value) {
  // Only a value that is too long is cut; one that fits is copied as it is.
  std::size_t k = value.size() > n ? utf8Prefix(value, n).size() : value.size();
  std::memcpy(dst, value.data(), k);
  std::memset(dst + k, ' ', n - k);
}

std::string getString(const char* src, std::size_t n) {
  return trimRight(std::string_view(src, n));
}

bool isNumeric(const Field& f) { return f.type != FieldType::String; }

std::int64_t fieldNumber(const Field& f, const void* record) {
  const auto* p = static_cast<const unsigned char*>(record) + f.offset;
  switch (f.type) {
    case FieldType::Long: {
      // A field of a packed record may lie at an unaligned address, so values are copied out
      // rather than read through a cast pointer.
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case FieldType::Short: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case FieldType::Byte:
      return *p;
    case FieldType::Decimal:
      return unpackDecimal(p, f.size);
    case FieldType::Real: {
      double d;
      std::memcpy(&d, p, 8);
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      return static_cast<std::int64_t>(std::llround(d));
    }
    case FieldType::String: {
      std::string s = getString(reinterpret_cast<const char*>(p), f.size);
      std::int64_t v = 0;
      // from_chars takes the leading digits and leaves v at 0 when there are none or they
      // overflow. It skips no blanks, so "12 kg" gives 12 but " 12" gives 0.
      std::from_chars(s.data(), s.data() + s.size(), v);
      return v;
    }
  }
  return 0;
}

double fieldReal(const Field& f, const void* record) {
  if (f.type == FieldType::Real) {
    double d;
    std::memcpy(&d, static_cast<const unsigned char*>(record) + f.offset, 8);
    return d;
  }
  return static_cast<double>(fieldNumber(f, record));
}

void setFieldNumber(const Field& f, void* record, std::int64_t value) {
  auto* p = static_cast<unsigned char*>(record) + f.offset;
  // Integer types keep only the low bits of a value that is too large (70000 in a Short becomes
  // 4464), while packDecimal clamps to the nearest limit. fitsField tells beforehand whether a
  // value survives.
  switch (f.type) {
    case FieldType::Long: {
      auto v = static_cast<std::int32_t>(value);
      std::memcpy(p, &v, 4);
      break;
    }
    case FieldType::Short: {
      auto v = static_cast<std::int16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case FieldType::Byte:
      *p = static_cast<unsigned char>(value);
      break;
    case FieldType::Decimal:
      packDecimal(p, f.size, value);
      break;
    case FieldType::Real: {
      double d = static_cast<double>(value);
      std::memcpy(p, &d, 8);
      break;
    }
    case FieldType::String:
      setString(reinterpret_cast<char*>(p), f.size, std::to_string(value));
      break;
  }
}

std::int64_t fieldMax(const Field& f) {
  switch (f.type) {
    case FieldType::Long: return std::numeric_limits<std::int32_t>::max();
    case FieldType::Short: return std::numeric_limits<std::int16_t>::max();
    case FieldType::Byte: return 255;
    case FieldType::Decimal: return f.size == 0 ? 0 : maxDecimal(f.size);
    case FieldType::Real:
    case FieldType::String: break;
  }
  // Real and String set no limit of their own, so fitsField accepts every 64-bit value for them.
  return std::numeric_limits<std::int64_t>::max();
}

std::int64_t fieldMin(const Field& f) {
  switch (f.type) {
    case FieldType::Long: return std::numeric_limits<std::int32_t>::min();
    case FieldType::Short: return std::numeric_limits<std::int16_t>::min();
    case FieldType::Byte: return 0;
    // The sign has its own nibble, so the range is symmetric, unlike that of the binary integers.
    case FieldType::Decimal: return -fieldMax(f);
    case FieldType::Real:
    case FieldType::String: break;
  }
  return std::numeric_limits<std::int64_t>::min();
}

void setFieldReal(const Field& f, void* record, double value) {
  if (f.type == FieldType::Real) {
    std::memcpy(static_cast<unsigned char*>(record) + f.offset, &value, 8);
  } else {
    setFieldNumber(f, record, static_cast<std::int64_t>(std::llround(value)));
  }
}

std::string fieldText(const Field& f, const void* record) {
  const auto* p = static_cast<const unsigned char*>(record) + f.offset;
  if (f.type == FieldType::String) return getString(reinterpret_cast<const char*>(p), f.size);
  if (f.type == FieldType::Real) {
    // to_string writes six decimals. The point stops the stripping of zeros, so 100.000000 becomes
    // "100." and then "100", and 2.500000 becomes "2.5".
    std::string s = std::to_string(fieldReal(f, record));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return std::to_string(fieldNumber(f, record));
}

void setFieldText(const Field& f, void* record, std::string_view text) {
  auto* p = static_cast<unsigned char*>(record) + f.offset;
  if (f.type == FieldType::String) {
    setString(reinterpret_cast<char*>(p), f.size, text);
    return;
  }
  std::string t = trimRight(text);
  // from_chars does not skip leading blanks, so right-aligned input would otherwise become 0.
  std::size_t b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  t = t.substr(b);
  if (f.type == FieldType::Real) {
    double d = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (r.ec != std::errc()) d = 0;
    setFieldReal(f, record, d);
    return;
  }
  std::int64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Only the error code is tested, so text after the number is ignored: "2.7" sets a Long to 2.
  if (r.ec != std::errc()) v = 0;
  setFieldNumber(f, record, v);
}

int compareField(const Field& f, const void* a, const void* b, bool noCase) {
  if (f.type == FieldType::String) {
    const auto* pa = static_cast<const unsigned char*>(a) + f.offset;
    const auto* pb = static_cast<const unsigned char*>(b) + f.offset;
    for (std::size_t i = 0; i < f.size; ++i) {
      // Bytes compare as unsigned, padding included, so 0x00 fill sorts before text and 0xFF fill
      // after it.
      int x = pa[i], y = pb[i];
      if (noCase) {
        x = std::toupper(x);
        y = std::toupper(y);
      }
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  if (f.type == FieldType::Real) {
    double x = fieldReal(f, a), y = fieldReal(f, b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::int64_t x = fieldNumber(f, a), y = fieldNumber(f, b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

void clearField(const Field& f, void* record, int mode) {
  auto* p = static_cast<unsigned char*>(record) + f.offset;
  if (f.type == FieldType::String) {
    std::memset(p, mode < 0 ? 0x00 : (mode > 0 ? 0xFF : ' '), f.size);
    return;
  }
  if (mode == 0) {
    setFieldNumber(f, record, 0);
    return;
  }
  switch (f.type) {
    case FieldType::Long:
      setFieldNumber(f, record, mode < 0 ? std::numeric_limits<std::int32_t>::min()
                                         : std::numeric_limits<std::int32_t>::max());
      break;
    case FieldType::Short:
      setFieldNumber(f, record, mode < 0 ? std::numeric_limits<std::int16_t>::min()
                                         : std::numeric_limits<std::int16_t>::max());
      break;
    case FieldType::Byte:
      setFieldNumber(f, record, mode < 0 ? 0 : 255);
      break;
    case FieldType::Decimal:
      setFieldNumber(f, record, mode < 0 ? -maxDecimal(f.size) : maxDecimal(f.size));
      break;
    case FieldType::Real:
      // The lowest double is -max(); min() is the smallest positive normal value.
      setFieldReal(f, record, mode < 0 ? -std::numeric_limits<double>::max()
                                       : std::numeric_limits<double>::max());
      break;
    case FieldType::String:
      break;
  }
}

void clearRecord(const Layout& l, void* record, int mode) {
  if (l.fields.empty()) {
    // Without field descriptions the types are unknown, so the bytes become zero whatever the
    // mode.
    std::memset(record, 0, l.size);
    return;
  }
  // Bytes that belong to no field keep their old content.
  for (const Field& f : l.fields) clearField(f, record, mode);
}

}  // namespace rt
