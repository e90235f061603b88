#include "platform/qt/fit_text.h"

#include <QFontMetrics>

#include <algorithm>
#include <numeric>

#include "platform/runtime/picture.h"

namespace qtb {

int widestText(std::string_view picture, const QFontMetrics& metrics, int most) {
  int n = rt::pictureWidth(picture);
  if (n <= 0) return 0;
  std::string_view p = picture;
  if (!p.empty() && p.front() == '@') p.remove_prefix(1);
  bool text = !p.empty() && (p.front() == 'S' || p.front() == 's');
  if (text) n = std::min(n, std::max(0, most));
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
  // The widest column gives up what overflows the list, so the last one is
  // not cut at the list's edge.
  auto widestBut = [&](std::size_t but) {
    std::size_t widest = but;
    for (std::size_t j = 0; j < widths.size(); ++j)
      if (j != but && (widest == but || widths[j] > widths[widest])) widest = j;
    return widest;
  };
  auto floorOf = [&](std::size_t j) { return (own[j] * 3 + 3) / 4; };
  if (room < 0 && !widths.empty()) {
    std::size_t widest = widestBut(widths.size());
    int give = std::min(-room, widths[widest] - floorOf(widest));
    if (give > 0) widths[widest] -= give;
  }
  // A column still short takes what it lacks from the widest other one,
  // when that is wider than it needs, down to three quarters of that one's
  // own width: a code cut off says less than a long name that loses the
  // end of its room.
  for (std::size_t i : order) {
    int lack = (i < needed.size() ? needed[i] : 0) - widths[i];
    if (lack <= 0) continue;
    std::size_t widest = widestBut(i);
    if (widest == i || widths[widest] <= needed[i]) continue;  // only a wider column gives
    int give = std::min(lack, widths[widest] - floorOf(widest));
    if (give <= 0) continue;
    widths[widest] -= give;
    widths[i] += give;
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
