// List format strings from window definitions: any text gives columns (the
// ones read before a fault), never a crash.
#include "platform/runtime/listformat.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  for (const rt::ListColumn& c : rt::parseListFormat(format)) FUZZ_CHECK(c.field >= 0 && c.width >= 0);
  return 0;
}
