// Windows that do not hide each other: a second copy of a window opened
// where the first stands (both restored the same place, or took the same
// default place) opens a step down and to the right, as desktop programs
// cascade their windows, and a third a step further.
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace qtb {

// Where a window of `size` (its frame included) opens that would open at `at`, with other copies
// of it standing at `copies` (their frames' top-left corners). `step` is
// the offset from one copy to the next; a cascade that would leave `screen`
// starts again at its top-left corner.
QPoint cascadeFrom(QPoint at, QSize size, const std::vector<QPoint>& copies, int step, const QRect& screen);

}  // namespace qtb
