// bmp_check FILE RRGGBB...: reads FILE with QImage and says whether each
// colour appears in it. Exit 0 when the file reads and every colour is there,
// 1 otherwise. The packaging test uses it on the example's bitmap.
#include <QColor>
#include <QImage>
#include <QSet>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bmp_check FILE RRGGBB...\n");
    return 2;
  }
  QImage image(QString::fromLocal8Bit(argv[1]), "BMP");
  if (image.isNull()) {
    std::printf("%s: not a bitmap QImage reads\n", argv[1]);
    return 1;
  }
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFF);
  std::printf("%s: %d x %d, %lld colours\n", argv[1], image.width(), image.height(),
              static_cast<long long>(seen.size()));
  int missing = 0;
  for (int i = 2; i < argc; ++i) {
    QRgb wanted = static_cast<QRgb>(std::strtoul(argv[i], nullptr, 16)) & 0xFFFFFF;
    bool there = seen.contains(wanted);
    std::printf("  #%06X %s\n", wanted, there ? "found" : "MISSING");
    if (!there) ++missing;
  }
  return missing == 0 ? 0 : 1;
}
