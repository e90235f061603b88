// What a window's list shows, read from the model the way the backends read it.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"

// One field of every row of the list, top to bottom; none while it has no source.
inline std::vector<std::string> ListColumn(const rt::Window& w, int list, int field = 1) {
  std::vector<std::string> out;
  const rt::ListSource* q = w.control(list).from;
  for (int r = 1; q && r <= q->records(); ++r) out.push_back(q->cell(r, field));
  return out;
}

// One field of a row; "" while the list has no source.
inline std::string ListCell(const rt::Window& w, int list, int row, int field = 1) {
  const rt::ListSource* q = w.control(list).from;
  return q ? q->cell(row, field) : "";
}

// One field of the highlighted row.
inline std::string HighlightedCell(const rt::Window& w, int list, int field = 1) {
  return ListCell(w, list, w.selected(list), field);
}
