// Display pictures with what users type into entries: any picture and any
// text are formatted and read back without a crash.
#include "platform/runtime/picture.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::string_view picture = in.cut();
  std::string_view value = in.rest();
  std::string shown = rt::formatPicture(value, picture);
  rt::deformatPicture(value, picture);
  rt::deformatPicture(shown, picture);
  rt::pictureWidth(picture);
  return 0;
}
