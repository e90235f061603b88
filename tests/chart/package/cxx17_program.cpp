// A C++17 program of its own against the installed chart library, through
// the C header: the graph drawn into a bitmap with GK_DRAWIMAGE, bound once
// by name and once by ordinal.
//   cxx17_program OUT.bmp
#include <chart/qngkwrap.h>

#include <cstdio>
#include <optional>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto* add = reinterpret_cast<GK_ADDDATA_FN*>(QNGKWRAP_ORDINAL(2)->address);
  std::optional<std::int32_t> set;
  GK_CLEARDATA();
  add(10, nullptr, nullptr, "3");
  for (std::int32_t s : {1, 2}) {
    set = s;
    add(1, &*set, nullptr, s == 1 ? "12|19|15|22" : "8|11|14|9");
  }
  GK_ADDDATA(4, nullptr, nullptr, "Red|Blue");
  if (GK_DRAWIMAGE(nullptr, nullptr, argv[1], 320, 200) != GK_DRAW_WRITTEN) {
    std::fprintf(stderr, "%s\n", GK_DRAWIMAGEMESSAGE());
    return 1;
  }
  return std::string_view(GK_DRAWIMAGEMESSAGE()).empty() ? 0 : 1;
}
