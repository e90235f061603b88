// qngkwrap-render FILE.gph NAME|ID OUT.{png,svg,pdf,bmp,wmf} [--size WxH]
//
// Draws a graph stored in a graph file into a picture, with no display and
// no window: for scripts and servers. The graph is named by its id or its
// name; the picture's format is its extension; the size is 640 x 400 pixels
// unless --size says otherwise. Exit code 0 when the picture was written
// (a note, such as rows left out past 256 sets, still goes to standard
// error), 1 when it was not (the reason on standard error), 2 for a wrong
// command line. See qngkwrap-render(1).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/qngkwrap.h"

namespace {

constexpr const char* kUsage =
    "usage: qngkwrap-render FILE.gph NAME|ID OUT.{png,svg,pdf,bmp,wmf} [--size WxH]\n";

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "qngkwrap-render: %s\n", why);
  std::fputs(kUsage, stderr);
  return 2;
}

// "WxH" with each side a whole number; false for anything else.
bool ParseSize(const char* text, int& w, int& h) {
  char* end = nullptr;
  long a = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0' || a <= 0 || b <= 0 || a > 1000000 || b > 1000000) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> args;
  int width = 640, height = 400;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--size") == 0 || std::strncmp(argv[i], "--size=", 7) == 0) {
      const char* value = argv[i][6] == '=' ? argv[i] + 7 : (i + 1 < argc ? argv[++i] : nullptr);
      if (!value || !ParseSize(value, width, height)) return Usage("--size wants WxH, such as 800x600");
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] == '-') return Usage((std::string("unknown option ") + argv[i]).c_str());
    args.push_back(argv[i]);
  }
  if (args.size() != 3) return Usage(nullptr);
  if (args[0][0] == '\0') return Usage("the graph file's name is empty");
  const int code = GK_DRAWIMAGE(args[0], args[1], args[2], width, height);
  const char* said = GK_DRAWIMAGEMESSAGE();
  if (said[0] != '\0') std::fprintf(stderr, "qngkwrap-render: %s\n", said);
  return code == GK_DRAW_WRITTEN ? 0 : 1;
}
