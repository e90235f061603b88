// The window model as the backends see it: the Qt backend and the headless
// desk mirror it and feed the user's gestures into it (input.h), the
// Windows-UI layer hooks into it, the scheduler closes a finished thread's
// windows; tests look behind a procedure's back through it. Window
// procedures use window.h only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/runtime/window.h"

namespace rt {

// ---- all windows -------------------------------------------------------------
// All open windows, oldest first.
std::vector<Window*> openWindows();
// The top window of a thread.
Window* topWindow(int thread);
// Closes a thread's windows, top first: its procedure has ended.
void closeWindowsOfThread(int thread);
void resetWindows();

// ---- one window --------------------------------------------------------------
const WindowDef& definition(const Window& w);
int windowThread(const Window& w);
bool isHeld(const Window& w);  // another window of its thread is on top
bool hasEvents(const Window& w);  // events wait in its queue
// Increases every time this window changes; a backend compares it with the
// revision it last mirrored.
std::uint64_t revision(const Window& w);
// How often the procedure brought the window to the front (Window::raise):
// a backend raises it each time this grows.
std::uint64_t raiseRequests(const Window& w);
// And how often it asked for the keyboard too (Window::activate): a backend
// activates it each time this grows.
std::uint64_t activateRequests(const Window& w);
// A control's live state, to change it (a gesture, a backend's measure).
Control& liveControl(Window& w, int number);
std::vector<int> menuItems(const Window& w);
// A graph control's property model; nullptr when f is no graph control.
graph::GraphModel* graphModel(const Window& w, int f);
// Size and position as the user changed them (posts the size events).
void backendMoved(Window& w, int x, int y, int width, int height);
// The text the user typed into a control, not yet written to its variable.
void backendText(Window& w, int f, std::string_view text);

// ---- the Windows-UI layer's hooks --------------------------------------------
// Window messages for the Windows-UI layer (right clicks, cursor). They are
// dispatched inside the owning thread's accept and never reach procedures.
enum : int { EVENT_NATIVE = -1 };
enum : int { NATIVE_RBUTTONDOWN = 1, NATIVE_SETCURSOR = 2, NATIVE_TICK = 3 };
using NativeDispatcher = std::function<void(Window&, const Event&)>;
void setNativeDispatcher(NativeDispatcher d);
// Told when a window closes, while its controls still exist: the Windows-UI
// layer sends them their destroy messages there and frees their handles.
using WindowClosedHook = std::function<void(Window&)>;
void addWindowClosedHook(WindowClosedHook hook);

// ---- watches (rt::watch) --------------------------------------------------------
// A window's looks run inside its accept when the backend's clock ticks
// (rt::input::tick posts the tick).
bool watched(const Window& w);
// The backend's clock: its grain, while any watch looks every so often.
inline constexpr int kWatchMs = 500;
// The looks due now: windows asked to look, and those whose clock is due.
std::vector<int> windowsToLook();
// How long until a watch that looks every so often is due (-1: none is, the
// clock stands still).
int msToNextLook();
namespace detail {
// A tick reached the window's accept: its watches look, unless an event waits.
void runWatches(Window& w);
// Whether a tick for the window waits in its queue, and marking one posted.
bool tickPending(const Window& w);
void tickPosted(const Window& w);
}  // namespace detail

// ---- listeners and measures --------------------------------------------------
// Called on the runtime thread every time a procedure sets a window's title.
// A title may change several times within one turn of a thread (a viewer
// counting lines), which no backend sees; tools and tests that need each one
// listen here. One listener per process; an empty function removes it.
using TitleListener = std::function<void(const Window&)>;
void setTitleListener(TitleListener listener);

// Heights of a list row, a list's headings and its frame, in hundredths of
// a dialog unit; a backend with real fonts measures them.
void setListMetrics(double row100, double heading100, double frame100);
struct ListMetrics {
  double row100, heading100, frame100;
};
ListMetrics listMetrics();
// Size of the screen in dialog units, used for maximized windows.
void setScreenSize(int w, int h);

}  // namespace rt
