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

std::vector<int> fitColumns(const std::vector<int>& own, const std::vector<int>& needed, int room,
                            const std::vector<int>& shown) {
  std::vector<int> widths = own;
  const int list = std::accumulate(own.begin(), own.end(), 0) + room;  // the room inside the list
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
  // Then from any column wider than its own texts: room a column does not
  // use is room another one's text is cut for. What the rows show, when
  // known, says what a column uses; its picture's widest text otherwise.
  auto uses = [&](std::size_t j) {
    int n = j < needed.size() ? needed[j] : 0;
    return j < shown.size() ? std::min(n, shown[j]) : n;
  };
  for (std::size_t i : order) {
    int lack = uses(i) - widths[i];
    for (std::size_t j = 0; j < widths.size() && lack > 0; ++j) {
      if (j == i || j >= needed.size()) continue;
      int spare = widths[j] - std::max(uses(j), 0);
      if (spare <= 0) continue;
      int give = std::min(lack, spare);
      widths[j] -= give;
      widths[i] += give;
      lack -= give;
    }
  }
  // What still overflows the list comes out of that spare room too, so that
  // the last column is not cut at the list's edge.
  int over = std::accumulate(widths.begin(), widths.end(), 0) - list;
  for (std::size_t j = 0; j < widths.size() && over > 0; ++j) {
    int give = std::min(over, widths[j] - std::max(uses(j), 0));
    if (give <= 0) continue;
    widths[j] -= give;
    over -= give;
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
