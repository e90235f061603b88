// Attaching popups to controls, sharing and releasing them, and the window
// procedure that shows them and hands the choice back.
#include <algorithm>

#include "platform/runtime/window.h"
#include "platform/win/cursor.h"
#include "platform/win/handles.h"
#include "platform/win/menus.h"
#include "popup/qnp_internal.h"
#include "popup/qnpopup.h"

std::vector<QNP_POPUP> QNP_POPUPS;
std::vector<QNP_LINK> QNP_LINKS;
std::vector<QNP_SUBCLASS> QNP_SUBCLASSES;
std::uint16_t QNP_EVENT = 0x0501;
std::uint16_t QNP_CHOICE = 0;
std::uint8_t QNP_CURSORRESET = 0;

namespace {

QNP_POPUP* findPopup(win::HWND h) {
  auto it = std::find_if(QNP_POPUPS.begin(), QNP_POPUPS.end(), [h](const QNP_POPUP& p) { return p.Handle == h; });
  return it == QNP_POPUPS.end() ? nullptr : &*it;
}

QNP_LINK* findLink(win::HWND h) {
  auto it = std::find_if(QNP_LINKS.begin(), QNP_LINKS.end(), [h](const QNP_LINK& l) { return l.Linked == h; });
  return it == QNP_LINKS.end() ? nullptr : &*it;
}

template <class T, class Pred>
void eraseIf(std::vector<T>& v, Pred p) {
  v.erase(std::remove_if(v.begin(), v.end(), p), v.end());
}

// The control's procedure from before the engine came, subclassing it now
// if this is the first time.
win::LONG subclass(win::HWND h) {
  for (const QNP_SUBCLASS& s : QNP_SUBCLASSES)
    if (s.Handle == h) return s.PrevProc;
  win::LONG previous = win::SetWindowLong(h, win::GWL_WNDPROC, win::procAddress(QNP_WNDPROC));
  QNP_SUBCLASSES.push_back({h, previous});
  return previous;
}

win::LONG realPrevious(win::HWND h) {
  for (const QNP_SUBCLASS& s : QNP_SUBCLASSES)
    if (s.Handle == h) return s.PrevProc;
  return 0;
}

// A destroyed control's handle will name another control one day: nothing
// of the old one may be left under it.
void forgetControl(win::HWND h) {
  qnp::removeItems(h);
  eraseIf(QNP_LINKS, [h](const QNP_LINK& l) { return l.Linked == h || l.Owner == h; });
  eraseIf(QNP_POPUPS, [h](const QNP_POPUP& p) { return p.Handle == h; });
  eraseIf(QNP_SUBCLASSES, [h](const QNP_SUBCLASS& s) { return s.Handle == h; });
}

void destroyMenus(const std::vector<win::HMENU>& menus) {
  for (win::HMENU m : menus) win::DestroyMenu(m);
}

}  // namespace

void qnp::attach(int control, win::HWND handle, win::HWND window, std::int16_t subMenus) {
  if (QNP_POPUP* p = findPopup(handle)) {
    p->SubMenus = subMenus;
    return;
  }
  QNP_POPUP p{};
  p.Suppressed = 0;
  p.Control = static_cast<std::int16_t>(control);
  p.SubMenus = subMenus;
  p.Handle = handle;
  p.Window = window;
  p.PrevProc = subclass(handle);
  QNP_POPUPS.push_back(p);
}

void QNP_SHARE(int owner, std::int32_t first, std::int32_t last, int onlyFirst, int remove) {
  win::HWND ownerHandle = qnp::handleOf(owner);
  if (ownerHandle == 0) return;
  if (remove) {
    eraseIf(QNP_LINKS, [ownerHandle](const QNP_LINK& l) { return l.Owner == ownerHandle; });
    return;
  }
  rt::Window* w = rt::currentWindow();
  std::int32_t to = onlyFirst ? first : last;
  // Numbers past the window's controls name nothing and are skipped anyway.
  to = std::min<std::int32_t>(to, w->controlCount());
  for (std::int32_t n = std::max<std::int32_t>(first, 1); n <= to; ++n) {
    if (n == owner) continue;
    if (!qnp::popupKind(w->control(n).def.kind)) continue;
    win::HWND h = win::controlHandle(*w, n);
    if (h == 0) continue;
    if (!findPopup(ownerHandle)) continue;
    eraseIf(QNP_LINKS, [h](const QNP_LINK& l) { return l.Linked == h; });
    QNP_LINKS.push_back({ownerHandle, h, subclass(h)});
  }
}

void QNP_RELEASE(win::HWND window, int currentWindow) {
  if (currentWindow) {
    rt::Window* w = rt::currentWindow();
    window = w ? win::windowHandle(*w) : 0;
  }
  if (window == 0) return;
  for (const QNP_POPUP& p : QNP_POPUPS) {
    if (p.Window != window) continue;
    qnp::removeItems(p.Handle);
    win::HWND h = p.Handle;
    eraseIf(QNP_LINKS, [h](const QNP_LINK& l) { return l.Owner == h; });
  }
  // The controls stay subclassed; QNP_WNDPROC passes their messages on.
  eraseIf(QNP_POPUPS, [window](const QNP_POPUP& p) { return p.Window == window; });
}

win::LRESULT QNP_WNDPROC(win::HWND h, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  QNP_POPUP* popup = nullptr;
  win::LONG previous = 0;
  if (QNP_LINK* link = findLink(h)) {
    popup = findPopup(link->Owner);
    previous = link->PrevProc;
  } else if ((popup = findPopup(h)) != nullptr) {
    previous = popup->PrevProc;
  }
  if (!popup) {
    // Records gone (released, unlinked): the control is still a control.
    win::LRESULT result = win::CallWindowProc(realPrevious(h), h, msg, wParam, lParam);
    if (msg == win::WM_NCDESTROY) forgetControl(h);
    return result;
  }
  switch (msg) {
    case win::WM_RBUTTONDOWN: {
      if (popup->Suppressed) return 0;
      std::vector<win::HMENU> menus;
      win::HMENU menu = QNP_BUILDPOPUP(popup->Handle, popup->SubMenus, menus);
      QNP_CURSORRESET = 1;
      win::POINT at;
      win::GetCursorPos(&at);
      // Other threads run while the menu is up, and the tables may change
      // under us: nothing found above is used after this call. The menus go
      // also when the thread is ended while waiting.
      struct Destroy {
        std::vector<win::HMENU>& menus;
        ~Destroy() { destroyMenus(menus); }
      } destroy{menus};
      win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_LEFTBUTTON, at.x, at.y, 0, h, nullptr);
      return 0;
    }
    case win::WM_COMMAND: {
      if (QNP_ITEM* item = QNP_FINDITEM(popup->Handle, wParam)) {
        if (item->Checkable) item->Flags ^= win::MF_CHECKED;
        QNP_CHOICE = wParam;
        if (rt::Window* w = win::windowOf(popup->Window)) w->post(QNP_EVENT, popup->Control);
      }
      return win::CallWindowProc(previous, h, msg, wParam, lParam);
    }
    case win::WM_SETCURSOR:
      if (QNP_CURSORRESET) {
        win::SetCursor(win::LoadCursor(0, win::IDC_ARROW));
        QNP_CURSORRESET = 0;
        return 0;
      }
      return win::CallWindowProc(previous, h, msg, wParam, lParam);
    default: {
      win::LRESULT result = win::CallWindowProc(previous, h, msg, wParam, lParam);
      if (msg == win::WM_NCDESTROY) forgetControl(h);
      return result;
    }
  }
}
