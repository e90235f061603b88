// Popup menu description strings: any line gives item records whose levels
// and numbers hold together, never a crash.
#include "popup/qnpopup.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view menu(reinterpret_cast<const char*>(data), size);
  const win::HWND control = 1;
  std::int16_t subs = QNP_PARSE(control, menu);
  FUZZ_CHECK(subs >= 0);
  for (int n = 1;; ++n) {
    QNP_ITEM* item = QNP_FINDITEM(control, n);
    if (!item) break;
    FUZZ_CHECK(item->Level >= 0 && item->Level <= subs);
    FUZZ_CHECK(item->Text[sizeof item->Text - 1] == '\0');
  }
  QNP_PARSE(control, "");
  return 0;
}
