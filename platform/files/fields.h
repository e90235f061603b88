// Field types for records held as packed structs. A record struct is declared
// inside `#pragma pack(push, 1)` with these members, so its bytes are exactly
// the system's record layout (packed decimals, blank-padded strings) and two
// records compare byte for byte. Each type is trivially copyable and has no
// padding: sizeof(Decimal<3>) == 3, sizeof(String<20>) == 20.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/layout.h"

namespace files {

// Packed decimal of N bytes (2*N-1 digits and a sign nibble), read and
// written as a whole number: `RCP.RECIPENO = 12; long n = RCP.RECIPENO;`.
template <std::size_t N>
struct Decimal {
  unsigned char bytes[N];

  Decimal& operator=(std::int64_t v) {
    rt::packDecimal(bytes, N, v);
    return *this;
  }
  operator std::int64_t() const { return rt::unpackDecimal(bytes, N); }
};

// STRING(N): fixed length, blank padded. Assigning cuts or pads; reading
// gives the text without trailing blanks.
template <std::size_t N>
struct String {
  char bytes[N];

  String& operator=(std::string_view v) {
    rt::setString(bytes, N, v);
    return *this;
  }
  std::string str() const { return rt::getString(bytes, N); }
  operator std::string() const { return str(); }
  // Comparison ignores trailing blanks, as the system's comparisons do.
  bool operator==(std::string_view v) const { return str() == rt::trimRight(v); }
};

}  // namespace files
