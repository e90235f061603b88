// INI files as an editor, another system or a damaged disk leaves them: any
// bytes are read, and a value written reads back while the others stay.
#include "platform/runtime/ini.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = (fuzz::folder() / "RKDEMO.INI").string();
  fuzz::Input in(data, size);
  std::string section(in.cut()), key(in.cut());
  fuzz::writeFile(path, in.rest());
  const std::string other = rt::getIni("Other", "Kept", "<none>", path);
  rt::getIni(section, key, "", path);
  if (rt::putIni("Main", "XPosit", "12", path)) {
    FUZZ_CHECK(rt::getIni("Main", "XPosit", "", path) == "12");
    FUZZ_CHECK(rt::getIni("Other", "Kept", "<none>", path) == other);
  }
  // Names of the input's own: refused or written, the file stays readable
  // and a written value reads back.
  if (rt::putIni(section, key, "v", path)) FUZZ_CHECK(rt::getIni(section, key, "", path) == "v");
  return 0;
}
