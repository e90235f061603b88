#include "platform/qt/cascade.h"

#include <algorithm>

namespace qtb {

namespace {
// A copy stands "there" within a few pixels: window managers round.
bool taken(QPoint at, const std::vector<QPoint>& copies, int step) {
  return std::any_of(copies.begin(), copies.end(),
                     [&](QPoint c) { return (c - at).manhattanLength() < std::max(2, step / 2); });
}
}  // namespace

QPoint cascadeFrom(QPoint at, QSize size, const std::vector<QPoint>& copies, int step, const QRect& screen) {
  if (step <= 0) return at;
  QPoint p = at;
  // As many places as there are copies, plus one, are enough to find a free one.
  for (std::size_t i = 0; i <= copies.size() && taken(p, copies, step); ++i) {
    p += QPoint(step, step);
    bool fits = p.x() + size.width() <= screen.right() + 1 && p.y() + size.height() <= screen.bottom() + 1;
    if (!fits && screen.isValid()) p = screen.topLeft();
  }
  return p;
}

}  // namespace qtb
