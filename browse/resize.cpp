// QNB_RESIZE: fits a browse window's controls to the window's size.
//
// The whole rearrangement happens while this thread holds the baton, and the
// backend mirrors the model only once it has it back, so the user never sees
// a half-moved window: controls need not be hidden while they move, and a
// hidden control simply stays hidden.
#include <algorithm>
#include <vector>

#include "browse/qnbrowse.h"
#include "platform/runtime/window.h"

namespace {

// The last field is the final unit the control covers, x + w - 1, whereas rightEdge and bottom
// give the first unit past it.
struct TopRowEntry {
  int control, left, last;
};

int rightEdge(const rt::Control& c) { return c.x + c.w; }
int bottom(const rt::Control& c) { return c.y + c.h; }

// The four options are globals that serve a single call. Both ways out of QNB_RESIZE clear them,
// so one window's choices cannot reach the next call.
void clearOptions() {
  qnb::MatchWidth = 0;
  qnb::MatchHeight = 0;
  qnb::Companion1 = 0;
  qnb::Companion2 = 0;
}

}  // namespace

// Positions are shifted by the difference from the original size, so that size must be the one the
// controls are laid out for at the moment of the call. The list takes up the growth, while
// controls right of it or below it keep their size and move.
void QNB_RESIZE(std::int32_t anchorControl, std::int32_t originalWidth, std::int16_t singleList,
                std::int32_t secondControl, std::int32_t originalHeight) {
  rt::Window* w = rt::currentWindow();
  if (!w || !w->has(anchorControl)) {
    clearOptions();
    return;
  }
  const bool twoLists = singleList == 0 && secondControl > 0 && w->has(secondControl);
  const int second = twoLists ? secondControl : 0;
  const int companion1 = qnb::Companion1 && w->has(qnb::Companion1) ? qnb::Companion1 : 0;
  const int companion2 = twoLists && qnb::Companion2 && w->has(qnb::Companion2) ? qnb::Companion2 : 0;
  auto isSpecial = [&](int f) {
    return f == anchorControl || (companion1 && f == companion1) || (companion2 && f == companion2);
  };

  // ---- measuring, before anything changes
  const rt::Control& anchor = w->control(anchorControl);
  // These are copies, so the comparisons further down still work with the list's old edges after
  // it has been resized.
  const int anchorLeft = anchor.x;
  const int anchorRight = rightEdge(anchor);
  const int anchorTop = anchor.y;
  const int anchorBottom = bottom(anchor);
  const int secondTop = second ? w->control(second).y : 0;

  int minRight = anchorLeft + 30;
  int minBottom = anchorTop + 30;

  // Controls above the list: a row that starts at the list's left edge and
  // has no gap wider than 10 units stays put; what lies beyond the first gap
  // (the right group) moves with the window's right edge.
  std::vector<TopRowEntry> topRow;
  for (int f = 1; f <= w->controlCount(); ++f) {
    if (isSpecial(f)) continue;
    const rt::Control& c = w->control(f);
    if (c.y < anchorTop && c.x <= anchorRight) topRow.push_back({f, c.x, c.x + c.w - 1});
  }
  std::vector<int> rightGroup;
  int extraWidth = 0, savedMinRight = 0;
  if (!topRow.empty()) {
    // The walk along the row needs the controls from left to right.
    std::stable_sort(topRow.begin(), topRow.end(), [](const TopRowEntry& a, const TopRowEntry& b) {
      return a.left != b.left ? a.left < b.left : a.last < b.last;
    });
    int pos = anchorLeft;
    std::size_t chained = 0;
    bool gap = false;
    for (const TopRowEntry& e : topRow) {
      // With the chain ending at unit 49, a control at 59 still belongs to it and one at 60 starts
      // the right group. The max below keeps a narrow control that lies within a wider one from
      // pulling the end back.
      if (e.left > pos + 10) {
        gap = true;
        break;
      }
      pos = std::max(pos, e.last);
      ++chained;
    }
    // A chain ending at 49 gives 60, which leaves 10 free units before the right group.
    if (gap && chained > 0) minRight = std::max(minRight, pos + 11);
    std::vector<TopRowEntry> rest(gap ? topRow.begin() + static_cast<std::ptrdiff_t>(chained) : topRow.end(),
                                  topRow.end());
    for (const TopRowEntry& e : rest) rightGroup.push_back(e.control);
    if (!rest.empty() && rest.front().left < anchorRight) {
      int lastLeftOfRight = rest.front().last;
      for (const TopRowEntry& e : rest)
        if (e.left < anchorRight) lastLeftOfRight = e.last;
      // Room for the part of the right group that starts over the list: from 100 to 149 gives 60,
      // its 50 units and a gap of 10.
      extraWidth = lastLeftOfRight - rest.front().left + 11;
      savedMinRight = minRight;
    }
  }
  auto inRightGroup = [&](int f) {
    return std::find(rightGroup.begin(), rightGroup.end(), f) != rightGroup.end();
  };

  for (int f = 1; f <= w->controlCount(); ++f) {
    if (isSpecial(f)) continue;
    const rt::Control& c = w->control(f);
    if (f == second) {
      minBottom = std::max(minBottom, c.y + 35);
    } else if (c.y < anchorTop && c.x <= anchorRight) {
      // With a right group present, the chain's end and extraWidth already account for this row.
      if (rightGroup.empty()) minRight = std::max(minRight, rightEdge(c) + 1);
    } else if (c.x > anchorRight) {
      if (bottom(c) <= anchorBottom) minBottom = std::max(minBottom, bottom(c) + 1);
    } else {
      // Controls that start at or below the list's top and not beyond its right edge don't move
      // sideways, so their right edges limit how narrow the list may get.
      minRight = std::max(minRight, rightEdge(c) + 1);
    }
  }
  if (extraWidth != 0 && minRight > savedMinRight)
    extraWidth = std::max(0, extraWidth - (minRight - savedMinRight - 4));
  // The margin right of the list is kept: minRight 84, extraWidth 40, original width 320 and list
  // edge 300 need 84 + 20 + 40 = 144.
  const int neededWidth = minRight + (originalWidth - anchorRight) + extraWidth;
  const int neededHeight = minBottom + (originalHeight - anchorBottom);

  // ---- minimum window size, without a resize event of its own
  const bool sizeEventsWereOn = w->sizeEvents();
  w->suspendSizeEvents(true);
  w->move(-1, -1, std::max(w->width(), neededWidth), std::max(w->height(), neededHeight));
  w->suspendSizeEvents(!sizeEventsWereOn);
  // Taken after the move, so a window that was just enlarged to its minimum is laid out for that
  // size.
  const int dx = w->width() - originalWidth;
  const int dy = w->height() - originalHeight;

  // ---- the controls
  if (dy != 0) {
    w->setPosition(anchorControl, -1, -1, -1, anchor.h + dy);
    if (second) w->setPosition(second, -1, -1, -1, anchorTop + anchor.h - secondTop);
  }
  if (dx != 0) w->setPosition(anchorControl, -1, -1, anchor.w + dx, -1);

  bool secondMovedRight = false;
  for (int f = 1; f <= w->controlCount(); ++f) {
    if (isSpecial(f)) continue;
    const rt::Control& c = w->control(f);
    if (dx != 0 && inRightGroup(f)) {
      w->setPosition(f, c.x + dx, -1, -1, -1);
      continue;
    }
    // The two tests are independent: a control both below and right of the list moves in both
    // directions.
    if (dy != 0 && c.y > anchorBottom) {
      if (f == second) continue;
      w->setPosition(f, -1, c.y + dy, -1, -1);
    }
    if (dx != 0 && c.x > anchorRight) {
      w->setPosition(f, c.x + dx, -1, -1, -1);
      if (f == second) secondMovedRight = true;
    }
  }

  if (companion1) {
    const rt::Control& c = w->control(companion1);
    if (dy != 0) {
      if (qnb::MatchHeight)
        w->setPosition(companion1, -1, -1, -1, anchor.h);
      else if (c.y > anchorTop)
        w->setPosition(companion1, -1, c.y + dy, -1, -1);
    }
    if (dx != 0) {
      if (qnb::MatchWidth) w->setPosition(companion1, -1, -1, anchor.w, -1);
      // A companion that exactly touches the list's right edge moves too, while the loop above
      // moves only controls beyond it.
      if (c.x >= anchorRight) w->setPosition(companion1, c.x + dx, -1, -1, -1);
    }
  }
  if (companion2) {
    const rt::Control& c = w->control(companion2);
    if (dy != 0) {
      if (qnb::MatchHeight)
        w->setPosition(companion2, -1, -1, -1, w->control(second).h);
      else if (c.y > secondTop)
        w->setPosition(companion2, -1, c.y + dy, -1, -1);
    }
    // The second companion follows its list sideways, whatever its own position.
    if (dx != 0 && secondMovedRight) w->setPosition(companion2, c.x + dx, -1, -1, -1);
  }
  w->touch();
  clearOptions();
}
