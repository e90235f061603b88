// Source texts for the file viewer: any bytes read as lines of at most the
// asked length, to the end.
#include "platform/files/text_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::size_t width = in.byte() % 80 + 1;
  const auto path = fuzz::folder() / "source.txt";
  fuzz::writeFile(path, in.rest());
  files::TextFile f;
  FUZZ_CHECK(f.open(path));
  std::string line;
  std::size_t lines = 0;
  while (f.next(line, width)) {
    FUZZ_CHECK(line.size() <= width);
    FUZZ_CHECK(++lines <= in.rest().size() + 1);
  }
  return 0;
}
