#include "app/window_position.h"

#include <atomic>
#include <charconv>
#include <string>

#include "platform/runtime/backend.h"
#include "platform/runtime/ini.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace {

// A missing key reads as empty; empty or not a whole number counts as 0.
int number(std::string_view file, std::string_view section, std::string_view key) {
  std::string v = rt::getIni(section, key, "", file);
  std::string_view t = v;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int n = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return 0;
  return n;
}

// The user made the file read-only: it stays so, and they hear once per run
// why their windows will not come back where they left them.
std::atomic<bool> gToldReadOnly{false};

// Where the desktop never tells a window's place (Wayland), a place is
// neither restored nor saved: what another session saved stays for it.
bool placesKnown() { return !rt::backend() || rt::backend()->knowsWindowPlaces(); }

}  // namespace

void RestoreWindowPosition(std::string_view file, std::string_view section) {
  rt::Window* w = rt::currentWindow();
  if (!w) return;
  if (!w->maximized()) {
    // A position of 0 counts as none: the window keeps the place of its
    // definition. Its size and its maximized state still come back, or a
    // frame that lives at the top left would never reopen as it was left.
    int x = number(file, section, "XPosit");
    int y = number(file, section, "YPosit");
    bool placed = x != 0 && y != 0 && placesKnown();
    if (w->resizable()) {
      int width = number(file, section, "Width");
      int height = number(file, section, "Height");
      if (width != 0 && height != 0) w->move(placed ? x : -1, placed ? y : -1, width, height);
    } else if (placed) {
      w->move(x, y, -1, -1);
    }
  }
  // Maximized on top of the normal geometry, so that restoring it later
  // gives back the size it had before.
  w->setMaximized(rt::getIni(section, "Maximize", "", file) == "Yes");
}

void SaveWindowPosition(std::string_view file, std::string_view section) {
  rt::Window* w = rt::currentWindow();
  if (!w) return;
  if (rt::iniReadOnly(file)) {
    if (!gToldReadOnly.exchange(true))
      rt::message("Window positions are not saved: " + rt::iniPath(file) + " is read-only.", "Window Positions",
                  rt::Icon::Asterisk, rt::BUTTON_OK);
    return;
  }
  rt::putIni(section, "Maximize", w->maximized() ? "Yes" : "No", file);
  w->setMaximized(false);
  // The normal geometry: the same as the present one once out of the
  // maximized state, and the right one for a minimized window too.
  if (placesKnown()) {
    rt::putIni(section, "XPosit", std::to_string(w->normalX()), file);
    rt::putIni(section, "YPosit", std::to_string(w->normalY()), file);
  }
  rt::putIni(section, "Width", std::to_string(w->normalWidth()), file);
  rt::putIni(section, "Height", std::to_string(w->normalHeight()), file);
}
