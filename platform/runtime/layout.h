// Record layouts: the byte layout of a record held in memory as a packed
// struct. Files, queues and bound controls all read and write fields through
// these descriptions, so a record compares byte for byte as the system expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class FieldType {
  String,   // STRING(n): fixed length, blank padded
  Long,     // LONG: signed 32-bit
  Short,    // SHORT: signed 16-bit
  Byte,     // BYTE: unsigned 8-bit
  Decimal,  // packed decimal of `size` bytes (2*size-1 digits and a sign nibble)
  Real,     // REAL: 64-bit floating point
};

struct Field {
  std::string name;  // "RCP:NAME"
  FieldType type = FieldType::String;
  std::size_t offset = 0;
  std::size_t size = 0;  // bytes in the record
};

struct Layout {
  std::string prefix;  // "RCP"
  std::size_t size = 0;
  std::vector<Field> fields;

  // Index of a field by name (case-insensitive), -1 when absent.
  int find(std::string_view name) const;
};

// Packed decimals: sign nibble first (0x0 positive, 0xD negative), then the
// digits, most significant first.
std::int64_t unpackDecimal(const unsigned char* p, std::size_t size);
void packDecimal(unsigned char* p, std::size_t size, std::int64_t value);

// Blank-padded strings. Texts are UTF-8: a string cut to n bytes is cut
// before a character that would not fit whole, and padded with blanks.
std::string trimRight(std::string_view s);
void setString(char* dst, std::size_t n, std::string_view value);
// The longest start of `s` of at most `bytes` bytes that ends on a whole
// character (a character left incomplete at its end is dropped too).
std::string_view utf8Prefix(std::string_view s, std::size_t bytes);
std::string getString(const char* src, std::size_t n);  // trailing blanks removed

// Field access on a record buffer.
bool isNumeric(const Field& f);
std::int64_t fieldNumber(const Field& f, const void* record);
double fieldReal(const Field& f, const void* record);
void setFieldNumber(const Field& f, void* record, std::int64_t value);
// The range a numeric field holds (a packed decimal of 3 bytes: -99999 to
// 99999). A value outside it must be refused where it comes from (a row a
// user added outside the program): storing it would make it another value.
std::int64_t fieldMin(const Field& f);
std::int64_t fieldMax(const Field& f);
inline bool fitsField(const Field& f, std::int64_t v) { return v >= fieldMin(f) && v <= fieldMax(f); }
void setFieldReal(const Field& f, void* record, double value);
// Text of a field: the string without trailing blanks, or the number.
std::string fieldText(const Field& f, const void* record);
// Sets a field from text; numbers that do not parse become 0.
void setFieldText(const Field& f, void* record, std::string_view text);

// Compares a field of two records: strings by bytes (or upper-cased when
// `noCase`), numbers by value. <0, 0, >0.
int compareField(const Field& f, const void* a, const void* b, bool noCase = false);

// Clears a record: 0 = blanks and zeros, -1 = lowest values, +1 = highest.
void clearRecord(const Layout& l, void* record, int mode = 0);
void clearField(const Field& f, void* record, int mode = 0);

}  // namespace rt
