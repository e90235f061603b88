/*
 * Gives windows and their controls 16-bit handles and routes messages to the procedure recorded
 * for each handle. A window's handles are made together the first time one of them is asked for,
 * and that first request also hooks this layer into the runtime. From then on native events come
 * in through dispatch and closings through closed, and both go out through SendMessage. gHandles
 * leads from a handle to its window, control and procedure, gWindows from a window to its handles;
 * the two must be changed together.
 */
#include "platform/win/handles.h"

#include <unordered_map>
#include <vector>

#include "platform/runtime/window_backend.h"
#include "platform/win/cursor.h"

namespace win {

namespace {

struct HandleRec {
  rt::Window* window = nullptr;
  int windowId = 0;
  int control = 0;  // 0 = the window itself
  // A number from procAddress, not a pointer. SetWindowLong stores any value unchecked;
  // CallWindowProc tests the range when the procedure is called.
  LONG proc = 0;
};

struct WindowRec {
  // The window's id when its handles were made. Another id at the same address means a new window
  // object now lives there, so the record is stale.
  int id = 0;
  HWND self = 0;
  std::vector<HWND> controls;  // [0] is control 1
};

std::vector<WNDPROC> gProcs;  // address n is gProcs[n - 1]
std::unordered_map<HWND, HandleRec> gHandles;
std::unordered_map<rt::Window*, WindowRec> gWindows;
HWND gNextHandle = 1;
bool gInstalled = false;

// Handles are handed out round the whole 16-bit range before one is used
// again, so a record that still names a closed window's control does not
// meet a new control under the same handle soon after.
HWND allocate(rt::Window& w, int control, LONG proc) {
  // One full round: after 0xFFFF comes 1, since 0 stands for no handle. The result is 0 only when
  // every handle is taken.
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    HWND h = gNextHandle;
    gNextHandle = static_cast<HWND>(gNextHandle == 0xFFFF ? 1 : gNextHandle + 1);
    if (gHandles.count(h)) continue;
    gHandles[h] = HandleRec{&w, w.id(), control, proc};
    return h;
  }
  return 0;
}

void forget(const WindowRec& rec) {
  for (HWND h : rec.controls) gHandles.erase(h);
  gHandles.erase(rec.self);
}

void closed(rt::Window& w) {
  auto it = gWindows.find(&w);
  // Nothing is sent for a window that never had handles, or when the record belongs to an earlier
  // window at this address.
  if (it == gWindows.end() || it->second.id != w.id()) return;
  // Copy: a procedure may look handles up while they are going away.
  WindowRec rec = it->second;
  // The messages go out before forget, because SendMessage finds the procedure through gHandles;
  // with the records gone first, none would arrive. Controls come before their window.
  for (HWND h : rec.controls) {
    SendMessage(h, WM_DESTROY);
    SendMessage(h, WM_NCDESTROY);
  }
  SendMessage(rec.self, WM_DESTROY);
  SendMessage(rec.self, WM_NCDESTROY);
  forget(rec);
  // Erased by key, not through `it`: a procedure called above may have asked for another window's
  // handles, and an insertion can invalidate iterators.
  gWindows.erase(&w);
}

void dispatch(rt::Window& w, const rt::Event& e) {
  // Stored before any message goes out, so a procedure that calls GetCursorPos sees the position
  // of this event.
  setCursorPos(e.px, e.py);
  HWND h = e.field == 0 ? windowHandle(w) : controlHandle(w, e.field);
  if (h == 0) return;
  switch (e.native) {
    case rt::NATIVE_RBUTTONDOWN:
      SendMessage(h, WM_RBUTTONDOWN, 0, MAKELPARAM(e.px, e.py));
      break;
    case rt::NATIVE_SETCURSOR:
      SendMessage(h, WM_SETCURSOR, h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      break;
    default:
      break;
  }
}

// Hooked in on first use rather than by a static constructor: the runtime's
// own statics may not exist yet while this library's are made.
void install() {
  if (gInstalled) return;
  gInstalled = true;
  rt::setNativeDispatcher(dispatch);
  rt::addWindowClosedHook(closed);
}

WindowRec* handlesOf(rt::Window& w) {
  install();
  if (!w.isOpen()) return nullptr;
  auto it = gWindows.find(&w);
  if (it != gWindows.end()) {
    if (it->second.id == w.id()) return &it->second;
    // A window object that was never closed left its place to a new one.
    forget(it->second);
    gWindows.erase(it);
  }
  WindowRec rec;
  rec.id = w.id();
  rec.self = allocate(w, 0, procAddress(DefWindowProc));
  // Made in the order of control numbers, which is what lets controlHandle find a control by its
  // index.
  for (int f = 1; f <= w.controlCount(); ++f)
    rec.controls.push_back(allocate(w, f, procAddress(DefControlProc)));
  return &(gWindows[&w] = std::move(rec));
}

HandleRec* find(HWND h) {
  auto it = gHandles.find(h);
  return it == gHandles.end() ? nullptr : &it->second;
}

bool isTextKind(rt::ControlKind k) {
  return k == rt::ControlKind::Entry || k == rt::ControlKind::Text || k == rt::ControlKind::Spin ||
         k == rt::ControlKind::Combo || k == rt::ControlKind::DropCombo;
}

}  // namespace

LONG procAddress(WNDPROC proc) {
  if (!proc) return 0;
  for (std::size_t i = 0; i < gProcs.size(); ++i)
    if (gProcs[i] == proc) return static_cast<LONG>(i + 1);
  // Procedures are only ever appended, so a number once given out keeps its meaning.
  gProcs.push_back(proc);
  return static_cast<LONG>(gProcs.size());
}

HWND controlHandle(rt::Window& w, int control) {
  WindowRec* rec = handlesOf(w);
  // Numbers start at 1, so control 3 is controls[2]; the negative numbers of menu items get 0.
  if (!rec || control < 1 || control > static_cast<int>(rec->controls.size())) return 0;
  return rec->controls[static_cast<std::size_t>(control - 1)];
}

HWND windowHandle(rt::Window& w) {
  WindowRec* rec = handlesOf(w);
  return rec ? rec->self : 0;
}

rt::Window* windowOf(HWND h) {
  HandleRec* r = find(h);
  return r ? r->window : nullptr;
}

int controlOf(HWND h) {
  HandleRec* r = find(h);
  return r ? r->control : 0;
}

BOOL IsWindow(HWND h) { return find(h) != nullptr; }

HWND GetParent(HWND h) {
  HandleRec* r = find(h);
  if (!r || r->control == 0) return 0;
  auto it = gWindows.find(r->window);
  return it == gWindows.end() ? 0 : it->second.self;
}

LONG GetWindowLong(HWND h, int index) {
  HandleRec* r = find(h);
  if (!r || index != GWL_WNDPROC) return 0;
  return r->proc;
}

LONG SetWindowLong(HWND h, int index, LONG value) {
  HandleRec* r = find(h);
  if (!r || index != GWL_WNDPROC) return 0;
  LONG previous = r->proc;
  r->proc = value;
  return previous;
}

LRESULT CallWindowProc(LONG proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With two procedures registered, 1 and 2 are called, while 0 and 3 answer 0.
  if (proc < 1 || static_cast<std::size_t>(proc) > gProcs.size()) return 0;
  return gProcs[static_cast<std::size_t>(proc - 1)](h, msg, wParam, lParam);
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  HandleRec* r = find(h);
  if (!r) return 0;
  // The record is not used once the procedure runs, so a procedure may replace itself or lose its
  // handle during the call.
  return CallWindowProc(r->proc, h, msg, wParam, lParam);
}

LRESULT DefControlProc(HWND h, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_SETCURSOR) return 0;
  HandleRec* r = find(h);
  bool text = false;
  if (r && r->window && r->window->has(r->control))
    text = isTextKind(r->window->control(r->control).def.kind);
  SetCursor(LoadCursor(0, text ? IDC_IBEAM : IDC_ARROW));
  return 1;
}

LRESULT DefWindowProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_SETCURSOR) return 0;
  SetCursor(LoadCursor(0, IDC_ARROW));
  return 1;
}

}  // namespace win
