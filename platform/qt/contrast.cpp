#include "platform/qt/contrast.h"

#include <algorithm>
#include <cmath>

namespace qtb {

namespace {

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& background) {
  if (contrastRatio(text, background) >= kReadableContrast) return text;
  // Towards white on a background darker than the middle, else towards
  // black, in small steps of lightness so that the hue stays recognisable.
  bool lighten = luminance(background) < 0.18;
  QColor hsl = text.toHsl();
  float h, s, l, a;
  hsl.getHslF(&h, &s, &l, &a);
  for (int step = 1; step <= 100; ++step) {
    float to = lighten ? std::min(1.0f, l + step * 0.01f) : std::max(0.0f, l - step * 0.01f);
    QColor c = QColor::fromHslF(h, s, to, a).toRgb();
    if (contrastRatio(c, background) >= kReadableContrast) return c;
  }
  return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace qtb
