// Position texts come back from a caller's STRING(255), blank-padded or
// changed: any text is read, and a text written from what was read reads
// back the same.
#include <vector>

#include "platform/files/position_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // The key's components: up to four, two bits each.
  std::uint8_t shape = in.byte();
  std::vector<files::Value::Kind> kinds;
  for (int i = 0; i < (shape & 3) + 1; ++i)
    kinds.push_back(static_cast<files::Value::Kind>(((shape >> (2 + 2 * i)) & 3) % 3));
  files::Position p;
  if (!files::parsePosition(in.rest(), kinds, p) || !p.withValues) return 0;
  const std::string once = files::positionText(p.key, p.id, p.values);
  files::Position again;
  if (!files::parsePosition(once, kinds, again)) {
    // The K form only falls back to the R form when too long.
    FUZZ_CHECK(false);
  }
  FUZZ_CHECK(again.key == p.key && again.id == p.id);
  if (again.withValues) FUZZ_CHECK(files::positionText(again.key, again.id, again.values) == once);
  return 0;
}
