// Text fit for a message box: what rt::printable keeps and what it replaces.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/messages.h"

TEST(Printable, KeepsPrintableUtf8AndReplacesEveryOtherByte) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"near \"KEYB\": syntax error", "near \"KEYB\": syntax error"},
      {"Crème brûlée · 5 €", "Crème brûlée · 5 €"},        // 2- and 3-byte characters
      {"\xf0\x9f\x8d\xb0 cake", "\xf0\x9f\x8d\xb0 cake"},    // 4 bytes
      {"KEYB\xff\xfe", "KEYB??"},                           // no UTF-8 at all
      {"a\x01\tb\x7f" "c\r\n", "a??b?c??"},                 // control characters
      {"\xc2\x85next line", "??next line"},                  // a C1 control
      {"\xc3", "?"},                                          // cut off at the end
      {"\xe2\x82x", "??x"},                                   // cut off before the next character
      {"\xc0\xaf", "??"},                                     // overlong '/'
      {"\xed\xa0\x80", "???"},                                // a surrogate
      {"\xf4\x90\x80\x80", "????"},                           // past U+10FFFF
      {std::string("a\0b", 3), "a?b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::printable(c.in), c.out) << c.in;
}
