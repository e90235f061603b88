// Controls made while a window is open, and the control properties a
// procedure sets after the window was built. Created controls live apart
// from the definition's (numbers above it, in a map), so a definition's
// numbering never moves.
#include <algorithm>

#include "platform/graph_model/graph_model.h"
#include "platform/runtime/window.h"

namespace rt {

namespace {
unsigned gMade = 0;  // every making counts, so a backend tells a control made anew from the one before
}  // namespace

bool Window::create(int number, ControlKind kind, int parent, std::string_view id) {
  if (number <= controlCount()) return false;
  Control c;
  c.number = number;
  c.def.kind = kind;
  c.def.id = id;
  c.def.parent = parent;
  if (kind == ControlKind::Graph) c.graph = std::make_shared<graph::GraphModel>();
  c.created = ++gMade;
  c.hidden = c.def.hidden = true;  // shown once it is where it belongs
  c.font = c.def.font;
  created_[number] = std::move(c);
  touch();
  return true;
}

void Window::destroy(int number) {
  if (created_.erase(number) == 0) return;
  if (focus_ == number) focus_ = 0;
  touch();
}

std::vector<int> Window::createdControls() const {
  std::vector<int> out;
  for (const auto& [n, c] : created_) out.push_back(n);
  return out;
}

std::vector<Control*> Window::boundControls() {
  std::vector<Control*> out;
  out.reserve(controls_.size() + created_.size());
  for (Control& c : controls_) out.push_back(&c);
  for (auto& [n, c] : created_) out.push_back(&c);
  return out;
}

void Window::use(int f, Use variable) {
  if (!has(f) || f < 0) return;
  at(f).def.use = variable;
  touch();
}

void Window::setPicture(int f, std::string_view picture) {
  if (!has(f)) return;
  Control& c = at(f);
  c.picture = c.def.picture = std::string(picture);
  touch();
}

void Window::setTip(int f, std::string_view tip) {
  if (!has(f)) return;
  at(f).def.tip = std::string(tip);
  touch();
}

void Window::setRange(int f, int low, int high, int step) {
  if (!has(f)) return;
  ControlDef& d = at(f).def;
  d.rangeLow = low;
  d.rangeHigh = high;
  d.step = step > 0 ? step : 1;
  touch();
}

void Window::setFont(int f, const Font& font) {
  if (!has(f)) return;
  at(f).font = font;
  touch();
}

void Window::setColors(int f, int color, int background) {
  if (!has(f)) return;
  Control& c = at(f);
  c.color = color;
  c.background = background;
  touch();
}

void Window::setAlign(int f, char align) {
  if (!has(f)) return;
  at(f).def.align = align;
  touch();
}

void Window::alert(int f, int key) {
  if (!has(f) || key == 0 || alerted(f, key)) return;
  at(f).alerts.push_back(key);
}

void Window::unalert(int f, int key) {
  if (!has(f)) return;
  std::vector<int>& a = at(f).alerts;
  if (key == 0)
    a.clear();
  else
    a.erase(std::remove(a.begin(), a.end(), key), a.end());
}

bool Window::alerted(int f, int key) const {
  if (!has(f)) return false;
  const std::vector<int>& a = control(f).alerts;
  return std::find(a.begin(), a.end(), key) != a.end();
}

}  // namespace rt
