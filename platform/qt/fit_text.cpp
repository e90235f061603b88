#include "platform/qt/fit_text.h"

#include <QFontMetrics>

#include <algorithm>
#include <numeric>

#include "platform/runtime/picture.h"

namespace qtb {

int widestText(std::string_view picture, const QFontMetrics& metrics) {
  int n = rt::pictureWidth(picture);
  if (n <= 0) return 0;
  std::string_view p = picture;
  if (!p.empty() && p.front() == '@') p.remove_prefix(1);
  bool text = !p.empty() && (p.front() == 'S' || p.front() == 's');
  return metrics.horizontalAdvance(QString(n, text ? QLatin1Char('W') : QLatin1Char('0')));
}

std::vector<int> fitColumns(const std::vector<int>& own, const std::vector<int>& needed, int room) {
  std::vector<int> widths = own;
  std::vector<std::size_t> order(own.size());
  std::iota(order.begin(), order.end(), 0);
  auto shortfall = [&](std::size_t i) { return i < needed.size() ? std::max(0, needed[i] - own[i]) : 0; };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return shortfall(a) < shortfall(b); });
  for (std::size_t i : order) {
    int grow = std::min(shortfall(i), std::max(0, room));
    widths[i] += grow;
    room -= grow;
  }
  return widths;
}

int fitEntry(const QRect& entry, int needed, const std::vector<QRect>& others, int edge, int gap) {
  if (needed <= entry.width()) return entry.width();
  int limit = edge;
  for (const QRect& o : others) {
    bool sameLine = o.top() <= entry.bottom() && entry.top() <= o.bottom();
    if (sameLine && o.left() >= entry.right()) limit = std::min(limit, o.left() - gap);
  }
  return std::max(entry.width(), std::min(needed, limit - entry.left()));
}

}  // namespace qtb
