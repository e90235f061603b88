// The window's side of tab strips: the tabs come from the control's text,
// and the properties the outside tab-strip control had are read and written
// by name. Colours are kept as 0xRRGGBB, as every other colour of a control.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/runtime/window.h"

namespace rt {

namespace {

enum class TabProperty { None, ActiveTab, ActiveColor, InactiveColor, BackColor };

bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

TabProperty propertyOf(std::string_view name) {
  if (same(name, "ActiveTab")) return TabProperty::ActiveTab;
  if (same(name, "ActiveTabColor")) return TabProperty::ActiveColor;
  if (same(name, "InactiveTabColor")) return TabProperty::InactiveColor;
  if (same(name, "BackColor")) return TabProperty::BackColor;
  return TabProperty::None;
}

// The platform keeps red in the low byte (0x00BBGGRR); controls keep it high.
int swapRedBlue(long v) {
  return static_cast<int>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

bool number(std::string_view text, long& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  while (end && *end == ' ') ++end;
  return !s.empty() && end && *end == '\0';
}

}  // namespace

int Window::tabCount(int f) const {
  if (!has(f) || control(f).def.kind != ControlKind::Tab) return 0;
  const std::string& t = control(f).text;
  if (t.empty()) return 0;
  int n = 1;
  for (char c : t)
    if (c == '|') ++n;
  return n;
}

bool Window::setTabProperty(int f, std::string_view name, std::string_view value) {
  if (!has(f) || control(f).def.kind != ControlKind::Tab) return false;
  long v = 0;
  if (!number(value, v)) return false;
  TabColors& colors = at(f).tabColors;
  switch (propertyOf(name)) {
    case TabProperty::ActiveTab:
      if (v < 0 || v >= tabCount(f)) return false;
      setSelected(f, static_cast<int>(v) + 1);
      return true;
    case TabProperty::ActiveColor: colors.active = swapRedBlue(v); break;
    case TabProperty::InactiveColor: colors.inactive = swapRedBlue(v); break;
    case TabProperty::BackColor: colors.back = swapRedBlue(v); break;
    case TabProperty::None: return false;
  }
  touch();
  return true;
}

std::string Window::tabProperty(int f, std::string_view name) const {
  if (!has(f) || control(f).def.kind != ControlKind::Tab) return {};
  const Control& c = control(f);
  auto color = [](int rgb) { return rgb < 0 ? std::string() : std::to_string(swapRedBlue(rgb)); };
  switch (propertyOf(name)) {
    case TabProperty::ActiveTab: return std::to_string(c.selected > 0 ? c.selected - 1 : 0);
    case TabProperty::ActiveColor: return color(c.tabColors.active);
    case TabProperty::InactiveColor: return color(c.tabColors.inactive);
    case TabProperty::BackColor: return color(c.tabColors.back);
    case TabProperty::None: break;
  }
  return {};
}

}  // namespace rt
